#pragma once
// Reading helpers of the data model's records: each answers false, changing nothing, when
// the stream lacks the bytes.
#include <cstdint>

#include "a_pack.h"
#include "a_str.h"
#include "a_vector.h"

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

namespace dm {

// Drops the items of `list` that are not T (an item of another class in a stored list);
// false when there were any.
template <class T>
bool KeepOnly(AVector& list) {
  bool clean = true;
  for (int i = list.Count() - 1; i >= 0; --i) {
    if (!dynamic_cast<T*>(list[static_cast<short>(i)])) {
      list.Remove(static_cast<short>(i));
      clean = false;
    }
  }
  return clean;
}

// Reads a stored list whose items must all be T; false when the list was cut short.
// Items of another class are dropped, also from a list cut short, so that the list never
// holds a foreign item; `clean` turns false when there were any.
template <class T>
bool ReadList(APack* pack, AVector& list, bool& clean) {
  list.UnPack(pack);
  if (!KeepOnly<T>(list)) clean = false;
  return list.IsValid() != 0;
}

}  // namespace dm

namespace dm {

inline bool Read32(APack* pack, uint32_t& value) {
  unsigned char b[4];
  if (!pack || !pack->Read(b, 4)) return false;
  value = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
  return true;
}

}  // namespace dm
