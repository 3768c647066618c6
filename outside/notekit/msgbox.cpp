// The marked-up message box: a dialog made in memory whose buttons, icon and text view
// are laid out at its start from the measured text.
#include <algorithm>
#include <vector>

#include "boxes.h"
#include "notekit.h"
#include "wintext.h"

using namespace notekit;

namespace {

enum { IdView = 100, IdIcon = 101 };
const int kMargin = 11, kGap = 7;

// Lives on the stack of MarkupMessageBox while the modal dialog runs; the dialog keeps only a
// pointer to it.
struct BoxSpec {
  const char* Text;
  unsigned Style;
  HWND Owner;
  std::vector<int> Buttons;
  int Default = 0;
  int EscapeAnswer = 0;  // 0: Escape and the close box do nothing
  LPCWSTR Icon = nullptr;
  HFONT Font = nullptr;
};

void Configure(BoxSpec& s) {
  switch (s.Style & MB_TYPEMASK) {
    case MB_OKCANCEL: s.Buttons = {IDOK, IDCANCEL}; break;
    case MB_ABORTRETRYIGNORE: s.Buttons = {IDABORT, IDRETRY, IDIGNORE}; break;
    case MB_YESNOCANCEL: s.Buttons = {IDYES, IDNO, IDCANCEL}; break;
    case MB_YESNO: s.Buttons = {IDYES, IDNO}; break;
    case MB_RETRYCANCEL: s.Buttons = {IDRETRY, IDCANCEL}; break;
    default: s.Buttons = {IDOK}; break;
  }
  // The default button's number sits in bits 8 to 11: MB_DEFBUTTON2 is 0x100 and gives index 1. An
  // index beyond the buttons falls back to the first.
  size_t def = (s.Style & MB_DEFMASK) >> 8;
  s.Default = s.Buttons[def < s.Buttons.size() ? def : 0];
  // Escape answers Cancel where there is such a button and OK where OK stands alone. Yes/No and
  // Abort/Retry/Ignore leave it at 0, so the user must choose.
  if (std::find(s.Buttons.begin(), s.Buttons.end(), IDCANCEL) != s.Buttons.end())
    s.EscapeAnswer = IDCANCEL;
  else if (s.Buttons.size() == 1)
    s.EscapeAnswer = IDOK;
  switch (s.Style & MB_ICONMASK) {
    case MB_ICONHAND: s.Icon = IDI_HAND; break;
    case MB_ICONQUESTION: s.Icon = IDI_QUESTION; break;
    case MB_ICONEXCLAMATION: s.Icon = IDI_EXCLAMATION; break;
    case MB_ICONASTERISK: s.Icon = IDI_ASTERISK; break;
  }
}

// Sizes depend on each other in one direction: icon, text, buttons, client width, body height,
// then positions. The child windows are placed before the box gets its final size and place.
void LayOutBox(HWND box, BoxSpec& s) {
  RECT wa = WorkArea(s.Owner);
  int waW = wa.right - wa.left, waH = wa.bottom - wa.top;
  int iconW = s.Icon ? ::GetSystemMetrics(SM_CXICON) : 0;
  int iconH = s.Icon ? ::GetSystemMetrics(SM_CYICON) : 0;
  // With a 32-pixel icon the text starts at 11 + 32 + 11 = 54, without one at 11.
  int textX = kMargin + (iconW ? iconW + kMargin : 0);
  SIZE frame = FrameSize(box, 0, 0);
  int maxClientW = waW * 3 / 4 - frame.cx;
  int wrap = std::max(100, maxClientW - textX - kMargin);
  auto view = MakeMarkupView(s.Text, wrap);
  int textW = view->Layout.Width, textH = view->Layout.Height;

  // Buttons of one width, wide enough for the longest text.
  HWND first = nullptr;
  int buttonW = 75, buttonH = 23;
  {
    LOGFONTW lf{};
    ::GetObjectW(s.Font, sizeof lf, &lf);
    // A negative lfHeight is a character height, so its size is what counts: -12 gives a 24-pixel
    // button.
    buttonH = std::max(buttonH, int(lf.lfHeight < 0 ? -lf.lfHeight : lf.lfHeight) + 12);
  }
  for (int id : s.Buttons) {
    HWND b = CreateButton(box, id, id == s.Default, s.Font);
    if (!first) first = b;
    buttonW = std::max(buttonW, TextWidth(s.Font, win::Wide(win::GetText(b))) + 20);
  }
  // Three buttons of 75 pixels take 225 + 2 * 7 = 239.
  int rowW = int(s.Buttons.size()) * buttonW + int(s.Buttons.size() - 1) * kGap;

  // The caption should not be cut either.
  NONCLIENTMETRICSW ncm{};
  ncm.cbSize = sizeof ncm;
  int captionW = 0;
  if (::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof ncm, &ncm, 0)) {
    HFONT cf = ::CreateFontIndirectW(&ncm.lfCaptionFont);
    // Three caption-button widths and two margins are added as room beside the caption's text.
    captionW = TextWidth(cf, win::Wide(win::GetText(box))) + 3 * ::GetSystemMetrics(SM_CXSIZE) + 2 * kMargin;
    ::DeleteObject(cf);
  }

  // Only the caption is capped at maxClientW, so a long title cannot stretch the box across the
  // screen.
  int clientW = std::max({textX + textW + kMargin, rowW + 2 * kMargin, std::min(captionW, maxClientW), 160});
  int bodyH = std::max(textH, iconH);
  // Three margins go off: above the body, between body and buttons, and below the buttons.
  int maxBodyH = waH - frame.cy - 3 * kMargin - buttonH;
  bool scrolls = bodyH > maxBodyH;
  if (scrolls) {
    bodyH = std::max(iconH, maxBodyH);
    // Adds room for the scroll bar up to maxClientW; a client area already wider than that keeps
    // its width.
    clientW = std::min(clientW + ::GetSystemMetrics(SM_CXVSCROLL), std::max(maxClientW, clientW));
  }
  int clientH = kMargin + bodyH + kMargin + buttonH + kMargin;

  if (s.Icon) {
    HWND icon = ::CreateWindowExW(0, L"STATIC", nullptr, WS_CHILD | WS_VISIBLE | SS_ICON, kMargin,
                                  kMargin, iconW, iconH, box, reinterpret_cast<HMENU>(INT_PTR(IdIcon)),
                                  Module(), nullptr);
    ::SendMessageW(icon, STM_SETICON, WPARAM(::LoadIconW(nullptr, s.Icon)), 0);
  }
  // Text shorter than the icon is centred on it: 16 pixels beside 32 start 8 lower, at 19. Taller
  // or scrolled text starts at the margin.
  int textY = kMargin + (scrolls || textH >= iconH ? 0 : (iconH - textH) / 2);
  RECT viewRect{textX, textY, clientW - kMargin, textY + (scrolls ? bodyH : textH)};
  CreateMarkupView(box, IdView, std::move(view), s.Text, viewRect);

  int x = (clientW - rowW) / 2, y = clientH - kMargin - buttonH;
  for (int id : s.Buttons) {
    ::MoveWindow(::GetDlgItem(box, id), x, y, buttonW, buttonH, FALSE);
    x += buttonW + kGap;
  }
  SIZE size = FrameSize(box, clientW, clientH);
  ::SetWindowPos(box, nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  PlaceBox(box, s.Owner);
}

INT_PTR CALLBACK BoxProc(HWND box, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* s = reinterpret_cast<BoxSpec*>(::GetWindowLongPtrW(box, DWLP_USER));
  switch (msg) {
    case WM_INITDIALOG: {
      s = reinterpret_cast<BoxSpec*>(lParam);
      ::SetWindowLongPtrW(box, DWLP_USER, lParam);
      LayOutBox(box, *s);
      // With no answer for Escape, the close command is greyed to show that it does nothing.
      if (!s->EscapeAnswer)
        ::EnableMenuItem(::GetSystemMenu(box, FALSE), SC_CLOSE, MF_BYCOMMAND | MF_GRAYED);
      ::SendMessageW(box, DM_SETDEFID, WPARAM(s->Default), 0);
      ::SetFocus(::GetDlgItem(box, s->Default));
      // FALSE keeps the focus just given to the default button.
      return FALSE;
    }
    case WM_COMMAND: {
      // Higher codes, such as BN_SETFOCUS, are notifications and not clicks, and must not close
      // the box.
      if (!s || HIWORD(wParam) > BN_DOUBLECLICKED) return FALSE;
      int id = LOWORD(wParam);
      // The dialog manager sends IDCANCEL for Escape even without such a button. An OK-only box
      // then ends with IDOK, while a Yes/No box stays open.
      if (std::find(s->Buttons.begin(), s->Buttons.end(), id) != s->Buttons.end())
        ::EndDialog(box, id);
      else if (id == IDCANCEL && s->EscapeAnswer)
        ::EndDialog(box, s->EscapeAnswer);
      return TRUE;
    }
    case WM_MOUSEWHEEL:
      ::SendMessageW(::GetDlgItem(box, IdView), msg, wParam, lParam);
      return TRUE;
  }
  return FALSE;
}

}  // namespace

// Returns the id of the chosen button, or 0 when the dialog could not be made. The four trailing
// numbers are ignored.
extern "C" int MarkupMessageBox(HWND parent, const char* text, const char* caption, unsigned style,
                                int, int, int, int) {
  BoxSpec spec;
  spec.Text = text;
  spec.Style = style;
  spec.Owner = OwnerOf(parent);
  Configure(spec);
  spec.Font = CreateMessageFont();
  DWORD exStyle = WS_EX_DLGMODALFRAME | ((style & (MB_TOPMOST | MB_SYSTEMMODAL)) ? WS_EX_TOPMOST : 0);
  EmptyTemplate t(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, exStyle, caption);
  // The sound comes first, as the dialog call below returns only when the box is closed.
  if (spec.Icon) ::MessageBeep(style & MB_ICONMASK);
  INT_PTR r = ::DialogBoxIndirectParamW(Module(), t.Get(), spec.Owner, BoxProc, LPARAM(&spec));
  ::DeleteObject(spec.Font);
  return r > 0 ? int(r) : 0;
}
