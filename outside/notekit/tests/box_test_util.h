#pragma once
// Answering the library's modal boxes from inside their own message loop: a timer of
// the test's thread finds the box and acts on it.
#include <windows.h>

#include <functional>
#include <string>

#include "wintext.h"

namespace boxtest {

// The visible dialog window of this thread, or 0.
inline HWND FindBox() {
  HWND found = nullptr;
  ::EnumThreadWindows(
      ::GetCurrentThreadId(),
      [](HWND h, LPARAM p) -> BOOL {
        wchar_t cls[16] = {};
        ::GetClassNameW(h, cls, 16);
        if (std::wstring(cls) == L"#32770" && ::IsWindowVisible(h)) {
          *reinterpret_cast<HWND*>(p) = h;
          return FALSE;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&found));
  return found;
}

inline std::function<bool(HWND)>& Pending() {
  static std::function<bool(HWND)> action;
  return action;
}

// Calls the action with the box once one is open; an action that answers false is
// called again on the next tick (for boxes that must outlive a first poke).
inline void OnBox(std::function<bool(HWND)> action) {
  Pending() = std::move(action);
  ::SetTimer(nullptr, 0, 30, [](HWND, UINT, UINT_PTR id, DWORD) {
    HWND box = FindBox();
    if (!box || !Pending()) return;
    if (Pending()(box)) {
      ::KillTimer(nullptr, id);
      Pending() = nullptr;
    }
  });
}
inline void OnNextBox(std::function<void(HWND)> action) {
  OnBox([action](HWND box) { action(box); return true; });
}

inline void Click(HWND box, int id) { ::SendMessageW(::GetDlgItem(box, id), BM_CLICK, 0, 0); }
inline void PressEscape() { ::PostMessageW(::GetFocus(), WM_KEYDOWN, VK_ESCAPE, 0x00010001); }

inline HWND Child(HWND box, const wchar_t* cls) { return ::FindWindowExW(box, nullptr, cls, nullptr); }
inline std::string Text(HWND h) { return win::GetText(h); }

}  // namespace boxtest
