// Registered applications and the threads that subclass automatically: a CBT hook per
// thread sees every dialog being made and subclasses it; at WM_INITDIALOG, once its
// controls exist, they get their edges.
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <map>
#include <vector>

#include "ctl3d.h"

namespace {

// Windows tells subclasses apart by procedure and id together. With one fixed id, subclassing a
// dialog twice only updates its stored flags and does not stack a second copy.
const UINT_PTR kSubclassId = 0x3D3D;

struct State {
  std::vector<HINSTANCE> registered;
  // Keyed by thread because a hook serves one thread; the application is kept so that
  // unregistering it can find its hooks.
  std::map<DWORD, std::pair<HHOOK, HINSTANCE>> hooks;  // thread -> hook, its application
};

State& S() {
  static State state;
  return state;
}

bool Registered(HINSTANCE application) {
  const auto& r = S().registered;
  return std::find(r.begin(), r.end(), application) != r.end();
}

bool IsClass(HWND window, const wchar_t* name) {
  wchar_t cls[32] = {};
  ::GetClassNameW(window, cls, 32);
  return ::lstrcmpiW(cls, name) == 0;
}

// A sunken edge in place of a flat line.
void Sink(HWND control) {
  // Both styles are changed first and SWP_FRAMECHANGED follows, since Windows does not recompute
  // the frame from new style bits until told to.
  LONG_PTR style = ::GetWindowLongPtrW(control, GWL_STYLE);
  LONG_PTR ex = ::GetWindowLongPtrW(control, GWL_EXSTYLE);
  ::SetWindowLongPtrW(control, GWL_STYLE, style & ~WS_BORDER);
  ::SetWindowLongPtrW(control, GWL_EXSTYLE, ex | WS_EX_CLIENTEDGE);
  ::SetWindowPos(control, nullptr, 0, 0, 0, 0,
                 SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void SinkControls(HWND dialog, WORD which) {
  // Walks direct children only; windows nested inside a control are not visited.
  for (HWND c = ::GetWindow(dialog, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT)) {
    if (((which & CTL3D_EDITS) && IsClass(c, L"Edit")) || ((which & CTL3D_LISTBOXES) && IsClass(c, L"ListBox")) ||
        ((which & CTL3D_COMBOS) && IsClass(c, L"ComboBox")))
      Sink(c);
  }
}

LRESULT CALLBACK DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR which) {
  switch (message) {
    case WM_INITDIALOG: {
      // The dialog's own handling goes first, so controls it creates there get edges too. Its
      // result is passed on because it decides whether Windows sets the default focus.
      LRESULT r = ::DefSubclassProc(dialog, message, wParam, lParam);
      SinkControls(dialog, static_cast<WORD>(which));
      return r;
    }
    case WM_ERASEBKGND: {
      RECT r;
      ::GetClientRect(dialog, &r);
      ::FillRect(reinterpret_cast<HDC>(wParam), &r, ::GetSysColorBrush(COLOR_BTNFACE));
      // Nonzero tells Windows that the background is done, so it is not erased again.
      return 1;
    }
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN: {
      // A brush of the dialog's own wins; the system's defaults are replaced.
      LRESULT own = ::DefSubclassProc(dialog, message, wParam, lParam);
      HBRUSH brush = reinterpret_cast<HBRUSH>(own);
      if (brush && brush != ::GetSysColorBrush(COLOR_BTNFACE) && brush != ::GetSysColorBrush(COLOR_WINDOW) &&
          brush != ::GetStockObject(WHITE_BRUSH))
        return own;
      HDC dc = reinterpret_cast<HDC>(wParam);
      ::SetBkColor(dc, ::GetSysColor(COLOR_BTNFACE));
      ::SetTextColor(dc, ::GetSysColor(COLOR_BTNTEXT));
      return reinterpret_cast<LRESULT>(::GetSysColorBrush(COLOR_BTNFACE));
    }
    // The subclass has to be removed before the window is gone; the message still goes on down the
    // chain below.
    case WM_NCDESTROY:
      ::RemoveWindowSubclass(dialog, DialogProc, kSubclassId);
      break;
  }
  return ::DefSubclassProc(dialog, message, wParam, lParam);
}

LRESULT CALLBACK CreationHook(int code, WPARAM wParam, LPARAM lParam) {
  auto it = S().hooks.find(::GetCurrentThreadId());
  if (it == S().hooks.end()) return 0;
  HWND window = reinterpret_cast<HWND>(wParam);
  // The dialog has no controls yet at this point, so only the subclass is set here and the edges
  // wait for WM_INITDIALOG. Class #32770 is the system's dialog class.
  if (code == HCBT_CREATEWND && Registered(it->second.second) && IsClass(window, L"#32770"))
    ::SetWindowSubclass(window, DialogProc, kSubclassId, CTL3D_ALL);
  // The next hook's answer is returned as it is, because a nonzero value would stop the window
  // from being created.
  return ::CallNextHookEx(it->second.first, code, wParam, lParam);
}

void Unhook(DWORD thread) {
  auto it = S().hooks.find(thread);
  if (it == S().hooks.end()) return;
  ::UnhookWindowsHookEx(it->second.first);
  S().hooks.erase(it);
}

}  // namespace

extern "C" BOOL WINAPI Ctl3dRegister(HINSTANCE application) {
  // A repeated registration adds nothing, so a single Ctl3dUnregister is enough to end it.
  if (!Registered(application)) S().registered.push_back(application);
  return TRUE;
}

extern "C" BOOL WINAPI Ctl3dUnregister(HINSTANCE application) {
  auto& r = S().registered;
  auto it = std::find(r.begin(), r.end(), application);
  if (it == r.end()) return FALSE;
  r.erase(it);
  // The threads are gathered first because Unhook erases from the map, which would invalidate the
  // iterator of a loop walking it.
  std::vector<DWORD> threads;
  for (const auto& [thread, hook] : S().hooks)
    if (hook.second == application) threads.push_back(thread);
  for (DWORD thread : threads) Unhook(thread);
  return TRUE;
}

extern "C" BOOL WINAPI Ctl3dAutoSubclass(HINSTANCE application) {
  if (!Registered(application)) return FALSE;
  DWORD thread = ::GetCurrentThreadId();
  // One hook per thread is enough. It stays tied to the application that set it, even when another
  // registered one asks later.
  if (S().hooks.count(thread)) return TRUE;
  // No module handle is needed for a hook on a thread of the same process whose procedure lies in
  // that process.
  HHOOK hook = ::SetWindowsHookExW(WH_CBT, CreationHook, nullptr, thread);
  if (!hook) return FALSE;
  S().hooks[thread] = {hook, application};
  return TRUE;
}

extern "C" BOOL WINAPI Ctl3dUnAutoSubclass() {
  Unhook(::GetCurrentThreadId());
  // TRUE also when the thread had no hook.
  return TRUE;
}

extern "C" BOOL WINAPI Ctl3dSubclassDlg(HWND dialog, WORD which) {
  if (!::IsWindow(dialog) || !::SetWindowSubclass(dialog, DialogProc, kSubclassId, which)) return FALSE;
  // The controls may exist already, with WM_INITDIALOG past, so they get their edges directly; the
  // redraw then shows the new frames and background.
  SinkControls(dialog, which);
  ::RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_FRAME);
  return TRUE;
}
