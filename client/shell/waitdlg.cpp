/*
 * Shows modeless windows while the caller's code works. Create, called in the constructors,
 * already runs SetupWindow, so the fields that SetupWindow reads must be set before it. While a
 * message window lives, the tree holder is disabled and the wait cursor set; the destructor undoes
 * both. Nested operations share one message window through a count.
 */
#include "waitdlg.h"

#include <algorithm>
#include <cstring>

#include "iconman.h"
#include "shelltexts.h"
#include "shellwin.h"

HWND TreeHolderWindow = nullptr;

namespace {

TWindow* MainWindow() {
  TApplication* app = GetApplicationObject();
  return app ? app->GetMainWindow() : nullptr;
}

void ShowSystemCursor(LPCWSTR cursor) {
  if (IconMan)
    IconMan->SetCursor(uint16_t(reinterpret_cast<uintptr_t>(cursor)));
  else
    ::SetCursor(::LoadCursorW(nullptr, cursor));
}

void RepaintTreeHolder(bool enable) {
  // The handle may outlive its window, hence IsWindow. UpdateWindow then paints at once, as busy
  // work may not return to the message loop soon.
  if (!TreeHolderWindow || !::IsWindow(TreeHolderWindow)) return;
  ::InvalidateRect(TreeHolderWindow, nullptr, TRUE);
  ::UpdateWindow(TreeHolderWindow);
  ::EnableWindow(TreeHolderWindow, enable);
}

}  // namespace

DEFINE_RESPONSE_TABLE1(CDialogMessage, CBaseDialog)
  EV_WM_PAINT,
END_RESPONSE_TABLE;

// The text is copied, so the caller's buffer need not outlive the call; null selects the default
// text. TWindow is a virtual base, so it must be initialised here.
CDialogMessage::CDialogMessage(const char* text)
    : TWindow(MainWindow()), CBaseDialog(MainWindow(), TResId(3886)),
      TextControl(new TEdit(this, IdText)), Text(text ? std::strcpy(new char[std::strlen(text) + 1], text) : nullptr) {
  Create();
  RepaintTreeHolder(false);
}

CDialogMessage::~CDialogMessage() {
  delete[] Text;
  ShowSystemCursor(IDC_ARROW);
  RepaintTreeHolder(true);
  Destroy();
}

void CDialogMessage::SetupWindow() {
  CBaseDialog::SetupWindow();
  CenterOnScreen();
  TextControl->SetText(Text ? Text : kDefaultWaitText);
  TextControl->SendMessage(WM_SETFONT, WPARAM(ShellVariableFont()), TRUE);
  PumpMessages();
  // Set after the pumping, since a WM_SETCURSOR handled there could replace the cursor.
  ShowSystemCursor(IDC_WAIT);
}

void CDialogMessage::SetText(const char* text) {
  TextControl->SetText(text ? text : "");
  Invalidate(true);
  UpdateWindow();
}

std::string CDialogMessage::ShownText() const {
  std::string shown;
  int lines = std::min(TextControl->GetNumLines(), int(kShownLines));
  for (int i = 0; i < lines; ++i) shown += (i ? "\r\n" : "") + TextControl->GetLine(i);
  return shown;
}

void CDialogMessage::EvPaint() {
  // Default painting goes first and validates the window, so the lines are drawn over it through a
  // client DC.
  DefaultProcessing();
  TRect box = ControlRect(TextControl);
  TClientDC dc(HWindow);
  HGDIOBJ oldFont = ::SelectObject(dc, ShellVariableFont());
  dc.SetBkMode(TRANSPARENT);
  int lines = std::min(TextControl->GetNumLines(), int(kShownLines));
  int lineHeight = dc.GetTextExtent("M", 1).cy;
  for (int i = 0; i < lines; ++i) {
    std::string line = TextControl->GetLine(i);
    int width = dc.GetTextExtent(line.c_str(), int(line.size())).cx;
    // Centres the lines as a block: three lines of 16 in a box 60 high start 6, 22 and 38 below
    // its top.
    dc.TextOut(box.left + (box.Width() - width) / 2,
               box.top + (box.Height() - lineHeight * lines) / 2 + lineHeight * i, line.c_str(),
               int(line.size()));
  }
  ::SelectObject(dc, oldFont);
}

CDialogMessage* PleaseWaitMessage::shared = nullptr;
uint16_t PleaseWaitMessage::count = 0;

PleaseWaitMessage::PleaseWaitMessage(const char* text) {
  if (shared)
    shared->SetText(text);
  else
    shared = new CDialogMessage(text);
  ++count;
}

PleaseWaitMessage::~PleaseWaitMessage() {
  // Two nested guards take the count through 1, 2, 1, 0; the window goes only at 0.
  if (--count) return;
  delete shared;
  shared = nullptr;
}

CDialogRestore::CDialogRestore(TWindow* parent) : TWindow(parent), CBaseDialog(parent, TResId(3885)) {
  IniSection = "Restore";
  Create();
}

void CDialogRestore::SetupWindow() {
  CBaseDialog::SetupWindow();
  // Without an icon manager or icon the window still appears.
  if (TIcon* icon = IconMan ? IconMan->GetIcon(kIcon) : nullptr)
    SendDlgItemMessage(IdIcon, STM_SETICON, WPARAM(HICON(*icon)));
  CenterOnScreen();
}
