/*
 * Draws the 3D chart shapes on a white bitmap in memory and reads back single pixels inside and
 * just outside their faces. The sample points are mostly derived from the corners given and from
 * pk::DepthOffset, so they follow the depth of the box.
 */
#include "vchart3d.h"

#include <gtest/gtest.h>

namespace {

// A white 32-bit canvas to draw the shapes on.
class TChart3DTest : public ::testing::Test {
 protected:
  TChart3DTest() : Dib(240, 160, 32), Dc(Dib) {
    TBrush white(TColor(255, 255, 255));
    TRect all(0, 0, 240, 160);
    ::FillRect(Dc, &all, white);
  }
  TColor At(int x, int y) { return Dc.GetPixel(x, y); }
  // Dc draws on Dib, so Dib must stay declared first: it is then built before Dc and destroyed
  // after it.
  TDib Dib;
  TDibDC Dc;
};

const TColor kWhite(255, 255, 255);

TEST_F(TChart3DTest, BoxFacesTakeTheShadesAtTheDepthOffset) {
  // Per colour channel the top is three quarters of the base and the side a half, fractions
  // dropped: 51 gives 38 and 25.
  struct { TColor base, top, side; int depth; } cases[] = {
      {TColor(255, 255, 255), TColor(191, 191, 191), TColor(127, 127, 127), 15},
      {TColor(255, 0, 0), TColor(191, 0, 0), TColor(127, 0, 0), 12},
      {TColor(200, 100, 51), TColor(150, 75, 38), TColor(100, 50, 25), 5},
  };
  for (auto& c : cases) {
    // Cleared on each round, or the side of the deeper box before would still colour the points
    // expected to be white.
    TBrush white(kWhite);
    TRect all(0, 0, 240, 160);
    ::FillRect(Dc, &all, white);
    ASSERT_EQ(Bar3D(Dc, TRect(40, 60, 140, 100), c.depth, c.base), 0);
    TPoint d = pk::DepthOffset(c.depth);
    EXPECT_EQ(At(90, 80), c.base);
    // Half the offset lands in the middle of a slanted face. Depth 15 has the offset (12, -7), so
    // the top is read at (96, 57) and the side at (146, 80).
    EXPECT_EQ(At(90 + d.x / 2, 60 + d.y / 2), c.top) << c.depth;
    EXPECT_EQ(At(140 + d.x / 2, 80), c.side) << c.depth;
    EXPECT_EQ(At(140 + d.x + 2, 80), kWhite);
    EXPECT_EQ(At(90 + d.x / 2, 60 + d.y - 2), kWhite);
  }
  // These values fit four fifths of the depth to the right and half of it upwards, cut towards
  // zero: 12 gives 9.6 and 6, hence (9, -6).
  EXPECT_EQ(pk::DepthOffset(15), TPoint(12, -7));
  EXPECT_EQ(pk::DepthOffset(12), TPoint(9, -6));
  EXPECT_EQ(pk::DepthOffset(5), TPoint(4, -2));
  EXPECT_EQ(pk::DepthOffset(4), TPoint(3, -2));
}

TEST_F(TChart3DTest, DepthZeroShowsOnlyTheFront) {
  Bar3D(Dc, TRect(40, 60, 140, 100), 0, TColor(0, 255, 0));
  EXPECT_EQ(At(90, 80), TColor(0, 255, 0));
  EXPECT_EQ(At(90, 58), kWhite);
  EXPECT_EQ(At(142, 80), kWhite);
}

TEST_F(TChart3DTest, CornersAreUsedInTheOrderGiven) {
  // The second corner left of the first: the top face still hangs off the first corner's top.
  Bar3D(Dc, TRect(140, 60, 40, 100), 12, TColor(0, 0, 255));
  EXPECT_EQ(At(90, 80), TColor(0, 0, 255));
  // This point lies within the front as well, so the side has to be painted after it.
  EXPECT_EQ(At(44, 80), TColor(0, 0, 127));  // the "right" face lies at x 40 to 49
}

TEST_F(TChart3DTest, FaceAndTextBox) {
  Plain3D(Dc, TPoint(20, 130), TPoint(120, 150), 12, TColor(192, 192, 192));
  EXPECT_EQ(At(70, 137), TColor(192, 192, 192));
  Bar3DWithText(Dc, TRect(150, 20, 230, 60), 5, kWhite, "Wg");
  int mode = Dc.GetBkMode();
  EXPECT_EQ(mode, OPAQUE);  // given back
  // Counts pure black pixels from four pixels inside the left and top edges. The low threshold
  // keeps the test independent of the exact letter shapes.
  int ink = 0;
  for (int y = 24; y < 60; ++y)
    for (int x = 154; x < 230; ++x) ink += At(x, y) == TColor(0, 0, 0);
  EXPECT_GT(ink, 10);
  EXPECT_EQ(At(225, 55), kWhite);  // transparent: no text background
}

TEST_F(TChart3DTest, ArrowsFillShaftHeadAndSides) {
  TColor magenta(255, 0, 255);
  // The last point is the tip: y 86 is still head, y 92 is already past it.
  Down_Arrow3D(Dc, 60, 10, TPoint(60, 90), magenta);
  EXPECT_EQ(At(60, 50), magenta);          // shaft
  EXPECT_EQ(At(60, 86), magenta);          // head
  EXPECT_EQ(At(66, 50), TColor(127, 0, 127));  // right side of the shaft
  EXPECT_EQ(At(69, 50), kWhite);
  EXPECT_EQ(At(60, 92), kWhite);
  Right_Arrow3D(Dc, 120, 120, TPoint(220, 120), magenta);
  EXPECT_EQ(At(170, 120), magenta);
  EXPECT_EQ(At(215, 120), magenta);
  EXPECT_EQ(At(170, 116), TColor(191, 0, 191));  // top of the shaft
  EXPECT_EQ(At(170, 110), kWhite);
  EXPECT_EQ(At(223, 120), kWhite);
}

}  // namespace
