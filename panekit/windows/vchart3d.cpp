/*
 * Draws bars, planes and arrows that look solid, using flat polygons in three shades of one
 * colour. The front takes the colour itself, the top three quarters of it and the side half. Bars
 * and planes get their slant from pk::DepthOffset, while the arrows use fixed offsets. Polygons go
 * through Fill, which collects the corners in one static array, so two threads must not draw at
 * the same time.
 */
#include "vchart3d.h"

namespace pk {

// Integer arithmetic rounds down: a channel of 255 becomes 191.
TColor ThreeQuarterShade(TColor color) {
  COLORREF c = color;
  return TColor(GetRValue(c) * 3 / 4, GetGValue(c) * 3 / 4, GetBValue(c) * 3 / 4);
}

TColor HalfShade(TColor color) {
  COLORREF c = color;
  return TColor(GetRValue(c) / 2, GetGValue(c) / 2, GetBValue(c) / 2);
}

// Depth goes right and up, as y grows downwards: a depth of 10 gives (8, -5). The casts cut
// towards zero, so 5 gives (4, -2).
TPoint DepthOffset(int depth) { return TPoint(int(0.8 * depth), int(-0.5 * depth)); }

}  // namespace pk

namespace {

// Selects a GDI object for the scope and gives the previous one back.
class TSelected {
 public:
  // Declare it after the pen or brush it selects: it is then destroyed first, and the object is no
  // longer selected when it is deleted.
  TSelected(TDC& dc, HGDIOBJ object) : Dc(dc), Previous(::SelectObject(dc, object)) {}
  ~TSelected() { ::SelectObject(Dc, Previous); }
  TSelected(const TSelected&) = delete;
  TSelected& operator=(const TSelected&) = delete;

 private:
  TDC& Dc;
  HGDIOBJ Previous;
};

// The point list of every polygon, kept between calls.
TPoint* Points() {
  // Seven is the corner count of the arrow outlines, the longest lists passed to Fill. A longer
  // one needs a larger array, as Fill does not check.
  static TPoint points[7];
  return points;
}

// Sets only the interior; the outline is drawn with whatever pen the caller has selected, which is
// black for the arrows.
void Fill(TDC& dc, TColor color, std::initializer_list<TPoint> corners) {
  TPoint* points = Points();
  int n = 0;
  for (const TPoint& p : corners) points[n++] = p;
  TBrush brush(color);
  TSelected selected(dc, brush.GetHandle());
  dc.Polygon(points, n);
}

}  // namespace

// `r` is the front face alone; top and side reach beyond it. With r = (0,100,20,200) and depth 10
// the top face runs (0,100), (8,95), (28,95), (20,100). The result is 0 in every case.
int Bar3D(TDC& dc, const TRect& r, int depth, TColor color) {
  TPoint d = pk::DepthOffset(depth);
  int l = r.left, t = r.top, rt = r.right, b = r.bottom;
  {
    TBrush front(color);
    TSelected selected(dc, front.GetHandle());
    dc.Rectangle(l, t, rt, b);
  }
  Fill(dc, pk::ThreeQuarterShade(color), {{l, t}, {l + d.x, t + d.y}, {rt + d.x, t + d.y}, {rt, t}});
  Fill(dc, pk::HalfShade(color), {{rt, t}, {rt + d.x, t + d.y}, {rt + d.x, b + d.y}, {rt, b}});
  return 0;
}

void Bar3DWithText(TDC& dc, const TRect& r, int depth, TColor color, const char* text) {
  Bar3D(dc, r, depth, color);
  // Transparent mode lets the bar's colour show behind the letters; the caller's mode is put back
  // afterwards.
  int mode = dc.SetBkMode(TRANSPARENT);
  dc.DrawText(text, -1, TRect(r.left + 4, r.top + 4, r.right + 4, r.bottom + 4), 0);
  dc.SetBkMode(mode);
}

// The fourth side closes itself: the edge from a to b is joined to a copy of it moved by the depth
// offset.
void Plain3D(TDC& dc, TPoint a, TPoint b, int depth, TColor color) {
  TPoint d = pk::DepthOffset(depth);
  Fill(dc, color, {a, {a.x + d.x, a.y + d.y}, {b.x + d.x, b.y + d.y}, b});
}

// (x, y) is the middle of the shaft's upper end and `tip` the point of the head. The shaft is 8
// wide, the head 24 wide and 8 high: a tip at (50,100) puts the head's corners at (38,92) and
// (62,92).
void Down_Arrow3D(TDC& dc, int x, int y, TPoint tip, TColor color) {
  TPen black(TColor(0, 0, 0));
  TSelected pen(dc, black.GetHandle());
  int hx = tip.x, hy = tip.y;
  Fill(dc, color, {{x + 4, y}, {x - 4, y}, {hx - 4, hy - 8}, {hx - 12, hy - 8}, {hx, hy}, {hx + 12, hy - 8},
                   {hx + 4, hy - 8}});
  // The faces behind the front are moved by about (3, -2), whatever depth the bars have.
  TColor top = pk::ThreeQuarterShade(color), side = pk::HalfShade(color);
  Fill(dc, top, {{hx - 12, hy - 8}, {hx - 9, hy - 10}, {hx - 4, hy - 10}, {hx - 4, hy - 8}});
  Fill(dc, top, {{hx + 12, hy - 8}, {hx + 15, hy - 10}, {hx + 7, hy - 10}, {hx + 4, hy - 8}});
  Fill(dc, side, {{hx + 4, hy - 8}, {hx + 7, hy - 10}, {x + 7, y}, {x + 4, y}});
  Fill(dc, side, {{hx, hy}, {hx + 3, hy - 2}, {hx + 15, hy - 10}, {hx + 12, hy - 8}});
}

// The same arrow turned to the right: (x, y) is the middle of the shaft's left end. The shaft is 6
// high, the head 20 long and 16 high, so a tip at (100,50) puts the head's corners at (80,42) and
// (80,58).
void Right_Arrow3D(TDC& dc, int x, int y, TPoint tip, TColor color) {
  TPen black(TColor(0, 0, 0));
  TSelected pen(dc, black.GetHandle());
  int hx = tip.x, hy = tip.y;
  Fill(dc, color, {{x, y - 3}, {x, y + 3}, {hx - 20, hy + 3}, {hx - 20, hy + 8}, {hx, hy}, {hx - 20, hy - 8},
                   {hx - 20, hy - 3}});
  TColor side = pk::HalfShade(color);
  Fill(dc, pk::ThreeQuarterShade(color), {{x, y - 3}, {x + 3, y - 5}, {hx - 20, hy - 5}, {hx - 20, hy - 3}});
  Fill(dc, side, {{hx - 20, hy - 8}, {hx - 17, hy - 10}, {hx + 3, hy - 2}, {hx, hy}});
  Fill(dc, side, {{hx - 20, hy + 8}, {hx - 17, hy + 6}, {hx + 3, hy - 2}, {hx, hy}});
}
