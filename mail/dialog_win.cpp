// What every dialog of the library shares: its place on the screen and the focus
// it gives back.
#include <windows.h>

#include "q7window.h"

namespace q7 {

void CentreOnScreen(HWND window) {
  RECT rect;
  GetWindowRect(window, &rect);
  int width = rect.right - rect.left, height = rect.bottom - rect.top;
  SetWindowPos(window, nullptr, (GetSystemMetrics(SM_CXSCREEN) - width) / 2,
               (GetSystemMetrics(SM_CYSCREEN) - height) / 2, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

INT_PTR RunLibraryDialog(int id, HWND parent, DLGPROC procedure, LPARAM param) {
  HWND focus = GetFocus();
  INT_PTR result =
      DialogBoxParamW(LibraryModule(), MAKEINTRESOURCEW(id), parent, procedure, param);
  if (focus && IsWindow(focus)) SetFocus(focus);
  return result;
}

}  // namespace q7
