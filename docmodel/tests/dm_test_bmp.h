#pragma once
// Bitmap files made byte by byte for the picture tests.
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <vector>

// A 24-bit bottom-up file of w x h pixels; `rgb` gives the pixels top-down, row by row,
// as 0xRRGGBB; pixels past the list are black.
inline std::vector<uint8_t> MakeBmp24(int w, int h, std::initializer_list<uint32_t> rgb) {
  const int stride = (w * 3 + 3) / 4 * 4;
  std::vector<uint8_t> f(54 + stride * h, 0);
  auto put32 = [&](int at, uint32_t v) { std::memcpy(&f[at], &v, 4); };
  f[0] = 'B';
  f[1] = 'M';
  put32(2, static_cast<uint32_t>(f.size()));
  put32(10, 54);
  put32(14, 40);
  put32(18, static_cast<uint32_t>(w));
  put32(22, static_cast<uint32_t>(h));
  f[26] = 1;
  f[28] = 24;
  const std::vector<uint32_t> pixels(rgb);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const size_t i = static_cast<size_t>(y) * w + x;
      const uint32_t c = i < pixels.size() ? pixels[i] : 0;
      uint8_t* px = &f[54 + (h - 1 - y) * stride + 3 * x];
      px[0] = static_cast<uint8_t>(c);
      px[1] = static_cast<uint8_t>(c >> 8);
      px[2] = static_cast<uint8_t>(c >> 16);
    }
  }
  return f;
}
