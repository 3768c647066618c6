#pragma once
// Drives the modal dialogs and boxes that the code under test opens: each step runs, from a
// timer, on the innermost enabled dialog of the thread that no earlier step is still busy
// with, so a step may open a nested box that the next step answers.
#include <windows.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "wintext.h"

class TModalSteps {
 public:
  using Step = std::function<void(HWND dialog)>;
  explicit TModalSteps(std::vector<Step> steps) {
    State().steps.assign(steps.begin(), steps.end());
    State().ticks = 0;
    Timer = ::SetTimer(nullptr, 0, 60, Tick);
  }
  ~TModalSteps() {
    ::KillTimer(nullptr, Timer);
    State().steps.clear();
  }
  TModalSteps(const TModalSteps&) = delete;
  TModalSteps& operator=(const TModalSteps&) = delete;
  size_t Left() const { return State().steps.size(); }

  static std::string Caption(HWND window) {
    wchar_t text[256] = {};
    ::GetWindowTextW(window, text, 256);
    return win::Narrow(text);
  }

 private:
  struct TState {
    std::deque<Step> steps;
    std::vector<HWND> busy;
    int ticks = 0;
  };
  static TState& State() {
    static TState state;
    return state;
  }
  static HWND Innermost() {
    HWND found = nullptr;
    ::EnumThreadWindows(::GetCurrentThreadId(), [](HWND h, LPARAM out) {
      wchar_t cls[16] = {};
      ::GetClassNameW(h, cls, 16);
      if (std::wstring(cls) != L"#32770" || !::IsWindowVisible(h) || !::IsWindowEnabled(h)) return TRUE;
      *reinterpret_cast<HWND*>(out) = h;
      return FALSE;
    }, reinterpret_cast<LPARAM>(&found));
    return found;
  }
  static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
    TState& s = State();
    if (s.steps.empty()) return;
    HWND dialog = Innermost();
    if (!dialog || std::find(s.busy.begin(), s.busy.end(), dialog) != s.busy.end()) {
      if (++s.ticks > 200 && dialog) ::EndDialog(dialog, IDCANCEL);  // give up, do not hang
      return;
    }
    s.ticks = 0;
    Step step = s.steps.front();
    s.steps.pop_front();
    s.busy.push_back(dialog);
    step(dialog);
    s.busy.erase(std::find(s.busy.begin(), s.busy.end(), dialog));
  }
  UINT_PTR Timer;
};

// Presses a button of a box or dialog as a click would.
inline void Press(HWND dialog, int id) {
  ::PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), LPARAM(::GetDlgItem(dialog, id)));
}
