// The splash window under the display: its lines read back and painted with no message
// loop, its close activating a window, and the running text ended by real input.
#include <gtest/gtest.h>

#include <string>

#include "splashkit.h"
#include "splashpicture.h"
#include "wintext.h"

namespace {

// Pixels of the window's rectangle (client coordinates) as they are on the screen now.
std::vector<COLORREF> Pixels(HWND window, RECT r) {
  HDC dc = ::GetDC(window);
  std::vector<COLORREF> pixels;
  // Every second pixel in each direction is enough and keeps the slow GetPixel calls down: the 420
  // x 30 status band gives 210 x 15 = 3150 samples. The counts below are of samples, not of all
  // pixels.
  for (int y = r.top; y < r.bottom; y += 2)
    for (int x = r.left; x < r.right; x += 2) pixels.push_back(::GetPixel(dc, x, y));
  ::ReleaseDC(window, dc);
  return pixels;
}

// Only an exact colour match counts, so the blended edge pixels of smoothed text are left out.
int Count(const std::vector<COLORREF>& pixels, COLORREF colour) {
  int n = 0;
  for (COLORREF c : pixels) n += c == colour;
  return n;
}

// The bands lie under the picture: the title takes y 170 to 220, the status y 220 to 250.
const RECT kStatus{0, kSplashHeight - kSplashStatusHeight, kSplashWidth, kSplashHeight};
const RECT kTitle{0, kSplashPictureHeight, kSplashWidth, kSplashPictureHeight + kSplashTitleHeight};

TEST(Splash, LinesReadBackAndArePaintedWithoutAMessageLoop) {
  HWND splash = OpenSplash(kSplashStartUp);
  ASSERT_NE(splash, nullptr);
  EXPECT_TRUE(::IsWindowVisible(splash));
  EXPECT_EQ(Count(Pixels(splash, kStatus), kSplashStatusText), 0) << "no status yet";

  // "Сетевое рабочее место", "Загрузка системы..."
  const std::string title = "\xD1\xE5\xF2\xE5\xE2\xEE\xE5 \xF0\xE0\xE1\xEE\xF7\xE5\xE5 \xEC\xE5\xF1\xF2\xEE";
  const std::string status = "\xC7\xE0\xE3\xF0\xF3\xE7\xEA\xE0 \xF1\xE8\xF1\xF2\xE5\xEC\xFB...";
  // Nothing in this test pumps messages, so the text counted below must be on the screen by the
  // time these calls return.
  SetSplashTitle(title.c_str());
  SetSplashStatus(status.c_str());
  EXPECT_EQ(win::GetText(::GetDlgItem(splash, kSplashTitleId)), title);
  EXPECT_EQ(win::GetText(::GetDlgItem(splash, kSplashStatusId)), status);
  EXPECT_GT(Count(Pixels(splash, kTitle), kSplashTitleText), 20) << "the title is on the screen";
  EXPECT_GT(Count(Pixels(splash, kStatus), kSplashStatusText), 20) << "the status is on the screen";
  SetSplashStatus("");
  EXPECT_EQ(Count(Pixels(splash, kStatus), kSplashStatusText), 0) << "painted again at once";

  // The splash must hand activation to this window when it closes; both belong to the test's
  // thread, which GetActiveWindow needs.
  HWND main = win::MakeWindow(0, "STATIC", "main", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr, nullptr,
                              ::GetModuleHandleW(nullptr), nullptr);
  CloseSplash(main);
  EXPECT_FALSE(::IsWindow(splash));
  EXPECT_EQ(::GetActiveWindow(), main);
  ::DestroyWindow(main);
}

// Needs no splash to be open, so each other test has to end with its window gone. ShowAboutText
// must return 0 here instead of waiting for input.
TEST(Splash, CallsWithoutAWindowDoNothing) {
  SetSplashTitle("x");
  SetSplashStatus("x");
  CloseSplash(nullptr);
  EXPECT_EQ(ShowAboutText("text"), 0);
}

// While the text runs, a timer samples the band twice and then gives the input.
std::vector<COLORREF> first, later;
// The timer callback is a lambda without captures, as a plain function pointer requires, so its
// state lives at namespace scope.
int ticks = 0;
void (*giveInput)(HWND) = nullptr;
HWND running = nullptr;

// Only starts the timer; the ticks come when ShowAboutText dispatches messages. At 60 ms a tick
// the samples fall at about 120 and 360 ms and the input at about 420 ms. The timer is killed
// before the input, so no later tick touches a closed window.
void RunThenInput() {
  ticks = 0;
  first.clear();
  later.clear();
  ::SetTimer(nullptr, 0, 60, [](HWND, UINT, UINT_PTR id, DWORD) {
    ++ticks;
    if (ticks == 2) first = Pixels(running, kStatus);
    if (ticks == 6) later = Pixels(running, kStatus);
    if (ticks == 7) {
      ::KillTimer(nullptr, id);
      giveInput(running);
    }
  });
}

// A failed ASSERT leaves only this helper; the caller goes on.
void Send(INPUT* inputs, int n) { ASSERT_EQ(::SendInput(n, inputs, sizeof(INPUT)), UINT(n)); }

void ClickOn(HWND window) {
  RECT r;
  ::GetWindowRect(window, &r);
  ::SetCursorPos((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  // Button events without a move flag act where the cursor stands, so the cursor is placed at the
  // window's centre first.
  INPUT inputs[2] = {};
  inputs[0].type = inputs[1].type = INPUT_MOUSE;
  inputs[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
  inputs[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
  Send(inputs, 2);
}

// The window goes unused because key input goes to whichever window has the keyboard focus.
void PressSpace(HWND) {
  INPUT inputs[2] = {};
  inputs[0].type = inputs[1].type = INPUT_KEYBOARD;
  inputs[0].ki.wVk = inputs[1].ki.wVk = VK_SPACE;
  inputs[1].ki.dwFlags = KEYEVENTF_KEYUP;
  Send(inputs, 2);
}

TEST(Splash, TheRunningTextEndsWithAClickOrAKey) {
  struct {
    int16_t mode;
    void (*input)(HWND);
    int16_t ended;
  } cases[] = {{kSplashInformation, ClickOn, kSplashEndedByClick}, {kSplashCredits, PressSpace, kSplashEndedByKey}};
  for (const auto& c : cases) {
    running = OpenSplash(c.mode);
    ASSERT_NE(running, nullptr);
    // The window and the input must both be set before the timer starts, as its callback reads
    // them.
    giveInput = c.input;
    RunThenInput();
    EXPECT_EQ(ShowAboutText("Running text of the information window"), c.ended) << c.mode;
    EXPECT_FALSE(::IsWindow(running));
    EXPECT_GT(Count(first, kSplashStatusText), 0) << "text drawn";
    // Two samples of the same band that differ show that the text has moved between ticks 2 and 6.
    EXPECT_NE(first, later) << "and moving";
  }
}

}  // namespace
