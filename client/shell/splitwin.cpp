/*
 * Lets the user drag the bar between two panes. On a button press the bar window grows over the
 * whole parent, so that it can draw the line anywhere and its client coordinates equal the
 * parent's. Moves erase and redraw the line, and EndDrag shrinks the window back to a bar for both
 * a release and a cancel. Only a release changes `position` first and then notifies the parent.
 */
#include "splitwin.h"

#include "shelltexts.h"
#include "statbar.h"

DEFINE_RESPONSE_TABLE1(CSplitWindow, TWindow)
  EV_WM_LBUTTONDOWN,
  EV_WM_MOUSEMOVE,
  EV_WM_LBUTTONUP,
  EV_WM_RBUTTONDOWN,
  EV_WM_KEYDOWN,
END_RESPONSE_TABLE;

CSplitWindow::CSplitWindow(TWindow* parent, int x, int width)
    : TWindow(parent), barWidth(width), position(x) {
  Attr.Style = WS_CHILD | WS_VISIBLE;
  Attr.X = x;
  Attr.Y = 0;
  Attr.W = width;
  // Before the parent has a window there is no height to take, so the bar starts at 0 and MoveTo
  // gives it its size.
  Attr.H = parent && parent->HWindow ? parent->GetClientRect().Height() : 0;
  SetBkgndColor(TColor(GetSysColor(COLOR_BTNFACE)));
  // The line's pattern is the program's bitmap 3400; without it no line is drawn.
  if (HBITMAP pattern = LoadBitmapW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(3400))) {
    lineBrush = CreatePatternBrush(pattern);
    DeleteObject(pattern);
  }
}

CSplitWindow::~CSplitWindow() {
  if (lineBrush) DeleteObject(lineBrush);
}

void CSplitWindow::SetupWindow() {
  TWindow::SetupWindow();
  SetCursor(nullptr, IDC_SIZEWE);
}

// `position` is not updated here; the next button press reads the real place from the window.
void CSplitWindow::MoveTo(int x, int y, int height) {
  MoveWindow(x, y, barWidth, height, false);
  Invalidate();
}

void CSplitWindow::Paint(TDC& dc, bool, TRect&) {
  int height = GetClientRect().Height();
  for (int i = 0; i < 3; ++i) {
    TPen pen(TColor(kSplitEdge[i]));
    dc.SelectObject(pen);
    dc.MoveTo(1 + i, 0);
    dc.LineTo(1 + i, height);
    // The pen must be out of the device context before it is destroyed at the end of each pass.
    dc.RestorePen();
  }
}

int CSplitWindow::Clamp(int x, int width) {
  // With a width of 1000 the result stays within 100 to 900; below 10 the margin is 0.
  int margin = width / 10;
  if (x < margin) return margin;
  if (x > width - margin) return width - margin;
  return x;
}

TRect CSplitWindow::ParentArea() const {
  HWND parent = GetParentH();
  TRect r(0, 0, 0, 0);
  if (parent) ::GetClientRect(parent, &r);
  return r;
}

void CSplitWindow::InvertLine(int x) {
  if (!lineBrush) return;
  HDC dc = ::GetDC(HWindow);
  // PATINVERT combines the brush with the screen by XOR, which is why a second call at the same x
  // restores the pixels. Each drawing must therefore be paired with one at the stored
  // `linePosition`.
  HGDIOBJ old = ::SelectObject(dc, lineBrush);
  ::PatBlt(dc, x, 0, 2, GetClientRect().Height(), PATINVERT);
  ::SelectObject(dc, old);
  ::ReleaseDC(HWindow, dc);
}

void CSplitWindow::EvLButtonDown(uint, TPoint& point) {
  // The old focus is saved before the bar takes it; the bar needs the focus to receive the key
  // that cancels.
  previousFocus = ::GetFocus();
  SetFocus();
  TRect bar = GetWindowRect();
  ::MapWindowPoints(nullptr, GetParentH(), reinterpret_cast<POINT*>(&bar), 2);
  // The bar's left edge is taken before the window grows, and stays the place to return to on a
  // cancel.
  position = bar.left;
  tracking = true;
  TRect area = ParentArea();
  MoveWindow(0, 0, area.Width(), area.Height(), false);
  ::SetCapture(HWindow);
  SetCursor(nullptr, IDC_CROSS);
  ::SetCursor(::LoadCursorW(nullptr, IDC_CROSS));
  // The point is still relative to the narrow bar: a click at 3 in a bar at 200 starts the line at
  // 203. Later points need no such shift.
  linePosition = point.x + position;
  InvertLine(linePosition);
}

void CSplitWindow::EvMouseMove(uint, TPoint& point) {
  if (!tracking) return;
  InvertLine(linePosition);
  linePosition = Clamp(point.x, ParentArea().Width());
  InvertLine(linePosition);
  if (StatBar) StatBar->SetText(kSplitDragHint);
}

void CSplitWindow::EvLButtonUp(uint, TPoint& point) {
  if (!tracking) return;
  // The raw x is enough, because EndDrag clamps `position` before it is sent to the parent.
  position = point.x;
  EndDrag();
  if (HWND parent = GetParentH()) ::SendMessageW(parent, KD_SplitMoved, WPARAM(position), 0);
  Invalidate(true);
}

void CSplitWindow::EvRButtonDown(uint, TPoint&) {
  if (tracking) EndDrag();
}

void CSplitWindow::EvKeyDown(uint, uint, uint) {
  if (tracking) EndDrag();
}

void CSplitWindow::EndDrag() {
  tracking = false;
  // The line must be erased while the window still covers the parent; after the shrink its x would
  // mean another place.
  InvertLine(linePosition);
  ::ReleaseCapture();
  SetCursor(nullptr, IDC_SIZEWE);
  TRect area = ParentArea();
  position = Clamp(position, area.Width());
  MoveWindow(position, 0, barWidth, area.Height(), false);
  Invalidate(false);
  if (previousFocus && ::IsWindow(previousFocus)) ::SetFocus(previousFocus);
}
