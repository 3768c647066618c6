#pragma once
// Helpers of the library's GUI tests: running the message queue until a condition holds.
#include <windows.h>

#include <functional>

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
