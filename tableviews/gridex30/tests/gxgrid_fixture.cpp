/*
 * Puts a grid on the real screen, drives it with synthetic input and reads its picture back as
 * 0xRRGGBB pixels. Make has to come first, because the mouse helpers and Screen use the grid and
 * the client size it stores. Input goes through the system queue, and the helpers normally
 * dispatch messages for a while so that the windows have handled it before a test looks. Render
 * has the grid paint into memory, while Screen copies what the window shows; both collect pixels
 * through the same bitmap class. TearDown releases held input and deletes the windows.
 */
#include "gxgrid_fixture.h"

DEFINE_RESPONSE_TABLE1(TTestGrid, VGridex)
  EV_MESSAGE(UWM_EDITCLOSEOK, CountOk),
  EV_MESSAGE(UWM_EDITCLOSECANCEL, CountCancel),
END_RESPONSE_TABLE;

namespace {

// A 32-bit top-down bitmap selected into a memory context.
class TPixelTarget {
 public:
  TPixelTarget(int width, int height) : W(width), H(height) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    // The negative height stores the top row first, so pixel (x, y) is at y * width + x.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    Dib = ::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &Bits, nullptr, 0);
    Dc = ::CreateCompatibleDC(nullptr);
    // The earlier bitmap is kept because the destructor must select it back before the new one can
    // be deleted.
    Old = ::SelectObject(Dc, Dib);
  }
  ~TPixelTarget() {
    ::SelectObject(Dc, Old);
    ::DeleteDC(Dc);
    ::DeleteObject(Dib);
  }
  std::vector<uint32_t> Pixels() const {
    ::GdiFlush();
    const auto* p = static_cast<const uint32_t*>(Bits);
    std::vector<uint32_t> pixels(p, p + W * H);
    // GDI does not define the top byte; clearing it makes the values comparable with those from
    // Rgb. The flush above finishes batched drawing before the memory is read.
    for (auto& v : pixels) v &= 0xFFFFFF;
    return pixels;
  }
  HDC Dc;

 private:
  int W, H;
  HBITMAP Dib;
  void* Bits = nullptr;
  HGDIOBJ Old;
};

}  // namespace

std::vector<uint32_t> TTestGrid::Render(int* width, int* height) {
  TRect client = GetClientRect();
  TPixelTarget target(client.Width(), client.Height());
  // Paint expects an erased background, which Windows would supply for a real window.
  HBRUSH erase = ::CreateSolidBrush(::GetSysColor(COLOR_WINDOW));
  ::FillRect(target.Dc, &client, erase);
  ::DeleteObject(erase);
  TDC dc(target.Dc);
  Paint(dc, true, client);
  if (width) *width = client.Width();
  if (height) *height = client.Height();
  return target.Pixels();
}

TApplication* GridTest::App = nullptr;

void GridTest::SetUpTestSuite() { App = new TApplication("gridex30_grid_test"); }

void GridTest::TearDownTestSuite() {
  delete App;
  App = nullptr;
}

void GridTest::TearDown() {
  // A test that stopped halfway may leave a key down, which would affect the next one. Releasing a
  // key that is already up does no harm.
  for (WORD vk : {VK_SHIFT, VK_CONTROL}) SendKey(vk, true);
  if (::GetAsyncKeyState(VK_LBUTTON) & 0x8000) Button(true);
  delete Frame;
  Frame = nullptr;
  // The grid is a child of the frame and was deleted with it, so its pointer is only cleared.
  Grid = nullptr;
  PumpFor(20);
}

TTestGrid* GridTest::Make(uint rows, int cols, int width, int height,
                          std::function<void(TTestGrid&)> init) {
  Frame = new TFrameWindow(nullptr, "\xD2\xE0\xE1\xEB\xE8\xF6\xE0");  // "Таблица"
  Grid = new TTestGrid(Frame, rows, cols);
  // Stored before the window is created, because setup calls DBInitCols, which runs it.
  Grid->OnInitCols = std::move(init);
  const int bar = ::GetSystemMetrics(SM_CXVSCROLL);
  Grid->Attr.X = 0;
  Grid->Attr.Y = 0;
  // The vertical bar takes its width from the window, so it is added to keep the client at the
  // requested width.
  Grid->Attr.W = width + bar;
  Grid->Attr.H = height;
  RECT outer{0, 0, width + bar + 20, height + 20};
  ::AdjustWindowRect(&outer, WS_OVERLAPPEDWINDOW, FALSE);
  Frame->Attr.X = 0;
  Frame->Attr.Y = 0;
  Frame->Attr.W = outer.right - outer.left;
  Frame->Attr.H = outer.bottom - outer.top;
  EXPECT_TRUE(Frame->Create());
  Frame->Show(SW_SHOW);
  ::SetForegroundWindow(*Frame);
  Frame->UpdateWindow();
  Grid->SetFocus();
  PumpFor(50);
  const TRect client = Grid->GetClientRect();
  // The real client size, which Screen and ScreenAt use for their bitmap and index.
  W = client.Width();
  H = client.Height();
  return Grid;
}

std::vector<uint32_t> GridTest::Screen() {
  Grid->UpdateWindow();
  HDC dc = ::GetDC(*Grid);
  TPixelTarget target(W, H);
  ::BitBlt(target.Dc, 0, 0, W, H, dc, 0, 0, SRCCOPY);
  ::ReleaseDC(*Grid, dc);
  return target.Pixels();
}

void SendKey(WORD vk, bool up) {
  INPUT in{};
  in.type = INPUT_KEYBOARD;
  in.ki.wVk = vk;
  in.ki.wScan = static_cast<WORD>(::MapVirtualKeyW(vk, MAPVK_VK_TO_VSC));
  in.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
  // Without the extended flag Windows would take these for the keys of the numeric keypad.
  if (vk == VK_LEFT || vk == VK_RIGHT || vk == VK_UP || vk == VK_DOWN || vk == VK_PRIOR ||
      vk == VK_NEXT || vk == VK_HOME || vk == VK_END || vk == VK_DELETE || vk == VK_INSERT)
    in.ki.dwFlags |= KEYEVENTF_EXTENDEDKEY;
  ::SendInput(1, &in, sizeof in);
}

void SendTap(WORD vk, std::initializer_list<WORD> mods) {
  for (WORD m : mods) SendKey(m, false);
  SendKey(vk, false);
  SendKey(vk, true);
  for (WORD m : mods) SendKey(m, true);
  PumpFor(30);
}

void SendChar(wchar_t ch) {
  INPUT in[2]{};
  for (int i = 0; i < 2; ++i) {
    in[i].type = INPUT_KEYBOARD;
    // With the Unicode flag the scan code field carries the character itself, so the result does
    // not depend on the keyboard layout.
    in[i].ki.wScan = ch;
    in[i].ki.dwFlags = KEYEVENTF_UNICODE | (i ? KEYEVENTF_KEYUP : 0);
  }
  ::SendInput(2, in, sizeof in[0]);
  PumpFor(30);
}

void GridTest::MoveTo(int x, int y, bool pump) {
  ::Sleep(1);
  POINT p{x, y};
  ::ClientToScreen(*Grid, &p);
  const int sw = ::GetSystemMetrics(SM_CXSCREEN), sh = ::GetSystemMetrics(SM_CYSCREEN);
  INPUT in{};
  in.type = INPUT_MOUSE;
  // Rounded up, because Windows rounds down when turning the 65536 steps into pixels. On a screen
  // 1920 wide, x 100 gives 3414, which maps back to 100; 3413 would land on 99.
  in.mi.dx = static_cast<LONG>((p.x * 65536LL + sw - 1) / sw);
  in.mi.dy = static_cast<LONG>((p.y * 65536LL + sh - 1) / sh);
  in.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
  ::SendInput(1, &in, sizeof in);
  // Each move handled before the next: queued moves would merge into one.
  if (pump) PumpUntil([] { return !::GetQueueStatus(QS_ALLINPUT); }, 100);
}

void GridTest::Button(bool up, bool pump) {
  INPUT in{};
  in.type = INPUT_MOUSE;
  in.mi.dwFlags = up ? MOUSEEVENTF_LEFTUP : MOUSEEVENTF_LEFTDOWN;
  ::SendInput(1, &in, sizeof in);
  if (pump) PumpFor(30);
}

void GridTest::Click(int x, int y) {
  MoveTo(x, y);
  Button(false, false);
  Button(true);
}

void GridTest::DoubleClick(int x, int y) {
  MoveTo(x, y);
  // Both presses are queued without pumping in between, so they fall within the double-click time.
  Button(false, false);
  Button(true, false);
  Button(false, false);
  Button(true);
  PumpFor(50);
}
