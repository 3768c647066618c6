// The one-line input box: a prompt with mark-up, an edit with the caller's text, OK and
// Cancel, laid out at its start.
#include <algorithm>
#include <cstring>

#include "boxes.h"
#include "notekit.h"
#include "wintext.h"

using namespace notekit;

namespace {

enum { IdView = 100, IdEdit = 102 };
const int kMargin = 11, kGap = 7;

struct InputSpec {
  const char* Prompt;
  char* Buffer;
  int Size;
  HWND Owner;
  HFONT Font;
};

// The prompt is measured first, since the client width, the edit's place and the box's size all
// follow from it. The buttons are made early only to measure their texts and are moved once the
// width is known.
void LayOutInput(HWND box, InputSpec& s) {
  RECT wa = WorkArea(s.Owner);
  SIZE frame = FrameSize(box, 0, 0);
  // Text may take three quarters of the work area. With 1920 pixels and a 16-pixel frame that is
  // 1424, so the prompt wraps at 1402.
  int maxClientW = (wa.right - wa.left) * 3 / 4 - frame.cx;
  auto view = MakeMarkupView(s.Prompt, std::max(100, maxClientW - 2 * kMargin));
  int promptW = view->Layout.Width, promptH = view->Layout.Height;

  HDC dc = ::GetDC(nullptr);
  HGDIOBJ old = ::SelectObject(dc, s.Font);
  TEXTMETRICW tm{};
  ::GetTextMetricsW(dc, &tm);
  ::SelectObject(dc, old);
  ::ReleaseDC(nullptr, dc);
  int editH = tm.tmHeight + 8, buttonH = std::max(23, int(tm.tmHeight) + 10), buttonW = 75;
  HWND ok = CreateButton(box, IDOK, true, s.Font);
  HWND cancel = CreateButton(box, IDCANCEL, false, s.Font);
  for (HWND b : {ok, cancel}) buttonW = std::max(buttonW, TextWidth(s.Font, win::Wide(win::GetText(b))) + 20);

  // A 200-pixel prompt with 75-pixel buttons gives max(200, 320, 157) + 22 = 342.
  int clientW = std::min(std::max({promptW, 320, 2 * buttonW + kGap}) + 2 * kMargin, std::max(maxClientW, 160));
  int maxPromptH = (wa.bottom - wa.top) - frame.cy - editH - buttonH - 4 * kMargin - kGap;
  // A prompt too tall for the screen is shown in part and scrolled, but never in less than two
  // lines' height unless it is shorter itself.
  int shownH = std::min(promptH, std::max(maxPromptH, int(tm.tmHeight) * 2));
  RECT viewRect{kMargin, kMargin, clientW - kMargin, kMargin + shownH};
  CreateMarkupView(box, IdView, std::move(view), s.Prompt, viewRect);

  int y = kMargin + shownH + kGap;
  std::string initial;
  // The buffer is read for at most Size - 1 bytes, so a text without a closing zero does not run
  // past its end.
  if (s.Buffer && s.Size > 1) initial.assign(s.Buffer, strnlen(s.Buffer, size_t(s.Size - 1)));
  HWND edit = win::MakeWindow(WS_EX_CLIENTEDGE, "EDIT", initial,
                              WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL | ES_LEFT, kMargin, y,
                              clientW - 2 * kMargin, editH, box, reinterpret_cast<HMENU>(INT_PTR(IdEdit)),
                              Module(), nullptr);
  ::SendMessageW(edit, WM_SETFONT, WPARAM(s.Font), FALSE);
  // One byte is kept for the closing zero: a size of 10 admits 9 characters.
  if (s.Buffer && s.Size > 1)
    ::SendMessageW(edit, EM_SETLIMITTEXT, WPARAM(s.Size - 1), 0);
  else
    ::SendMessageW(edit, EM_SETREADONLY, TRUE, 0);  // no room for an answer
  y += editH + kMargin;
  int x = clientW - kMargin - 2 * buttonW - kGap;
  ::MoveWindow(ok, x, y, buttonW, buttonH, FALSE);
  ::MoveWindow(cancel, x + buttonW + kGap, y, buttonW, buttonH, FALSE);
  // The edit comes first in the tab order.
  ::SetWindowPos(edit, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  SIZE size = FrameSize(box, clientW, y + buttonH + kMargin);
  ::SetWindowPos(box, nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  PlaceBox(box, s.Owner);
}

INT_PTR CALLBACK InputProc(HWND box, UINT msg, WPARAM wParam, LPARAM lParam) {
  // Null until WM_INITDIALOG stores the pointer, so messages sent earlier must not use it.
  auto* s = reinterpret_cast<InputSpec*>(::GetWindowLongPtrW(box, DWLP_USER));
  switch (msg) {
    case WM_INITDIALOG: {
      s = reinterpret_cast<InputSpec*>(lParam);
      ::SetWindowLongPtrW(box, DWLP_USER, lParam);
      LayOutInput(box, *s);
      ::SendMessageW(box, DM_SETDEFID, IDOK, 0);
      HWND edit = ::GetDlgItem(box, IdEdit);
      ::SendMessageW(edit, EM_SETSEL, 0, -1);
      ::SetFocus(edit);
      // FALSE because the focus was set here; TRUE would let the dialog manager choose it.
      return FALSE;
    }
    case WM_COMMAND:
      if (!s) return FALSE;
      if (LOWORD(wParam) == IDOK) {
        if (s->Buffer && s->Size > 0) {
          std::string answer = win::GetText(::GetDlgItem(box, IdEdit));
          // With a size of 10, at most 9 bytes are copied and the zero lands at index 9 or before.
          // Cancel leaves the buffer untouched.
          size_t n = std::min(answer.size(), size_t(s->Size - 1));
          std::memcpy(s->Buffer, answer.data(), n);
          s->Buffer[n] = 0;
        }
        ::EndDialog(box, 1);
      } else if (LOWORD(wParam) == IDCANCEL) {
        ::EndDialog(box, 2);
      }
      return TRUE;
    // The wheel goes to the focused control and climbs to the dialog when unhandled, so it is
    // handed to the prompt's view.
    case WM_MOUSEWHEEL:
      ::SendMessageW(::GetDlgItem(box, IdView), msg, wParam, lParam);
      return TRUE;
  }
  return FALSE;
}

}  // namespace

extern "C" int InputBox(HWND parent, const char* caption, const char* prompt, char* buffer,
                        int bufferSize, int, int) {
  InputSpec spec{prompt, buffer, bufferSize, OwnerOf(parent), CreateMessageFont()};
  EmptyTemplate t(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, WS_EX_DLGMODALFRAME, caption);
  INT_PTR r = ::DialogBoxIndirectParamW(Module(), t.Get(), spec.Owner, InputProc, LPARAM(&spec));
  ::DeleteObject(spec.Font);
  // 1 is OK and 2 is Cancel; a dialog that could not be made gives 0.
  return r == 1 || r == 2 ? int(r) : 0;
}
