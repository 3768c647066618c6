// The pixel hit test and the font width helper on real memory device contexts.
#include <gtest/gtest.h>

#include "owlgdi.h"
#include "vdecor.h"

namespace {

// Paints one pixel in its colour; with an origin, shifted and white.
class Dot : public VDecoration {
 public:
  Dot(int x, int y) : x_(x), y_(y) {}
  void Draw(TDC& dc, VPoint* origin) override {
    if (origin)
      dc.SetPixel(x_ - origin->x, y_ - origin->y, RGB(255, 255, 255));
    else
      dc.SetPixel(x_, y_, Color);
  }

 private:
  int x_, y_;
};

// Paints the outline of a 20 x 20 square at (100, 100).
class Box : public VDecoration {
 public:
  void Draw(TDC& dc, VPoint* origin) override {
    const int dx = origin ? origin->x : 0, dy = origin ? origin->y : 0;
    const COLORREF c = origin ? RGB(255, 255, 255) : Color;
    for (int i = 0; i <= 20; ++i) {
      dc.SetPixel(100 + i - dx, 100 - dy, c);
      dc.SetPixel(100 + i - dx, 120 - dy, c);
      dc.SetPixel(100 - dx, 100 + i - dy, c);
      dc.SetPixel(120 - dx, 100 + i - dy, c);
    }
  }
};

TEST(VDecorationHit, WithinTwoPixelsEachWay) {
  Dot dot(50, 60);  // black: the hit rendering is white whatever the colour
  struct Case {
    int x, y, want;
  } const cases[] = {
      {50, 60, 1}, {52, 60, 1}, {48, 62, 1}, {52, 58, 1}, {53, 60, 0},
      {50, 63, 0}, {47, 60, 0}, {50, 57, 0}, {53, 63, 0},
  };
  for (const Case& c : cases) {
    TPoint p(c.x, c.y);
    EXPECT_EQ(dot.Contains(p), c.want) << c.x << "," << c.y;
  }
}

TEST(VDecorationHit, OnlyPaintedPixelsCount) {
  Box box;
  TPoint inside(110, 110), edge(101, 99), close(118, 110);
  EXPECT_EQ(box.Contains(inside), 0);
  EXPECT_EQ(box.Contains(edge), 1);
  EXPECT_EQ(box.Contains(close), 1);
  VDecoration nothing;
  TPoint any(0, 0);
  EXPECT_EQ(nothing.Contains(any), 0);
}

TEST(CorrectLogFont, StoresTheAverageWidth) {
  LOGFONTA small{}, large{};
  small.lfHeight = -12;
  large.lfHeight = -48;
  lstrcpyA(small.lfFaceName, "Arial");
  lstrcpyA(large.lfFaceName, "Arial");
  CORRECTLOGFONT(&small);
  CORRECTLOGFONT(&large);
  EXPECT_GT(small.lfWidth, 0);
  EXPECT_GT(large.lfWidth, small.lfWidth * 2);

  LOGFONTA unterminated{};
  unterminated.lfHeight = -16;
  for (char& c : unterminated.lfFaceName) c = 'A';
  CORRECTLOGFONT(&unterminated);
  EXPECT_EQ(unterminated.lfFaceName[LF_FACESIZE - 1], 0);
  EXPECT_GT(unterminated.lfWidth, 0);
}

}  // namespace
