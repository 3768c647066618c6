/*
 * Writes and reads integers byte by byte, so the stored order does not depend on the processor,
 * and reads strings and identifiers through their own UnPack. Results are handed over after the
 * checks, so callers can chain reads and stop at the first failure.
 */
#pragma once
// Little-endian fields of the place streams (placeformat.h). Each reader answers false,
// changing nothing, when the stream lacks the bytes.
#include <cstdint>

#include "a_pack.h"
#include "a_str.h"
#include "a_uid.h"

namespace place {

// The unsigned step keeps the bits of negative values: -2 is written as FE FF, which Read16 turns
// back into -2.
inline void Write16(APack* pack, int16_t value) {
  const auto v = static_cast<uint16_t>(value);
  const unsigned char b[2] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8)};
  pack->Write(b, 2);
}

inline void Write32(APack* pack, uint32_t v) {
  const unsigned char b[4] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
                              static_cast<unsigned char>(v >> 16),
                              static_cast<unsigned char>(v >> 24)};
  pack->Write(b, 4);
}

inline bool Read16(APack* pack, int16_t& value) {
  unsigned char b[2];
  if (!pack->IsValid() || !pack->Read(b, 2)) return false;
  value = static_cast<int16_t>(b[0] | b[1] << 8);
  return true;
}

inline bool Read32(APack* pack, uint32_t& value) {
  unsigned char b[4];
  if (!pack->IsValid() || !pack->Read(b, 4)) return false;
  value = b[0] | b[1] << 8 | b[2] << 16 | static_cast<uint32_t>(b[3]) << 24;
  return true;
}

inline bool ReadString(APack* pack, AString& text) {
  if (!pack->IsValid()) return false;
  // Unpacking into a local string keeps a damaged one out of the caller's text.
  AString read;
  read.UnPack(pack);
  if (!read.IsValid()) return false;
  text = read;
  return true;
}

inline bool ReadIdent(APack* pack, AUniqueIdent& ident) {
  if (pack->Remaining() < 4u * AUniqueIdent::kWords) return false;
  ident.UnPack(pack);
  return true;
}

}  // namespace place
