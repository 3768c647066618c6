#pragma once
// Drives the next modal dialog (or other window that matches) of this thread from inside
// its own loop: a CBT hook sees the window created and puts a timer on it, whose ticks run
// the steps in turn. A window still open when the time is up is cancelled (boxes over it
// first), so a failing test ends instead of waiting.
#include <windows.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "wintext.h"

namespace dlgtest {

// A step answers true when done; false runs it again on the next tick.
using TStep = std::function<bool(HWND dialog)>;

class TDialogDriver {
 public:
  using TMatch = std::function<bool(HWND, const CREATESTRUCTW&)>;
  using TCancel = std::function<void(HWND)>;
  static bool IsDialog(HWND h, const CREATESTRUCTW&) { return IsDialogClass(h); }
  static void PostCancel(HWND h) { ::PostMessageW(h, WM_COMMAND, IDCANCEL, 0); }

  explicit TDialogDriver(std::vector<TStep> steps, DWORD limitMs = 8000, TMatch match = IsDialog,
                         TCancel cancel = PostCancel)
      : Steps(std::move(steps)), Limit(limitMs), Match(std::move(match)), Cancel(std::move(cancel)) {
    Current() = this;
    Hook = ::SetWindowsHookExW(WH_CBT, &CbtProc, nullptr, ::GetCurrentThreadId());
  }
  ~TDialogDriver() {
    if (Hook) ::UnhookWindowsHookEx(Hook);
    if (Dialog && ::IsWindow(Dialog)) ::KillTimer(Dialog, kTimer);
    Current() = nullptr;
  }
  TDialogDriver(const TDialogDriver&) = delete;
  TDialogDriver& operator=(const TDialogDriver&) = delete;

  bool AllStepsRan() const { return Next == Steps.size(); }
  bool TimedOut() const { return Expired; }

 private:
  static constexpr UINT_PTR kTimer = 0x4B44;

  static TDialogDriver*& Current() {
    static TDialogDriver* driver = nullptr;
    return driver;
  }
  static bool IsDialogClass(HWND h) {
    wchar_t cls[16] = {};
    ::GetClassNameW(h, cls, 16);
    return std::wstring(cls) == L"#32770";
  }
  static LRESULT CALLBACK CbtProc(int code, WPARAM w, LPARAM l) {
    TDialogDriver* d = Current();
    HWND h = reinterpret_cast<HWND>(w);
    if (d && code == HCBT_CREATEWND && !d->Dialog && d->Match(h, *reinterpret_cast<CBT_CREATEWNDW*>(l)->lpcs)) {
      d->Dialog = h;
      d->Start = ::GetTickCount();
      ::SetTimer(h, kTimer, 25, &TimerProc);
    }
    return ::CallNextHookEx(nullptr, code, w, l);
  }
  static void CALLBACK TimerProc(HWND h, UINT, UINT_PTR, DWORD) {
    TDialogDriver* d = Current();
    if (!d || h != d->Dialog) return;
    if (::GetTickCount() - d->Start > d->Limit) {
      d->Expired = true;
      ::KillTimer(h, kTimer);
      CloseBoxesOver(h);
      d->Cancel(h);
      return;
    }
    if (d->Next == d->Steps.size()) return;
    // Re-entered while a step's box runs its own loop: wait for that step.
    if (d->Busy) return;
    d->Busy = true;
    const bool done = d->Steps[d->Next](h);
    d->Busy = false;
    if (done) ++d->Next;
  }
  static void CloseBoxesOver(HWND dialog) {
    ::EnumThreadWindows(
        ::GetCurrentThreadId(),
        [](HWND h, LPARAM owner) -> BOOL {
          if (::GetWindow(h, GW_OWNER) == reinterpret_cast<HWND>(owner) && IsDialogClass(h))
            ::PostMessageW(h, WM_COMMAND, IDOK, 0);
          return TRUE;
        },
        reinterpret_cast<LPARAM>(dialog));
  }

  std::vector<TStep> Steps;
  size_t Next = 0;
  DWORD Limit;
  TMatch Match;
  TCancel Cancel;
  DWORD Start = 0;
  bool Busy = false;
  bool Expired = false;
  HWND Dialog = nullptr;
  HHOOK Hook = nullptr;
};

// A box (message box) of this thread owned by the dialog, or 0.
inline HWND BoxOver(HWND dialog) {
  std::pair<HWND, HWND> find{dialog, nullptr};
  ::EnumThreadWindows(
      ::GetCurrentThreadId(),
      [](HWND h, LPARAM p) -> BOOL {
        auto* f = reinterpret_cast<std::pair<HWND, HWND>*>(p);
        wchar_t cls[16] = {};
        ::GetClassNameW(h, cls, 16);
        if (::GetWindow(h, GW_OWNER) == f->first && std::wstring(cls) == L"#32770" && ::IsWindowVisible(h)) {
          f->second = h;
          return FALSE;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&find));
  return find.second;
}

// Types the text into an edit as keys, over what it held (the edit's filter sees each key).
inline void Type(HWND dialog, int id, const std::string& text) {
  HWND edit = ::GetDlgItem(dialog, id);
  ::SetFocus(edit);
  ::SendMessageW(edit, EM_SETSEL, 0, -1);
  ::SendMessageW(edit, WM_CHAR, VK_BACK, 0);
  for (wchar_t c : win::Wide(text)) ::SendMessageW(edit, WM_CHAR, c, 0);
}
inline void Click(HWND dialog, int id) { ::SendMessageW(::GetDlgItem(dialog, id), BM_CLICK, 0, 0); }
// Posted, so that the step returns before the dialog's OK runs (and its box, if any).
inline void PostClick(HWND dialog, int id) { ::PostMessageW(::GetDlgItem(dialog, id), BM_CLICK, 0, 0); }
inline std::string Text(HWND dialog, int id) { return win::GetText(::GetDlgItem(dialog, id)); }
inline bool Checked(HWND dialog, int id) { return ::IsDlgButtonChecked(dialog, id) == BST_CHECKED; }
inline bool Enabled(HWND dialog, int id) { return ::IsWindowEnabled(::GetDlgItem(dialog, id)) != FALSE; }

}  // namespace dlgtest
