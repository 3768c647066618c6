#pragma once
// Reading helpers of the data model's records: each answers false, changing nothing, when
// the stream lacks the bytes.
#include <cstdint>

#include "a_pack.h"
#include "a_str.h"

namespace dm {

inline bool Read16(APack* pack, int16_t& value) {
  unsigned char b[2];
  if (!pack || !pack->Read(b, 2)) return false;
  value = static_cast<int16_t>(b[0] | b[1] << 8);
  return true;
}

inline bool Read8(APack* pack, uint8_t& value) {
  return pack && pack->Read(&value, 1);
}

inline void Write16(APack* pack, int value) {
  unsigned char b[2] = {static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8)};
  pack->Write(b, 2);
}

inline bool ReadString(APack* pack, AString& text) {
  if (!pack) return false;
  text.UnPack(pack);
  return text.IsValid();
}

}  // namespace dm
