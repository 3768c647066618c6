#pragma once
// Pieces of expected streams, built by hand from the stored forms.
#include <cstring>
#include <initializer_list>
#include <string>

#include "../../gridex30/tests/gxtest_bytes.h"

inline Bytes W16(int v) { return {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)}; }
inline Bytes W32(int64_t v) {
  return {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
          static_cast<uint8_t>(v >> 24)};
}
inline Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}
// A counted string.
inline Bytes Str(const std::string& s) {
  Bytes b = W16(static_cast<int>(s.size()));
  for (char c : s) b.push_back(static_cast<uint8_t>(c));
  return b;
}
// An object pack: class id, length, body.
inline Bytes Obj(int id, const Bytes& body) {
  return Cat({W16(id), W32(static_cast<int64_t>(body.size())), body});
}
// A vector of counted strings, growth step 1.
inline Bytes StrVec(std::initializer_list<std::string> items) {
  Bytes b = Cat({W16(static_cast<int>(items.size())), W16(1)});
  for (const std::string& s : items) b = Cat({b, Obj(4, Str(s))});
  return b;
}

template <class T>
Bytes Packed(const T& object) {
  AMemPack pack;
  object.Pack(&pack);
  return Contents(pack);
}

inline AMemPack& Loaded(AMemPack& pack, const Bytes& bytes) {
  Fill(pack, bytes);
  return pack;
}
