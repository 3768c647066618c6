#pragma once
// The arithmetic of the history charts: the time axis with its unit and step, the ruler's
// ticks, the chart's grid and the route graph's rows. Every count is at least 1 and every
// coordinate is clamped, so histories of any length and any times draw in bounded loops.
#include <cstdint>

#include "a_date.h"

namespace chart {

constexpr int kOffsetX = 12;        // left offset of the time axis
constexpr int kColumnPitch = 40;    // units per step that size the axis
constexpr int kRowPitch = 30;       // vertical distance of the time chart's rows
constexpr int kCoordLimit = 1 << 26;  // coordinates stay within ±this

// The three times of one route step, compared unsigned.
struct StepTimes {
  uint32_t arrival;    // first time
  uint32_t deadline;   // second time
  uint32_t departure;  // third time
};

// Moves every step later so that none begins before the previous one was left; a time
// that would pass the 32-bit range stays at its end.
void ShiftSteps(StepTimes* steps, int count);

// The chart's total size for `count` steps whose last name takes `nameRoom` units.
int TotalWidth(int count, int nameRoom);
int TotalHeight(int count);

enum Unit : int { kMonths, kDays, kHours, kMinutes, kSeconds };

struct Axis {
  uint32_t tMin;  // first time of the first step
  uint32_t tMax;  // largest deadline or departure
  double k;       // units per second
  int unit;       // Unit
  int32_t count;  // units per step, at least 1
  uint32_t step;  // seconds per step
  int steps;      // steps across the width, at least 1
  int width;      // the chart's total width, at least 1
};

// The axis of `count` steps (none gives an axis from 0) over a chart `width` wide.
Axis MakeAxis(const StepTimes* steps, int count, int width, int nameRoom);

// trunc(v), clamped to the coordinate range.
int Coord(double v);
// trunc(seconds × k) for seconds counted from tMin (negative before it), clamped.
int Units(const Axis& axis, int64_t seconds);
// trunc(units / k) seconds, clamped to the 32-bit range.
uint32_t Seconds(const Axis& axis, double units);

// The x of grid line j before the wall offset: j × W / m.
int GridOffset(const Axis& axis, int j);
int GridLines(const Axis& axis);  // 2 × m
// The x of ruler tick j (half steps) before its offset, and its time.
int TickOffset(const Axis& axis, int j);
uint32_t TickTime(const Axis& axis, int j);
// The ticks whose x stays below min(limit, W).
int TickCount(const Axis& axis, int limit);

// v × total / client for the fitted view; a client of no height counts as 1.
int Fitted(int v, int total, int client);

// Name of the unit, the ruler's first label.
const char* UnitName(int unit);

// The route graph's row height for a step with `copies` copy addressees.
int RouteRowHeight(int copies);
// The next row's top, clamped.
int NextRowTop(int top, int height);

}  // namespace chart

// The ruler label of the time for the unit into 40 bytes; any other unit leaves the text
// untouched.
void FormatRulerTime(ATime time, char* text, int unit);
// The full date and time, "5 мая 2026г. 09:07:00", into 48 bytes.
void FormatFullTime(ATime time, char* text);
