/*
 * Drives shown windows with system-wide mouse and key input and reads the outcome back from
 * pixels, dialogs and list boxes. The mouse helpers turn client coordinates into screen ones, send
 * the input, then let Settle give the window's thread time to take it, so the target must be
 * uncovered. The fixture makes a frame and view for a test and removes them afterwards. WithHelper
 * runs a script on a second thread while the test thread is busy, for instance inside a modal
 * dialog.
 */
#include "lp_test_window.h"


DEFINE_RESPONSE_TABLE1(TRecordingFrame, TFrameWindow)
  EV_MESSAGE(UWM_OPENDOCUMENT, Open),
  EV_MESSAGE(UWM_VIEWSORTED, Sorted),
END_RESPONSE_TABLE;

std::vector<uint32_t> TTestView::Render(int& width, int& height) {
  const TRect client = GetClientRect();
  width = client.Width();
  height = client.Height();
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  // A negative height makes the bitmap top-down, so pixel (x, y) is at y * width + x.
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP dib = ::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HDC mem = ::CreateCompatibleDC(nullptr);
  HGDIOBJ old = ::SelectObject(mem, dib);
  {
    TDC dc(mem);
    TRect all = client;
    Paint(dc, true, all);
  }
  ::GdiFlush();
  const auto* p = static_cast<const uint32_t*>(bits);
  // Copied while the bitmap exists, because its bits go with DeleteObject, and after the flush, so
  // that queued drawing has arrived.
  std::vector<uint32_t> pixels(p, p + width * height);
  // The top byte of a 32-bit pixel carries no colour here; clearing it lets pixels be compared as
  // plain numbers.
  for (auto& v : pixels) v &= 0xFFFFFF;
  ::SelectObject(mem, old);
  ::DeleteDC(mem);
  ::DeleteObject(dib);
  return pixels;
}

namespace {

struct Found {
  std::wstring caption;
  HWND window;
};

// Returning FALSE ends the enumeration at the first visible match. The fetch limit of 127 includes
// the terminator, so a caption longer than 126 characters is not found.
BOOL CALLBACK FindInThread(HWND window, LPARAM data) {
  auto* found = reinterpret_cast<Found*>(data);
  wchar_t text[128] = {};
  ::GetWindowTextW(window, text, 127);
  if (::IsWindowVisible(window) && std::wstring(text) == found->caption) {
    found->window = window;
    return FALSE;
  }
  return TRUE;
}

void SendMouse(DWORD flags) {
  INPUT in{};
  in.type = INPUT_MOUSE;
  in.mi.dwFlags = flags;
  ::SendInput(1, &in, sizeof in);
}

void MoveToScreen(POINT p) {
  const int sw = ::GetSystemMetrics(SM_CXSCREEN), sh = ::GetSystemMetrics(SM_CYSCREEN);
  INPUT in{};
  in.type = INPUT_MOUSE;
  // Absolute input spans 65536 steps per axis, and rounding up keeps the pixel. At width 1920, x =
  // 100 gives 3414, which maps back to 100; rounded down, 3413 would land on 99.
  in.mi.dx = static_cast<LONG>((p.x * 65536LL + sw - 1) / sw);
  in.mi.dy = static_cast<LONG>((p.y * 65536LL + sh - 1) / sh);
  in.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
  ::SendInput(1, &in, sizeof in);
  ::Sleep(20);
}

// Lets the window's thread take the input when the caller is that thread.
void Settle(HWND window) {
  if (::GetWindowThreadProcessId(window, nullptr) == ::GetCurrentThreadId())
    PumpFor(40);
  else
    ::Sleep(60);
}

}  // namespace

HWND FindDialog(const char* caption) {
  const std::u16string wide = cp::Utf16From1251(caption);
  Found found{std::wstring(wide.begin(), wide.end()), nullptr};
  ::EnumWindows(FindInThread, reinterpret_cast<LPARAM>(&found));
  return found.window;
}

// Sleeps without pumping messages, so it suits a helper thread; on the window's own thread a
// condition that needs a message would time out. The condition is tested before the clock, and the
// unsigned difference survives a wrap of the tick count.
bool WaitFor(const std::function<bool()>& done, DWORD timeoutMs) {
  const DWORD start = ::GetTickCount();
  while (!done()) {
    if (::GetTickCount() - start > timeoutMs) return false;
    ::Sleep(15);
  }
  return true;
}

void MouseMove(HWND window, int x, int y) {
  POINT p{x, y};
  ::ClientToScreen(window, &p);
  MoveToScreen(p);
  Settle(window);
}

void MouseClick(HWND window, int x, int y, bool right) {
  MouseMove(window, x, y);
  SendMouse(right ? MOUSEEVENTF_RIGHTDOWN : MOUSEEVENTF_LEFTDOWN);
  SendMouse(right ? MOUSEEVENTF_RIGHTUP : MOUSEEVENTF_LEFTUP);
  Settle(window);
}

void MouseDoubleClick(HWND window, int x, int y, bool ctrl) {
  MouseMove(window, x, y);
  if (ctrl) {
    // Control is given time to register before the clicks, and is let go only after they have
    // settled.
    SendKey(VK_CONTROL, false);
    Settle(window);
  }
  // No pause between the clicks, so both fall within the double-click time.
  for (int i = 0; i < 2; ++i) {
    SendMouse(MOUSEEVENTF_LEFTDOWN);
    SendMouse(MOUSEEVENTF_LEFTUP);
  }
  Settle(window);
  Settle(window);
  if (ctrl) {
    SendKey(VK_CONTROL, true);
    Settle(window);
  }
}

void ClickControl(HWND dialog, int id) {
  HWND control = ::GetDlgItem(dialog, id);
  RECT r{};
  ::GetClientRect(control, &r);
  // A client rectangle starts at 0, 0, so halving right and bottom gives the centre: 80 by 24
  // gives 40, 12.
  MouseClick(control, r.right / 2, r.bottom / 2);
}

void ClickListLine(HWND dialog, int id, int line) {
  HWND list = ::GetDlgItem(dialog, id);
  RECT r{};
  ::SendMessageW(list, LB_GETITEMRECT, line, reinterpret_cast<LPARAM>(&r));
  // The item rectangle is in the list's client coordinates, as MouseClick expects; the line must
  // be scrolled into view.
  MouseClick(list, r.left + 5, (r.top + r.bottom) / 2);
}

std::string ListLine(HWND dialog, int id, int line) {
  HWND list = ::GetDlgItem(dialog, id);
  const LRESULT n = ::SendMessageW(list, LB_GETTEXTLEN, line, 0);
  // The list box answers a negative length for a line that does not exist.
  if (n < 0) return "";
  // One extra character takes the terminator that LB_GETTEXT writes; the resize below drops it.
  std::wstring text(static_cast<size_t>(n) + 1, L'\0');
  ::SendMessageW(list, LB_GETTEXT, line, reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<size_t>(n));
  return cp::Cp1251FromUtf16(std::u16string(text.begin(), text.end()));
}

std::vector<std::string> ListLines(HWND dialog, int id) {
  std::vector<std::string> lines;
  const LRESULT n = ::SendDlgItemMessageW(dialog, id, LB_GETCOUNT, 0, 0);
  for (int i = 0; i < n; ++i) lines.push_back(ListLine(dialog, id, i));
  return lines;
}

TApplication* DocViewTest::App = nullptr;

void DocViewTest::SetUpTestSuite() { App = new TApplication("listpane_view_test"); }

void DocViewTest::TearDownTestSuite() {
  delete App;
  App = nullptr;
}

void DocViewTest::TearDown() {
  // Key state is system-wide, so a Control left down by a failed test would reach the next one.
  SendKey(VK_CONTROL, true);
  delete Frame;
  Frame = nullptr;
  View = nullptr;
  PumpFor(20);
}

TTestView* DocViewTest::Make(VRightViewInfo* layout, int width, int height) {
  view.reset(layout);
  Frame = new TRecordingFrame;
  auto* buffer = new VDocStorageBuffer(folder.Dwh, folder.StorageId, view.get());
  View = new TTestView(Frame, buffer);
  const int bar = ::GetSystemMetrics(SM_CXVSCROLL);
  View->Attr.X = 0;
  View->Attr.Y = 0;
  // The scroll bar's thickness is added both ways, leaving width by height for the content beside
  // the bars.
  View->Attr.W = width + bar;
  View->Attr.H = height + bar;
  RECT outer{0, 0, width + bar + 20, height + bar + 20};
  ::AdjustWindowRect(&outer, WS_OVERLAPPEDWINDOW, FALSE);
  Frame->Attr.X = 0;
  Frame->Attr.Y = 0;
  // AdjustWindowRect moves left and top below 0, so the size is the difference of the edges.
  Frame->Attr.W = outer.right - outer.left;
  Frame->Attr.H = outer.bottom - outer.top;
  EXPECT_TRUE(Frame->Create());
  Frame->Show(SW_SHOW);
  ::SetForegroundWindow(*Frame);
  Frame->UpdateWindow();
  View->SetFocus();
  PumpFor(50);
  return View;
}

void DocViewTest::WithHelper(const std::function<void()>& script, const std::function<void()>& run) {
  std::atomic<bool> done{false};
  std::thread helper([&] {
    script();
    done = true;
  });
  run();
  // Keeps messages moving after run returns, for up to 20 seconds, so the script can finish its
  // work on windows of this thread. The join behind it has no limit and pumps nothing, so a script
  // must end by itself.
  PumpUntil([&] { return done.load(); }, 20000);
  helper.join();
}
