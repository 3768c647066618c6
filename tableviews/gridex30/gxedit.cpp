// The in-place editors and the text block measure of the growing one.
#include "gxedit.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "textbound.h"

namespace {

// Measures multi-line text and runs two in-place editors that report their end to the parent
// window. Text reaches an editor from the caller's buffer; keys, focus loss or a close can lead to
// EditOk or EditCancel, and Closing lets just the first of these count. VEdit copies the result
// back and destroys its window, while VStaticTextEdit only posts and stays open for the parent to
// read. The growing editor resizes around typed characters, using GETTEXTRECTSIZE on the control's
// current or predicted text.
constexpr int kEditId = 100;
constexpr int kCopyBytes = 255;  // 254 characters and the terminating zero

bool CtrlHeld() { return (::GetKeyState(VK_CONTROL) & 0x8000) != 0; }

}  // namespace

// Each prefix of a line is measured, so a last line without a line feed counts too. For "ab\r\nc"
// the widths of "ab" and "c" are compared and the height is doubled; a closing line feed adds an
// empty line. Null or empty text gives 0 by 0.
extern "C" TSize GETTEXTRECTSIZE(TDC& dc, const char* text) {
  int width = 0, height = 0, lineFeeds = 0;
  size_t lineStart = 0;
  auto measure = [&](size_t start, size_t length) {
    const TSize s = dc.GetTextExtent(text + start, static_cast<int>(length));
    width = std::max(width, static_cast<int>(s.cx));
    height = s.cy;
  };
  for (size_t i = 0; text && text[i]; ++i) {
    if (text[i] == '\n') {
      size_t length = i - lineStart;
      // The length test keeps text[i - 1] inside the current line; on an empty line it would look
      // at the previous line or before the text.
      if (length && text[i - 1] == '\r') --length;
      measure(lineStart, length);
      ++lineFeeds;
      lineStart = i + 1;
    } else if (text[i] != '\r' || text[i + 1] != '\n') {
      // A line's closing carriage return is no part of its width.
      measure(lineStart, i + 1 - lineStart);
    }
  }
  return TSize(width, height * (lineFeeds + 1));
}

// ---- VEdit ----

DEFINE_RESPONSE_TABLE1(VEdit, TEdit)
  EV_WM_KEYDOWN,
  EV_WM_KEYUP,
  EV_WM_CHAR,
  EV_WM_KILLFOCUS,
  EV_WM_CLOSE,
END_RESPONSE_TABLE;

VEdit::VEdit(TWindow* parent, char* text, TRect& rect, TFont* font)
    : TEdit(parent, kEditId, text, rect.left, rect.top, rect.Width(), rect.Height(), 0, false),
      Font(font), TextBuf(text), Closing(0) {
  Attr.Style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_TABSTOP | ES_MULTILINE |
               ES_AUTOVSCROLL | ES_AUTOHSCROLL;
}

VEdit::~VEdit() = default;

void VEdit::SetupWindow() {
  TEdit::SetupWindow();
  if (Font) SendMessage(WM_SETFONT, WPARAM(HFONT(*Font)), FALSE);
  const int length = GetWindowTextLength();
  SendMessage(EM_SETSEL, length, length);
}

void VEdit::EditOk() {
  if (Closing) return;
  // Set before Destroy, since destroying the focused window sends WM_KILLFOCUS and EvKillFocus
  // would otherwise accept a second time.
  Closing = 1;
  const std::string text = GetText();
  const size_t n = std::min<size_t>(text.size(), kCopyBytes - 1);
  std::memcpy(TextBuf, text.data(), n);
  TextBuf[n] = 0;
  // Posted rather than sent: the parent may delete this object on the message, which must wait
  // until this method has returned.
  if (Parent) Parent->PostMessage(UWM_EDITCLOSEOK);
  Destroy();
}

void VEdit::EditCancel() {
  if (Closing) return;
  // Keeps the focus loss caused by Destroy from turning the cancel into an accept.
  Closing = 1;
  if (Parent) Parent->PostMessage(UWM_EDITCLOSECANCEL);
  Destroy();
}

void VEdit::EvKeyDown(uint key, uint, uint) {
  if (key == VK_RETURN && !CtrlHeld())
    EditOk();
  else if (key == VK_ESCAPE)
    EditCancel();
  else
    DefaultProcessing();
}

void VEdit::EvKeyUp(uint, uint, uint) {}

void VEdit::EvChar(uint key, uint repeatCount, uint flags) {
  if (key == VK_ESCAPE)
    EditCancel();
  else
    TEdit::EvChar(key, repeatCount, flags);
}

void VEdit::EvKillFocus(HWND hWndGetFocus) {
  TEdit::EvKillFocus(hWndGetFocus);
  if (!Closing) EditOk();
}

// Closing destroys the window, which accepts as the focus loss would; an editor closed
// without the focus cancels, so its parent still hears of the end. The owner frees the object.
void VEdit::EvClose() {
  if (Closing) return;
  if (::GetFocus() == HWindow)
    EditOk();
  else
    EditCancel();
}

// ---- VStaticTextEdit ----

DEFINE_RESPONSE_TABLE1(VStaticTextEdit, VEdit)
  EV_WM_KEYDOWN,
  EV_WM_CHAR,
  EV_WM_KILLFOCUS,
  EV_WM_CLOSE,
  EV_WM_SIZE,
  EV_WM_LBUTTONDOWN,
  EV_WM_RBUTTONDOWN,
END_RESPONSE_TABLE;

VStaticTextEdit::VStaticTextEdit(TWindow* parent, char* text, TRect rect, TFont* font)
    : VEdit(parent, text, rect, font) {
  Attr.Style |= ES_CENTER | ES_MULTILINE | WS_BORDER;
}

VStaticTextEdit::~VStaticTextEdit() = default;

void VStaticTextEdit::SetupWindow() {
  VEdit::SetupWindow();
  const TSize size = RectByText(GetText().c_str());
  SetWindowPos(nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOREDRAW);
  TWindow::SetFocus();
  // With the capture, clicks outside the window arrive here too, which is how AcceptOutside gets
  // its turn.
  SetCapture();
}

void VStaticTextEdit::PostClose(uint msg) {
  if (Closing) return;
  Closing = 1;
  if (Parent) Parent->PostMessage(msg);
}

void VStaticTextEdit::EditOk() { PostClose(UWM_EDITCLOSEOK); }
void VStaticTextEdit::EditCancel() { PostClose(UWM_EDITCLOSECANCEL); }

TSize VStaticTextEdit::RectByText(const char* text) {
  TClientDC dc(HWindow);
  HGDIOBJ font = Font ? HGDIOBJ(HFONT(*Font)) : HGDIOBJ(GetWindowFont());
  HGDIOBJ old = font ? ::SelectObject(dc, font) : nullptr;
  const TSize size = GETTEXTRECTSIZE(dc, text);
  if (old) ::SelectObject(dc, old);
  return TSize(size.cx + 6, size.cy + 4);
}

TSize VStaticTextEdit::RectByNewChar(char ch, uint count) {
  std::string text = GetText();
  DWORD start = 0, end = 0;
  SendMessage(EM_GETSEL, WPARAM(&start), LPARAM(&end));
  std::string typed;
  for (uint i = 0; i < count; ++i) {
    typed += ch;
    if (ch == '\r') typed += '\n';
  }
  // Selected text stays in the guess, so it can be too large; EvChar measures again afterwards.
  // Typing '\r' twice inserts "\r\n\r\n", two more lines.
  text.insert(std::min<size_t>(end, text.size()), typed);
  return RectByText(text.c_str());
}

void VStaticTextEdit::Resize(TSize size) {
  const TRect old = GetClientRect();
  if (size.cx == old.Width() && size.cy == old.Height()) return;
  // Taken before the size changes, because afterwards the uncovered area could no longer be found.
  TRect oldWindow = GetWindowRect();
  SetWindowPos(nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOREDRAW);
  Invalidate();
  UpdateWindow();
  if ((size.cx < old.Width() || size.cy < old.Height()) && Parent && Parent->HWindow) {
    // The whole old window, border included, widened by 1 pixel: what the editor uncovered.
    ::MapWindowPoints(nullptr, Parent->HWindow, reinterpret_cast<POINT*>(&oldWindow), 2);
    Parent->InvalidateRect(oldWindow.InflatedBy(1, 1));
    Parent->UpdateWindow();
  }
}

void VStaticTextEdit::EvKeyDown(uint key, uint repeatCount, uint) {
  if (key == VK_RETURN && CtrlHeld()) {
    ReleaseCapture();
    EditOk();
    return;
  }
  if (key == VK_RETURN) Resize(RectByNewChar('\r', repeatCount ? repeatCount : 1));
  if (key == VK_ESCAPE) {
    ReleaseCapture();
    EditCancel();
  }
  DefaultProcessing();
  // Delete sends no WM_CHAR, so EvChar cannot correct the size; the text is measured here, after
  // default processing has removed something.
  if (key == VK_DELETE) Resize(RectByText(GetText().c_str()));
}

void VStaticTextEdit::EvChar(uint key, uint repeatCount, uint) {
  // Ctrl+Enter also arrives as a line feed character; EvKeyDown has already accepted, so it must
  // not enter the text.
  if (key == '\n' && CtrlHeld()) return;
  const std::string typed = cp::Cp1251FromUtf16(std::u16string(1, char16_t(key)));
  // Room is made first, so that the control need not scroll when it inserts the character.
  Resize(RectByNewChar(typed[0], repeatCount ? repeatCount : 1));
  DefaultProcessing();
  // A deletion makes the text smaller than predicted.
  Resize(RectByText(GetText().c_str()));
}

// Skips VEdit's handler, so losing the focus does not end editing here.
void VStaticTextEdit::EvKillFocus(HWND hWndGetFocus) { TEdit::EvKillFocus(hWndGetFocus); }

void VStaticTextEdit::EvClose() { TWindow::EvClose(); }

void VStaticTextEdit::EvSize(uint, TSize&) { DefaultProcessing(); }

void VStaticTextEdit::AcceptOutside() {
  ReleaseCapture();
  EditOk();
}

void VStaticTextEdit::EvLButtonDown(uint modKeys, TPoint& point) {
  if (GetClientRect().Contains(point))
    TWindow::EvLButtonDown(modKeys, point);
  else
    AcceptOutside();
}

void VStaticTextEdit::EvRButtonDown(uint, TPoint& point) {
  if (GetClientRect().Contains(point))
    DefaultProcessing();
  else
    AcceptOutside();
}
