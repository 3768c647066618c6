#pragma once
// Helpers of the library's GUI tests: running the message queue until a condition holds.
#include <windows.h>

#include <functional>
#include <string>

// Dispatches messages until the condition holds or the time runs out; answers the condition.
inline bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs = 3000) {
  DWORD start = ::GetTickCount();
  for (;;) {
    MSG m;
    while (::PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
      ::TranslateMessage(&m);
      ::DispatchMessageW(&m);
    }
    if (done()) return true;
    if (::GetTickCount() - start > timeoutMs) return false;
    ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
  }
}

inline void PumpPending() {
  MSG m;
  while (::PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
    ::TranslateMessage(&m);
    ::DispatchMessageW(&m);
  }
}

// Real pointer input through the system's input queue, at a screen point.
inline void MouseTo(POINT p) {
  ::SetCursorPos(p.x, p.y);
  INPUT in{};
  in.type = INPUT_MOUSE;
  in.mi.dwFlags = MOUSEEVENTF_MOVE;  // no distance: the move message at the new place
  ::SendInput(1, &in, sizeof in);
  PumpUntil([] { return false; }, 60);
}

inline void MouseButton(bool down) {
  INPUT in{};
  in.type = INPUT_MOUSE;
  in.mi.dwFlags = down ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_LEFTUP;
  ::SendInput(1, &in, sizeof in);
  PumpUntil([] { return false; }, 60);
}

inline void ClickAt(POINT p) {
  MouseTo(p);
  MouseButton(true);
  MouseButton(false);
}

// The first visible dialog (class "#32770") of this thread, or 0.
inline HWND FindVisibleDialog() {
  HWND found = nullptr;
  ::EnumThreadWindows(::GetCurrentThreadId(), [](HWND h, LPARAM out) {
    wchar_t cls[16] = {};
    ::GetClassNameW(h, cls, 16);
    if (std::wstring(cls) != L"#32770" || !::IsWindowVisible(h)) return TRUE;
    *reinterpret_cast<HWND*>(out) = h;
    return FALSE;
  }, reinterpret_cast<LPARAM>(&found));
  return found;
}

// While it lives, runs the action once, from a timer, on the next visible dialog of this
// thread: the way a test answers a modal dialog or box that the code under test opens.
// After about 60 s without one it gives up (a loaded machine can take many seconds).
class TDialogAnswer {
 public:
  explicit TDialogAnswer(std::function<void(HWND dialog)> action) {
    Pending() = std::move(action);
    Ticks() = 0;
    Timer = ::SetTimer(nullptr, 0, 100, Tick);
  }
  ~TDialogAnswer() {
    ::KillTimer(nullptr, Timer);
    Pending() = nullptr;
  }
  TDialogAnswer(const TDialogAnswer&) = delete;
  TDialogAnswer& operator=(const TDialogAnswer&) = delete;

 private:
  static std::function<void(HWND)>& Pending() {
    static std::function<void(HWND)> pending;
    return pending;
  }
  static int& Ticks() {
    static int ticks;
    return ticks;
  }
  static void CALLBACK Tick(HWND, UINT, UINT_PTR id, DWORD) {
    HWND found = FindVisibleDialog();
    if (!found && ++Ticks() < 600) return;
    ::KillTimer(nullptr, id);
    if (found && Pending()) Pending()(found);
    Pending() = nullptr;
  }
  UINT_PTR Timer;
};

// Clicks a button of a dialog the way the user would.
inline void ClickButton(HWND dialog, int id) {
  ::PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), LPARAM(::GetDlgItem(dialog, id)));
}
