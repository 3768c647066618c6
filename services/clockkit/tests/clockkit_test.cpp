/*
 * Checks the timer manager on a clock the tests set by hand: TickAt moves the clock and calls the
 * manager's timer callback, which posts WM_TIMER to the windows that are due. The window procedure
 * records arrivals in one shared list, which Arrived pumps, filters and empties, so a test reads
 * back what a tick produced. The fixture swaps the time source before it creates the manager and
 * restores it after deleting it. The last test uses no fixture and runs against real time.
 */
#include "clockkit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

DWORD fakeNow = 0;
DWORD FakeClock() { return fakeNow; }

// Every WM_TIMER that reached a test window, in arrival order.
std::vector<std::pair<HWND, WPARAM>> seen;

LRESULT CALLBACK RecordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_TIMER) {
    // DispatchMessageW takes a nonzero lParam in WM_TIMER as a callback to run in place of the
    // window procedure, so a tick meant for the window has to carry zero.
    EXPECT_EQ(lParam, 0);
    seen.emplace_back(window, wParam);
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

HWND MakeWindow() {
  // Registering the same class name twice fails, so the static keeps one registration for all
  // windows of the process.
  static ATOM atom = [] {
    WNDCLASSW wc = {};
    wc.lpfnWndProc = RecordingProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"ClockkitTestWindow";
    return RegisterClassW(&wc);
  }();
  EXPECT_NE(atom, 0);
  HWND window = CreateWindowExW(0, L"ClockkitTestWindow", L"", WS_OVERLAPPED, 0, 0, 10, 10,
                                nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  EXPECT_NE(window, nullptr);
  return window;
}

// The null window filter also takes timer messages that belong to no window; dispatching one runs
// its callback.
void Pump() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
}

// The timer ids that arrived at `window` since the last call.
std::vector<WPARAM> Arrived(HWND window) {
  Pump();
  std::vector<WPARAM> ids;
  for (auto& [w, id] : seen)
    if (w == window) ids.push_back(id);
  // Drops the other window's arrivals too, so a test that compares both windows reads the list
  // itself after Pump.
  seen.clear();
  return ids;
}

using Ids = std::vector<WPARAM>;

// A manager of its own per test, on the fake clock, ticked by calling the
// callback with the clock set; the real Windows timer's ticks see the same clock.
class Clockkit : public testing::Test {
protected:
  void SetUp() override {
    // Must come before the manager is created, so that it never sees a real tick count beside the
    // fake ones.
    old = CClockkit::SetTimeSource(&FakeClock);
    fakeNow = 1000;
    seen.clear();
    manager = new CClockkit(100);
    ASSERT_EQ(CClockkit::Self, manager);
    manager->SetErrorLevel(0);
    a = MakeWindow();
    b = MakeWindow();
  }
  void TearDown() override {
    delete manager;
    EXPECT_EQ(CClockkit::Self, nullptr);
    DestroyWindow(a);
    DestroyWindow(b);
    CClockkit::SetTimeSource(old);
  }
  void TickAt(DWORD now) {
    // The clock moves first because the callback may ask the time source and not use its own time
    // argument.
    fakeNow = now;
    CClockkit::TimerProc(nullptr, WM_TIMER, 0, now);
  }

  CClockkit::TimeSource old = nullptr;
  CClockkit* manager = nullptr;
  HWND a = nullptr, b = nullptr;
};

TEST_F(Clockkit, DeliversWhenMoreThanTheIntervalHasPassed) {
  manager->SetTimerTo(a, 300, 7);
  // The interval must be exceeded, not just reached: registered at 1000, the timer is silent at
  // 1300 (300 passed) and due at 1301. Counting restarts at the delivery, so 1601 is silent and
  // 1602 is due. The long gap up to 5000 still gives one message.
  const std::pair<DWORD, Ids> steps[] = {
      {1200, {}}, {1300, {}}, {1301, {7}}, {1400, {}}, {1601, {}}, {1602, {7}}, {5000, {7}},
  };
  for (auto& [now, ids] : steps) {
    TickAt(now);
    EXPECT_EQ(Arrived(a), ids) << "at " << now;
  }
}

TEST_F(Clockkit, PostsInRegistrationOrder) {
  manager->SetTimerTo(b, 100, 1);
  manager->SetTimerTo(a, 100, 2);
  manager->SetTimerTo(b, 100, 3);
  TickAt(1101);
  Pump();
  const std::vector<std::pair<HWND, WPARAM>> expected = {{b, 1}, {a, 2}, {b, 3}};
  EXPECT_EQ(seen, expected);
}

TEST_F(Clockkit, ReachesTheWindowThroughItsMessageQueue) {
  manager->SetTimerTo(a, 100, 4);
  TickAt(1101);
  EXPECT_TRUE(seen.empty()) << "posted, not sent";
  MSG msg;
  // PM_NOREMOVE leaves the message in the queue, so Arrived below can still deliver it.
  ASSERT_TRUE(PeekMessageW(&msg, a, WM_TIMER, WM_TIMER, PM_NOREMOVE));
  EXPECT_EQ(msg.wParam, 4u);
  EXPECT_EQ(Arrived(a), Ids{4});
}

TEST_F(Clockkit, IntervalZeroIsSilentAndResumesFromTheLastDelivery) {
  manager->SetTimerTo(a, 0, 1);
  TickAt(100000);
  EXPECT_EQ(Arrived(a), Ids{});

  manager->SetTimerTo(a, 200, 2);
  TickAt(100201);
  EXPECT_EQ(Arrived(a), Ids{2});
  // SetTimeOut answers the interval it replaces, here the 200 given at registration.
  EXPECT_EQ(manager->SetTimeOut(a, 0, 2), 200u);
  TickAt(200000);
  EXPECT_EQ(Arrived(a), Ids{});
  EXPECT_EQ(manager->SetTimeOut(a, 500, 2), 0u);
  TickAt(200001);  // the last delivery was at 100201
  EXPECT_EQ(Arrived(a), Ids{2});
  TickAt(200400);
  EXPECT_EQ(Arrived(a), Ids{});

  // Id 2 stays silent at the next tick, since 200500 is only 499 after its delivery at 200001 and
  // its interval is 500.
  EXPECT_EQ(manager->SetTimeOut(a, 50, 1), 0u);
  TickAt(200500);  // registered at 1000, never delivered since
  EXPECT_EQ(Arrived(a), Ids{1});
}

TEST_F(Clockkit, DisabledDeliversNothingThenOnceForAllMissedPeriods) {
  manager->SetTimerTo(a, 100, 1);
  EXPECT_EQ(manager->Enable(0), 1);
  EXPECT_EQ(manager->IsEnable(), 0);
  for (DWORD now = 1200; now <= 3000; now += 100) TickAt(now);
  EXPECT_EQ(Arrived(a), Ids{});
  EXPECT_EQ(manager->Enable(1), 0);
  EXPECT_EQ(manager->IsEnable(), 1);
  // 2100 ms have passed since registration, yet one message comes. The delivery moves the
  // reference to 3100, so 3200 is exactly 100 later and not yet due.
  TickAt(3100);
  EXPECT_EQ(Arrived(a), Ids{1});
  TickAt(3200);
  EXPECT_EQ(Arrived(a), Ids{}) << "the missed periods are not made up";
}

TEST_F(Clockkit, DuplicatePairsAreIndependentAndKillRemovesTheFirst) {
  manager->SetTimerTo(a, 100, 5);
  manager->SetTimerTo(a, 1000, 5);
  // Both registrations are overdue by now, with 1001 ms passed against 100 and 1000.
  TickAt(2001);
  EXPECT_EQ(Arrived(a), (Ids{5, 5}));

  manager->KillTimerFrom(a, 5);
  // 199 ms after the last delivery a 100-ms timer would be due, so silence shows that the 1000-ms
  // one is left. It is due again at 3002, 1001 ms after 2001.
  TickAt(2200);
  EXPECT_EQ(Arrived(a), Ids{}) << "the 100-ms registration was the one removed";
  TickAt(3002);
  EXPECT_EQ(Arrived(a), Ids{5});
  manager->KillTimerFrom(a, 5);
  TickAt(9000);
  EXPECT_EQ(Arrived(a), Ids{});
}

TEST_F(Clockkit, KillTimerFromRemovesOnlyItsPair) {
  manager->SetTimerTo(a, 100, 1);
  manager->SetTimerTo(a, 100, 2);
  manager->SetTimerTo(b, 100, 1);
  manager->KillTimerFrom(a, 1);
  TickAt(1101);
  Pump();
  const std::vector<std::pair<HWND, WPARAM>> expected = {{a, 2}, {b, 1}};
  EXPECT_EQ(seen, expected);
}

TEST_F(Clockkit, TickCountWrapKeepsTheInterval) {
  fakeNow = 0xFFFFFF00u;
  manager->SetTimerTo(a, 300, 9);
  // Elapsed time is an unsigned difference, which survives the wrap to zero: 0x0000002D minus
  // 0xFFFFFF00 is 0x12D, or 301, just over the interval, while 0x00000010 gives 272.
  const std::pair<DWORD, Ids> steps[] = {
      {0xFFFFFF64u, {}}, {0xFFFFFFC8u, {}}, {0xFFFFFFF0u, {}}, {0x00000010u, {}},
      {0x0000002Du, {9}}, {0x00000091u, {}}, {0x0000015Au, {9}},
  };
  for (auto& [now, ids] : steps) {
    TickAt(now);
    EXPECT_EQ(Arrived(a), ids) << "at " << now;
  }
}

TEST_F(Clockkit, WrongCallsChangeNothing) {
  manager->SetTimerTo(a, 100, 1);
  manager->KillTimerFrom(a, 2);
  manager->KillTimerFrom(b, 1);
  EXPECT_EQ(manager->SetTimeOut(b, 700, 1), 0u);
  TickAt(1101);
  EXPECT_EQ(Arrived(a), Ids{1});
  EXPECT_EQ(manager->SetTimeOut(a, 300, 1), 100u);
}

TEST_F(Clockkit, WrongCallReportIsDrawnAtTheBottomLeftOfTheScreen) {
  // The box ends at the full-screen client height; only what lies on the screen is read.
  const int bottom = std::min(GetSystemMetrics(SM_CYFULLSCREEN), GetSystemMetrics(SM_CYSCREEN));
  HDC screen = GetDC(nullptr);
  ASSERT_NE(screen, nullptr);
  auto blacken = [&] {
    RECT r = {0, bottom - 80, 400, bottom};
    FillRect(screen, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    // Shows that the screen can be drawn on and read back; without that, a missing report would
    // prove nothing.
    ASSERT_EQ(GetPixel(screen, 2, bottom - 2), RGB(0, 0, 0));
  };
  // The report's box is white and holds text in another colour.
  auto reportShown = [&] {
    int white = 0, other = 0;
    for (int y = bottom - 40; y < bottom; ++y)
      for (int x = 0; x < 80; ++x) {
        COLORREF c = GetPixel(screen, x, y);
        if (c == RGB(255, 255, 255)) ++white;
        else if (c != RGB(0, 0, 0)) ++other;
      }
    // The area read is 80 by 40, or 3200 pixels. Black ones count as neither, so the blackened
    // background cannot pass for a report.
    return white > 1000 && other > 10;
  };

  blacken();
  manager->KillTimerFrom(a, 1);
  EXPECT_FALSE(reportShown()) << "error level 0 shows nothing";

  EXPECT_EQ(manager->SetErrorLevel(1), 0);
  manager->KillTimerFrom(a, 1);
  EXPECT_TRUE(reportShown());

  // Wipes the first report, so the next check can only see one drawn by SetTimeOut.
  blacken();
  manager->SetTimeOut(b, 10, 3);
  EXPECT_TRUE(reportShown());
  ReleaseDC(nullptr, screen);
}

TEST(ClockkitLibrary, OneManagerOnTheRealClock) {
  CClockkit* manager = GETCLOCKKIT();
  ASSERT_NE(manager, nullptr);
  EXPECT_EQ(GETCLOCKKIT(), manager);
  EXPECT_EQ(CClockkit::Self, manager);
  EXPECT_EQ(manager->IsEnable(), 1);

  HWND window = MakeWindow();
  seen.clear();
  manager->SetTimerTo(window, 150, 11);
  manager->SetTimerTo(window, 0, 12);
  const DWORD start = GetTickCount();
  // The unsigned difference keeps the loop right even when the tick count wraps during the test.
  while (GetTickCount() - start < 1000) {
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    Pump();
  }
  const Ids ids = Arrived(window);
  // Tested at 100-ms ticks, a 150-ms timer comes every 200 ms.
  EXPECT_GE(ids.size(), 3u);
  // About five messages fit into the second; the bounds leave room for late or uneven ticks. Id 12
  // has interval 0 and must not appear.
  EXPECT_LE(ids.size(), 7u);
  for (WPARAM id : ids) EXPECT_EQ(id, 11u);
  manager->KillTimerFrom(window, 11);
  manager->KillTimerFrom(window, 12);
  DestroyWindow(window);

  delete manager;
  EXPECT_EQ(CClockkit::Self, nullptr);
  CClockkit* again = GETCLOCKKIT();
  EXPECT_NE(again, nullptr);
  delete again;
}

}  // namespace
