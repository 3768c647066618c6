/*
 * Checks the rulers around a designer view by reading pixels of the real window. TShot copies the
 * client area, and the tests look either at single pixels or at the places where two shots differ,
 * which finds the mouse marks without mistaking ticks for them. OriginX, OriginY, MarkX and MarkY
 * turn paper and canvas positions into ruler pixels. A shot holds what has been painted so far, so
 * Settle has to run after a change that only asks for a repaint.
 */
#include "vrulerswin.h"

#include <gtest/gtest.h>

#include <vector>

#include "canvas_fixture.h"

namespace {

// The client area of a window as the screen shows it.
class TShot {
 public:
  explicit TShot(HWND window) {
    RECT r;
    ::GetClientRect(window, &r);
    W = r.right, H = r.bottom;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = W;
    info.bmiHeader.biHeight = -H;  // top-down rows
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HDC screen = ::GetDC(window);
    HDC memory = ::CreateCompatibleDC(screen);
    HBITMAP bitmap = ::CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = ::SelectObject(memory, bitmap);
    ::BitBlt(memory, 0, 0, W, H, screen, 0, 0, SRCCOPY);
    const auto* p = static_cast<const uint32_t*>(bits);
    // The bits belong to the bitmap, so they are copied out before it is deleted. Rows of 32-bit
    // pixels need no padding, which makes W * H the full count.
    Pixels.assign(p, p + size_t(W) * H);
    ::SelectObject(memory, old);
    ::DeleteObject(bitmap);
    ::DeleteDC(memory);
    ::ReleaseDC(window, screen);
  }
  COLORREF At(int x, int y) const {
    const uint32_t v = Pixels[size_t(y) * W + x];
    // The bitmap keeps red in the high colour byte and COLORREF keeps it in the low one, so the
    // bytes are swapped: 0xFF8000 becomes RGB(255, 128, 0).
    return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
  }
  // Columns of row y (from x0) where the two shots differ.
  std::vector<int> RowDiff(const TShot& other, int y, int x0) const {
    // The other shot must cover the same area, because At does not check its range.
    std::vector<int> xs;
    for (int x = x0; x < W; ++x)
      if (At(x, y) != other.At(x, y)) xs.push_back(x);
    return xs;
  }
  std::vector<int> ColumnDiff(const TShot& other, int x, int y0) const {
    std::vector<int> ys;
    for (int y = y0; y < H; ++y)
      if (At(x, y) != other.At(x, y)) ys.push_back(y);
    return ys;
  }
  // Both corners belong to the area searched.
  bool AnyBlack(int x0, int y0, int x1, int y1) const {
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x)
        if (At(x, y) == RGB(0, 0, 0)) return true;
    return false;
  }
  int W = 0, H = 0;
  std::vector<uint32_t> Pixels;
};

class RulersTest : public CanvasTest {
 protected:
  void SetUp() override {
    CanvasTest::SetUp();
    // Set before the window is created, because the view's place depends on this setting.
    Settings->ShowRulers = 1;
    View = new TestView(nullptr, kViewDesigner, Form(1), 1);
    Rulers = new VRulersWindow(Frame, View);
    Rulers->Attr.X = 10, Rulers->Attr.Y = 10, Rulers->Attr.W = 520, Rulers->Attr.H = 420;
    ASSERT_TRUE(Rulers->Create());
    Settle();
  }
  void Settle() {
    Rulers->UpdateWindow();
    // The condition never holds, so messages are handled for the whole time limit.
    PumpUntil([] { return false; }, 100);
  }
  TRect ViewRect() const {
    TRect r = View->GetWindowRect();
    ::MapWindowPoints(nullptr, Rulers->GetHandle(), reinterpret_cast<POINT*>(&r), 2);
    return r;
  }
  // The ruler's zero is the paper's left edge: the width of the strip plus the paper's offset in
  // the view, less what the view has scrolled.
  int OriginX() const { return VRulersWindow::kStrip + View->FormPos.x - View->GetHScrollShift(); }
  int OriginY() const { return VRulersWindow::kStrip + View->FormPos.y - View->GetVScrollShift(); }
  // Where the marks of a canvas position fall on the rulers.
  int MarkX(int x) const { return x + View->Canvas->Attr.X + VRulersWindow::kViewAt; }
  // The canvas's offset in the view plus the view's offset in the rulers window.
  int MarkY(int y) const { return y + View->Canvas->Attr.Y + VRulersWindow::kViewAt; }
  // One mark changes one to three pixels, all within one pixel of the expected place. No
  // difference, or a second mark left elsewhere, fails.
  static bool Near(const std::vector<int>& found, int at) {
    return !found.empty() && found.size() <= 3 && found.front() >= at - 1 && found.back() <= at + 1;
  }

  TestView* View = nullptr;
  VRulersWindow* Rulers = nullptr;
};

TEST_F(RulersTest, TicksLabelsAndCorner) {
  const TShot shot(Rulers->GetHandle());
  const COLORREF face = ::GetSysColor(COLOR_BTNFACE), black = RGB(0, 0, 0);
  EXPECT_EQ(shot.At(6, 6), face);
  // The corner is drawn like a raised button, light on its left edge and dark on its right.
  EXPECT_EQ(shot.At(0, 6), ::GetSysColor(COLOR_BTNHIGHLIGHT));
  EXPECT_EQ(shot.At(15, 6), ::GetSysColor(COLOR_BTNSHADOW));
  EXPECT_EQ(shot.At(200, 16), black);  // the line under the horizontal ruler
  EXPECT_EQ(shot.At(16, 200), black);

  const int x0 = OriginX(), y0 = OriginY();
  // Ticks are 20 pixels apart. Row 12 crosses all of them, while row 6 meets only the long ones at
  // offsets 0, 40 and 80.
  for (int i = 0; i < 6; ++i) {
    const int x = x0 + 20 * i, y = y0 + 20 * i;
    EXPECT_EQ(shot.At(x, 12), black) << i;
    EXPECT_EQ(shot.At(x, 6) == black, i % 2 == 0) << i;  // long ticks on even steps
    // Halfway between two ticks, so a solid black strip would not pass.
    EXPECT_NE(shot.At(x + 10, 12), black) << i;
    EXPECT_EQ(shot.At(12, y), black) << i;
    EXPECT_EQ(shot.At(6, y) == black, i % 2 == 0) << i;
  }
  // Labels end 2 pixels left of even ticks past the origin: "4" at the third tick.
  EXPECT_FALSE(shot.AnyBlack(x0 - 9, 1, x0 - 2, 7));
  EXPECT_TRUE(shot.AnyBlack(x0 + 40 - 9, 1, x0 + 40 - 2, 7));
  EXPECT_FALSE(shot.AnyBlack(x0 + 20 - 9, 1, x0 + 20 - 2, 7));
  EXPECT_TRUE(shot.AnyBlack(1, y0 + 40 - 9, 8, y0 + 40 - 1));
  // The strip takes pixels 0 to 15 and the line pixel 16, so the view starts at 17 and reaches the
  // window's far edges.
  EXPECT_EQ(ViewRect(), TRect(17, 17, 520, 420));
}

TEST_F(RulersTest, MarksFollowTheMouseWithNothingLeftBehind) {
  VPoint start(0, 0);
  Rulers->DrawRulerPos(start, 1);  // the first marks erased: rulers without marks
  const TShot before(Rulers->GetHandle());
  // The designer view forwards the canvas's mouse positions; here a hook does.
  static VRulersWindow* target;
  static HWND canvas;
  target = Rulers;
  canvas = View->Canvas->GetHandle();
  // The hook covers this thread only, and since its procedure lies in this process no module
  // handle is needed.
  HHOOK hook = ::SetWindowsHookExW(WH_MOUSE, [](int code, WPARAM w, LPARAM l) -> LRESULT {
    auto* m = reinterpret_cast<MOUSEHOOKSTRUCT*>(l);
    if (code == HC_ACTION && w == WM_MOUSEMOVE && m->hwnd == canvas) {
      // The hook reports screen coordinates, while DrawRulerPos takes canvas positions.
      POINT p = m->pt;
      ::ScreenToClient(canvas, &p);
      VPoint at(p.x, p.y);
      target->DrawRulerPos(at, 0);
    }
    return ::CallNextHookEx(nullptr, code, w, l);
  }, nullptr, ::GetCurrentThreadId());
  ASSERT_NE(hook, nullptr);
  // Three places in a row: a mark left at either of the first two would show up as an extra
  // difference below.
  const POINT points[] = {{41, 33}, {87, 61}, {123, 95}};
  for (POINT p : points) {
    POINT screen = p;
    ::ClientToScreen(canvas, &screen);
    MouseTo(screen);
  }
  ::UnhookWindowsHookEx(hook);
  ASSERT_EQ(Rulers->CursorPos.x, 123);
  const TShot after(Rulers->GetHandle());
  // Row 13 and column 13 run through the strips, and starting at 17 leaves out the corner.
  EXPECT_TRUE(Near(after.RowDiff(before, 13, 17), MarkX(123)));
  EXPECT_TRUE(Near(after.ColumnDiff(before, 13, 17), MarkY(95)));

  VPoint gone(0, 0);
  Rulers->DrawRulerPos(gone, 1);  // erase only, then a move marks one place again
  const TShot erased(Rulers->GetHandle());
  // Equal to the first shot, so erasing has also brought back any tick pixels under the mark.
  EXPECT_TRUE(erased.RowDiff(before, 13, 17).empty());
  EXPECT_TRUE(erased.ColumnDiff(before, 13, 17).empty());
  VPoint again(70, 40);
  Rulers->DrawRulerPos(again, 0);
  EXPECT_TRUE(Near(TShot(Rulers->GetHandle()).RowDiff(before, 13, 17), MarkX(70)));
}

TEST_F(RulersTest, ARepaintAndAScrolledRulerKeepOneMark) {
  VPoint p(60, 50);
  Rulers->DrawRulerPos(p, 0);
  // The repaint has to draw the mark again and still know where it is. If it lost track, moving
  // the mark away and back would leave other pixels than this shot has.
  Rulers->Invalidate(true);
  Settle();
  const TShot painted(Rulers->GetHandle());
  VPoint q(100, 80);
  Rulers->DrawRulerPos(q, 0);
  Rulers->DrawRulerPos(p, 0);  // back: the same pixels as after the repaint
  EXPECT_TRUE(TShot(Rulers->GetHandle()).RowDiff(painted, 13, 17).empty());

  View->FormPos.x += 10;  // as a scroll moves the paper
  Rulers->ScrollRuler(0);
  const TShot scrolled(Rulers->GetHandle());
  // OriginX already includes the 10 pixels added above. The old zero is now halfway between two
  // ticks, so it must have been cleared.
  EXPECT_EQ(scrolled.At(OriginX(), 12), RGB(0, 0, 0));
  EXPECT_NE(scrolled.At(OriginX() - 10, 12), RGB(0, 0, 0));
  // The same way out and back on the scrolled ruler, where the mark must still be erased at the
  // right place.
  Rulers->DrawRulerPos(q, 0);
  Rulers->DrawRulerPos(p, 0);
  EXPECT_TRUE(TShot(Rulers->GetHandle()).RowDiff(scrolled, 13, 17).empty());
}

// Catches the check state that the window gives its menu command; -1 means SetCheck was not
// called.
class TCheckEnabler : public TCommandEnabler {
 public:
  TCheckEnabler() : TCommandEnabler(CM_VIEWRULERS) {}
  void SetText(const char*) override {}
  void SetCheck(int state) override { Check = state; }
  int Check = -1;
};

TEST_F(RulersTest, TheViewMovesAsTheRulersGoOffAndOn) {
  TCheckEnabler on;
  Rulers->CeViewRulers(on);
  EXPECT_EQ(on.Check, TCommandEnabler::Checked);
  Rulers->CmViewRulers();
  Settle();
  EXPECT_EQ(Settings->ShowRulers, 0);
  // With the rulers off, the view takes the whole client area, strips included.
  EXPECT_EQ(ViewRect(), TRect(0, 0, 520, 420));
  TCheckEnabler off;
  Rulers->CeViewRulers(off);
  EXPECT_EQ(off.Check, TCommandEnabler::Unchecked);
  // The second switch goes through WM_COMMAND, so the way from the menu command to the handler is
  // tested as well.
  Rulers->SendMessage(WM_COMMAND, CM_VIEWRULERS);
  Settle();
  EXPECT_EQ(ViewRect(), TRect(17, 17, 520, 420));
  const TShot shot(Rulers->GetHandle());
  EXPECT_EQ(shot.At(OriginX(), 12), RGB(0, 0, 0));
}

}  // namespace
