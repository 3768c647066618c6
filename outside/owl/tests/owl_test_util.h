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
