#pragma once
// Stream pieces of the form tests, laid out by hand from the record tables.
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "dm_test_bytes.h"

namespace fb {

inline Bytes U8(int v) { return {static_cast<uint8_t>(v)}; }
inline Bytes Le16(int v) { return {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)}; }
inline Bytes Le32(uint32_t v) {
  return {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
          static_cast<uint8_t>(v >> 24)};
}
inline Bytes Str(const std::string& s) {
  return Cat({Le16(static_cast<int>(s.size())), Bytes(s.begin(), s.end())});
}
inline Bytes Rgb(uint32_t c) { return {uint8_t(c), uint8_t(c >> 8), uint8_t(c >> 16)}; }
// An address list of (name, address text) entries.
inline Bytes Addr(std::vector<std::pair<std::string, std::string>> entries = {}) {
  Bytes b = Le16(static_cast<int>(entries.size()));
  for (auto& e : entries) b = Cat({b, Str(e.first), Str(e.second)});
  return b;
}
// An object pack: class id, length, body.
inline Bytes Obj(int id, const Bytes& body) {
  return Cat({Le16(id), Le32(static_cast<uint32_t>(body.size())), body});
}
// A vector: count, growth step 1, the object packs.
inline Bytes Vec(std::vector<Bytes> items = {}, int step = 1) {
  Bytes b = Cat({Le16(static_cast<int>(items.size())), Le16(step)});
  for (auto& i : items) b = Cat({b, i});
  return b;
}
// An event script body: event id, text, flags.
inline Bytes Script(int event, const std::string& text) {
  return Cat({Le16(event), Str(text), Le16(0)});
}
// A frame record: decoration base record, bounds, style, width, filled, fill colour.
inline Bytes FrameRec(int style, int l = 0, int t = 0, int r = 0, int b = 0, int width = 1) {
  return Cat({Rgb(0), Str(""), Str(""), Le16(0), Str(""), Le16(l), Le16(t), Le16(r), Le16(b),
              Le16(style), Le16(width), Le16(0), Rgb(0)});
}
// A 50-byte font record with a height and a face name.
inline Bytes Font(int height, const char* face, int weight = 0) {
  Bytes b = Cat({Le16(height), Le16(0), Le16(0), Le16(0), Le16(weight), Bytes(8, 0)});
  Bytes name(32, 0);
  std::memcpy(name.data(), face, std::strlen(face));
  return Cat({b, name});
}

}  // namespace fb
