/*
 * Runs a small floating palette window whose caption is drawn here. EvNcCalcSize reserves room for
 * border and caption, PaintCaption fills it, and EvNcHitTest answers from the same measures, so a
 * change to CaptionHeight, kBorder or GetCloseBoxRect affects all three. Commands are tried on the
 * palette's own windows first and then handed on to the parent.
 */
#include "owlapp.h"
#include "owlfloatframe.h"

#include "wintext.h"

namespace {
constexpr int kBorder = 1;  // the frame's line around caption and client
}

DEFINE_RESPONSE_TABLE1(TFloatingFrame, TFrameWindow)
  EV_WM_NCHITTEST,
  EV_WM_NCACTIVATE,
  EV_WM_MOUSEACTIVATE,
  EV_MESSAGE(WM_NCCALCSIZE, EvNcCalcSize),
  EV_MESSAGE(WM_NCPAINT, EvNcPaint),
  EV_MESSAGE(WM_NCLBUTTONDOWN, EvNcLButtonDown),
  EV_MESSAGE(WM_SETTEXT, EvSetText),
END_RESPONSE_TABLE;

// captionHeight is a percentage of the system's caption, with a floor of 8 pixels: for a system
// height of 20, 60 gives 12 and 30 gives 8 instead of 6.
TFloatingFrame::TFloatingFrame(TWindow* parent, const char* title, TWindow* clientWnd, bool shrinkToClient,
                               int captionHeight, bool popupPalette, TModule* module)
    : CaptionHeight(std::max(8, ::GetSystemMetrics(SM_CYCAPTION) * captionHeight / 100)),
      PopupPalette(popupPalette) {
  TWindow::Init(parent, title, module);
  // The caption is drawn here: the system's would not take another height.
  Attr.Style = WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN | WS_SYSMENU;
  Attr.ExStyle = WS_EX_TOOLWINDOW;
  Attr.X = Attr.Y = int(CW_USEDEFAULT);
  Attr.W = Attr.H = 100;
  TFrameWindow::Init(clientWnd, shrinkToClient);
}

// Closes the window without deleting the object.
void TFloatingFrame::ShutDownWindow(int retVal) { Destroy(retVal); }

// In window coordinates, one pixel inside the caption. For a width of 100 and CaptionHeight 12 it
// runs from 88 to 98 across and from 2 to 12 down.
TRect TFloatingFrame::GetCloseBoxRect() const {
  int side = CaptionHeight - 2;
  int right = GetWindowRect().Width() - kBorder - 1;
  return TRect(right - side, kBorder + 1, right, kBorder + 1 + side);
}

// The first rectangle comes in as the window and goes out as the client area; it lies at the start
// of lParam's data in both forms of WM_NCCALCSIZE. The clamps keep a tiny window from getting a
// negative client size.
LRESULT TFloatingFrame::EvNcCalcSize(WPARAM, LPARAM l) {
  RECT& r = reinterpret_cast<NCCALCSIZE_PARAMS*>(l)->rgrc[0];
  r.left += kBorder;
  r.right -= kBorder;
  r.top += kBorder + CaptionHeight;
  r.bottom -= kBorder;
  if (r.bottom < r.top) r.bottom = r.top;
  if (r.right < r.left) r.right = r.left;
  return 0;
}

void TFloatingFrame::PaintCaption() {
  if (!HWindow) return;
  HDC dc = ::GetWindowDC(HWindow);
  TRect w(TPoint(0, 0), GetWindowRect().Size());
  ::FrameRect(dc, &w, ::GetSysColorBrush(COLOR_WINDOWFRAME));
  TRect caption(kBorder, kBorder, w.right - kBorder, kBorder + CaptionHeight);
  ::FillRect(dc, &caption, ::GetSysColorBrush(Active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION));
  TRect close = GetCloseBoxRect();
  ::DrawFrameControl(dc, &close, DFC_CAPTION, DFCS_CAPTIONCLOSE);
  LOGFONTW lf{};
  lf.lfHeight = -(CaptionHeight - 3);
  lf.lfCharSet = RUSSIAN_CHARSET;
  lstrcpyW(lf.lfFaceName, L"MS Sans Serif");
  HFONT font = ::CreateFontIndirectW(&lf);
  HGDIOBJ old = ::SelectObject(dc, font);
  ::SetBkMode(dc, TRANSPARENT);
  ::SetTextColor(dc, ::GetSysColor(Active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
  std::wstring title = win::Wide(Title ? Title : "");
  TRect text(caption.left + 2, caption.top, close.left - 2, caption.bottom);
  ::DrawTextW(dc, title.c_str(), int(title.size()), &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
  ::SelectObject(dc, old);
  ::DeleteObject(font);
  ::ReleaseDC(HWindow, dc);
}

LRESULT TFloatingFrame::EvNcPaint(WPARAM, LPARAM) {
  PaintCaption();
  return 0;
}

// Returning true lets the activation change go ahead. Default processing is left out, as it would
// draw the system's caption.
bool TFloatingFrame::EvNcActivate(bool active) {
  Active = active;
  PaintCaption();
  return true;
}

uint TFloatingFrame::EvMouseActivate(HWND hWndTopLevel, uint hitTestCode, uint msg) {
  if (PopupPalette) return MA_NOACTIVATE;
  return TFrameWindow::EvMouseActivate(hWndTopLevel, hitTestCode, msg);
}

uint TFloatingFrame::EvNcHitTest(TPoint& point) {
  TRect w = GetWindowRect();
  TPoint p(point.x - w.left, point.y - w.top);
  // Tested before the caption, which encloses it.
  if (GetCloseBoxRect().Contains(p)) return HTCLOSE;
  if (p.y >= kBorder && p.y < kBorder + CaptionHeight && p.x >= kBorder && p.x < w.Width() - kBorder)
    return HTCAPTION;
  TRect client = GetClientRect();
  ClientToScreen(*reinterpret_cast<TPoint*>(&client.left));
  ClientToScreen(*reinterpret_cast<TPoint*>(&client.right));
  return client.Contains(point) ? HTCLIENT : HTBORDER;
}

LRESULT TFloatingFrame::EvNcLButtonDown(WPARAM w, LPARAM) {
  if (w == HTCLOSE) {
    // Posted, so this handler returns before the window can be destroyed.
    PostMessage(WM_CLOSE);
    return 0;
  }
  return DefaultProcessing();
}

LRESULT TFloatingFrame::EvSetText(WPARAM, LPARAM) {
  LRESULT r = DefaultProcessing();
  // Default handling of WM_SETTEXT may draw over the caption, so it is painted again.
  PaintCaption();
  return r;
}

// Does the palette's own route (its client's chain and itself) take the command?
bool TFloatingFrame::Routed(TCommandEnabler* enabler, uint id) {
  for (HWND h = GetCommandTarget(); h && h != HWindow; h = ::GetParent(h))
    if (TWindow* w = GetWindowPtr(h))
      if (enabler ? w->RouteCommandEnable(*enabler) : w->RouteCommand(id)) return true;
  return enabler ? RouteCommandEnable(*enabler) : RouteCommand(id);
}

LRESULT TFloatingFrame::EvCommand(uint id, HWND hWndCtl, uint notifyCode) {
  if (hWndCtl || !Parent || !Parent->HWindow) return TFrameWindow::EvCommand(id, hWndCtl, notifyCode);
  if (Routed(nullptr, id)) return 0;
  // With lParam 0 the parent takes this as a menu command and not as a control's notification.
  return Parent->SendMessage(WM_COMMAND, WPARAM(id), 0);
}

void TFloatingFrame::EvCommandEnable(TCommandEnabler& enabler) {
  if (Routed(&enabler, enabler.GetId())) return;
  // The nearest frame above decides; with none, the command is disabled.
  for (TWindow* w = Parent; w; w = w->Parent)
    if (auto* frame = dynamic_cast<TFrameWindow*>(w)) {
      frame->EvCommandEnable(enabler);
      return;
    }
  enabler.Enable(false);
}
