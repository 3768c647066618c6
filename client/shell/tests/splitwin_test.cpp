/*
 * Drives the split bar with real mouse and keyboard input and checks both its state and the pixels
 * on the screen. The input helpers handle messages before they return, so a test can look at the
 * result right after each step. A press on the bar starts a drag, moves draw a line two pixels
 * wide in the parent, and the drag ends either with one KD_SplitMoved message or with a cancel
 * that leaves the bar in place. The parent is a borderless window at the screen's origin, so its
 * client coordinates equal screen coordinates.
 */
#include "splitwin.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "coptions.h"
#include "shell_fixture.h"
#include "shelltexts.h"
#include "statbar.h"
#include "user_input.h"

namespace {

// Handles messages in six rounds over about 90 ms. Injected input arrives with a delay and a
// handled message may cause others, so a single pass could end too early.
void Settle() {
  for (int i = 0; i < 6; ++i) {
    Sleep(15);
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
  }
}

// Real input through the display, each event handled before the next.
void SendMouse(DWORD buttons) {
  MouseButtons(buttons);
  Settle();
}
void MoveMouse(int x, int y) {
  MouseAt(0, {x, y});
  Settle();
}
void TypeKey(WORD key) {
  PressKey(key);
  Settle();
}

// The explorer's side: lays out again (repaints) when the bar reports its move.
class Parent : public TWindow {
 public:
  Parent() : TWindow(nullptr, "explorer") {
    Attr.Style = WS_POPUP | WS_VISIBLE;
    Attr.W = 500;
    Attr.H = 300;
    // White is what MarkedColumns takes for empty ground.
    SetBkgndColor(TColor(RGB(255, 255, 255)));
  }
  // Takes the bar's new left edge in the WPARAM. Each report is kept, so a test can tell one
  // message from two. The bar is not moved here; its new place afterwards is its own work.
  LRESULT EvMoved(WPARAM w, LPARAM l) {
    moves.push_back(int(w));
    EXPECT_EQ(l, 0);
    Invalidate(true);
    return 0;
  }
  std::vector<int> moves;
  DECLARE_RESPONSE_TABLE(Parent);
};
DEFINE_RESPONSE_TABLE1(Parent, TWindow)
  EV_MESSAGE(KD_SplitMoved, EvMoved),
END_RESPONSE_TABLE;

class SplitWindowTest : public ShellTest {
 protected:
  static void SetUpTestSuite() {
    // Made only if there is none yet, so that suites in one process share it; it is not deleted
    // here.
    if (!GetApplicationObject()) new TApplication("splitwin_test");
  }
  std::string Folder() override { return "splitwin"; }
  void SetUp() override {
    ShellTest::SetUp();
    parent = new Parent;
    ASSERT_TRUE(parent->Create());
    parent->MoveWindow(0, 0, 500, 300, true);
    // The bar covers columns 150 to 154, so the presses at 152 hit its middle.
    bar = new CSplitWindow(parent, 150, 5);
    ASSERT_TRUE(bar->Create());
    // Key presses go to the foreground window, so without this the Esc of the cancel test could
    // reach another program.
    SetForegroundWindow(*parent);
    parent->UpdateWindow();
    Settle();
  }
  void TearDown() override {
    // The bar is a child window of the parent and is deleted with it.
    delete parent;
    ShellTest::TearDown();
  }
  int BarLeft() const {
    TRect r = bar->GetWindowRect();
    return r.left;
  }
  // Columns of the parent outside the bar with anything but the white background.
  std::set<int> MarkedColumns() const {
    TRect r;
    ::GetClientRect(*parent, &r);
    int w = r.right, h = r.bottom;
    HDC screen = GetDC(*parent);
    HDC dc = CreateCompatibleDC(screen);
    BITMAPINFO info{};
    // The negative height puts the top row first, so pixel (x, y) is at y * w + x; rows of 32-bit
    // pixels have no padding.
    info.bmiHeader = {sizeof info.bmiHeader, w, -h, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(dc, bitmap);
    BitBlt(dc, 0, 0, w, h, screen, 0, 0, SRCCOPY);
    // GDI may hold drawing calls back in a batch; the copy must be finished before the bits are
    // read directly.
    GdiFlush();
    // The bar's own five columns are skipped. During a drag Position() has to stay at the bar and
    // not follow the line, or the line would be skipped as well.
    int left = bar->Tracking() ? bar->Position() : BarLeft();
    std::set<int> marked;
    // The top byte of these pixels holds no colour and is masked off before the comparison with
    // white.
    auto* p = static_cast<uint32_t*>(bits);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        if ((x < left || x >= left + 5) && (p[y * w + x] & 0xFFFFFF) != 0xFFFFFF) marked.insert(x);
    // A bitmap cannot be deleted while it is selected into a device context, so the old one goes
    // back first.
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    ReleaseDC(*parent, screen);
    return marked;
  }
  Parent* parent = nullptr;
  CSplitWindow* bar = nullptr;
};

TEST(SplitClamp, ATenthOfTheWidthFromEitherEdge) {
  // The tenth is a whole number: a width of 500 allows 50 to 450, while 9 has a tenth of 0 and
  // allows 0 to 9, so 3 stays and 12 becomes 9. A width of 0 leaves only 0.
  struct {
    int x, width, clamped;
  } cases[] = {{10, 500, 50}, {50, 500, 50}, {300, 500, 300}, {480, 500, 450}, {-7, 500, 50},
               {5, 0, 0},     {-5, 0, 0},    {3, 9, 3},       {12, 9, 9}};
  for (auto c : cases) EXPECT_EQ(CSplitWindow::Clamp(c.x, c.width), c.clamped) << c.x << " of " << c.width;
}

TEST_F(SplitWindowTest, ADragBeyondTheRightEdgeEndsAtNineTenthsWithNoLineLeft) {
  // The status bar's texts depend on Options, so it is made before the bar and deleted after the
  // frame.
  Options = new COptions;
  auto* frame = new TDecoratedFrame(nullptr, "status", new TWindow(nullptr, "client"));
  frame->Attr.Style = WS_POPUP | WS_VISIBLE;
  frame->Attr.X = 0;
  // The parent ends at row 300, so this frame does not cover the pixels that MarkedColumns reads.
  frame->Attr.Y = 400;
  frame->Attr.W = 800;
  frame->Attr.H = 100;
  auto* status = new CStatBar;
  StatBar = status;
  frame->Insert(*status, TDecoratedFrame::Bottom);
  ASSERT_TRUE(frame->Create());
  SetForegroundWindow(*parent);
  Settle();
  EXPECT_EQ(MarkedColumns(), std::set<int>{});
  EXPECT_EQ(bar->GetClientRect().Height(), 300);
  MoveMouse(152, 100);
  SendMouse(MOUSEEVENTF_LEFTDOWN);
  ASSERT_TRUE(bar->Tracking());
  EXPECT_EQ(bar->Position(), 150);
  EXPECT_EQ(GetCapture(), HWND(*bar));
  // The press alone does not show the hint; the first move does.
  EXPECT_STRNE(status->TextGadget()->GetText(), kSplitDragHint);
  MoveMouse(300, 100);
  // The line stands at the pointer, 300, and not at 298: the press was 2 pixels inside the bar,
  // but that offset is not kept.
  EXPECT_EQ(MarkedColumns(), (std::set<int>{300, 301}));
  EXPECT_EQ(status->TextGadget()->GetText(), std::string(kSplitDragHint));
  MoveMouse(320, 120);
  EXPECT_EQ(MarkedColumns(), (std::set<int>{320, 321})) << "the old line is gone";
  MoveMouse(490, 100);
  EXPECT_EQ(bar->LinePosition(), 450);
  EXPECT_EQ(MarkedColumns(), (std::set<int>{450, 451}));
  SendMouse(MOUSEEVENTF_LEFTUP);
  EXPECT_FALSE(bar->Tracking());
  // One message for the whole drag, with the clamped 450 and not the pointer's 490.
  EXPECT_EQ(parent->moves, std::vector<int>{450});
  EXPECT_EQ(BarLeft(), 450);
  EXPECT_EQ(bar->GetWindowRect().Width(), 5);
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_EQ(MarkedColumns(), std::set<int>{});

  // The bar now covers 450 to 454, so 452 hits it again; this drag goes to the other limit, where
  // 10 becomes 50.
  MoveMouse(452, 50);
  SendMouse(MOUSEEVENTF_LEFTDOWN);
  MoveMouse(10, 50);
  EXPECT_EQ(MarkedColumns(), (std::set<int>{50, 51}));
  SendMouse(MOUSEEVENTF_LEFTUP);
  EXPECT_EQ(parent->moves, (std::vector<int>{450, 50}));
  EXPECT_EQ(BarLeft(), 50);
  EXPECT_EQ(MarkedColumns(), std::set<int>{});
  delete frame;
  delete Options;
  Options = nullptr;
}

TEST_F(SplitWindowTest, EscOrTheRightButtonCancelsAndARightClickAloneDoesNothing) {
  struct {
    const char* name;
    bool key;
  } cancels[] = {{"Esc", true}, {"right button", false}};
  int y = 40;
  for (auto c : cancels) {
    SCOPED_TRACE(c.name);
    y += 60;  // never two presses at one place: that would be a double click
    MoveMouse(152, y);
    SendMouse(MOUSEEVENTF_LEFTDOWN);
    MoveMouse(250, y);
    EXPECT_EQ(MarkedColumns(), (std::set<int>{250, 251}));
    if (c.key) {
      TypeKey(VK_ESCAPE);
    } else {
      SendMouse(MOUSEEVENTF_RIGHTDOWN);
      SendMouse(MOUSEEVENTF_RIGHTUP);
    }
    EXPECT_FALSE(bar->Tracking());
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(BarLeft(), 150);
    EXPECT_EQ(MarkedColumns(), std::set<int>{});
    // The left button is still down after the cancel; letting it go must not report a move.
    SendMouse(MOUSEEVENTF_LEFTUP);
    EXPECT_TRUE(parent->moves.empty());
  }
  MoveMouse(152, 250);
  SendMouse(MOUSEEVENTF_RIGHTDOWN);
  SendMouse(MOUSEEVENTF_RIGHTUP);
  EXPECT_FALSE(bar->Tracking());
  EXPECT_EQ(BarLeft(), 150);
  EXPECT_TRUE(parent->moves.empty());
  EXPECT_EQ(MarkedColumns(), std::set<int>{});
}

}  // namespace
