#pragma once
// File records of the packs, at the file's current position; little-endian.
//
//   memory-pack record (12 + L)        object-pack record (18 + L)
//   0      4  length L                 0       2       carried class id
//   4      4  check field              2       12 + L  memory-pack record
//   8      L  data                     14 + L  4       check field
//   8 + L  4  check field
//
// A check field holds the start value of a CRC-32 register, never updated; it is written
// and skipped, never compared.
#include <cstdint>

inline constexpr uint32_t kPackCheckField = 0xFFFFFFFFu;
inline constexpr long kMemPackRecordExtra = 12;
inline constexpr long kObjectPackRecordExtra = 18;
