/*
 * Checks the chart arithmetic and the ruler texts through the public functions. The axis tests
 * size the chart with TotalWidth, pass that width and the same name room to MakeAxis, and compare
 * ticks, grid lines and units with the resulting Axis. Where whole units are rounded, a tolerance
 * takes up the difference. Times are fixed dates under a zone set by the fixture, or plain
 * seconds.
 */
#include "chartaxis.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using chart::StepTimes;

class TChartAxisTest : public ::testing::Test {
 protected:
  // A fixed zone makes the expected clock times hold on any machine. It is set through a static
  // call that would outlast the test, so TearDown reads the zone again.
  void SetUp() override { TBorlandTime::SetZone(0, 0); }
  void TearDown() override { TBorlandTime::ReadZone(); }
};

ATime At(unsigned day, unsigned month, unsigned year, unsigned h, unsigned m, unsigned s) {
  return ATime(TBorlandTime(TBorlandDate(day, month, year), h, m, s));
}

TEST_F(TChartAxisTest, RulerAndFullTimeTextsByteForByte) {
  ATime may5 = At(5, 5, 2026, 9, 7, 3);
  struct { int unit; const char* text; } cases[] = {
      {chart::kMonths, "\xEC\xE0\xFF 2026\xE3."},       // мая 2026г.
      {chart::kDays, " 5 \xEC\xE0\xFF"},                // " 5 мая"
      {chart::kHours, " 5\xEC\xE0\xFF  9\xF7"},         // " 5мая  9ч"
      {chart::kMinutes, "09:07"},
      {chart::kSeconds, "09:07:03"},
  };
  for (auto& c : cases) {
    char text[40] = "";
    FormatRulerTime(may5, text, c.unit);
    EXPECT_STREQ(text, c.text) << c.unit;
  }
  char untouched[40] = "keep";
  // 5 and -1 are the nearest values outside kMonths (0) to kSeconds (4).
  FormatRulerTime(may5, untouched, 5);
  FormatRulerTime(may5, untouched, -1);
  EXPECT_STREQ(untouched, "keep");
  char full[48];
  FormatFullTime(At(31, 12, 2030, 23, 59, 58), full);
  EXPECT_STREQ(full, "31 \xE4\xE5\xEA\xE0\xE1\xF0\xFF 2030\xE3. 23:59:58");  // 31 декабря 2030г.
  FormatRulerTime(At(1, 1, 2000, 0, 0, 0), full, chart::kMonths);
  EXPECT_STREQ(full, "\xFF\xED\xE2 2000\xE3.");  // янв 2000г.
}

TEST_F(TChartAxisTest, UnitCountAndStepsFollowTheSpan) {
  const uint32_t t0 = At(1, 3, 2025, 8, 0, 0);
  struct {
    const char* what;
    // n says how many entries count; a row that lists fewer than three leaves the rest zero.
    StepTimes steps[3];
    int n;
    int unit;
    int32_t count;
  } cases[] = {
      // 40 units of a 160-unit axis over 51 seconds: 12 seconds.
      {"within a minute", {{t0, t0 + 30, t0 + 50}, {t0 + 50, t0 + 40, t0 + 50}, {t0 + 50, t0 + 50, t0 + 50}}, 3,
       chart::kSeconds, 12},
      {"many months", {{t0, t0 + 86400 * 100, t0 + 86400 * 200}, {t0 + 86400 * 200, t0, t0 + 86400 * 400}}, 2,
       chart::kMonths, 4},
      {"one event, equal times", {{t0, t0, t0}}, 1, chart::kSeconds, 1},
      {"steps within one second", {{t0, t0, t0}, {t0, t0, t0}, {t0, t0, t0}}, 3, chart::kSeconds, 1},
  };
  for (auto& c : cases) {
    int nameRoom = 50;
    int w = chart::TotalWidth(c.n, nameRoom);
    chart::Axis axis = chart::MakeAxis(c.steps, c.n, w, nameRoom);
    EXPECT_EQ(axis.unit, c.unit) << c.what;
    EXPECT_EQ(axis.count, c.count) << c.what;
    EXPECT_GE(axis.steps, 1) << c.what;
    EXPECT_GT(chart::TickCount(axis, w), 1) << c.what;
    // TotalWidth adds 60 and the name room and MakeAxis removes them, so the whole span covers 40
    // × (n + 1) units, 160 for three steps. The + 1 after tMin matches the inclusive span in
    // MakeAxis.
    EXPECT_NEAR(chart::Units(axis, int64_t(axis.tMax) - axis.tMin + 1), 40 * (c.n + 1), 1) << c.what;
  }
}

TEST_F(TChartAxisTest, RulerTicksMeetTheGridLines) {
  StepTimes steps[4] = {{1000, 5000, 4000}, {4000, 9000, 12000}, {12000, 13000, 20000}, {20000, 30000, 21000}};
  // The width is 40 × 5 + 77 + 60 = 337 and the span 29,001 seconds, which gives a step of one
  // hour and 13 steps.
  int w = chart::TotalWidth(4, 77);
  chart::Axis axis = chart::MakeAxis(steps, 4, w, 77);
  ASSERT_GT(chart::GridLines(axis), 2);
  for (int j = 0; j < chart::GridLines(axis); ++j)
    EXPECT_NEAR(chart::TickOffset(axis, 2 * j), chart::GridOffset(axis, j), 1) << j;
  // No room, one unit, part of the chart, its exact width, and a limit beyond it that is cut to w.
  for (int limit : {0, 1, 100, w, w + 500}) {
    int n = chart::TickCount(axis, limit);
    int end = std::min(limit, w);
    if (n) {
      EXPECT_LT(chart::TickOffset(axis, n - 1), end);
    }
    EXPECT_GE(chart::TickOffset(axis, n), end);
  }
  EXPECT_EQ(chart::TickTime(axis, 0), 1000u);
  // Two half steps of whole units span about one step of the unit.
  EXPECT_NEAR(double(chart::TickTime(axis, 2)), 1000.0 + axis.step, axis.step / 2.0);
  EXPECT_LT(chart::TickTime(axis, 1), chart::TickTime(axis, 2));
}

TEST_F(TChartAxisTest, ShiftStepsMovesLaterAndSaturates) {
  StepTimes steps[3] = {{100, 200, 300}, {250, 260, 280}, {UINT32_MAX - 5, UINT32_MAX - 1, UINT32_MAX}};
  steps[2].arrival = 10;  // far before the previous departure
  // Step 1 moves by 50, and step 2 is measured against its new departure: 330 - 10 = 320, which
  // takes the last two times past 32 bits.
  chart::ShiftSteps(steps, 3);
  EXPECT_EQ(steps[1].arrival, 300u);
  EXPECT_EQ(steps[1].deadline, 310u);
  EXPECT_EQ(steps[1].departure, 330u);
  EXPECT_EQ(steps[2].arrival, 330u);
  EXPECT_EQ(steps[2].deadline, UINT32_MAX);
  EXPECT_EQ(steps[2].departure, UINT32_MAX);
  EXPECT_EQ(steps[0].arrival, 100u);
}

TEST_F(TChartAxisTest, ReversedAndExtremeTimesStayBounded) {
  StepTimes steps[2] = {{UINT32_MAX, 0, 0}, {0, 0, UINT32_MAX}};
  // No steps give an axis from 0. One step has tMin far above tMax, and two steps have both at
  // UINT32_MAX; in all three cases the span is one second.
  for (int n : {0, 1, 2}) {
    chart::Axis axis = chart::MakeAxis(steps, n, chart::TotalWidth(n, 30), 30);
    EXPECT_GT(axis.k, 0) << n;
    EXPECT_GE(axis.steps, 1) << n;
    EXPECT_GE(axis.count, 1) << n;
    EXPECT_LE(chart::Units(axis, -int64_t(UINT32_MAX)), 0);
    EXPECT_LE(chart::TickTime(axis, 1 << 20), UINT32_MAX);
  }
  EXPECT_EQ(chart::Coord(1e300), chart::kCoordLimit);
  EXPECT_EQ(chart::Coord(-1e300), -chart::kCoordLimit);
  EXPECT_EQ(chart::Fitted(13, 500, 0), 13 * 500);
  EXPECT_EQ(chart::RouteRowHeight(0), 89);
  EXPECT_EQ(chart::RouteRowHeight(3), 134);
  EXPECT_EQ(chart::NextRowTop(chart::kCoordLimit - 1, 1000), chart::kCoordLimit);
  EXPECT_STREQ(chart::UnitName(chart::kDays), "\xE4\xED\xE8");
  EXPECT_STREQ(chart::UnitName(9), "");
}

}  // namespace
