// The rulers window of the designer's frame.
#include "vrulerswin.h"

#include <cstdio>

#include "vbaseformview.h"
#include "vformview.h"
#include "vformwindow.h"
#include "vglobal.h"

namespace {

// Bits of the mask that DrawMarks takes, so both rulers can be marked in one call or only the one
// that was repainted.
constexpr int kHorizontal = 1, kVertical = 2;
const TColor kMarkColour(128, 255, 255);

// A raised strip: face, highlight up the left and along the top, shadow down the right
// and back along the bottom.
void DrawStrip(TDC& dc, const TRect& r) {
  dc.FillRect(r, TBrush(TColor::SysBtnFace));
  TPen light(TColor::SysBtnHighlight), dark(TColor::SysBtnShadow);
  dc.SelectObject(light);
  dc.MoveTo(r.left, r.bottom - 1);
  dc.LineTo(r.left, r.top);
  dc.LineTo(r.right - 1, r.top);
  // No MoveTo follows: the shadow goes on from the top right corner, where the highlight ended.
  dc.SelectObject(dark);
  dc.LineTo(r.right - 1, r.bottom - 1);
  dc.LineTo(r.left, r.bottom - 1);
  // Both pens are locals, so the old pen must be back in the context before they are destroyed.
  dc.RestorePen();
}

// Ticks every 20 pixels from origin to end, long on even steps; even steps past the
// first are labelled with twice their number.
template <typename TTick, typename TLabel>
void DrawScale(TDC& dc, int origin, int end, TTick tick, TLabel label) {
  // Paper 210 long gives i from 0 to 10, the last tick at origin + 200 with the label 20. A label
  // is thus the distance in pixels divided by ten.
  for (int i = 0; i <= (end - origin) / VRulersWindow::kTickStep; ++i) {
    const int at = origin + VRulersWindow::kTickStep * i;
    tick(at, i % 2 == 0 ? 4 : 8);
    if (i % 2 == 0 && i != 0) {
      char text[16];
      std::snprintf(text, sizeof text, "%i", 2 * i);
      label(at, text);
    }
  }
}

}  // namespace

int32_t VRulersWindow::Instances = 0;

DEFINE_RESPONSE_TABLE1(VRulersWindow, TWindow)
  EV_WM_SIZE,
  EV_COMMAND(CM_VIEWRULERS, CmViewRulers),
  EV_COMMAND_ENABLE(CM_VIEWRULERS, CeViewRulers),
END_RESPONSE_TABLE;

// A null view is accepted, and the methods that use View test for it. The marks start as shown at
// (1, 1), so the first paint draws them there and the first move removes them.
VRulersWindow::VRulersWindow(TWindow* parent, VPagedFormView* view)
    : TWindow(parent, nullptr), View(view), CursorPos(1, 1) {
  Attr.Style = WS_CHILD | WS_VISIBLE;
  SetBkgndColor(TColor::SysBtnFace);
  if (View) {
    View->FrameScrolls = 0;
    View->SetParent(this);
  }
  // The other two constructors delegate to this one, so an object is counted once whichever is
  // used.
  ++Instances;
}

VRulersWindow::VRulersWindow(TWindow* parent, const char* path)
    : VRulersWindow(parent, new VFormView(nullptr, path, 0)) {}

VRulersWindow::VRulersWindow(TWindow* parent, VFormInfo* form)
    : VRulersWindow(parent, new VFormView(nullptr, form, 0)) {}

VRulersWindow::~VRulersWindow() { --Instances; }

// Read afresh at each call, so a changed flag takes effect at the next drawing or placing. Without
// a settings record the rulers count as hidden.
bool VRulersWindow::Shown() {
  VGlobal* settings = GETGLOBAL();
  return settings && settings->ShowRulers;
}

// The view needs a window handle before PlaceView, which does nothing without one.
void VRulersWindow::SetupWindow() {
  TWindow::SetupWindow();
  if (!View) return;
  if (!View->HWindow) View->Create();
  if (View->Canvas && View->Canvas->HWindow) View->Canvas->SetFocus();
  PlaceView();
}

// In a client area of 400 by 300 the view gets 383 by 283 at (17, 17) with rulers, and the whole
// area from (0, 0) without them.
void VRulersWindow::PlaceView() {
  if (!View || !View->HWindow) return;
  const TRect client = GetClientRect();
  const int at = Shown() ? kViewAt : 0;
  View->SetWindowPos(nullptr, at, at, client.Width() - at, client.Height() - at, SWP_NOZORDER | SWP_SHOWWINDOW);
}

void VRulersWindow::EvSize(uint sizeType, TSize& size) {
  TWindow::EvSize(sizeType, size);
  PlaceView();
  Invalidate(false);
}

// The focus goes on to the topmost child window; with no child nothing happens.
void VRulersWindow::SetFocus() {
  if (HWND first = ::GetWindow(HWindow, GW_CHILD)) ::SetFocus(first);
}

void VRulersWindow::Paint(TDC& dc, bool erase, TRect& rect) {
  TWindow::Paint(dc, erase, rect);
  DrawRulers(dc);
}

void VRulersWindow::DrawRulers() {
  if (!HWindow) return;
  TClientDC dc(*this);
  DrawRulers(dc);
}

// The marks come last because the strips paint over them. On the fresh strips the XOR drawing
// makes them visible again.
void VRulersWindow::DrawRulers(TDC& dc) {
  if (!Shown()) return;
  DrawStrip(dc, TRect(0, 0, kStrip, kStrip));
  DrawHorzRuler(dc);
  DrawVertRuler(dc);
  DrawSingleActiveRulerPos(dc, CursorPos);
}

void VRulersWindow::DrawHorzRuler(TDC& dc) {
  if (!Shown() || !View || !View->Canvas) return;
  const TRect client = GetClientRect();
  const int saved = dc.SaveDC();
  // One pixel more than the strip, to let the black border line at y = kStrip through. RestoreDC
  // takes the clipping back along with the pen, font and text settings.
  dc.IntersectClipRect(TRect(kStrip, 0, client.right, kStrip + 1));
  DrawStrip(dc, TRect(kStrip, 0, client.right, kStrip));
  dc.SelectStockObject(BLACK_PEN);
  dc.MoveTo(kStrip, kStrip);
  dc.LineTo(client.right, kStrip);
  // The zero of the scale follows the form: with FormPos.x 10 and a scroll shift of 50 it lies at
  // -24, and the ticks left of the strip are clipped away.
  const int origin = kStrip + View->FormPos.x - View->GetHScrollShift();
  dc.SelectStockObject(ANSI_VAR_FONT);
  dc.SetBkMode(TRANSPARENT);
  // Right alignment makes the number end two pixels before its tick.
  const uint align = dc.SetTextAlign(TA_RIGHT);
  DrawScale(
      dc, origin, origin + View->Canvas->GetPaperW(),
      [&](int x, int top) {
        dc.MoveTo(x, 14);
        dc.LineTo(x, top);
      },
      [&](int x, const char* text) { dc.TextOut(x - 2, 0, text); });
  dc.SetTextAlign(align);
  dc.RestoreDC(saved);
}

void VRulersWindow::DrawVertRuler(TDC& dc) {
  if (!Shown() || !View || !View->Canvas) return;
  const TRect client = GetClientRect();
  const int saved = dc.SaveDC();
  dc.IntersectClipRect(TRect(0, kStrip, kStrip + 1, client.bottom));
  DrawStrip(dc, TRect(0, kStrip, kStrip, client.bottom));
  dc.SelectStockObject(BLACK_PEN);
  dc.MoveTo(kStrip, kStrip);
  dc.LineTo(kStrip, client.bottom);
  const int origin = kStrip + View->FormPos.y - View->GetVScrollShift();
  dc.SelectStockObject(ANSI_VAR_FONT);
  dc.SetBkMode(TRANSPARENT);
  // With bottom alignment the number stands just above its tick.
  const uint align = dc.SetTextAlign(TA_BOTTOM);
  DrawScale(
      dc, origin, origin + View->Canvas->GetPaperH(),
      [&](int y, int left) {
        dc.MoveTo(14, y);
        dc.LineTo(left, y);
      },
      [&](int y, const char* text) { dc.TextOut(0, y, text); });
  dc.SetTextAlign(align);
  dc.RestoreDC(saved);
}

// Drawing twice restores the pixels only if p and the canvas's Attr.X and Attr.Y are the same both
// times, for they give the place of the marks.
void VRulersWindow::DrawMarks(TDC& dc, const VPoint& p, int rulers) {
  if (!Shown() || !View || !View->Canvas) return;
  TPen pen(kMarkColour, 2, PS_SOLID);
  dc.SelectObject(pen);
  const int mode = dc.SetROP2(R2_XORPEN);
  const int x = p.x + View->Canvas->Attr.X + kViewAt, y = p.y + View->Canvas->Attr.Y + kViewAt;
  if (rulers & kVertical) {
    dc.MoveTo(2, y);
    dc.LineTo(15, y);
  }
  if (rulers & kHorizontal) {
    dc.MoveTo(x, 2);
    dc.LineTo(x, 15);
  }
  dc.SetROP2(mode);
  dc.RestorePen();
}

// The old marks must go before CursorPos is overwritten, since it is the one record of where they
// are. With eraseOnly set, the next call finds MarksShown false and removes nothing.
void VRulersWindow::DrawRulerPos(VPoint& p, int eraseOnly) {
  if (!HWindow) return;
  TClientDC dc(*this);
  if (MarksShown) DrawMarks(dc, CursorPos, kHorizontal | kVertical);
  CursorPos = p;
  MarksShown = !eraseOnly;
  if (MarksShown) DrawMarks(dc, CursorPos, kHorizontal | kVertical);
}

// DrawRulers passes CursorPos itself, so the stored position remains the marked one, which the
// next erase relies on.
void VRulersWindow::DrawSingleActiveRulerPos(TDC& dc, VPoint& p) {
  if (MarksShown) DrawMarks(dc, CursorPos, kHorizontal | kVertical);
  CursorPos = p;
}

void VRulersWindow::ScrollRuler(int which) {
  if (!HWindow) return;
  TClientDC dc(*this);
  if (which == 0) DrawHorzRuler(dc);
  else DrawVertRuler(dc);
  // The repaint wiped that ruler's mark: it is drawn again so that the next move removes it.
  if (MarksShown) DrawMarks(dc, CursorPos, which == 0 ? kHorizontal : kVertical);
}

// The flag is flipped before PlaceView, which reads it through Shown. The null window handle below
// makes Windows repaint all windows, not just this one.
void VRulersWindow::CmViewRulers() {
  if (VGlobal* settings = GETGLOBAL()) settings->ShowRulers = settings->ShowRulers ? 0 : 1;
  PlaceView();
  ::InvalidateRect(nullptr, nullptr, TRUE);
}

void VRulersWindow::CeViewRulers(TCommandEnabler& ce) {
  ce.SetCheck(Shown() ? TCommandEnabler::Checked : TCommandEnabler::Unchecked);
}
