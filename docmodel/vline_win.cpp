// Drawing of the line decoration.
#include "vdraw_win.h"
#include "vline.h"
#include "vtool.h"

void VLineDecoration::Draw(TDC& dc, VPoint* origin) {
  const uint16_t flags = static_cast<uint16_t>(Flags);
  // A pen wider than one pixel cannot be dotted this way, so the test is on LineWidth itself: a
  // dotted double line of LineWidth 5 is solid although its pen is one pixel wide.
  const int style = (flags & kLineDotted) && LineWidth == 1 ? PS_DOT : PS_SOLID;
  const int width = (flags & kLineDouble) ? 1 : LineWidth;
  COLORREF colour = Color;
  if (origin)
    colour = vdraw::kWhite;
  else if (vdraw::BlackWhite(dc) == 1)
    colour = vdraw::kBlack;
  TPen pen(colour, width, style);
  // Declared after pen, so it is destroyed first, while the pen's handle still exists.
  vdraw::Selected sp(dc, pen.GetHandle());
  DrawLine(dc, origin);
}

void VLineDecoration::DrawLine(TDC& dc, VPoint* origin) {
  const vdraw::Shift s(origin);
  POINT a = {s.X(X2), s.Y(Y2)}, b = {s.X(X1), s.Y(Y1)};
  const uint16_t flags = static_cast<uint16_t>(Flags);
  if (!(flags & kLineDouble)) {
    dc.MoveTo(a.x, a.y);
    dc.LineTo(b.x, b.y);
    return;
  }
  // X1 = 10, X2 = 50, Y1 = Y2 = 20, horizontal with LineWidth 5, gives h = 2. As a.x is the
  // larger, grow is -2, and the two lines run from x 52 to 8 at y 18 and 22.
  const int h = LineWidth / 2;
  POINT c = a, d = b;
  if (flags & kLineHorizontal) {
    a.y -= h;
    b.y -= h;
    c.y += h;
    d.y += h;
    const int grow = a.x < b.x ? h : -h;  // each line lengthened by h at both ends
    a.x -= grow;
    c.x -= grow;
    b.x += grow;
    d.x += grow;
  } else if (flags & kLineVertical) {
    a.x -= h;
    b.x -= h;
    c.x += h;
    d.x += h;
    const int grow = a.y < b.y ? h : -h;
    a.y -= grow;
    c.y -= grow;
    b.y += grow;
    d.y += grow;
  }
  dc.MoveTo(a.x, a.y);
  dc.LineTo(b.x, b.y);
  dc.MoveTo(c.x, c.y);
  dc.LineTo(d.x, d.y);
}

VDrawTool* VLineDecoration::CreateDrawTool(TWindow* window) {
  // Vertical is tested first, so a line with both flags gets mode 2.
  const int mode = IsVertical() ? 2 : (static_cast<uint16_t>(Flags) & kLineHorizontal) ? 1 : 0;
  return new VLineTool(window, VRect(X1, Y1, X2, Y2), 1, this, mode);
}
