/*
 * Keeps a dialog inside the work area of its monitor, optionally centred on the cursor, and paints
 * dialog, static and button backgrounds in the button-face colour.
 */
#include <algorithm>

#include "askbox.h"
#include "notekit.h"

DEFINE_RESPONSE_TABLE1(VDialog, TDialog)
  EV_WM_CTLCOLOR,
END_RESPONSE_TABLE;

VDialog::VDialog(TWindow* parent, TResId resId, TModule* module) : TDialog(parent, resId, module) {}

VDialog::~VDialog() = default;

void VDialog::SetupWindow() { TDialog::SetupWindow(); }

void VDialog::PostSetup() {
  if (!HWindow) return;
  TRect r = GetWindowRect();
  int w = r.Width(), h = r.Height();
  int x = r.left, y = r.top;
  POINT cursor{};
  bool smart = GetSmartDialogs() && ::GetCursorPos(&cursor);
  if (smart) {
    x = cursor.x - w / 2;
    y = cursor.y - h / 2;
  }
  HMONITOR monitor = smart ? ::MonitorFromPoint(cursor, MONITOR_DEFAULTTONEAREST)
                           : ::MonitorFromWindow(HWindow, MONITOR_DEFAULTTONEAREST);
  MONITORINFO mi{};
  mi.cbSize = sizeof mi;
  if (!::GetMonitorInfoW(monitor, &mi)) return;
  const RECT& wa = mi.rcWork;
  // The outer max wins when the dialog is larger than the work area: for a width of 1200 on an
  // area from 0 to 1000, min gives at most -200 and max puts the left edge back at 0.
  x = std::max(int(wa.left), std::min(x, int(wa.right) - w));
  y = std::max(int(wa.top), std::min(y, int(wa.bottom) - h));
  if (x != r.left || y != r.top)
    SetWindowPos(nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

HBRUSH VDialog::EvCtlColor(HDC dc, HWND, uint ctlType) {
  if (ctlType == CTLCOLOR_DLG || ctlType == CTLCOLOR_STATIC || ctlType == CTLCOLOR_BTN) {
    ::SetBkColor(dc, ::GetSysColor(COLOR_BTNFACE));
    return ::GetSysColorBrush(COLOR_BTNFACE);
  }
  return HBRUSH(DefaultProcessing());
}
