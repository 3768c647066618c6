#include "vtimeroute.h"

#include <gtest/gtest.h>

#include <memory>

#include "owl_test_util.h"
#include "platform_faults.h"
#include "postkit.h"
#include "vrulers.h"

namespace {

const TColor kGreen(0, 255, 0), kRed(255, 0, 0), kWhite(255, 255, 255), kGrey(128, 128, 128);

// A history under a fixed "now", shown in a ruler frame on a top-level window.
class TTimeChartTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!GetApplicationObject()) new TApplication("panekit_charts_test");
  }
  void SetUp() override {
    TBorlandTime::SetZone(0, 0);
    Clock.calendarTime = 0;
    Epoch = TBorlandTime().Seconds();
    T = Epoch + 1700000000u;
    Clock.calendarTime = 1700000000 + 250;  // the present moment: T + 250
  }
  void TearDown() override {
    delete Host;
    PumpPending();
    TBorlandTime::ReadZone();
  }
  void Add(uint32_t t1, uint32_t t2, uint32_t t3, const char* name) {
    auto* e = new VDocStoryEvent;
    e->ReceiveTime.SetTime(TBorlandTime(t1));
    e->Deadline.SetTime(TBorlandTime(t2));
    e->EventTime.SetTime(TBorlandTime(t3));
    e->Actor.Add(name, name);
    Events.Add(e);
  }
  // Three steps: in time, late by ten seconds, and the current one.
  void ThreeSteps() {
    Add(T, T + 100, T + 60, "first");
    Add(T + 60, T + 100, T + 110, "second");
    Add(T + 200, T + 300, T + 250, "third");
  }
  void Show() {
    Host = new TWindow(nullptr, "host");
    Host->Attr.Style = WS_POPUP | WS_VISIBLE;
    Host->Attr.X = 0;
    Host->Attr.Y = 0;
    Host->Attr.W = 420;
    Host->Attr.H = 420;
    Rulers = new VRulersWin(&Events, Host);
    Rulers->Attr.X = 0;
    Rulers->Attr.Y = 0;
    Rulers->Attr.W = 400;
    Rulers->Attr.H = 400;
    ASSERT_TRUE(Host->Create());
    Host->UpdateWindow();
    PumpUntil([] { return false; }, 150);
  }
  // The chart painted at its present view into a 32-bit memory context.
  std::unique_ptr<TDib> Painted() {
    TRect client = Rulers->Chart->GetClientRect();
    auto dib = std::make_unique<TDib>(client.Width(), client.Height(), 32);
    TDibDC dc(*dib);
    Rulers->Chart->Paint(dc, true, client);
    return dib;
  }
  static TColor Pixel(TDib& dib, int x, int y) {
    TDibDC dc(dib);
    return dc.GetPixel(x, y);
  }
  static bool ColumnHas(TDib& dib, int x, int y0, int y1, TColor c) {
    TDibDC dc(dib);
    for (int y = y0; y < y1; ++y)
      if (dc.GetPixel(x, y) == c) return true;
    return false;
  }
  TColor RulerPixel(int x, int y) {
    TClientDC dc(Rulers->HWindow);
    return dc.GetPixel(x, y);
  }

  AFaultPlatform Clock;
  uint32_t Epoch = 0, T = 0;
  ATVector<VDocStoryEvent> Events{1};
  TWindow* Host = nullptr;
  VRulersWin* Rulers = nullptr;
};

// At actual size: k = 160 / 301 units per second, bars 6 units right of the axis offset 12.
int X(uint32_t seconds) { return 18 + int(seconds * 160.0 / 301); }

TEST_F(TTimeChartTest, BarsAndLinesStandAtTheirTimes) {
  ThreeSteps();
  Show();
  ASSERT_EQ(Rulers->Chart->ActualSize, 1);
  auto dib = Painted();
  EXPECT_EQ(Pixel(*dib, (X(0) + X(60)) / 2, 40), kGreen);       // in time
  EXPECT_EQ(Pixel(*dib, (X(60) + X(100)) / 2, 70), kGreen);  // late: until the deadline
  // Beyond it a red box whose corners run right to left, so its side face shows.
  EXPECT_EQ(Pixel(*dib, (X(100) + X(110)) / 2, 70), TColor(127, 0, 0));
  EXPECT_EQ(Pixel(*dib, (X(110) + X(200)) / 2, 82), TColor(127, 0, 0));  // its way to the next
  EXPECT_EQ(Pixel(*dib, (X(200) + X(300)) / 2, 100), kWhite);    // the current step
  EXPECT_EQ(Pixel(*dib, 18 + int(100 * 160.0 / 301 + 8.6), 52), kGrey);  // schedule connector
  int now = int(250 * 160.0 / 301 + 12 + 6 + 8.6);
  EXPECT_TRUE(ColumnHas(*dib, now, 0, 22, kRed));
  EXPECT_FALSE(ColumnHas(*dib, now + 2, 0, 22, kRed));
  int deadline = int(300 * 160.0 / 301 + 12 + 6 + 8.6);
  EXPECT_TRUE(ColumnHas(*dib, deadline, 0, 22, TColor(0, 0, 255)));
  // The late step's name is dark red; the one in time is not.
  int late = 0, inTime = 0;
  TDibDC dc(*dib);
  for (int y = 55; y < 80; ++y)
    for (int x = 80; x < 200; ++x) late += dc.GetPixel(x, y) == TColor(192, 0, 0);
  for (int y = 25; y < 50; ++y)
    for (int x = 50; x < 200; ++x) inTime += dc.GetPixel(x, y) == TColor(192, 0, 0);
  EXPECT_GT(late, 5);
  EXPECT_EQ(inTime, 0);
  // Icon 4200 of the current step, left of its bar.
  EXPECT_EQ(dc.GetPixel(12 + int(200 * 160.0 / 301) - 32 + 10, 82 + 16), TColor(220, 0, 0));
}

TEST_F(TTimeChartTest, TheCurrentUsersRowsGetTheirIcon) {
  ThreeSteps();
  PKAddress me("second");
  PKAddress* previous = OwnAddress;
  OwnAddress = &me;
  Show();
  auto dib = Painted();
  OwnAddress = previous;
  // Icon 4201 left of the second step's bar: its head at (16, 9) of the icon.
  EXPECT_EQ(Pixel(*dib, 12 + int(60 * 160.0 / 301) - 32 + 16, 60 - 8 + 9), TColor(0, 64, 200));
}

TEST_F(TTimeChartTest, StepsAreShiftedInTheChartsCopyOnly) {
  Add(T, T + 100, T + 80, "first");
  Add(T + 30, T + 90, T + 120, "second");  // arrives before the first was left
  Show();
  VDocStoryEvent& shifted = Rulers->Chart->Story()[1];
  EXPECT_EQ(shifted.ReceiveTime.Seconds(), T + 80);
  EXPECT_EQ(shifted.Deadline.Seconds(), T + 140);
  EXPECT_EQ(shifted.EventTime.Seconds(), T + 170);
  EXPECT_EQ(Events[1].ReceiveTime.Seconds(), T + 30);
}

TEST_F(TTimeChartTest, HistoriesShorterThanTheirEventsDraw) {
  for (int n : {1, 4}) {
    Events.RemoveAll();
    for (int i = 0; i < n; ++i) Add(T, T, T, "same second");
    Show();
    TClientDC dc(Rulers->Chart->HWindow);
    chart::Axis axis = Rulers->Chart->TimeAxis(dc);
    EXPECT_GE(axis.count, 1);
    EXPECT_GE(axis.steps, 1);
    auto dib = Painted();
    EXPECT_TRUE(ColumnHas(*dib, 26, 0, 22, TColor(0, 0, 255))) << n;  // the deadline at the start
    delete Host;
    Host = nullptr;
    PumpPending();
  }
}

TEST_F(TTimeChartTest, RulerTicksFollowTheGridAndTheMarkerIsErased) {
  ThreeSteps();
  Show();
  TClientDC chartDc(Rulers->Chart->HWindow);
  chart::Axis axis = Rulers->Chart->TimeAxis(chartDc);
  int x2 = chart::TickOffset(axis, 2) + 12 + 16;
  EXPECT_NEAR(x2, chart::GridOffset(axis, 1) + 12 + 16, 1);
  EXPECT_EQ(RulerPixel(x2, 15), kGrey);
  EXPECT_EQ(RulerPixel(x2 + 3, 15), kWhite);

  TColor before = RulerPixel(151, 10);
  TPoint p(150, 60);
  Rulers->MoveMarker(p);
  EXPECT_NE(RulerPixel(151, 10), before);
  TPoint q(250, 60);
  Rulers->MoveMarker(q);
  EXPECT_EQ(RulerPixel(151, 10), before);

  EXPECT_EQ(Rulers->DateLabels, 0);
  Rulers->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(100, 5));
  EXPECT_EQ(Rulers->DateLabels, 1);
}

}  // namespace
