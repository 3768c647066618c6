/*
 * Copies test bytes between plain vectors and memory packs, and joins vectors, so that packed data
 * can be built and compared byte by byte.
 */
#pragma once
// Byte helpers of the data-model tests.
#include <cstdint>
#include <vector>

#include "a_pack.h"

using Bytes = std::vector<uint8_t>;

inline Bytes Contents(const AMemPack& pack) {
  const auto* p = reinterpret_cast<const uint8_t*>(pack.GetData());
  return Bytes(p, p + pack.Length());
}

inline void Fill(AMemPack& pack, const Bytes& bytes) {
  // An empty vector may have a null data pointer, so nothing is written.
  if (!bytes.empty()) pack.Write(bytes.data(), static_cast<long>(bytes.size()));
}

inline Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}
