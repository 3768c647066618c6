// The one splash window of the process. Its lines are static children on solid bands,
// so a changed text repaints itself at once; the running text is drawn by the window.
#include <string>

#include "splashkit.h"
#include "splashpicture.h"
#include "wintext.h"

namespace {

const wchar_t kClass[] = L"SplashkitWindow";
const UINT_PTR kTickTimer = 1;

// All state of the window, shared by the exported calls, the window procedure and the timer. A
// null Window means no splash is open, and Destroy returns the whole to these defaults.
struct Splash {
  HWND Window = nullptr;
  int16_t Mode = 0;
  HFONT TitleFont = nullptr, StatusFont = nullptr;
  HBRUSH TitleBrush = nullptr, StatusBrush = nullptr;
  std::wstring Running;  // the running text; empty while none runs
  int Offset = 0;        // its left edge, moving leftwards
  // Stays 0 while the text runs; SplashProc sets the reason, which ends the loop in ShowAboutText.
  int16_t Ended = 0;
};

Splash splash;

// Finds the module that holds this very function, which in a DLL is not the program's own. The
// reference count is left alone, so nothing has to be released.
HINSTANCE Module() {
  HMODULE module = nullptr;
  ::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(&Module), &module);
  return module;
}

RECT StatusBand() { return RECT{0, kSplashHeight - kSplashStatusHeight, kSplashWidth, kSplashHeight}; }

void DrawRunning(HDC dc) {
  // The band is filled first because the text is drawn transparently; otherwise the last position
  // would show through.
  RECT band = StatusBand();
  ::FillRect(dc, &band, splash.StatusBrush);
  HGDIOBJ old = ::SelectObject(dc, splash.StatusFont);
  ::SetBkMode(dc, TRANSPARENT);
  ::SetTextColor(dc, kSplashStatusText);
  ::ExtTextOutW(dc, splash.Offset, band.top + 6, ETO_CLIPPED, &band, splash.Running.c_str(),
                static_cast<UINT>(splash.Running.size()), nullptr);
  ::SelectObject(dc, old);
}

void Tick() {
  HDC dc = ::GetDC(splash.Window);
  SIZE extent{};
  // The font must be the one DrawRunning uses, or the measured width would not fit the text drawn.
  HGDIOBJ old = ::SelectObject(dc, splash.StatusFont);
  ::GetTextExtentPoint32W(dc, splash.Running.c_str(), static_cast<int>(splash.Running.size()), &extent);
  ::SelectObject(dc, old);
  ::ReleaseDC(splash.Window, dc);
  splash.Offset -= 3;
  // Starts again at the right edge once the text has wholly left: one 200 wide wraps when Offset
  // falls below -200.
  if (splash.Offset < -extent.cx) splash.Offset = kSplashWidth;
  RECT band = StatusBand();
  ::InvalidateRect(splash.Window, &band, FALSE);
}

LRESULT CALLBACK SplashProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = ::BeginPaint(window, &ps);
      DrawSplashPicture(dc, splash.Mode);
      if (!splash.Running.empty()) DrawRunning(dc);
      ::EndPaint(window, &ps);
      return 0;
    }
    case WM_CTLCOLORSTATIC: {
      // The static lines ask their parent for colours before painting. The brush answered here
      // stays owned by splash, so it must live as long as they do.
      bool title = ::GetDlgCtrlID(reinterpret_cast<HWND>(lParam)) == kSplashTitleId;
      HDC dc = reinterpret_cast<HDC>(wParam);
      ::SetTextColor(dc, title ? kSplashTitleText : kSplashStatusText);
      ::SetBkColor(dc, title ? kSplashTitleBand : kSplashStatusBand);
      return reinterpret_cast<LRESULT>(title ? splash.TitleBrush : splash.StatusBrush);
    }
    case WM_TIMER:
      if (wParam == kTickTimer) Tick();
      return 0;
    case WM_LBUTTONDOWN:
      // Clicks and keys count only while a text runs, so a start-up splash is not ended by them.
      if (!splash.Running.empty()) splash.Ended = kSplashEndedByClick;
      return 0;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      if (!splash.Running.empty()) splash.Ended = kSplashEndedByKey;
      return 0;
    case WM_MOUSEACTIVATE:
      return MA_ACTIVATE;
  }
  return ::DefWindowProcW(window, message, wParam, lParam);
}

bool RegisterOnce() {
  WNDCLASSW c = {};
  // The class outlives each window, so a later OpenSplash finds it registered and must not
  // register it again.
  if (::GetClassInfoW(Module(), kClass, &c)) return true;
  c.lpfnWndProc = SplashProc;
  c.hInstance = Module();
  c.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
  c.lpszClassName = kClass;
  return ::RegisterClassW(&c) != 0;
}

// Needs splash.Window as the parent and a font already made. SS_NOPREFIX shows an ampersand in the
// text as it is.
HWND Line(int id, int top, int height, HFONT font) {
  HWND line = win::MakeWindow(0, "STATIC", "", WS_CHILD | WS_VISIBLE | SS_CENTER | SS_CENTERIMAGE | SS_NOPREFIX,
                              0, top, kSplashWidth, height, splash.Window,
                              reinterpret_cast<HMENU>(INT_PTR(id)), Module(), nullptr);
  ::SendMessageW(line, WM_SETFONT, WPARAM(font), FALSE);
  return line;
}

void SetLine(int id, const char* text) {
  if (!splash.Window) return;
  HWND line = ::GetDlgItem(splash.Window, id);
  win::SetText(line, text ? text : "");
  ::UpdateWindow(line);
}

// The window goes first, since its lines still use the fonts and brushes deleted after it.
void Destroy() {
  if (!splash.Window) return;
  ::KillTimer(splash.Window, kTickTimer);
  ::DestroyWindow(splash.Window);
  for (HGDIOBJ o : {HGDIOBJ(splash.TitleFont), HGDIOBJ(splash.StatusFont), HGDIOBJ(splash.TitleBrush),
                    HGDIOBJ(splash.StatusBrush)})
    ::DeleteObject(o);
  splash = Splash();
}

}  // namespace

extern "C" HWND OpenSplash(int16_t mode) {
  Destroy();
  if (!RegisterOnce()) return nullptr;
  // These values remain in use if the work area cannot be read, so the centring still has a
  // rectangle.
  RECT work{0, 0, 800, 600};
  ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  int x = (work.left + work.right - kSplashWidth) / 2, y = (work.top + work.bottom - kSplashHeight) / 2;
  // Set before the window exists, because its painting reads the mode.
  splash.Mode = mode;
  splash.Window = ::CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, kClass, L"", WS_POPUP, x, y, kSplashWidth,
                                    kSplashHeight, nullptr, nullptr, Module(), nullptr);
  if (!splash.Window) return nullptr;
  // Fonts and brushes come before the lines and the first paint, which need them.
  splash.TitleFont = ::CreateFontW(-22, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, L"Arial");
  splash.StatusFont = ::CreateFontW(-14, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, L"Arial");
  splash.TitleBrush = ::CreateSolidBrush(kSplashTitleBand);
  splash.StatusBrush = ::CreateSolidBrush(kSplashStatusBand);
  Line(kSplashTitleId, kSplashPictureHeight, kSplashTitleHeight, splash.TitleFont);
  Line(kSplashStatusId, kSplashPictureHeight + kSplashTitleHeight, kSplashStatusHeight, splash.StatusFont);
  ::ShowWindow(splash.Window, SW_SHOWNOACTIVATE);
  ::UpdateWindow(splash.Window);
  return splash.Window;
}

extern "C" void SetSplashTitle(const char* text) { SetLine(kSplashTitleId, text); }

extern "C" void SetSplashStatus(const char* text) { SetLine(kSplashStatusId, text); }

extern "C" void CloseSplash(HWND window) {
  Destroy();
  // The window to activate may itself have been closed by now.
  if (window && ::IsWindow(window)) {
    ::SetForegroundWindow(window);
    ::SetActiveWindow(window);
  }
}

extern "C" int16_t ShowAboutText(const char* text) {
  if (!splash.Window) return 0;
  // Read before the splash takes the foreground, which would change the answer. The owner is
  // disabled to make the run modal; the splash itself must never be disabled.
  HWND owner = ::GetActiveWindow();
  if (owner == splash.Window) owner = nullptr;
  if (owner) ::EnableWindow(owner, FALSE);
  ::ShowWindow(::GetDlgItem(splash.Window, kSplashStatusId), SW_HIDE);
  // An empty text becomes a blank, because a non-empty Running is what lets clicks and keys end
  // the loop.
  splash.Running = win::Wide(text && *text ? text : " ");
  splash.Offset = kSplashWidth;
  splash.Ended = 0;
  ::SetTimer(splash.Window, kTickTimer, 30, nullptr);
  ::SetForegroundWindow(splash.Window);
  ::SetFocus(splash.Window);
  MSG msg;
  while (!splash.Ended) {
    // WM_QUIT is posted again so that the caller's message loop sees it too; the answer is then 0.
    if (::GetMessageW(&msg, nullptr, 0, 0) <= 0) {
      ::PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    ::TranslateMessage(&msg);
    ::DispatchMessageW(&msg);
  }
  // Saved first, since Destroy clears it.
  int16_t ended = splash.Ended;
  Destroy();
  if (owner) {
    ::EnableWindow(owner, TRUE);
    ::SetActiveWindow(owner);
  }
  return ended;
}
