/*
 * Runs nested message loops that keep other windows disabled until they end. BeginModal pushes a
 * level on the ModalLevels stack and pumps messages until EndModal, called by something the loop
 * runs, marks the innermost level. Both must run on the same thread: the stack has no lock, and
 * EndModal wakes the loop through its own thread's queue.
 */
#include "owlapp.h"
#include "owlframe.h"

#include <vector>

namespace {

struct TModalLevel {
  bool Ended = false;
  int Result = 0;
};

// The running modal loops, innermost last.
std::vector<TModalLevel*> ModalLevels;

// Disables windows for the loop's time and enables them again, whatever ends it.
class TDisabledWindows {
 public:
  void Disable(HWND h) {
    // A window that is already disabled is not recorded, so the end of an inner loop leaves alone
    // what an outer one disabled.
    if (h && ::IsWindowEnabled(h)) {
      ::EnableWindow(h, false);
      Windows.push_back(h);
    }
  }
  ~TDisabledWindows() {
    for (auto it = Windows.rbegin(); it != Windows.rend(); ++it)
      if (::IsWindow(*it)) ::EnableWindow(*it, true);
  }
  std::vector<HWND> Windows;
};

struct TLevelScope {
  TModalLevel Level;
  TLevelScope() { ModalLevels.push_back(&Level); }
  ~TLevelScope() { ModalLevels.pop_back(); }
};

}  // namespace

int TApplication::BeginModal(TWindow* window, int flags) {
  TDisabledWindows disabled;
  HWND modalTo = window ? window->HWindow : MainWindowBase ? MainWindowBase->HWindow : nullptr;
  disabled.Disable(modalTo);
  if (flags & MB_TASKMODAL) {
    struct TArgs {
      TDisabledWindows* Disabled;
      HWND Active;
    } args{&disabled, ::GetActiveWindow()};
    ::EnumThreadWindows(::GetCurrentThreadId(), [](HWND h, LPARAM l) -> BOOL {
      auto* a = reinterpret_cast<TArgs*>(l);
      if (h != a->Active && ::IsWindowVisible(h)) a->Disabled->Disable(h);
      return TRUE;
    }, LPARAM(&args));
  }
  // Declared after disabled, so on return or exception the level is popped before the windows are
  // enabled.
  TLevelScope scope;
  long idleCount = 0;
  while (!scope.Level.Ended) {
    MSG msg;
    if (!::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      // WaitMessage sleeps until something new arrives; if IdleAction itself called EndModal, the
      // posted WM_NULL brings the loop back to test Ended.
      if (!IdleAction(idleCount++)) ::WaitMessage();
      continue;
    }
    idleCount = 0;
    if (msg.message == WM_QUIT) {  // the outer loop must see it too
      ::PostQuitMessage(int(msg.wParam));
      return -1;
    }
    if (!ProcessAppMsg(msg)) {
      ::TranslateMessage(&msg);
      ::DispatchMessageW(&msg);
    }
    OwlRethrowPending();
  }
  return scope.Level.Result;
}

void TApplication::EndModal(int result) {
  if (ModalLevels.empty()) return;
  ModalLevels.back()->Ended = true;
  ModalLevels.back()->Result = result;
  ::PostThreadMessageW(::GetCurrentThreadId(), WM_NULL, 0, 0);  // wakes a waiting loop
}
