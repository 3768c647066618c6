#pragma once
// Stream form of the reference tables, least significant byte first, no alignment:
//
//   text        uint16 length N (at most kKevMaxText), N bytes of code page 1251, no zero byte
//   VKevRecord  uint16 kKevFormat, uint16 count C, C texts
//   descriptor  uint16 kKevFormat, text name (not empty), uint16 count F (1..kKevMaxFields),
//               F texts (the field names)
//   VKevTable   uint16 kKevFormat, descriptor, uint32 rows R, R records of F texts each
//   VKev        uint16 kKevFormat, uint16 tables T, T tables with distinct names
//
// An update file is one memory-pack record (basekit's a_pack_record.h) whose data is a
// packed VKev and nothing more. The public directory storage keeps each table as one
// object of class 4003 in the storage kKevStorageName.
#include <cstdint>

inline constexpr uint16_t kKevFormat = 1;
inline constexpr uint16_t kKevMaxText = 4096;
inline constexpr uint16_t kKevMaxFields = 255;
inline constexpr char kKevStorageName[] = "KEV";

// Class ids of the four classes.
enum : int16_t { kIdKev = 4000, kIdKevDescriptor = 4001, kIdKevRecord = 4002, kIdKevTable = 4003 };

// The fewest bytes each form takes, to check counts against the data before reserving.
inline constexpr uint32_t kKevMinText = 2;
inline constexpr uint32_t kKevMinRecord = 4;
inline constexpr uint32_t kKevMinTable = 2 + (2 + kKevMinText + 2 + kKevMinText) + 4;
