// Lines drawn through GDI on memory contexts, read back pixel by pixel.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dm_test_canvas.h"
#include "vline.h"

namespace {

using Rows = std::vector<std::string>;

Rows Drawn(VLineDecoration& line, int width, int height, VPoint* origin = nullptr) {
  Canvas canvas(width, height);
  line.Draw(canvas.dc(), origin);
  return canvas.Rows();
}

TEST(VLineDraw, RunsFromTheSecondEndToTheFirst) {
  // The first end point is the one Win32 leaves out.
  struct Case {
    const char* what;
    int x1, y1, x2, y2, flags;
    Rows want;
  } const cases[] = {
      {"left to right", 1, 1, 6, 1, 0, {"........", "..RRRRR.", "........"}},
      {"right to left", 6, 1, 1, 1, 0, {"........", ".RRRRR..", "........"}},
      {"kept horizontal", 1, 1, 6, 2, kLineHorizontal, {"........", "..RRRRR.", "........"}},
      {"double of width 1 coincides", 1, 1, 6, 1, kLineDouble | kLineHorizontal,
       {"........", "..RRRRR.", "........"}},
  };
  for (const Case& c : cases) {
    VLineDecoration line(c.x1, c.y1, c.x2, c.y2, 1, c.flags);
    line.Color = kPen;
    EXPECT_EQ(Drawn(line, 8, 3), c.want) << c.what;
  }
}

TEST(VLineDraw, DoubleLinesLieHalfTheWidthOffAndLonger) {
  VLineDecoration horizontal(2, 4, 8, 4, 4, kLineHorizontal | kLineDouble);
  horizontal.Color = kPen;
  const Rows across = {"............", "............", ".RRRRRRRRRR.", "............", "............",
                       "............", ".RRRRRRRRRR.", "............", "............"};
  // From (10, y) to (0, y) each: the end at x 0 left out.
  EXPECT_EQ(Drawn(horizontal, 12, 9), across);

  VLineDecoration vertical(4, 2, 4, 8, 4, kLineVertical | kLineDouble);
  vertical.Color = kPen;
  // From (x, 10) to (x, 0) each, the end at y 0 left out.
  Canvas canvas(9, 12);
  vertical.Draw(canvas.dc(), nullptr);
  EXPECT_EQ(canvas.Column(2), ".RRRRRRRRRR.");
  EXPECT_EQ(canvas.Column(6), ".RRRRRRRRRR.");
  EXPECT_EQ(canvas.Column(4), "............");
}

TEST(VLineDraw, DottedOnlyAtWidthOne) {
  VLineDecoration dotted(0, 2, 40, 2, 1, kLineDotted);
  dotted.Color = kPen;
  const std::string row = Drawn(dotted, 41, 5)[2];
  EXPECT_NE(row.find('R'), std::string::npos) << row;
  EXPECT_NE(row.substr(1).find_first_not_of('R'), std::string::npos) << row;  // gaps

  VLineDecoration wide(0, 2, 40, 2, 2, kLineDotted);
  wide.Color = kPen;
  const Rows rows = Drawn(wide, 41, 5);
  // A two-pixel pen covers the axis and one neighbouring row, without gaps.
  int solidRows = 0;
  for (const std::string& r : rows)
    if (r.substr(5, 30) == std::string(30, 'R')) ++solidRows;
  EXPECT_EQ(solidRows, 2);
}

TEST(VLineDraw, BlackLineAndHitRendering) {
  VLineDecoration black(1, 1, 6, 1, 1, 0);  // colour 0: the stock pen's pixels
  EXPECT_EQ(Drawn(black, 8, 3), Rows({"........", "..KKKKK.", "........"}));

  VLineDecoration line(3, 4, 8, 4, 1, 0);
  line.Color = kPen;
  VPoint origin(2, 3);
  EXPECT_EQ(Drawn(line, 8, 3, &origin), Rows({"........", "..WWWWW.", "........"}));
}

TEST(VLineHit, WithinTwoPixels) {
  VLineDecoration line(10, 20, 60, 20, 1, 0);  // black: hits all the same
  struct Case {
    int x, y, want;
  } const cases[] = {{30, 20, 1}, {30, 22, 1}, {30, 18, 1}, {30, 23, 0}, {30, 17, 0},
                     {62, 20, 1}, {63, 20, 0}, {9, 20, 1}, {8, 20, 0}};  // x 10 is not painted
  for (const Case& c : cases) {
    TPoint p(c.x, c.y);
    EXPECT_EQ(line.Contains(p), c.want) << c.x << "," << c.y;
  }
}

}  // namespace
