/*
 * Checks the byte layouts of a colour, a window's attributes and a font in a memory pack. Each is
 * written, compared with bytes spelled out by hand and read back from the same pack. The readers
 * return 1 when all bytes were there and 0 when not, but they treat short input differently:
 * colour and window attributes leave the target alone, while the font keeps what arrived and
 * zeroes the rest.
 */
#include "gxstream.h"

#include <gtest/gtest.h>

#include <cstring>

#include "gxtest_bytes.h"

namespace {

TEST(GxColor, ThreeBytesAndNoTopByte) {
  AMemPack pack;
  WriteColor(pack, 0xAB030201);
  EXPECT_EQ(Contents(pack), (Bytes{1, 2, 3}));
  // The target starts as all ones, so the result also shows that reading clears the top byte.
  uint32_t c = 0xFFFFFFFF;
  EXPECT_EQ(ReadColor(pack, c), 1);
  EXPECT_EQ(c, 0x030201u);
  uint32_t kept = 0x12345678;
  EXPECT_EQ(ReadColor(pack, kept), 0);  // nothing left: unchanged
  EXPECT_EQ(kept, 0x12345678u);
}

TEST(GxWindowAttr, EighteenBytesInOrder) {
  VWindowAttr a;
  a.ExStyle = 0x04030201;
  a.Id = 0x0605;
  a.Style = 0x0A090807;
  a.X = -1;
  a.Y = 2;
  a.W = 300;
  a.H = 0x7FFF;
  AMemPack pack;
  WriteWindowAttr(pack, a);
  // Numbers go low byte first, and the position and size take two bytes each: -1 is FF FF and 300
  // (0x012C) is 2C 01.
  EXPECT_EQ(Contents(pack), (Bytes{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 0xFF, 0xFF, 2, 0, 0x2C, 1,
                                   0xFF, 0x7F}));
  VWindowAttr b;
  ASSERT_EQ(ReadWindowAttr(pack, b), 1);
  EXPECT_EQ(b.ExStyle, a.ExStyle);
  EXPECT_EQ(b.Id, a.Id);
  EXPECT_EQ(b.Style, a.Style);
  EXPECT_EQ(b.X, -1);
  EXPECT_EQ(b.W, 300);
  EXPECT_EQ(b.H, 0x7FFF);

  AMemPack shortPack;
  // One byte short of 18 must leave the target untouched, so Id stays 9.
  Fill(shortPack, Bytes(17, 1));
  VWindowAttr c;
  c.Id = 9;
  EXPECT_EQ(ReadWindowAttr(shortPack, c), 0);
  EXPECT_EQ(c.Id, 9);
}

TEST(GxLogFont, FiftyBytesFieldByField) {
  VLogFont f{};
  f.lfHeight = -13;
  f.lfWidth = 7;
  f.lfEscapement = 900;
  f.lfOrientation = 1;
  f.lfWeight = 700;
  f.lfItalic = 1;
  f.lfUnderline = 2;
  f.lfStrikeOut = 3;
  f.lfCharSet = 204;
  f.lfOutPrecision = 5;
  f.lfClipPrecision = 6;
  f.lfQuality = 7;
  f.lfPitchAndFamily = 0x22;
  std::strcpy(f.lfFaceName, "Arial");
  AMemPack pack;
  WriteLogFont(pack, f);
  // Five two-byte numbers, eight single bytes and a 32-byte face name make 50. Height -13 is F3
  // FF, escapement 900 is 84 03 and weight 700 is BC 02.
  Bytes want = {0xF3, 0xFF, 7, 0, 0x84, 3, 1, 0, 0xBC, 2, 1, 2, 3, 204, 5, 6, 7, 0x22,
                'A', 'r', 'i', 'a', 'l'};
  want.resize(50, 0);
  EXPECT_EQ(Contents(pack), want);

  VLogFont back;
  std::memset(&back, 0x55, sizeof back);
  EXPECT_EQ(ReadLogFont(pack, back), 1);
  EXPECT_EQ(back.lfHeight, -13);
  EXPECT_EQ(back.lfWeight, 700);
  EXPECT_EQ(back.lfCharSet, 204);
  EXPECT_EQ(back.lfPitchAndFamily, 0x22);
  EXPECT_STREQ(back.lfFaceName, "Arial");
}

TEST(GxLogFont, ShortStreamLeavesTheTailZero) {
  AMemPack pack;
  Fill(pack, {0xF3, 0xFF, 7});  // height and half the width
  VLogFont f;
  // The 0x55 fill proves that the zeros checked below come from the reader.
  std::memset(&f, 0x55, sizeof f);
  EXPECT_EQ(ReadLogFont(pack, f), 0);
  EXPECT_EQ(f.lfHeight, -13);
  EXPECT_EQ(f.lfWidth, 7);  // its high byte was not there: zero
  EXPECT_EQ(f.lfWeight, 0);
  EXPECT_EQ(f.lfFaceName[0], 0);
  EXPECT_EQ(f.lfFaceName[31], 0);
}

TEST(GxLogFont, UnterminatedFaceIsCutAt31) {
  Bytes b(18, 0);
  // All 32 face bytes are 'Z', so the last one must give way to the terminator.
  b.resize(50, 'Z');
  AMemPack pack;
  Fill(pack, b);
  VLogFont f;
  ReadLogFont(pack, f);
  EXPECT_EQ(std::strlen(f.lfFaceName), 31u);
}

}  // namespace
