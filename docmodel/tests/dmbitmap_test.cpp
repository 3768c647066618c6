// The checks of bitmap files before they are loaded, and the black-and-white diffusion.
#include "dmbitmap.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "dm_test_bmp.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Writes the value's bytes in host order, which on Windows is little-endian, the order of the
// header fields. memcpy is used because offsets such as 10 and 14 need not be aligned for a 32-bit
// store. The caller keeps at + 4 within the vector.
void Put32(Bytes& f, size_t at, uint32_t v) { std::memcpy(&f[at], &v, 4); }
void Put16(Bytes& f, size_t at, uint16_t v) { std::memcpy(&f[at], &v, 2); }

bool Check(const Bytes& f) {
  dm::BitmapFileLayout layout;
  // The checker gets at most kBitmapHeadBytes of data together with the full file size, so pixels
  // and tables beyond the head are judged from the sizes alone. min keeps a file shorter than the
  // head from being read past its end.
  const size_t head = std::min(f.size(), dm::kBitmapHeadBytes);
  return dm::CheckBitmapFile(f.data(), head, f.size(), layout);
}

TEST(BitmapFile, SoundFilesPassWithTheirLayout) {
  const Bytes f = MakeBmp24(3, 2, {0, 0, 0, 0, 0, 0});
  dm::BitmapFileLayout layout;
  ASSERT_TRUE(dm::CheckBitmapFile(f.data(), f.size(), f.size(), layout));
  EXPECT_EQ(layout.width, 3);
  EXPECT_EQ(layout.height, 2);
  EXPECT_EQ(layout.bitCount, 24);
  EXPECT_EQ(layout.imageBytes, 24u);  // 9 bytes a row rounded to 12

  // An 8-bit file with its 256 colours, and a top-down one.
  Bytes eight(54 + 1024 + 4 * 2, 0);
  eight[0] = 'B', eight[1] = 'M';
  // The pixels start at 54 + 256 * 4 = 1078, right behind the colour table.
  Put32(eight, 10, 54 + 1024);
  Put32(eight, 14, 40);
  Put32(eight, 18, 4);
  // A negative height marks a top-down picture. It is stored as the two's complement of 2, and its
  // size counts as 2 rows of 4 bytes.
  Put32(eight, 22, static_cast<uint32_t>(-2));
  Put16(eight, 26, 1);
  Put16(eight, 28, 8);
  EXPECT_TRUE(Check(eight));
  EXPECT_TRUE(dm::CheckBitmapFile(eight.data(), eight.size(), eight.size(), layout));
  // The colour count at offset 46 is still 0, so the 256 comes from the 8 bits a pixel.
  EXPECT_EQ(layout.colours, 256u);
}

TEST(BitmapFile, DamagedFilesFailBeforeAnythingIsMade) {
  const Bytes good = MakeBmp24(3, 2, {0, 0, 0, 0, 0, 0});
  struct Case {
    const char* what;
    // Lambdas without captures convert to this plain function pointer.
    void (*damage)(Bytes&);
  } const cases[] = {
      {"not BM", [](Bytes& f) { f[1] = 'X'; }},
      {"cut in the header", [](Bytes& f) { f.resize(40); }},
      {"pixels cut", [](Bytes& f) { f.resize(f.size() - 1); }},
      {"header size 12", [](Bytes& f) { Put32(f, 14, 12); }},
      {"header past the file", [](Bytes& f) { Put32(f, 14, 4000); }},
      {"width 0", [](Bytes& f) { Put32(f, 18, 0); }},
      {"negative width", [](Bytes& f) { Put32(f, 18, static_cast<uint32_t>(-3)); }},
      {"width 32768", [](Bytes& f) { Put32(f, 18, 32768); }},
      {"height 32768", [](Bytes& f) { Put32(f, 22, 32768); }},
      {"height -32768", [](Bytes& f) { Put32(f, 22, static_cast<uint32_t>(-32768)); }},
      {"height 0", [](Bytes& f) { Put32(f, 22, 0); }},
      {"two planes", [](Bytes& f) { Put16(f, 26, 2); }},
      {"bit count 7", [](Bytes& f) { Put16(f, 28, 7); }},
      {"run-length compressed", [](Bytes& f) { Put32(f, 30, 1); }},
      {"bit fields at 24 bits", [](Bytes& f) { Put32(f, 30, 3); }},
      {"too many colours", [](Bytes& f) { Put32(f, 46, 257); }},
      {"colour table past the file", [](Bytes& f) { Put32(f, 46, 200); }},
      {"bits offset inside the header", [](Bytes& f) { Put32(f, 10, 20); }},
      {"bits offset past the file", [](Bytes& f) { Put32(f, 10, 0x7FFFFFFF); }},
      {"big picture, small file", [](Bytes& f) { Put32(f, 18, 30000), Put32(f, 22, 30000); }},
  };
  // If the undamaged file failed too, the failures below would prove nothing.
  ASSERT_TRUE(Check(good));
  for (const Case& c : cases) {
    // A fresh copy for each case, so that a failure comes from that one damage.
    Bytes f = good;
    c.damage(f);
    EXPECT_FALSE(Check(f)) << c.what;
  }
  Bytes eight = good;
  Put16(eight, 28, 8);
  Put32(eight, 46, 0);  // 256 colours implied, not in the file
  EXPECT_FALSE(Check(eight));
}

// Pixels of a top-down grey picture as a 24-bit bottom-up bitmap.
Bytes Grey(int w, int h, std::initializer_list<int> levels) {
  // Rows are padded to a multiple of 4 bytes: a width of 1 gives 3 and then 4, a width of 2 gives
  // 6 and then 8, a width of 4 stays at 12.
  const int stride = (w * 3 + 3) / 4 * 4;
  Bytes bits(stride * h, 0);
  // The list is read on without a bound, so it must hold at least w * h levels.
  const int* v = levels.begin();
  // Row 0 of the list lands in the last stored row, as bottom-up bitmaps need; writing one level
  // to all three channels makes the pixel grey.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x, ++v)
      for (int c = 0; c < 3; ++c) bits[(h - 1 - y) * stride + 3 * x + c] = static_cast<uint8_t>(*v);
  return bits;
}

std::string Dithered(int w, int h, std::initializer_list<int> levels) {
  const Bytes bits = Grey(w, h, levels);
  std::string out;
  // The result has one entry a pixel without row padding, top row first, whatever the order of the
  // input rows.
  const std::vector<uint8_t> white = dm::DiffuseToBlackWhite(bits.data(), w, h);
  for (size_t i = 0; i < white.size(); ++i) {
    // A slash goes before the first pixel of every row but the top one: with w = 2, before entries
    // 2, 4 and so on.
    if (i && i % w == 0) out += '/';
    out += white[i] ? 'W' : 'K';
  }
  return out;
}

TEST(BlackWhiteDiffusion, ThresholdWeightsAndSerpentineOrder) {
  struct Case {
    const char* what;
    int w, h;
    // The values live as long as the array of cases, because the lists are written in its own
    // initializer.
    std::initializer_list<int> levels;
    const char* want;
  } const cases[] = {
      // 16 is black, 17 white; a white 17 passes -238 on: 7/16 of it to the right.
      {"threshold 16", 1, 1, {16}, "K"},
      {"threshold 17", 1, 1, {17}, "W"},
      {"error to the right", 2, 1, {17, 120}, "WK"},   // 120 - 104.1 = 15.9
      {"less error", 2, 1, {17, 121}, "WW"},           // 16.9
      // Black 16 passes +16 on: 5/16 below, with 3/16 of the right pixel's 7 and 7/16 of
      // what the row below passes from the right.
      {"error below", 2, 2, {16, 0, 8, 0}, "KK/KK"},          // 8 + 6.3 + 1.4
      {"error below reaches", 2, 2, {16, 0, 9, 0}, "KK/WK"},  // 9 + 6.3 + 1.4
      // Odd rows run right to left: the right pixel's error goes to the left one.
      {"serpentine", 2, 2, {0, 0, 12, 10}, "KK/WK"},  // 12 + 10 * 7 / 16
      {"mid grey", 4, 2, {128, 128, 128, 128, 128, 128, 128, 128}, "WWWW/WKKW"},
      {"white stays white", 3, 1, {255, 255, 255}, "WWW"},
  };
  // In the mid grey case the first row works out at about 128, 72, 48 and 37, since each white
  // pixel passes 7/16 of its shortfall from 255 to the right. All are above 16, hence WWWW.
  for (const Case& c : cases) EXPECT_EQ(Dithered(c.w, c.h, c.levels), c.want) << c.what;
}

}  // namespace
