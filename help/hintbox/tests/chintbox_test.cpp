/*
 * Runs help balloons on the real desktop and checks their size, place, painted pixels, delayed
 * showing and ways of closing. Each test first puts the pointer at a known spot, since the balloon
 * takes its position from there, and then compares the balloon's getters, or pixels, with values
 * worked out from the balloon's own font. Balloons share the static LastCloseTime, prev_hintbox
 * and Instances, and the fixture resets only the first of them, so a test has to end with its
 * balloons gone.
 */
#include <string>
#include <vector>

#include "hintbox_fixture.h"

namespace {

TSize Extent(const std::string& text) {
  TScreenDC dc;
  dc.SelectObject(CHintbox::GetFont());
  return dc.GetTextExtent(text.c_str(), int(text.size()));
}

// The longest run of c whose extent stays within the width.
std::string RunWithin(char c, int width) {
  // The result fits the width, but one more c would not; a width too small for a single c gives an
  // empty string.
  std::string s;
  while (Extent(s + c).cx <= width) s += c;
  return s;
}

void PointAt(int x, int y) { ::SetCursorPos(x, y); }

using THintboxBalloon = THintboxTest;

TEST_F(THintboxBalloon, WrapsAndMeasuresAsTheWalkGoes) {
  const std::string run = RunWithin('x', 300);
  // A blank that first passes 300 pixels, with a line end right after it.
  std::string tight = RunWithin('a', 300);
  while (Extent(tight + " ").cx <= 300) tight += "i";
  while (Extent(tight).cx > 300) tight.pop_back();
  // The two loops above pull against each other: one adds narrow letters until the blank passes
  // 300 pixels, the other drops letters while the text alone does. If the drop undid the first
  // condition, the last case would test another kind of break.
  ASSERT_GT(Extent(tight + " ").cx, 300);
  std::string words;
  while (Extent(words + "word ").cx <= 300) words += "word ";
  // The loop that fills over does not look for the end of wordy, so the last word has to carry the
  // text past 300 pixels.
  const std::string wordy = words + "longword";
  std::string over;  // the prefix of wordy up to the first character past 300 pixels
  while (Extent(over).cx <= 300) over += wordy[over.size()];
  // Without HB_NOWRAP, CR and LF each end a line, so "one\r\ntwo" makes three lines. In the last
  // case the wrap at the blank ends the first line, the line feed ends an empty second one, and
  // "bb" is the third.
  struct Case {
    std::string text;
    int flags;
    int lines;
    std::vector<std::string> widest;  // the extents the walk takes; the widest counts
  } cases[] = {
      {"Help", 0, 1, {"Help"}},
      {"", 0, 1, {" "}},
      {"one\r\ntwo", 0, 3, {"one\r", "\n", "two"}},
      {"one\ntwo", HB_NOWRAP, 2, {"one\n", "two"}},
      {run + "yy", 0, 2, {run + "y"}},  // no blank: breaks between characters
      {run + "yy", HB_NOWRAP, 1, {run + "yy"}},
      {wordy, 0, 2, {over}},
      {tight + " \nbb", 0, 3, {tight + " "}},  // the line end after the wrap blank counts
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    PointAt(300, 300);
    // The size is settled in the constructor, so HB_DELAYED can keep the balloon off the screen
    // while it is measured.
    CHintbox balloon(c.text.c_str(), c.flags | HB_DELAYED);
    int widest = 0;
    for (const std::string& part : c.widest) widest = std::max(widest, int(Extent(part).cx));
    EXPECT_EQ(balloon.GetTextWidth(), widest);
    EXPECT_EQ(balloon.GetBox().Height(), c.lines * Extent(balloon.GetText()).cy + 2 * 6 + 2);
    EXPECT_EQ(balloon.GetBox().Width(), widest + 2 * 6 + 6);
  }
}

TEST_F(THintboxBalloon, SizesByMarginShadowAndCorners) {
  struct Case {
    int flags;
    int margin, shadow;
    const char* text;
  } cases[] = {
      {0, 6, 7, "x"},
      {HB_SMALLMARGIN, 1, 7, "x"},
      {HB_SMALLSHADOW, 6, 2, "x"},
      {HB_NOSHADOW | HB_SMALLSHADOW, 6, 0, "x"},
      {HB_ROUNDED | HB_SMALLMARGIN, 1, 7, "x"},
      {HB_ROUNDED, 6, 7, "a\nb\nc"},
  };
  // These prove that both rounded radii really came up; with one font height all rounded cases
  // could otherwise fall on the same side of 31.
  bool small = false, large = false;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    PointAt(200, 200);
    CHintbox balloon(c.text, c.flags);
    EXPECT_EQ(balloon.GetMargin(), c.margin);
    EXPECT_EQ(balloon.GetShadow(), c.shadow);
    int h = balloon.GetBox().Height();
    int radius = !(c.flags & HB_ROUNDED) ? 0 : h < 31 ? 4 : 15;
    EXPECT_EQ(balloon.GetRadius(), radius);
    small |= radius == 4;
    large |= radius == 15;
    TRect window = balloon.GetWindowRect();
    EXPECT_EQ(window.TopLeft(), balloon.GetBox().TopLeft());
    EXPECT_EQ(window.Width(), balloon.GetBox().Width() + c.shadow);
    EXPECT_EQ(window.Height(), h + c.shadow);
  }
  EXPECT_TRUE(small && large);
}

TEST_F(THintboxBalloon, StaysOnTheScreenNearThePointer) {
  int cw = ::GetSystemMetrics(SM_CXCURSOR);
  int width = ::GetSystemMetrics(SM_CXFULLSCREEN), height = ::GetSystemMetrics(SM_CYFULLSCREEN);
  PointAt(400, 300);
  {
    CHintbox middle("middle", 0);
    // With a cursor 32 pixels wide this is (400 - 8, 300 + 16 + 5), that is (392, 321).
    EXPECT_EQ(middle.GetBox().TopLeft(), TPoint(400 - cw / 4, 300 + cw / 2 + cw / 6));
  }
  PointAt(0, 0);
  {
    CHintbox corner("corner", 0);
    EXPECT_EQ(corner.GetBox().left, 6);
  }
  PointAt(width - 2, height - 2);
  CHintbox edge("at the edge", 0);
  int lines = 1, h = Extent("at the edge").cy;
  EXPECT_EQ(edge.GetBox().left, width - edge.GetTextWidth() - 4 * 6 - 7);
  EXPECT_EQ(edge.GetBox().top, height - lines * h - 4 * 6 - 7);
}

TEST_F(THintboxBalloon, DrawsBodyOutlineShadowAndCornerOverTheScreen) {
  PointAt(300, 300);
  CHintbox balloon("Pixels", HB_ROUNDED);
  int w = balloon.GetBox().Width(), h = balloon.GetBox().Height(), d = balloon.GetShadow();
  // The fill is none of the colours expected below, so a pixel that Draw leaves alone fails the
  // test. It also shows that the blue comes from the screen, which Draw copies in first.
  TPixels px(w + d, h + d, 0x123456);
  balloon.Draw(*px.Dc);
  EXPECT_EQ(px.At(0, h / 2), 0x000000u);  // outline
  EXPECT_EQ(px.At(2, h / 2), kBody);
  EXPECT_EQ(px.At(0, 0), kBlue);          // outside the rounded corner: the screen beneath
  EXPECT_EQ(px.At(w - 1 + d, 0), kBlue);  // beside the body, above the shadow
  // The shadow: every other pixel darkened, the others the screen.
  int x = w + 1, y = h / 2;
  // Right and lower neighbour must match each other and differ from a, which only a checkerboard
  // gives: vertical stripes would make c equal a, horizontal ones b equal a.
  uint32_t a = px.At(x, y), b = px.At(x + 1, y), c = px.At(x, y + 1);
  EXPECT_TRUE((a == 0 && b == kBlue) || (a == kBlue && b == 0)) << std::hex << a << " " << b;
  EXPECT_EQ(c, b);
}

TEST_F(THintboxBalloon, ShowsLateAndHidesByTicks) {
  PointAt(300, 300);
  CHintbox balloon("delayed", HB_DELAYED | HB_AUTOHIDE | HB_NOACTIVATE | HB_NOCAPTURE);
  EXPECT_FALSE(balloon.IsShown());
  EXPECT_FALSE(balloon.IsWindowVisible());
  // The handler is called by hand, so no real time passes. The second tick shows the balloon, it
  // stays through the sixth, and the seventh hides it but keeps the window.
  balloon.EvTimer(1);
  EXPECT_FALSE(balloon.IsWindowVisible());
  balloon.EvTimer(1);
  EXPECT_TRUE(balloon.IsWindowVisible());
  for (int tick = 2; tick < 6; ++tick) balloon.EvTimer(1);
  EXPECT_TRUE(balloon.IsWindowVisible());
  balloon.EvTimer(1);
  EXPECT_FALSE(balloon.IsWindowVisible());
  EXPECT_TRUE(balloon.IsWindow());
  EXPECT_EQ(balloon.GetTicks(), 7);
}

TEST_F(THintboxBalloon, ABalloonSoonAfterAShownOneShowsAtOnce) {
  PointAt(300, 300);
  delete new CHintbox("never shown", HB_DELAYED);
  EXPECT_EQ(CHintbox::LastCloseTime, 0u);
  {
    CHintbox late("late", HB_DELAYED);
    EXPECT_FALSE(late.IsShown());
  }
  delete new CHintbox("shown", HB_NOACTIVATE | HB_NOCAPTURE);
  EXPECT_NE(CHintbox::LastCloseTime, 0u);
  // A balloon was closed a moment ago, so HB_DELAYED has no effect here; 600 ms after a close, as
  // set below, it delays again.
  CHintbox quick("quick", HB_DELAYED | HB_NOACTIVATE);
  EXPECT_TRUE(quick.IsShown());
  CHintbox::LastCloseTime = ::GetTickCount() - 600;
  CHintbox slow("slow", HB_DELAYED);
  EXPECT_FALSE(slow.IsShown());
}

TEST_F(THintboxBalloon, ClosesOnAClickAKeyAndTheLossOfFocus) {
  PointAt(300, 300);
  {
    CHintbox clicked("click", 0);
    ASSERT_TRUE(clicked.IsWindowVisible());
    EXPECT_EQ(TWindow::GetCapture(), clicked.HWindow);
    MouseButton(true);
    MouseButton(false);
    EXPECT_TRUE(clicked.IsClosing());
    EXPECT_TRUE(PumpUntil([&] { return !clicked.IsWindow(); }));
  }
  {
    CHintbox keyed("key", HB_NOCAPTURE);
    ASSERT_EQ(TWindow::GetFocus(), keyed.HWindow);
    INPUT in[2] = {};
    in[0].type = in[1].type = INPUT_KEYBOARD;
    in[0].ki.wVk = in[1].ki.wVk = 'A';
    in[1].ki.dwFlags = KEYEVENTF_KEYUP;
    ::SendInput(2, in, sizeof in[0]);
    EXPECT_TRUE(PumpUntil([&] { return keyed.IsClosing(); }));
  }
  {
    CHintbox focused("focus", HB_NOCAPTURE);
    ASSERT_EQ(TWindow::GetFocus(), focused.HWindow);
    focused.EvKillFocus(focused.HWindow);  // the focus staying on itself changes nothing
    EXPECT_FALSE(focused.IsClosing());
    // SetFocus sends the focus messages before it returns, so no pumping is needed, unlike for the
    // key above, which waits in the input queue.
    Back->SetFocus();
    EXPECT_TRUE(focused.IsClosing());
  }
}

TEST_F(THintboxBalloon, PutsTheScreenBackWhenAsked) {
  PointAt(300, 300);
  for (int flags : {int(HB_RESTORESCREEN), 0}) {
    SCOPED_TRACE(flags);
    Back->Fill(RGB(0, 0, 255));
    CHintbox balloon("restore", flags | HB_DELAYED);
    TPoint inside = balloon.GetBox().TopLeft().OffsetBy(3, 3);
    // The balloon took its copy of the screen while it was blue. Turning the screen red before the
    // close tells a restored pixel, blue, from one left alone, red.
    Back->Fill(RGB(255, 0, 0));
    TScreenDC screen;
    ASSERT_EQ(screen.GetPixel(inside), TColor(255, 0, 0));
    balloon.SelfDestroy();
    EXPECT_EQ(screen.GetPixel(inside), flags ? TColor(0, 0, 255) : TColor(255, 0, 0));
  }
}

TEST_F(THintboxBalloon, ANewBalloonClosesThePreviousWithoutDeletingIt) {
  PointAt(300, 300);
  int32_t before = CHintbox::Instances;
  CHintbox* mine = nullptr;
  mine = new CHintbox("first", HB_NOACTIVATE | HB_NOCAPTURE, &mine);
  // A second pointer is needed because deleting the balloon sets mine to null through the address
  // given to the constructor.
  CHintbox* first = mine;
  {
    CHintbox second("second", HB_NOACTIVATE | HB_NOCAPTURE);
    EXPECT_EQ(CHintbox::prev_hintbox, &second);
    EXPECT_TRUE(first->IsClosing());
    EXPECT_FALSE(first->IsWindowVisible());
    EXPECT_EQ(CHintbox::Instances, before + 2);
    delete first;  // its creator deletes it; the current balloon stays current
    EXPECT_EQ(mine, nullptr);
    EXPECT_EQ(CHintbox::prev_hintbox, &second);
  }
  EXPECT_EQ(CHintbox::prev_hintbox, nullptr);
  EXPECT_EQ(CHintbox::Instances, before);
}

// A click ends the modal balloon's loop; the loop waits and lets timers and posted
// messages through.
TEST_F(THintboxBalloon, ModalReturnsOnAClick) {
  PointAt(300, 300);
  // Static, because a lambda passed as a timer procedure cannot capture.
  static int ticks;
  ticks = 0;
  UINT_PTR timer = ::SetTimer(nullptr, 0, 100, [](HWND, UINT, UINT_PTR, DWORD) {
    if (++ticks == 3) {
      INPUT in{};
      in.type = INPUT_MOUSE;
      in.mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
      ::SendInput(1, &in, sizeof in);
    }
  });
  // The constructor returns only when the loop has ended; the third tick, after about 300 ms,
  // sends the click.
  CHintbox modal("modal", HB_MODAL);
  ::KillTimer(nullptr, timer);
  EXPECT_GE(ticks, 3);
  EXPECT_TRUE(modal.IsClosing());
  MouseButton(false);
}

}  // namespace
