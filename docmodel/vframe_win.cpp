// Drawing of the frame decoration: one-pixel pens, Win32's end-point rules (a line leaves
// out its last point, a rectangle paints up to right - 1 and bottom - 1).
#include "a_file16.h"
#include "vdraw_win.h"
#include "vframe.h"
#include "vtool.h"

using vdraw::Selected;
using vdraw::Shift;

namespace {

// The pen of styles 0, 3 and 6.
COLORREF FramePenColour(TDC& dc, const VPoint* origin, uint32_t colour) {
  if (vdraw::BlackWhite(dc) == 1) return vdraw::kBlack;
  if (origin) return vdraw::kWhite;
  return colour;
}

// One open or closed stroke through the points, each shifted.
void Stroke(TDC& dc, const Shift& s, std::initializer_list<POINT> points) {
  bool first = true;
  for (const POINT& p : points) {
    if (first)
      dc.MoveTo(s.X(p.x), s.Y(p.y));
    else
      dc.LineTo(s.X(p.x), s.Y(p.y));
    first = false;
  }
}

// Continues the current stroke through the points.
void StrokeOn(TDC& dc, const Shift& s, std::initializer_list<POINT> points) {
  for (const POINT& p : points) dc.LineTo(s.X(p.x), s.Y(p.y));
}

}  // namespace

void VFrameDecoration::Draw(TDC& dc, VPoint* origin) {
  switch (Style) {
    case kFrameRect: Frame_Rect(dc, origin); break;
    case kFrameSunken:
    case kFrameRaised: Frame_UpDown(dc, origin); break;
    case kFrameShadow: Frame_Shadow(dc, origin); break;
    case kFrameGray: Frame_Gray(dc, origin); break;
    case kFrameNone: break;
    case kFrameDownLine: Frame_DownLine(dc, origin); break;
    default:
      // A received form may carry any style: one report per frame, or every paint of a
      // page would open the box again.
      if (!styleReported_) {
        styleReported_ = true;
        AERROR("FRAME", 120, 1);
      }
      break;
  }
}

void VFrameDecoration::Fill(TDC& dc, VPoint* origin) {
  if (!Filled) return;
  COLORREF pen = FillColor, brush = FillColor;
  if (vdraw::BlackWhite(dc) == 1) {
    pen = vdraw::kBlack;
    brush = vdraw::kWhite;
  } else if (origin) {
    pen = brush = vdraw::kWhite;
  }
  TPen p(pen);
  TBrush b(brush);
  Selected sp(dc, p.GetHandle()), sb(dc, b.GetHandle());
  const Shift s(origin);
  dc.Rectangle(s.X(Bounds.left), s.Y(Bounds.top), s.X(Bounds.right + 1), s.Y(Bounds.bottom + 1));
}

void VFrameDecoration::Frame_Rect(TDC& dc, VPoint* origin) {
  Fill(dc, origin);
  TPen pen(FramePenColour(dc, origin, Color));
  Selected sp(dc, pen.GetHandle());
  const Shift s(origin);
  const int l = Bounds.left, t = Bounds.top, r = Bounds.right, b = Bounds.bottom;
  for (int i = 0; i < LineWidth; ++i)
    Stroke(dc, s, {{l + i, t + i}, {r - i, t + i}, {r - i, b - i}, {l + i, b - i}, {l + i, t + i}});
}

void VFrameDecoration::Frame_UpDown(TDC& dc, VPoint* origin) {
  if (vdraw::BlackWhite(dc) == 1) {
    Frame_Rect(dc, origin);
    return;
  }
  Fill(dc, origin);
  const bool raised = Style == kFrameRaised;
  const COLORREF gray = origin ? vdraw::kWhite : vdraw::kGray;
  TPen a(raised ? vdraw::kWhite : gray);  // left and top
  TPen b(raised ? gray : vdraw::kWhite);  // bottom and right
  const Shift s(origin);
  const int l = Bounds.left, t = Bounds.top, r = Bounds.right, bt = Bounds.bottom;
  {
    Selected sp(dc, a.GetHandle());
    for (int i = 0; i < LineWidth; ++i)
      Stroke(dc, s, {{l + i, bt - i}, {l + i, t + i}, {r - i + 1, t + i}});
  }
  Selected sp(dc, b.GetHandle());
  for (int i = 0; i < LineWidth; ++i)
    Stroke(dc, s, {{l + i, bt - i}, {r - i, bt - i}, {r - i, t + i}});
}

void VFrameDecoration::Frame_Shadow(TDC& dc, VPoint* origin) {
  TPen pen(FramePenColour(dc, origin, Color));
  // The fill keeps its colour in the hit rendering too: only the outline and shadow hit
  // when the fill is black.
  const bool fill = Filled && vdraw::BlackWhite(dc) != 1;
  TBrush brush(fill ? FillColor : vdraw::kWhite);
  Selected sp(dc, pen.GetHandle());
  Selected sb(dc, fill ? brush.GetHandle() : ::GetStockObject(NULL_BRUSH));
  const Shift s(origin);
  const int l = Bounds.left, t = Bounds.top, r = Bounds.right, b = Bounds.bottom;
  dc.Rectangle(s.X(l), s.Y(t), s.X(r + 1), s.Y(b + 1));
  for (int i = 0; i < 3; ++i)
    Stroke(dc, s, {{r + 1 + i, t + 3}, {r + 1 + i, b + 1 + i}, {l + 3, b + 1 + i}});
}

void VFrameDecoration::Frame_Gray(TDC& dc, VPoint* origin) {
  const bool white = origin != nullptr;
  TPen p1(white ? vdraw::kWhite : vdraw::kBlack);
  TPen p2(white ? vdraw::kWhite : vdraw::kLightGray);
  TPen p3(white ? vdraw::kWhite : vdraw::kGray);
  TPen p4(vdraw::kWhite);
  const int w = LineWidth;
  const int l = Bounds.left, t = Bounds.top, r = Bounds.right, b = Bounds.bottom;
  const int l1 = l + w + 5, t1 = t + w + 5, r1 = r - w - 5, b1 = b - w - 5;
  Fill(dc, origin);
  const Shift s(origin);
  const HDC h = dc.GetHDC();
  const HGDIOBJ old = ::SelectObject(h, p1.GetHandle());
  // Inner sunken bevel: black and gray at the top and left, light gray and white below.
  Stroke(dc, s, {{r1 + 1, t1 - 1}, {l1 - 1, t1 - 1}, {l1 - 1, b1 + 1}});
  ::SelectObject(h, p2.GetHandle());
  StrokeOn(dc, s, {{r1 + 1, b1 + 1}, {r1 + 1, t1 - 1}});
  ::SelectObject(h, p3.GetHandle());
  Stroke(dc, s, {{r1 + 2, t1 - 2}, {l1 - 2, t1 - 2}, {l1 - 2, b1 + 2}});
  ::SelectObject(h, p4.GetHandle());
  StrokeOn(dc, s, {{r1 + 2, b1 + 2}, {r1 + 2, t1 - 2}});
  // The light-gray band.
  ::SelectObject(h, p2.GetHandle());
  for (int i = 0; i < w; ++i) {
    const int bl = l1 - 3 - i, bt = t1 - 3 - i, br = r1 + 3 + i, bb = b1 + 3 + i;
    Stroke(dc, s, {{bl, bt}, {bl, bb}, {br, bb}, {br, bt}, {bl, bt}});
  }
  // Outer raised bevel.
  const int l2 = l + 3, t2 = t + 3, r2 = r - 3, b2 = b - 3;
  ::SelectObject(h, p4.GetHandle());
  Stroke(dc, s, {{r2 + 1, t2 - 1}, {l2 - 1, t2 - 1}, {l2 - 1, b2 + 1}});
  ::SelectObject(h, p3.GetHandle());
  StrokeOn(dc, s, {{r2 + 1, b2 + 1}, {r2 + 1, t2 - 1}});
  ::SelectObject(h, p4.GetHandle());
  Stroke(dc, s, {{r2 + 2, t2 - 2}, {l2 - 2, t2 - 2}, {l2 - 2, b2 + 2}});
  ::SelectObject(h, p3.GetHandle());
  StrokeOn(dc, s, {{r2 + 2, b2 + 2}, {r2 + 2, t2 - 2}});
  // The black outline.
  ::SelectObject(h, p1.GetHandle());
  {
    Selected sb(dc, ::GetStockObject(NULL_BRUSH));
    dc.Rectangle(s.X(l), s.Y(t), s.X(r + 1), s.Y(b + 1));
  }
  ::SelectObject(h, old);
}

void VFrameDecoration::Frame_DownLine(TDC& dc, VPoint* origin) {
  TPen pen(FramePenColour(dc, origin, Color));
  Selected sp(dc, pen.GetHandle());
  const Shift s(origin);
  Stroke(dc, s, {{Bounds.left, Bounds.bottom}, {Bounds.right, Bounds.bottom}});
}

VDrawTool* VFrameDecoration::CreateDrawTool(TWindow* window) {
  return new VBoxTool(window, Bounds, 1, 1);
}
