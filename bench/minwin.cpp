// The minimal Win32 program of the start-up benchmark: one window of class
// "KDMinimalWindow" painted in one colour; it ends when the window is closed.
#include <windows.h>

namespace {

constexpr COLORREF kColour = RGB(0x20, 0x60, 0xA0);

// Closing the window runs through two steps: DefWindowProcW answers WM_CLOSE by destroying the
// window, and the WM_DESTROY that follows posts the WM_QUIT that ends the loop in WinMain.
LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT paint;
      // BeginPaint also validates the update region; without it Windows would go on sending
      // WM_PAINT.
      HDC dc = ::BeginPaint(window, &paint);
      // Made and deleted within one paint, so repeated paints do not pile up GDI brushes.
      HBRUSH brush = ::CreateSolidBrush(kColour);
      ::FillRect(dc, &paint.rcPaint, brush);
      ::DeleteObject(brush);
      ::EndPaint(window, &paint);
      return 0;
    }
    case WM_DESTROY:
      ::PostQuitMessage(0);
      return 0;
    default:
      return ::DefWindowProcW(window, message, wParam, lParam);
  }
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int show) {
  WNDCLASSW type{};
  type.lpfnWndProc = Proc;
  type.hInstance = instance;
  type.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
  type.lpszClassName = L"KDMinimalWindow";
  if (!::RegisterClassW(&type)) return 1;
  HWND window = ::CreateWindowW(L"KDMinimalWindow", L"Minimal", WS_OVERLAPPEDWINDOW, 0, 0, 640, 480,
                                nullptr, nullptr, instance, nullptr);
  if (!window) return 1;
  ::ShowWindow(window, show);
  ::UpdateWindow(window);
  MSG message;
  // GetMessageW gives 0 for WM_QUIT and -1 for an error; the test > 0 stops at both.
  while (::GetMessageW(&message, nullptr, 0, 0) > 0) {
    ::TranslateMessage(&message);
    ::DispatchMessageW(&message);
  }
  return 0;
}
