/*
 * Shows a modeless progress window and keeps it alive while its caller works without a message
 * loop. OpenProgressWindow builds the window and hangs a Gauge record on its user data; the later
 * calls find the record there after checking the handle. Each move pumps the waiting messages
 * before it touches the gauge, so code of the program can run inside these calls. Destroying the
 * window frees the record, and CDialogProgress ties a window to the life of an object.
 */
#include <windows.h>
#include <commctrl.h>

#include <algorithm>

#include "gaugekit.h"
#include "owl.h"
#include "wintext.h"

namespace {

enum { IdText = 100, IdGauge = 101, IdLine = 102 };
const int kMargin = 12, kGap = 8, kGaugeHeight = 18;
const wchar_t kClass[] = L"GaugekitProgress";

// Belongs to the window: made when it opens and deleted at WM_NCDESTROY. The font is shared by the
// child controls, which are already gone by then.
struct Gauge {
  HWND Owner;
  long Total;
  long Pos = 0;
  HFONT Font;
};

// The module that holds this code, found from the address of this function, so that the window
// class is registered for the library rather than the program. The reference count is left
// unchanged, so nothing has to be released.
HINSTANCE Module() {
  static HINSTANCE module = [] {
    HMODULE h = nullptr;
    ::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                         reinterpret_cast<LPCWSTR>(&Module), &h);
    return h;
  }();
  return module;
}

Gauge* GaugeOf(HWND h) {
  return reinterpret_cast<Gauge*>(::GetWindowLongPtrW(h, GWLP_USERDATA));
}

LRESULT CALLBACK ProgressProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_CLOSE:
      return 0;  // only its caller closes it
    // The last message a window gets. Messages during creation find no record yet, hence the test
    // for null.
    case WM_NCDESTROY:
      if (Gauge* g = GaugeOf(hwnd)) {
        ::DeleteObject(g->Font);
        delete g;
        ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
      }
      break;
  }
  return ::DefWindowProcW(hwnd, msg, wParam, lParam);
}

// Registers the class on the first call and keeps the answer; a failure is kept too, and then no
// progress window opens.
ATOM ClassAtom() {
  static ATOM atom = [] {
    INITCOMMONCONTROLSEX icc{sizeof icc, ICC_PROGRESS_CLASS};
    ::InitCommonControlsEx(&icc);
    WNDCLASSW wc{};
    wc.lpfnWndProc = ProgressProc;
    wc.hInstance = Module();
    wc.hCursor = ::LoadCursorW(nullptr, MAKEINTRESOURCEW(32514) /* IDC_APPSTARTING */);
    wc.hbrBackground = HBRUSH(COLOR_3DFACE + 1);
    wc.lpszClassName = kClass;
    return ::RegisterClassW(&wc);
  }();
  return atom;
}

// The class is compared before the user data is read, because a window of another class may keep
// something else there.
bool IsProgress(HWND h) {
  return h && ::IsWindow(h) && ClassAtom() &&
         ATOM(::GetClassLongPtrW(h, GCW_ATOM)) == ClassAtom() && GaugeOf(h);
}

// Lets the waiting messages through; a quit request stays in the queue for the caller's loop.
void PumpWaiting() {
  if (TApplication* app = GetApplicationObject()) {
    app->PumpWaitingMessages();
    return;
  }
  MSG m;
  while (::PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
    // Peeking has removed the quit request, so it is posted again with its code. The loop must
    // stop here, or it would fetch the same request without end.
    if (m.message == WM_QUIT) {
      ::PostQuitMessage(int(m.wParam));
      return;
    }
    ::TranslateMessage(&m);
    ::DispatchMessageW(&m);
  }
}

// The size is a placeholder that LayOut replaces; for a child window the menu argument carries its
// id.
HWND MakeChild(HWND parent, const char* cls, const char* text, DWORD style, int id, HFONT font) {
  HWND h = win::MakeWindow(0, cls, text, WS_CHILD | WS_VISIBLE | style, 0, 0, 10, 10, parent,
                           reinterpret_cast<HMENU>(INT_PTR(id)), Module(), nullptr);
  if (h) ::SendMessageW(h, WM_SETFONT, WPARAM(font), FALSE);
  return h;
}

void LayOut(HWND hwnd, Gauge& g, const char* text) {
  HMONITOR monitor = ::MonitorFromWindow(g.Owner ? g.Owner : hwnd, MONITOR_DEFAULTTOPRIMARY);
  MONITORINFO mi{};
  mi.cbSize = sizeof mi;
  ::GetMonitorInfoW(monitor, &mi);
  const RECT& wa = mi.rcWork;
  // Text wraps within two thirds of the work area: 1920 pixels give 1280, less the margins 1256.
  int maxW = (wa.right - wa.left) * 2 / 3;

  HDC dc = ::GetDC(nullptr);
  HGDIOBJ old = ::SelectObject(dc, g.Font);
  std::wstring w = win::Wide(text ? text : "");
  RECT tr{0, 0, maxW - 2 * kMargin, 0};
  ::DrawTextW(dc, w.c_str(), int(w.size()), &tr, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
  TEXTMETRICW tm{};
  ::GetTextMetricsW(dc, &tm);
  ::SelectObject(dc, old);
  ::ReleaseDC(nullptr, dc);

  // A text 200 wide gives 224 and is raised to 340. The upper bound is never below 340, since
  // clamp needs its limits in order even on a narrow screen.
  int clientW = std::clamp(int(tr.right) + 2 * kMargin, 340, std::max(maxW, 340));
  int innerW = clientW - 2 * kMargin;
  // An empty text still takes the height of one line.
  int textH = std::max(int(tr.bottom), int(tm.tmHeight));
  int lineH = tm.tmHeight + 2;
  // With a font and text 16 high the gauge starts at 12 + 16 + 8 = 36, the step line at 62, and
  // the client area ends at 92.
  int y = kMargin;
  ::MoveWindow(::GetDlgItem(hwnd, IdText), kMargin, y, innerW, textH, FALSE);
  y += textH + kGap;
  ::MoveWindow(::GetDlgItem(hwnd, IdGauge), kMargin, y, innerW, kGaugeHeight, FALSE);
  y += kGaugeHeight + kGap;
  ::MoveWindow(::GetDlgItem(hwnd, IdLine), kMargin, y, innerW, lineH, FALSE);
  y += lineH + kMargin;

  RECT r{0, 0, clientW, y};
  ::AdjustWindowRectEx(&r, DWORD(::GetWindowLongPtrW(hwnd, GWL_STYLE)), FALSE,
                       DWORD(::GetWindowLongPtrW(hwnd, GWL_EXSTYLE)));
  int width = r.right - r.left, height = r.bottom - r.top;
  RECT over = wa;
  if (g.Owner) ::GetWindowRect(g.Owner, &over);
  int x = (over.left + over.right - width) / 2, top = (over.top + over.bottom - height) / 2;
  // The left and top edges are applied last, so a window larger than the work area keeps its
  // caption in view.
  x = std::max(int(wa.left), std::min(x, int(wa.right) - width));
  top = std::max(int(wa.top), std::min(top, int(wa.bottom) - height));
  ::SetWindowPos(hwnd, nullptr, x, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace

extern "C" HWND OpenProgressWindow(HWND parent, long total, const char* text) {
  if (!ClassAtom()) return nullptr;
  // An owner has to be a top-level window, so a child control is replaced by its root. With no
  // active window either, the progress window has no owner and an empty caption.
  HWND owner = parent && ::IsWindow(parent) ? ::GetAncestor(parent, GA_ROOT) : ::GetActiveWindow();
  std::string caption = owner ? win::GetText(owner) : std::string();
  HWND hwnd = ::CreateWindowExW(WS_EX_DLGMODALFRAME, kClass, win::Wide(caption).c_str(),
                                WS_POPUP | WS_CAPTION | WS_CLIPCHILDREN, 0, 0, 100, 100, owner, nullptr,
                                Module(), nullptr);
  if (!hwnd) return nullptr;
  NONCLIENTMETRICSW ncm{};
  ncm.cbSize = sizeof ncm;
  HFONT font = ::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof ncm, &ncm, 0)
                   ? ::CreateFontIndirectW(&ncm.lfMessageFont)
                   : nullptr;
  // Falls back to a copy of the stock font, because the window deletes its font at the end.
  if (!font) {
    LOGFONTW lf{};
    ::GetObjectW(::GetStockObject(DEFAULT_GUI_FONT), sizeof lf, &lf);
    font = ::CreateFontIndirectW(&lf);
  }
  auto* g = new Gauge{owner, std::max(total, 0L), 0, font};
  ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(g));
  MakeChild(hwnd, "STATIC", text ? text : "", SS_LEFT | SS_NOPREFIX, IdText, font);
  HWND bar = MakeChild(hwnd, "msctls_progress32", "", 0, IdGauge, font);
  MakeChild(hwnd, "STATIC", "", SS_LEFTNOWORDWRAP | SS_NOPREFIX | SS_ENDELLIPSIS, IdLine, font);
  ::SendMessageW(bar, PBM_SETRANGE32, 0, std::max(g->Total, 1L));
  ::SendMessageW(bar, PBM_SETPOS, 0, 0);
  LayOut(hwnd, *g, text);
  ::ShowWindow(hwnd, SW_SHOW);
  ::UpdateWindow(hwnd);
  PumpWaiting();
  return hwnd;
}

extern "C" int SetProgressWindowPos(HWND window, long position, const char* text, long total) {
  if (!IsProgress(window)) return 0;
  PumpWaiting();
  if (!IsProgress(window)) return 0;  // closed by what the messages did
  // Read only after the pump, since a handler may have closed the window and freed its record.
  Gauge* g = GaugeOf(window);
  HWND bar = ::GetDlgItem(window, IdGauge);
  // A new total takes effect before the position is clamped: moving to 40 with a total of 50 gives
  // 40 even if the old total was 21.
  if (total >= 0) {
    g->Total = total;
    ::SendMessageW(bar, PBM_SETRANGE32, 0, std::max(total, 1L));
  }
  g->Pos = std::clamp(position, 0L, g->Total);
  ::SendMessageW(bar, PBM_SETPOS, WPARAM(g->Pos), 0);
  if (text) win::SetItemText(window, IdLine, text);
  ::UpdateWindow(window);
  return 1;
}

extern "C" void CloseProgressWindow(HWND window) {
  if (!IsProgress(window)) return;
  // Read before DestroyWindow, which frees the record.
  HWND owner = GaugeOf(window)->Owner;
  // Activation is passed on only if this window holds it, so closing does not pull the user away
  // from another window.
  if (::GetActiveWindow() == window && owner && ::IsWindow(owner)) ::SetActiveWindow(owner);
  ::DestroyWindow(window);
}

CDialogProgress::CDialogProgress(TWindow* parent, const char* title, long range)
    : Window(OpenProgressWindow(parent ? parent->HWindow : nullptr, range, title)) {}

CDialogProgress::~CDialogProgress() { CloseProgressWindow(Window); }

// Pos counts on without a limit while the gauge is clamped: a fourth step over a range of 3 makes
// Pos 4 and leaves the bar at 3.
void CDialogProgress::Step(const char* text) {
  ++Pos;
  SetProgressWindowPos(Window, Pos, text, -1);
}

void CDialogProgress::SetPos(long position) {
  Pos = position;
  SetProgressWindowPos(Window, position, nullptr, -1);
}
