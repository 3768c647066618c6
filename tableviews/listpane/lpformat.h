#pragma once
// Stored forms of the right-pane table model, shared by its writers and readers.
// Integers little-endian; a vector is int16 count, int16 growth step, then each item as
// an object pack (int16 class id, uint32 length, body).
//
//   VTblRow (1300):        int32 row id | vector of cells (AString)
//   VTable (1301):         vector of titles (AString) | int16 row count n | n VTblRow
//                          bodies, without class id or length
//   VFieldColDes (1302):   counted string field name | int16 spare word
//   VRightViewInfo (1303): counted string name | vector of fields (1302) | vector of
//                          columns (VViewCol, 1101) | cell, header and row-number fonts
//                          (50 bytes each; all zero for a record the view lacks) |
//                          int16 row height, header height, grid lines, cell style,
//                          row-number width, pictures | counted string second text
// The owns-fonts word and the spare word of a view are not stored.
#include <cstdint>

#include "a_pack.h"
#include "a_vector.h"

enum : int16_t {
  kIdTblRow = 1300,
  kIdTable = 1301,
  kIdFieldColDes = 1302,
  kIdRightViewInfo = 1303,
};

inline constexpr int kViewFonts = 3;   // cell, header, row-number
inline constexpr int kViewWords = 6;   // the int16 words after the fonts

namespace lp {

inline void Write16(APack* pack, int value) {
  const unsigned char b[2] = {static_cast<unsigned char>(value),
                              static_cast<unsigned char>(value >> 8)};
  pack->Write(b, 2);
}

inline void Write32(APack* pack, int32_t value) {
  const auto v = static_cast<uint32_t>(value);
  const unsigned char b[4] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
                              static_cast<unsigned char>(v >> 16),
                              static_cast<unsigned char>(v >> 24)};
  pack->Write(b, 4);
}

// Each reader answers false, changing nothing, when the stream lacks the bytes.
inline bool Read16(APack* pack, int16_t& value) {
  unsigned char b[2];
  if (!pack->Read(b, 2)) return false;
  value = static_cast<int16_t>(b[0] | b[1] << 8);
  return true;
}

inline bool Read32(APack* pack, int32_t& value) {
  unsigned char b[4];
  if (!pack->Read(b, 4)) return false;
  value = static_cast<int32_t>(b[0] | b[1] << 8 | b[2] << 16 | static_cast<uint32_t>(b[3]) << 24);
  return true;
}

// Reads a stored vector whose items must all be T, dropping items of another class so
// that the vector never holds a foreign one (`clean` turns false then). False when the
// vector was cut short: the stream's position is then lost.
template <class T>
bool ReadVector(APack* pack, AVector& list, bool& clean) {
  list.UnPack(pack);
  for (int i = list.Count() - 1; i >= 0; --i) {
    if (!dynamic_cast<T*>(list[static_cast<short>(i)])) {
      list.Remove(static_cast<short>(i));
      clean = false;
    }
  }
  return list.IsValid() != 0;
}

}  // namespace lp
