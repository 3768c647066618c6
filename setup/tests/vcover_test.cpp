#include "vcover.h"

#include <gtest/gtest.h>

namespace {

TEST(CoverPalette, EntriesAndIndexRule) {
  for (int i = 0; i < 64; ++i) {
    PALETTEENTRY e = CoverPaletteEntry(i);
    EXPECT_EQ(e.peRed, 0);
    EXPECT_EQ(e.peGreen, 0);
    EXPECT_EQ(e.peBlue, int(i * 255.0 / 64.0)) << i;
    EXPECT_EQ(e.peFlags, PC_NOCOLLAPSE);
  }
  EXPECT_EQ(CoverPaletteEntry(63).peBlue, 251);
  struct { int y, height, index; } cases[] = {
      {0, 768, 63},    // the top line gives 64: the last entry
      {1, 768, 63},
      {12, 768, 63},   // 1 - 12/768 = 0.984375: 63.0
      {13, 768, 62},
      {384, 768, 32},
      {767, 768, 0},
      {0, 1, 63},
  };
  for (const auto& c : cases) EXPECT_EQ(CoverPaletteIndex(c.y, c.height), c.index) << c.y << "/" << c.height;
}

// On a 32-bit memory context (no palette) row y is RGB(0, 0, (1 - y/height) * 255),
// with the title in white over its black shadow.
TEST(CoverPaint, GradientAndTitleOnAMemoryContext) {
  constexpr int kW = 640, kH = 300;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = kW;
  info.bmiHeader.biHeight = -kH;  // top-down rows
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP dib = ::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  ASSERT_NE(dib, nullptr);
  TMemoryDC dc;
  TBitmap bitmap(dib, true);
  dc.SelectObject(bitmap);
  PaintCover(dc, TRect(0, 0, kW, kH), nullptr);
  ::GdiFlush();
  auto pixel = [&](int x, int y) { return static_cast<const uint32_t*>(bits)[y * kW + x] & 0xFFFFFF; };

  for (int y = 0; y < kH; ++y) {
    uint32_t blue = uint32_t((1.0 - double(y) / kH) * 255.0);
    EXPECT_EQ(pixel(kW - 1, y), blue) << y;  // right of the title
    EXPECT_EQ(pixel(0, y), blue) << y;
  }
  int white = 0, black = 0;
  for (int y = 11; y < 60; ++y)
    for (int x = 11; x < kW; ++x) {
      if (pixel(x, y) == 0xFFFFFF) ++white;
      if (pixel(x, y) == 0) ++black;
    }
  EXPECT_GT(white, 500);
  EXPECT_GT(black, 100);  // the shadow shows below and right of the white text
  for (int y = 0; y < 11; ++y) EXPECT_NE(pixel(20, y), 0xFFFFFFu);  // nothing above the title
  dc.RestoreBitmap();
}

}  // namespace
