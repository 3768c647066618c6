/*
 * Gives dialogs a common button-face background and font, and draws form previews and bitmaps over
 * a control's rectangle. The constructor makes the brush that EvCtlColor later hands to Windows,
 * and SetupWindow sets the font once the child windows exist. The drawing methods take their
 * coordinates from ControlRect and paint through a temporary client DC, so a picture has to be
 * drawn again after its area is repainted.
 */
#include "basedlg.h"

#include <string>

#include "clockkit.h"
#include "coptions.h"
#include "kdini.h"
#include "shellwin.h"
#include "vdoc.h"
#include "vpreview.h"

namespace {

// Multi-line edits keep the template's font: with the raster system font, Wine's edit
// control faults on Cyrillic text of several lines.
bool IsMultiLineEdit(HWND child) {
  wchar_t cls[8] = {};
  ::GetClassNameW(child, cls, 8);
  return ::lstrcmpiW(cls, L"Edit") == 0 && (::GetWindowLongW(child, GWL_STYLE) & ES_MULTILINE);
}

}  // namespace

DEFINE_RESPONSE_TABLE1(CBaseDialog, TDialog)
  EV_WM_CTLCOLOR,
END_RESPONSE_TABLE;

CBaseDialog::CBaseDialog(TWindow* parent, TResId resource, TModule* module)
    : TWindow(parent, nullptr, module), TDialog(parent, resource, module) {
  SetBkgndColor(TColor(GetSysColor(COLOR_BTNFACE)));
  BkBrush = new TBrush(TColor(GetSysColor(COLOR_BTNFACE)));
  // A derived class has to put its own section name here; until it does, ReadDialogInt and
  // WriteDialogInt use this shared one.
  IniSection = "UndefinedDialogIniSection";
  GETCLOCKKIT()->Enable(0);
}

CBaseDialog::~CBaseDialog() {
  delete BkBrush;
  GETCLOCKKIT()->Enable(1);
}

void CBaseDialog::SetupWindow() {
  TDialog::SetupWindow();
  HFONT font = ShellVariableFont();
  for (HWND child = ::GetWindow(HWindow, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
    if (!IsMultiLineEdit(child)) ::SendMessageW(child, WM_SETFONT, WPARAM(font), TRUE);
}

HBRUSH CBaseDialog::EvCtlColor(HDC dc, HWND, uint controlType) {
  // Default processing runs first because edits and list boxes keep its brush. The others get the
  // dialog's own brush, which the dialog still owns and deletes in its destructor.
  HBRUSH standard = HBRUSH(DefaultProcessing());
  if (controlType == CTLCOLOR_EDIT || controlType == CTLCOLOR_LISTBOX) return standard;
  ::SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
  return HBRUSH(BkBrush->GetHandle());
}

TRect CBaseDialog::ControlRect(TWindow* control) const {
  // The rectangle is passed as two points, so both corners move from screen to client coordinates
  // in one call.
  TRect r = control->GetWindowRect();
  ::MapWindowPoints(nullptr, HWindow, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

void CBaseDialog::InvalidateControl(TWindow* control) {
  TRect c = ControlRect(control);
  TRect inner(c.left + 1, c.top + 1, c.left + c.Width() - 2, c.top + c.Height() - 2);
  InvalidateRect(inner, true);
}

TBitmap* CBaseDialog::MakePreview(TWindow* control, VDocInfo* document) {
  TRect c = ControlRect(control);
  TClientDC dc(*control);
  // A control of 104 by 84 gives a bitmap of 100 by 80; DrawPreview places it two pixels in, which
  // leaves a two-pixel edge on each side.
  auto* bitmap = new TBitmap(dc, c.Width() - 4, c.Height() - 4);
  TPoint origin(2, 2);
  FILLPREVIEWBMP(document ? document->Form : nullptr, *bitmap, &dc, &origin, 1);
  return bitmap;
}

void CBaseDialog::DrawPreview(TWindow* control, VDocInfo* document) {
  TBitmap* bitmap = MakePreview(control, document);
  TRect c = ControlRect(control);
  TClientDC dc(HWindow);
  TMemoryDC memory(dc);
  memory.SelectObject(*bitmap);
  dc.BitBlt(c.left + 2, c.top + 2, bitmap->Width(), bitmap->Height(), memory, 0, 0, SRCCOPY);
  // The bitmap must be out of the memory DC before it is deleted, as GDI does not delete a
  // selected bitmap.
  memory.RestoreBitmap();
  delete bitmap;
}

int CBaseDialog::DrawBitmap(TWindow* control, TBitmap& bitmap, int centred) {
  TRect c = ControlRect(control);
  int bw = bitmap.Width(), bh = bitmap.Height();
  int x = c.left + 2, y = c.top + 2;
  if (centred) {
    if (bw > c.Width() - 4 || bh > c.Height() - 4) return 0;
    x += (c.Width() - bw) / 2;
    y += (c.Height() - bh) / 2;
  } else {
    TRect inner = control->GetClientRect();
    // Without centring the size must match exactly: a client area of 104 by 84 takes only a bitmap
    // of 100 by 80, and otherwise nothing is drawn.
    if (inner.left != 0 || inner.top != 0 || inner.right - 4 != bw || inner.bottom - 4 != bh) return 0;
  }
  TClientDC dc(HWindow);
  TMemoryDC memory(dc);
  memory.SelectObject(bitmap);
  dc.BitBlt(x, y, bw, bh, memory, 0, 0, SRCCOPY);
  memory.RestoreBitmap();
  return 1;
}

void CBaseDialog::CenterOnScreen() {
  TRect r = GetWindowRect();
  MoveWindow((GetSystemMetrics(SM_CXFULLSCREEN) - r.Width()) / 2,
             (GetSystemMetrics(SM_CYFULLSCREEN) - r.Height()) / 2, r.Width(), r.Height(), true);
}

void CBaseDialog::HelpWith(unsigned long context) { ShowHelp(context); }

HFONT ShellVariableFont() {
  // The initialiser runs on the first call only; later calls share the same handle, so callers
  // must not delete it.
  static HFONT font = [] {
    LOGFONTW stock{};
    GetObjectW(GetStockObject(ANSI_VAR_FONT), sizeof stock, &stock);
    stock.lfCharSet = RUSSIAN_CHARSET;
    return CreateFontIndirectW(&stock);
  }();
  return font;
}

int ReadDialogInt(const CBaseDialog& dialog, const char* key, int fallback) {
  return ReadIniInt(ClientIniFile(), dialog.Section().Val(), key, fallback);
}

void WriteDialogInt(const CBaseDialog& dialog, const char* key, int value) {
  WriteIniString(ClientIniFile(), dialog.Section().Val(), key, std::to_string(value).c_str());
}
