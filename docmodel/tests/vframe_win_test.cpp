// Frames drawn through GDI on memory contexts, read back pixel by pixel.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dm_test_canvas.h"
#include "platform_capture.h"
#include "vframe.h"

namespace {

using Rows = std::vector<std::string>;

// A new canvas is made per call, so pixels from an earlier drawing can't leak into the next
// result. A null origin gives normal drawing; a given one selects the shifted white rendering that
// hit tests rely on.
Rows Drawn(VFrameDecoration& frame, int width, int height, VPoint* origin = nullptr) {
  Canvas canvas(width, height);
  frame.Draw(canvas.dc(), origin);
  return canvas.Rows();
}

// Bounds (1, 1, 6, 5) in a 9 x 7 canvas unless a case says otherwise.
TEST(VFrameDraw, StylesAsPixels) {
  // Bounds are x, y, width, height, so (1, 1, 6, 5) covers columns 1 to 6 and rows 1 to 5. R marks
  // the pen colour and F the fill. A bevel of width 2 is two nested rings: in the raised case the
  // inner ring starts at (2, 2), its top and left W and its bottom and right G. The bottom line
  // ignores both width 3 and the fill: it is one pixel thick and stops at column 5, one short of
  // the frame's last column.
  struct Case {
    const char* what;
    int style, lineWidth, filled;
    Rows want;
  } const cases[] = {
      {"rectangle", kFrameRect, 1, 0,
       {".........", ".RRRRRR..", ".R....R..", ".R....R..", ".R....R..", ".RRRRRR..", "........."}},
      {"rectangle of width 2", kFrameRect, 2, 0,
       {".........", ".RRRRRR..", ".RRRRRR..", ".RR..RR..", ".RRRRRR..", ".RRRRRR..", "........."}},
      {"filled rectangle", kFrameRect, 1, 1,
       {".........", ".RRRRRR..", ".RFFFFR..", ".RFFFFR..", ".RFFFFR..", ".RRRRRR..", "........."}},
      {"filled, width 0", kFrameRect, 0, 1,
       {".........", ".FFFFFF..", ".FFFFFF..", ".FFFFFF..", ".FFFFFF..", ".FFFFFF..", "........."}},
      {"sunken", kFrameSunken, 1, 0,
       {".........", ".GGGGGG..", ".G....W..", ".G....W..", ".G....W..", ".WWWWWW..", "........."}},
      {"raised", kFrameRaised, 1, 0,
       {".........", ".WWWWWW..", ".W....G..", ".W....G..", ".W....G..", ".GGGGGG..", "........."}},
      {"raised of width 2, filled", kFrameRaised, 2, 1,
       {".........", ".WWWWWW..", ".WWWWWG..", ".WWFFGG..", ".WGGGGG..", ".GGGGGG..", "........."}},
      {"invisible, even filled", kFrameNone, 1, 1,
       {".........", ".........", ".........", ".........", ".........", ".........", "........."}},
      {"bottom line", kFrameDownLine, 3, 1,
       {".........", ".........", ".........", ".........", ".........", ".RRRRR...", "........."}},
  };
  for (const Case& c : cases) {
    VFrameDecoration frame(1, 1, 6, 5, c.style, c.lineWidth, kPen);
    frame.Filled = static_cast<uint16_t>(c.filled);
    frame.FillColor = kFillColour;
    EXPECT_EQ(Drawn(frame, 9, 7), c.want) << c.what;
  }
}

TEST(VFrameDraw, ShadowRightAndBelow) {
  VFrameDecoration frame(1, 1, 6, 5, kFrameShadow, 4, kPen);  // the width is not used
  // The shadow is 3 pixels thick: columns 7 to 9 from row 4 down, and rows 6 to 8 from column 5
  // on. It is drawn in the pen colour, so it merges with the frame's right and bottom edges.
  const Rows open = {"...........", ".RRRRRR....", ".R....R....", ".R....R....", ".R....RRRR.",
                     ".RRRRRRRRR.", ".....RRRRR.", ".....RRRRR.", ".....RRRRR.", "..........."};
  EXPECT_EQ(Drawn(frame, 11, 10), open);

  frame.Filled = 1;
  frame.FillColor = kFillColour;
  Rows filled = open;
  // The fill reaches just the inside, columns 2 to 5 of rows 2 to 4; outline and shadow stay as
  // they were.
  filled[2] = filled[3] = ".RFFFFR....";
  filled[4] = ".RFFFFRRRR.";
  EXPECT_EQ(Drawn(frame, 11, 10), filled);
}

TEST(VFrameDraw, GrayFrameFromTheOutsideIn) {
  // Across the middle: outline, raised bevel, band of the line width, sunken bevel, inside.
  struct Case {
    // Each unit of line width adds one L on both sides, so the inside shrinks from 10 pixels to 8
    // and then 6.
    int lineWidth;
    std::string across;
  } const cases[] = {
      {0, "KWWGK..........LWGGK"},
      {1, "KWWLGK........LWLGGK"},
      {2, "KWWLLGK......LWLLGGK"},
  };
  for (const Case& c : cases) {
    VFrameDecoration frame(0, 0, 20, 20, kFrameGray, c.lineWidth, kPen);
    Canvas canvas(20, 20);
    frame.Draw(canvas.dc(), nullptr);
    EXPECT_EQ(canvas.Row(10), c.across) << c.lineWidth;
    // The column must read like the row: the light bevel runs along top and left alike, the dark
    // one along bottom and right.
    EXPECT_EQ(canvas.Column(10), c.across) << c.lineWidth;
  }
  VFrameDecoration filled(0, 0, 20, 20, kFrameGray, 1, kPen);
  filled.Filled = 1;
  filled.FillColor = kFillColour;
  Canvas canvas(20, 20);
  filled.Draw(canvas.dc(), nullptr);
  // With width 1 the fill takes exactly the 8 inner pixels and leaves the bevels alone.
  EXPECT_EQ(canvas.Row(10), "KWWLGKFFFFFFFFLWLGGK");
}

TEST(VFrameDraw, OriginShiftsAndPaintsWhite) {
  // The origin is subtracted: (3, 4) less (2, 3) puts the frame at (1, 1). Bevels and fill turn
  // white together, which makes the frame one solid block.
  VFrameDecoration frame(3, 4, 6, 5, kFrameSunken, 1, kPen);
  frame.Filled = 1;
  frame.FillColor = kFillColour;
  VPoint origin(2, 3);
  const Rows want = {".........", ".WWWWWW..", ".WWWWWW..", ".WWWWWW..", ".WWWWWW..", ".WWWWWW..",
                     "........."};
  EXPECT_EQ(Drawn(frame, 9, 7, &origin), want);

  // The shadow's fill keeps its colour in the hit rendering.
  VFrameDecoration shadow(3, 4, 6, 5, kFrameShadow, 1, kPen);
  shadow.Filled = 1;
  shadow.FillColor = kFillColour;
  const Rows shadowWant = {"...........", ".WWWWWW....", ".WFFFFW....", ".WFFFFW....", ".WFFFFWWWW.",
                           ".WWWWWWWWW.", ".....WWWWW.", ".....WWWWW.", ".....WWWWW.", "..........."};
  EXPECT_EQ(Drawn(shadow, 11, 10, &origin), shadowWant);
}

TEST(VFrameDraw, DrawingLeavesTheContextsObjects) {
  TPen pen(RGB(1, 2, 3));
  TBrush brush(RGB(4, 5, 6));
  for (int style = 0; style <= 6; ++style) {
    Canvas canvas(30, 30);
    HDC dc = canvas.dc().GetHDC();
    // A test pen and brush are selected first so that a change by Draw can be seen. The old
    // objects go back before the pen and brush are destroyed, since GDI objects must not be
    // deleted while selected.
    HGDIOBJ oldPen = ::SelectObject(dc, pen.GetHandle());
    HGDIOBJ oldBrush = ::SelectObject(dc, brush.GetHandle());
    VFrameDecoration frame(2, 2, 25, 25, style, 2, kPen);
    frame.Filled = 1;
    frame.Draw(canvas.dc(), nullptr);
    EXPECT_EQ(::GetCurrentObject(dc, OBJ_PEN), pen.GetHandle()) << style;
    EXPECT_EQ(::GetCurrentObject(dc, OBJ_BRUSH), brush.GetHandle()) << style;
    ::SelectObject(dc, oldPen);
    ::SelectObject(dc, oldBrush);
  }
}

TEST(VFrameDraw, BadStyleIsReportedOncePerFrame) {
  ACapturePlatform capture;
  // Style 7 is the first one past the valid range 0 to 6. Nothing is painted even with Filled set,
  // and the second drawing adds no report.
  VFrameDecoration frame(1, 1, 6, 5, 7, 1, kPen);
  frame.Filled = 1;
  const Rows empty(7, ".........");
  EXPECT_EQ(Drawn(frame, 9, 7), empty);
  EXPECT_EQ(Drawn(frame, 9, 7), empty);
  ASSERT_EQ(capture.reports.size(), 1u);
  EXPECT_EQ(capture.reports[0].module, "FRAME");
  EXPECT_EQ(capture.reports[0].line, 120);
  EXPECT_EQ(capture.reports[0].code, 1);

  // A second frame reports for itself, so the report is remembered per object and not globally.
  VFrameDecoration other(1, 1, 6, 5, 0xFFFF, 1, kPen);
  Drawn(other, 9, 7);
  TPoint p(1, 1);
  EXPECT_EQ(other.Contains(p), 0);  // the hit test paints too, silently now
  EXPECT_EQ(capture.reports.size(), 2u);
}

TEST(VFrameHit, PaintedPixelsOnly) {
  struct Case {
    const char* what;
    // The hit test has a tolerance of 2 pixels around painted ones. The frame covers x 10 to 59
    // and y 10 to 49, so x = 12 hits and 13 misses, and for the bottom line at y = 49, 47 hits and
    // 46 misses. The fill colour matters just for the shadow style, whose fill isn't turned white:
    // black inside then counts as unpainted.
    int style, filled;
    uint32_t fill;
    int x, y, want;
  } const cases[] = {
      {"edge of a rectangle", kFrameRect, 0, 0, 10, 30, 1},
      {"2 inside the edge", kFrameRect, 0, 0, 12, 30, 1},
      {"3 inside the edge", kFrameRect, 0, 0, 13, 30, 0},
      {"3 outside the edge", kFrameRect, 0, 0, 7, 30, 0},
      {"inside a black fill", kFrameRect, 1, 0, 30, 30, 1},
      {"inside an invisible frame", kFrameNone, 1, 0, 30, 30, 0},
      {"edge of an invisible frame", kFrameNone, 1, 0, 10, 10, 0},
      {"inside a black shadow fill", kFrameShadow, 1, 0, 30, 30, 0},
      {"inside a white shadow fill", kFrameShadow, 1, RGB(255, 255, 255), 30, 30, 1},
      {"on the shadow", kFrameShadow, 0, 0, 62, 40, 1},
      {"above the bottom line", kFrameDownLine, 0, 0, 30, 46, 0},
      {"near the bottom line", kFrameDownLine, 0, 0, 30, 47, 1},
  };
  for (const Case& c : cases) {
    VFrameDecoration frame(10, 10, 50, 40, c.style, 1, 0);  // black: hits all the same
    frame.Filled = static_cast<uint16_t>(c.filled);
    frame.FillColor = c.fill;
    TPoint p(c.x, c.y);
    EXPECT_EQ(frame.Contains(p), c.want) << c.what;
  }
}

}  // namespace
