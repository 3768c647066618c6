#pragma once
// Answering the library's modal boxes from inside their own message loop: a timer of
// the test's thread finds the box and acts on it.
#include <windows.h>

#include <functional>
#include <string>

#include "wintext.h"

namespace boxtest {

// The first visible window of this thread of the class (a dialog "#32770", a menu "#32768"), or 0.
inline HWND FindVisible(const wchar_t* cls) {
  struct Search {
    const wchar_t* cls;
    HWND found;
  } search{cls, nullptr};
  ::EnumThreadWindows(
      ::GetCurrentThreadId(),
      [](HWND h, LPARAM p) -> BOOL {
        auto* search = reinterpret_cast<Search*>(p);
        wchar_t cls[16] = {};
        ::GetClassNameW(h, cls, 16);
        if (std::wstring(cls) != search->cls || !::IsWindowVisible(h)) return TRUE;
        search->found = h;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// The visible dialog window of this thread, or 0.
inline HWND FindBox() { return FindVisible(L"#32770"); }

// The one answering timer of the test's thread and the action it runs.
struct Answering {
  std::function<bool(HWND)> action;
  UINT_PTR timer = 0;
  unsigned round = 0;  // counts the actions given, so a tick knows whether its own is still wanted
};
inline Answering& Answer() {
  static Answering answering;
  return answering;
}

// Ends the answering: no box is acted on after this, and the timer is gone.
inline void Stop() {
  Answering& a = Answer();
  if (a.timer) ::KillTimer(nullptr, a.timer);
  a.timer = 0;
  a.action = nullptr;
}

// Calls the action with the box once one is open; an action that answers false is
// called again on the next tick (for boxes that must outlive a first poke). A later call
// replaces the action; one timer serves them all, so a test that never sees its box leaves
// nothing ticking behind it once it calls Stop.
inline void OnBox(std::function<bool(HWND)> action) {
  Answering& a = Answer();
  a.action = std::move(action);
  ++a.round;
  if (a.timer) return;
  a.timer = ::SetTimer(nullptr, 0, 30, [](HWND, UINT, UINT_PTR, DWORD) {
    Answering& a = Answer();
    if (!a.action) return Stop();
    HWND box = FindBox();
    if (!box) return;
    // The action may open boxes and give a new action from inside: it runs on a copy.
    const unsigned round = a.round;
    std::function<bool(HWND)> action = a.action;
    if (action(box) && a.round == round) Stop();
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
