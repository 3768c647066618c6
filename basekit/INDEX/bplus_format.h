#pragma once
// The bytes of an index file, shared by the engine, its checker and the tests.
// All numbers little-endian; positions are signed 32-bit byte offsets from the start.
//
//   file     0     4096  root block (its BlockPos is not used)
//            4096  int32 FreeHead   first free block, -1 for none
//            4100  int16 Levels     1 for a lone leaf
//            4102  blocks of 4096 bytes, each at the position in its own BlockPos
//   block    0     int32 BlockPos   own position; in a free block the next free one (-1 ends)
//            4     int16 Used       bytes of the entry area in use, 0..4086
//            6     int32 LeftChild  keys before the first entry; -1 in a leaf, -2 when free
//            10    entry area, entries packed in ascending key order
//   entry    0     int32 Child      keys after this entry; -1 in a leaf
//            4     int32 Value
//            8     int16 KeyLength  at most 998
//            10    key bytes, a zero byte, one spare byte (written 0): KeyLength + 12 in all
#include <cstdint>
#include <cstring>

namespace bplus {

inline constexpr int kBlockSize = 4096;
inline constexpr int kHeaderSize = 4102;
inline constexpr int kFreeHeadAt = 4096;
inline constexpr int kLevelsAt = 4100;
inline constexpr int kFirstBlock = 4102;
inline constexpr int kAreaAt = 10;
inline constexpr int kSplitSize = 4086;  // capacity of the entry area
inline constexpr int kJoinSize = 2043;   // a non-root block below this after a deletion is joined
inline constexpr int kMaxKey = 998;      // longer keys are cut here
inline constexpr int kEntryFixed = 12;   // stored size is KeyLength + 12
inline constexpr int32_t kNone = -1;     // no child: a leaf
inline constexpr int32_t kFreed = -2;    // LeftChild of a free block

inline int32_t Rd32(const uint8_t* p) {
  return static_cast<int32_t>(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 |
                              uint32_t(p[3]) << 24);
}
inline int16_t Rd16(const uint8_t* p) { return static_cast<int16_t>(p[0] | p[1] << 8); }
inline void Wr32(uint8_t* p, int32_t v) {
  uint32_t u = static_cast<uint32_t>(v);
  p[0] = uint8_t(u); p[1] = uint8_t(u >> 8); p[2] = uint8_t(u >> 16); p[3] = uint8_t(u >> 24);
}
inline void Wr16(uint8_t* p, int16_t v) {
  uint16_t u = static_cast<uint16_t>(v);
  p[0] = uint8_t(u); p[1] = uint8_t(u >> 8);
}

// Block fields.
inline int32_t BlockPos(const uint8_t* b) { return Rd32(b); }
inline int Used(const uint8_t* b) { return Rd16(b + 4); }
inline int32_t LeftChild(const uint8_t* b) { return Rd32(b + 6); }
inline void SetBlockPos(uint8_t* b, int32_t v) { Wr32(b, v); }
inline void SetUsed(uint8_t* b, int v) { Wr16(b + 4, static_cast<int16_t>(v)); }
inline void SetLeftChild(uint8_t* b, int32_t v) { Wr32(b + 6, v); }
inline uint8_t* Area(uint8_t* b) { return b + kAreaAt; }
inline const uint8_t* Area(const uint8_t* b) { return b + kAreaAt; }

// Entry fields, at an entry's first byte.
inline int32_t EntryChild(const uint8_t* e) { return Rd32(e); }
inline int32_t EntryValue(const uint8_t* e) { return Rd32(e + 4); }
inline int EntryKeyLength(const uint8_t* e) { return Rd16(e + 8); }
inline const char* EntryKey(const uint8_t* e) { return reinterpret_cast<const char*>(e + 10); }
inline int EntrySize(const uint8_t* e) { return EntryKeyLength(e) + kEntryFixed; }
inline void SetEntryChild(uint8_t* e, int32_t v) { Wr32(e, v); }

// Keys compare as unsigned bytes up to and including the terminating zero: a prefix first.
inline int CompareKeys(const char* a, int la, const char* b, int lb) {
  int n = la < lb ? la : lb;
  // Most keys of a block differ in their first byte; that needs no call.
  if (n > 0 && a[0] != b[0])
    return static_cast<unsigned char>(a[0]) < static_cast<unsigned char>(b[0]) ? -1 : 1;
  int c = std::memcmp(a, b, static_cast<size_t>(n));
  if (c) return c < 0 ? -1 : 1;
  return la == lb ? 0 : (la < lb ? -1 : 1);
}

}  // namespace bplus
