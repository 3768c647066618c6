// The button gadget: painting, the status hint and the delayed balloon.
#include "vbuttongadget.h"

namespace {

// One pointer for the buttons of all bars, so at most one balloon is open through it. The balloon
// is given this pointer's address and clears it when it goes by itself, so CloseBalloon cannot
// delete it twice.
CHintbox* balloon = nullptr;  // made and deleted by the buttons; emptied by its destructor
constexpr int kBalloonFlags = HB_ROUNDED | HB_NOWRAP | HB_SMALLSHADOW | HB_DELAYED | HB_AUTOHIDE |
                              HB_SMALLMARGIN | HB_NOCAPTURE | HB_NOACTIVATE;  // 0x37B
const char kNoComment[] = "\xC1\xE5\xE7 \xEA\xEE\xEC\xEC\xE5\xED\xF2\xE0\xF0\xE8\xE5\xE2";  // "Без комментариев"

void CloseBalloon() { delete balloon; }  // its destructor empties the pointer

// Leaves the brush selected in the device context. Paint therefore has to call RestoreBrush before
// its local brushes are destroyed.
void Fill(TDC& dc, const TBrush& brush, int x, int y, int w, int h) {
  dc.SelectObject(brush);
  dc.PatBlt(x, y, w, h, PATCOPY);
}

}  // namespace

VButtonGadget::VButtonGadget(TResId glyphResId, int id, TType type, bool enabled, TState state,
                             bool repeat)
    : TButtonGadget(glyphResId, id, type, enabled, state, repeat), HintText(kNoComment) {}

CHintbox* VButtonGadget::GetBalloon() { return balloon; }

// The bands above and below take A's full width, and the side bands only the height shared with B,
// so no two overlap. A (0,0,10,10) minus B (3,2,7,8) gives (0,0,10,2), (0,8,10,10), (0,2,3,8) and
// (7,2,10,8).
int VButtonGadget::RectSubtract(const TRect& a, const TRect& b, TRect result[4]) {
  // The comparisons are strict, so rectangles that merely share an edge do not overlap.
  bool overlap = a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
  if (!overlap) {
    result[0] = a;
    return 1;
  }
  int top = std::max(a.top, b.top), bottom = std::min(a.bottom, b.bottom);
  const TRect bands[4] = {TRect(a.left, a.top, a.right, b.top), TRect(a.left, b.bottom, a.right, a.bottom),
                          TRect(a.left, top, b.left, bottom), TRect(b.right, top, a.right, bottom)};
  // Bands without width or height are dropped; when B covers A none is left and the count is 0.
  int count = 0;
  for (const TRect& band : bands)
    if (band.right > band.left && band.bottom > band.top) result[count++] = band;
  return count;
}

// Draws from the outside inwards: border, edges, corners, then background and glyph. The edge code
// shrinks `inner` as it goes, and what is left is the area the background has to fill.
void VButtonGadget::Paint(TDC& dc) {
  int w = Bounds.Width(), h = Bounds.Height();
  int bx = ::GetSystemMetrics(SM_CXBORDER), by = ::GetSystemMetrics(SM_CYBORDER);
  TRect inner(bx, by, w - bx, h - by);
  TPoint origin = BitmapOrigin;
  PaintBorder(dc);

  TBrush face(TColor(::GetSysColor(COLOR_BTNFACE)));
  TBrush light(TColor(::GetSysColor(COLOR_BTNHIGHLIGHT)));
  TBrush shadow(TColor(::GetSysColor(COLOR_BTNSHADOW)));
  // Thickness of the sunk edge in border widths: a held button gets 2 unless it is a Command
  // button. A raised button gets 1.
  int n = Pressed && Type != Command ? 2 : 1;
  bool sunk = Pressed || State == Down;

  // Top and left edge: dark when sunk, light when raised. The raised look gets its dark bottom and
  // right edges further down.
  const TBrush& edge = sunk ? shadow : light;
  Fill(dc, edge, inner.left, inner.top, inner.Width(), n * by);
  Fill(dc, edge, inner.left, inner.top, n * bx, inner.Height());
  if (sunk) {
    inner.left += n * bx;
    inner.top += n * by;
  } else {
    inner.bottom -= by;
    inner.right -= bx;
    // A ShadowStyle below 1 still draws one shadow. Further rounds first move one border inwards,
    // so a value of 2 gives two nested lines at the bottom and right.
    int rounds = std::max(1, int(ShadowStyle));
    for (int i = 0; i < rounds; ++i) {
      if (i) inner = TRect(inner.left + bx, inner.top + by, inner.right - bx, inner.bottom - by);
      Fill(dc, shadow, inner.left, inner.bottom, inner.right + bx - inner.left, by);
      Fill(dc, shadow, inner.right, inner.top, bx, inner.bottom - inner.top);
    }
  }

  if (NotchCorners)
    for (TPoint c : {TPoint(0, 0), TPoint(w - bx, 0), TPoint(0, h - by), TPoint(w - bx, h - by)})
      Fill(dc, face, c.x, c.y, bx, by);
  // Pressed is false here, so n is 1 and the loop makes two passes. Each paints the top right and
  // bottom left corner in the face colour, where the light and dark edges meet.
  if (AntialiasEdges && State == Up && !Pressed) {
    TRect r(0, 0, w, h);
    for (int i = 0; i <= n; ++i) {
      r = TRect(r.left + bx, r.top + by, r.right - bx, r.bottom - by);
      Fill(dc, face, r.right - bx, r.top, bx, by);
      Fill(dc, face, r.left, r.bottom - by, bx, by);
    }
  }
  // Puts the original brush back while the local ones still exist; it stands before the early
  // return below so that this path is covered too.
  dc.RestoreBrush();

  // The glyph moves with the sunk face, by the same thickness as the edge.
  if (sunk) origin = origin.OffsetBy(n * bx, n * by);
  if (!CelArray || !CelArray->IsOK()) return;  // no glyph resource: the face only
  TRect glyph(origin, CelArray->CelSize());
  int cel;
  if (GetEnabled() && State != Indeterminate) {
    TRect parts[4];
    // Only the area around the glyph is filled, since the glyph covers the rest itself; this
    // avoids painting the same pixels twice and the flicker that brings.
    int count = RectSubtract(inner, glyph, parts);
    TColor old = dc.SetBkColor(TColor(::GetSysColor(COLOR_BTNFACE)));
    for (int i = 0; i < count; ++i) dc.ExtTextOut(parts[i].left, parts[i].top, ETO_OPAQUE, &parts[i], "", 0);
    dc.SetBkColor(old);
    // The down picture is for a button that stays down; while the mouse holds it, the normal one
    // is shown, shifted.
    cel = State == Down && !Pressed ? CelDown : CelNormal;
  } else {
    cel = GetEnabled() ? CelIndeterm : CelDisabled;
  }
  CelArray->BitBlt(cel, dc, origin.x, origin.y);
}

void VButtonGadget::MouseEnter(uint modKeys, TPoint& point) {
  TGadget::MouseEnter(modKeys, point);
  // A button without an id has no command to give a hint for, and it opens no balloon either.
  if (Id == 0) return;
  if (Window && Window->GetHintMode() == TGadgetWindow::EnterHints) Window->SetHintCommand(Id);
  // The previous balloon must go before the pointer is overwritten, or it could no longer be
  // closed from here.
  CloseBalloon();
  balloon = new CHintbox(HintText.Val(), kBalloonFlags, &balloon);
}

void VButtonGadget::MouseLeave(uint modKeys, TPoint& point) {
  TGadget::MouseLeave(modKeys, point);
  if (Window && Window->GetHintMode() == TGadgetWindow::EnterHints) Window->SetHintCommand(-1);
  CloseBalloon();
}

void VButtonGadget::LButtonDown(uint modKeys, TPoint& point) {
  TGadget::LButtonDown(modKeys, point);  // captures the mouse while the gadget tracks it
  BeginPressed(point);
  CloseBalloon();
}
