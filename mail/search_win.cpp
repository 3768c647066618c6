// The search prompt: the caller's dialog "LIST_SEARCH" over its list, drawn as a
// grey panel with a caption bar holding the prompt and the edit field below it.
#include <windows.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "q7window.h"
#include "wintext.h"

namespace q7 {
namespace {

// Asks for one line of text in a modal dialog and copies the answer into the caller's buffer.
// InputListSearch keeps a SearchState on its stack and passes its address to the dialog, whose
// procedure stores it under DWLP_USER and finds it there on later messages. WM_INITDIALOG runs
// Layout, which sizes the window and sets the two rectangles that Paint reads, so it has to come
// before painting. The buffer is written on IDOK; cancelling leaves it as it was.
struct SearchState {
  std::string prompt;
  char* buffer;
  size_t size;
  RECT captionBar;
  RECT editFrame;
};

const COLORREF kBlack = RGB(0, 0, 0), kGrey = RGB(128, 128, 128),
               kLightGrey = RGB(192, 192, 192), kWhite = RGB(255, 255, 255);

// LineTo leaves out its end point. For {0, 0, 10, 10} the light pen covers x = 0 from y = 9 upward
// and y = 0 as far as x = 8; the dark pen starts in the corner (9, 0) and stops short of (0, 9),
// which stays light.
void Frame(HDC dc, RECT rect, COLORREF topLeft, COLORREF bottomRight) {
  HPEN light = CreatePen(PS_SOLID, 1, topLeft), dark = CreatePen(PS_SOLID, 1, bottomRight);
  HGDIOBJ old = SelectObject(dc, light);
  MoveToEx(dc, rect.left, rect.bottom - 1, nullptr);
  LineTo(dc, rect.left, rect.top);
  LineTo(dc, rect.right - 1, rect.top);
  SelectObject(dc, dark);
  LineTo(dc, rect.right - 1, rect.bottom - 1);
  LineTo(dc, rect.left, rect.bottom - 1);
  SelectObject(dc, old);
  DeleteObject(light);
  DeleteObject(dark);
}

void Layout(HWND dialog, SearchState* state) {
  HDC dc = GetDC(dialog);
  HFONT font = reinterpret_cast<HFONT>(SendMessageW(dialog, WM_GETFONT, 0, 0));
  // The prompt is measured in the font that Paint draws it with, or the width would not fit the
  // caption.
  HGDIOBJ old = font ? SelectObject(dc, font) : nullptr;
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  std::wstring prompt = win::Wide(state->prompt);
  SIZE extent{};
  GetTextExtentPoint32W(dc, prompt.c_str(), static_cast<int>(prompt.size()), &extent);
  if (old) SelectObject(dc, old);
  ReleaseDC(dialog, dc);

  int average = metrics.tmAveCharWidth > 0 ? metrics.tmAveCharWidth : 8;
  int lineHeight = metrics.tmHeight > 0 ? metrics.tmHeight : 16;
  // With an average of 8, the least width is 17 * 8 + 4 = 140; a prompt 100 pixels wide needs 100
  // + 32 + 12 = 144 and wins.
  int width = std::max(17 * average + 4, static_cast<int>(extent.cx) + 4 * average + 12);
  int bar = GetSystemMetrics(SM_CYCAPTION);
  int editHeight = lineHeight + 6;
  int height = 2 + bar + 4 + editHeight + 4;

  state->captionBar = {2, 2, width - 2, 2 + bar};
  RECT edit = {6, 2 + bar + 4, width - 6, 2 + bar + 4 + editHeight};
  state->editFrame = {edit.left - 1, edit.top - 1, edit.right + 1, edit.bottom + 1};
  SetWindowPos(GetDlgItem(dialog, kSearchEdit), nullptr, edit.left, edit.top,
               edit.right - edit.left, edit.bottom - edit.top, SWP_NOZORDER);

  RECT outer = {0, 0, width, height};
  AdjustWindowRectEx(&outer, static_cast<DWORD>(GetWindowLongW(dialog, GWL_STYLE)), FALSE,
                     static_cast<DWORD>(GetWindowLongW(dialog, GWL_EXSTYLE)));
  int outerWidth = outer.right - outer.left, outerHeight = outer.bottom - outer.top;
  SetWindowPos(dialog, nullptr, (GetSystemMetrics(SM_CXSCREEN) - outerWidth) / 2,
               (GetSystemMetrics(SM_CYSCREEN) - outerHeight) / 2, outerWidth, outerHeight,
               SWP_NOZORDER);
}

void Paint(HWND dialog, HDC dc, const SearchState& state) {
  RECT client;
  GetClientRect(dialog, &client);
  HBRUSH panel = CreateSolidBrush(kLightGrey);
  FillRect(dc, &client, panel);
  DeleteObject(panel);
  Frame(dc, client, kWhite, kBlack);

  RECT bar = state.captionBar;
  // A system colour brush belongs to Windows and is not deleted, unlike the panel brush above.
  HBRUSH caption = GetSysColorBrush(COLOR_ACTIVECAPTION);
  FillRect(dc, &bar, caption);
  Frame(dc, bar, kGrey, kWhite);
  HFONT font = reinterpret_cast<HFONT>(SendMessageW(dialog, WM_GETFONT, 0, 0));
  HGDIOBJ old = font ? SelectObject(dc, font) : nullptr;
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(COLOR_CAPTIONTEXT));
  std::wstring prompt = win::Wide(state.prompt);
  RECT text = {bar.left + 4, bar.top, bar.right - 2, bar.bottom};
  DrawTextW(dc, prompt.c_str(), static_cast<int>(prompt.size()), &text,
            DT_SINGLELINE | DT_VCENTER | DT_LEFT);
  if (old) SelectObject(dc, old);
  Frame(dc, state.editFrame, kGrey, kWhite);
}

}  // namespace

// Returns 1 for OK; both cancelling and a dialog that cannot be created (-1) give 0. The template
// comes from the module that owns the list window, or from the program itself when list is null.
int InputListSearch(HWND list, const char* prompt, char* buffer, size_t size) {
  SearchState state{prompt ? prompt : "", buffer, size, {}, {}};
  HINSTANCE owner = list ? reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(list, GWLP_HINSTANCE))
                         : GetModuleHandleW(nullptr);
  INT_PTR result = DialogBoxParamW(owner, L"LIST_SEARCH", list, DLGINPUTSTRINGWNDPROC,
                                   reinterpret_cast<LPARAM>(&state));
  return result == 1 ? 1 : 0;
}

}  // namespace q7

using namespace q7;

extern "C" INT_PTR CALLBACK DLGINPUTSTRINGWNDPROC(HWND dialog, UINT message, WPARAM wParam,
                                                  LPARAM lParam) {
  // Still null for messages that arrive before WM_INITDIALOG, hence the tests of state below.
  auto* state = reinterpret_cast<SearchState*>(GetWindowLongPtrW(dialog, DWLP_USER));
  switch (message) {
    case WM_INITDIALOG: {
      state = reinterpret_cast<SearchState*>(lParam);
      SetWindowLongPtrW(dialog, DWLP_USER, lParam);
      Layout(dialog, state);
      HWND edit = GetDlgItem(dialog, kSearchEdit);
      std::string initial;
      if (state->buffer && state->size > 0)
        initial.assign(state->buffer, strnlen(state->buffer, state->size));
      win::SetText(edit, initial);
      SetFocus(edit);
      int length = GetWindowTextLengthW(edit);
      SendMessageW(edit, EM_SETSEL, length, length);
      return FALSE;  // the focus is set
    }
    case WM_ERASEBKGND:
      // Paint fills the whole client area, so erasing it first would only add flicker.
      return TRUE;
    case WM_PRINTCLIENT:
      if (state) Paint(dialog, reinterpret_cast<HDC>(wParam), *state);
      return TRUE;
    case WM_PAINT: {
      PAINTSTRUCT paint;
      HDC dc = BeginPaint(dialog, &paint);
      if (state) Paint(dialog, dc, *state);
      EndPaint(dialog, &paint);
      return TRUE;
    }
    case WM_COMMAND:
      if (!state) break;
      if (LOWORD(wParam) == IDOK) {
        if (state->buffer && state->size > 0) {
          std::string text = win::GetItemText(dialog, kSearchEdit);
          // One byte is kept for the terminator: with size 8 and a text of 10 bytes, 7 are copied
          // and buffer[7] becomes zero. A null buffer or a zero size skips the copy, yet the
          // dialog still ends with 1.
          size_t length = std::min(text.size(), state->size - 1);
          std::memcpy(state->buffer, text.data(), length);
          state->buffer[length] = '\0';
        }
        EndDialog(dialog, 1);
        return TRUE;
      }
      if (LOWORD(wParam) == IDCANCEL) {
        EndDialog(dialog, 0);
        return TRUE;
      }
      break;
  }
  return FALSE;
}
