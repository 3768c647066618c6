#pragma once
// Byte helpers shared by the basekit tests.
#include <cstdint>
#include <string>
#include <vector>

#include "a_pack.h"

using Bytes = std::vector<uint8_t>;

// What the pack holds, from the start of its data.
inline Bytes Contents(const AMemPack& pack) {
  const auto* p = reinterpret_cast<const uint8_t*>(pack.GetData());
  return Bytes(p, p + pack.Length());
}

inline void WriteBytes(AMemPack& pack, const Bytes& bytes) {
  if (!bytes.empty()) pack.Write(bytes.data(), static_cast<long>(bytes.size()));
}

inline Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

inline Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }
