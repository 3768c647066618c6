// Unloading the library with a timer registered: its Windows timer must go with
// it, or the next tick calls into code that is no longer mapped.
#include <windows.h>

#include <gtest/gtest.h>

namespace {

int timerMessages = 0;

LRESULT CALLBACK CountingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_TIMER) {
    ++timerMessages;
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

// Pumps for `ms`; gives the number of ticks of window-less (callback) timers seen.
// Once the library is gone they are counted, never dispatched.
int PumpFor(DWORD ms, bool dispatchTicks) {
  int ticks = 0;
  const DWORD start = GetTickCount();
  while (GetTickCount() - start < ms) {
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_TIMER && !msg.hwnd) {
        ++ticks;
        if (!dispatchTicks) continue;
      }
      DispatchMessageW(&msg);
    }
  }
  return ticks;
}

TEST(ClockkitUnload, FreeLibraryStopsTheWindowsTimer) {
  WNDCLASSW wc = {};
  wc.lpfnWndProc = CountingProc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = L"ClockkitUnloadWindow";
  ASSERT_NE(RegisterClassW(&wc), 0);
  HWND window = CreateWindowExW(0, wc.lpszClassName, L"", WS_OVERLAPPED, 0, 0, 10, 10, nullptr,
                                nullptr, wc.hInstance, nullptr);
  ASSERT_NE(window, nullptr);

  HMODULE library = LoadLibraryW(L"clockkit.dll");
  ASSERT_NE(library, nullptr);
  // Reached by name, so that nothing else holds the library loaded; the member
  // function takes its object as the first argument.
  using Get = void* (*)();
  using SetTimerTo = void (*)(void* self, HWND, unsigned long, unsigned);
  auto get = reinterpret_cast<Get>(
      reinterpret_cast<void*>(GetProcAddress(library, "GETCLOCKKIT")));
  auto setTimerTo = reinterpret_cast<SetTimerTo>(
      reinterpret_cast<void*>(GetProcAddress(library, "_ZN9CClockkit10SetTimerToEP6HWND__mj")));
  ASSERT_NE(get, nullptr);
  ASSERT_NE(setTimerTo, nullptr);
  void* manager = get();
  ASSERT_NE(manager, nullptr);
  setTimerTo(manager, window, 100, 1);
  EXPECT_GT(PumpFor(500, true), 0);
  EXPECT_GT(timerMessages, 0);

  ASSERT_TRUE(FreeLibrary(library));
  ASSERT_EQ(GetModuleHandleW(L"clockkit.dll"), nullptr);
  timerMessages = 0;
  EXPECT_EQ(PumpFor(500, false), 0);
  EXPECT_EQ(timerMessages, 0);
  DestroyWindow(window);
}

}  // namespace
