/*
 * Turns route-step times into clamped drawing coordinates, and times into ruler texts. MakeAxis
 * fixes the scale k and picks the largest unit that fits into kColumnPitch, or one second when
 * none does. The grid, tick and time functions only read the finished Axis, so after MakeAxis they
 * may run in any order. A width from TotalWidth includes the margin and name room that MakeAxis
 * takes off again.
 */
#include "chartaxis.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace chart {

namespace {

// Indexed by Unit and ordered from largest to smallest, which the search in MakeAxis relies on; a
// month counts as 30 days.
constexpr uint32_t kUnitSeconds[] = {2592000, 86400, 3600, 60, 1};

const char* const kUnitNames[] = {
    "\xEC\xE5\xF1\xFF\xF6\xFB",          // месяцы
    "\xE4\xED\xE8",                      // дни
    "\xF7\xE0\xF1\xFB",                  // часы
    "\xEC\xE8\xED\xF3\xF2\xFB",          // минуты
    "\xF1\xE5\xEA\xF3\xED\xE4\xFB",      // секунды
};

// Tests before adding, because the unsigned sum would wrap round to an early time.
uint32_t Later(uint32_t time, uint32_t by) {
  return time > UINT32_MAX - by ? UINT32_MAX : time + by;
}

int Clamp(int64_t v) {
  return int(std::clamp<int64_t>(v, -kCoordLimit, kCoordLimit));
}

}  // namespace

// Works in place from front to back, so a shift carries on: a step is compared with the departure
// its predecessor has after its own shift. Steps 100/200/300 and 250/260/280 give by = 50 and turn
// the second into 300/310/330.
void ShiftSteps(StepTimes* steps, int count) {
  for (int i = 1; i < count; ++i) {
    uint32_t left = steps[i - 1].departure;
    if (steps[i].arrival >= left) continue;
    uint32_t by = left - steps[i].arrival;
    steps[i].arrival = left;
    steps[i].deadline = Later(steps[i].deadline, by);
    steps[i].departure = Later(steps[i].departure, by);
  }
}

int TotalWidth(int count, int nameRoom) {
  return Clamp(int64_t(kColumnPitch) * (int64_t(std::max(count, 0)) + 1) + std::max(nameRoom, 0) + 60);
}

int TotalHeight(int count) {
  return Clamp(int64_t(kRowPitch) * (int64_t(std::max(count, 0)) + 1) + 60);
}

Axis MakeAxis(const StepTimes* steps, int count, int width, int nameRoom) {
  Axis axis{};
  axis.width = std::max(width, 1);
  if (count > 0) {
    axis.tMin = steps[0].arrival;
    for (int i = 0; i < count; ++i)
      axis.tMax = std::max({axis.tMax, steps[i].deadline, steps[i].departure});
  }
  // A span of no seconds, or times in reverse, still gives a span of one second.
  int64_t span = std::max<int64_t>(int64_t(axis.tMax) - int64_t(axis.tMin) + 1, 1);
  // Takes off what TotalWidth added, so three steps in a width of 270 with a name room of 50 keep
  // 160 units; over a span of 51 seconds k is about 3.14.
  int64_t room = std::max<int64_t>(int64_t(axis.width) - std::max(nameRoom, 0) - 60, 1);
  axis.k = double(room) / double(span);
  double s = kColumnPitch / axis.k;
  axis.unit = kSeconds;
  axis.count = 1;
  // The first unit that fits at least once wins. With s = 12.75 only kSeconds gives c > 0, so the
  // count is 12; with s below one second the defaults above stand.
  for (int u = kMonths; u <= kSeconds; ++u) {
    double c = std::floor(s / kUnitSeconds[u]);
    if (c > 0) {
      axis.unit = u;
      axis.count = int32_t(std::min(c, 1e9));
      break;
    }
  }
  // The product can pass 32 bits: one unit of room for a span of 2^32 seconds gives 66,280 months
  // of 2,592,000 seconds.
  axis.step = uint32_t(std::min<uint64_t>(uint64_t(axis.count) * kUnitSeconds[axis.unit], UINT32_MAX));
  double m = std::floor(double(axis.width) / (double(axis.step) * axis.k));
  // At least 1 because GridOffset and TickOffset divide by it; at most the width, so grid lines
  // stay a unit or more apart.
  axis.steps = int(std::clamp(m, 1.0, double(axis.width)));
  return axis;
}

int Coord(double v) {
  // Both limits are tested before the cast, since converting an out-of-range double to int is
  // undefined.
  if (!(v > -kCoordLimit)) return -kCoordLimit;  // also NaN
  if (v > kCoordLimit) return kCoordLimit;
  return int(v);
}

int Units(const Axis& axis, int64_t seconds) { return Coord(double(seconds) * axis.k); }

uint32_t Seconds(const Axis& axis, double units) {
  double s = units / axis.k;
  if (!(s > 0)) return 0;
  return s >= double(UINT32_MAX) ? UINT32_MAX : uint32_t(s);
}

int GridOffset(const Axis& axis, int j) { return Clamp(int64_t(j) * axis.width / axis.steps); }

int GridLines(const Axis& axis) { return 2 * axis.steps; }

int TickOffset(const Axis& axis, int j) {
  return Clamp(int64_t(j) * axis.width / axis.steps / 2);
}

// Reads the time back from the truncated x, so the label fits the place where the tick is drawn.
// The 64-bit sum keeps a late tMin from wrapping.
uint32_t TickTime(const Axis& axis, int j) {
  uint64_t t = uint64_t(axis.tMin) + Seconds(axis, double(TickOffset(axis, j)));
  return t > UINT32_MAX ? UINT32_MAX : uint32_t(t);
}

// Starts from the quotient end × 2m / W rounded up, which the two loops then settle. A width of
// 270 with 7 steps gives 14 ticks, the last at 250.
int TickCount(const Axis& axis, int limit) {
  int end = std::min(limit, axis.width);
  if (end <= 0) return 0;
  // x_j = j × W / m / 2 grows by at least one unit per tick while m stays below W / 2.
  int64_t n = (int64_t(end) * 2 * axis.steps + axis.width - 1) / axis.width;
  while (n > 0 && TickOffset(axis, int(n - 1)) >= end) --n;
  while (TickOffset(axis, int(n)) < end) ++n;
  return int(n);
}

int Fitted(int v, int total, int client) {
  return Clamp(int64_t(v) * total / std::max(client, 1));
}

const char* UnitName(int unit) { return unit >= kMonths && unit <= kSeconds ? kUnitNames[unit] : ""; }

int RouteRowHeight(int copies) {
  return Clamp(std::max<int64_t>(15 * int64_t(std::max(copies, 0)) + 89, 60));
}

int NextRowTop(int top, int height) { return Clamp(int64_t(top) + height); }

}  // namespace chart

namespace {

const char* const kShortMonths[12] = {
    "\xFF\xED\xE2", "\xF4\xE5\xE2", "\xEC\xE0\xF0", "\xE0\xEF\xF0",  // янв фев мар апр
    "\xEC\xE0\xFF", "\xE8\xFE\xED\xFF", "\xE8\xFE\xEB\xFF", "\xE0\xE2\xE3",  // мая июня июля авг
    "\xF1\xE5\xED", "\xEE\xEA\xF2", "\xED\xEE\xFF", "\xE4\xE5\xEA",  // сен окт ноя дек
};

const char* const kFullMonths[12] = {
    "\xFF\xED\xE2\xE0\xF0\xFF",              // января
    "\xF4\xE5\xE2\xF0\xE0\xEB\xFF",          // февраля
    "\xEC\xE0\xF0\xF2\xE0",                  // марта
    "\xE0\xEF\xF0\xE5\xEB\xFF",              // апреля
    "\xEC\xE0\xFF",                          // мая
    "\xE8\xFE\xED\xFF",                      // июня
    "\xE8\xFE\xEB\xFF",                      // июля
    "\xE0\xE2\xE3\xF3\xF1\xF2\xE0",          // августа
    "\xF1\xE5\xED\xF2\xFF\xE1\xF0\xFF",      // сентября
    "\xEE\xEA\xF2\xFF\xE1\xF0\xFF",          // октября
    "\xED\xEE\xFF\xE1\xF0\xFF",              // ноября
    "\xE4\xE5\xEA\xE0\xE1\xF0\xFF",          // декабря
};

struct DateParts {
  unsigned year, month, day, hour, minute, second;
};

DateParts PartsOf(const ATime& time) {
  TBorlandDate date(time.Time());
  // Keeps month - 1 inside both month tables, whatever the date yields.
  unsigned month = std::clamp(date.Month(), 1u, 12u);
  return {date.Year(), month, date.DayOfMonth(), time.Hour(), time.Minute(), time.Second()};
}

}  // namespace

void FormatRulerTime(ATime time, char* text, int unit) {
  if (unit < chart::kMonths || unit > chart::kSeconds) return;
  DateParts p = PartsOf(time);
  const char* month = kShortMonths[p.month - 1];
  constexpr size_t kSize = 40;
  switch (unit) {
    case chart::kMonths: std::snprintf(text, kSize, "%s %04u\xE3.", month, p.year); break;
    case chart::kDays: std::snprintf(text, kSize, "%2u %s", p.day, month); break;
    case chart::kHours: std::snprintf(text, kSize, "%2u%s %2u\xF7", p.day, month, p.hour); break;
    case chart::kMinutes: std::snprintf(text, kSize, "%02u:%02u", p.hour, p.minute); break;
    default: std::snprintf(text, kSize, "%02u:%02u:%02u", p.hour, p.minute, p.second); break;
  }
}

void FormatFullTime(ATime time, char* text) {
  DateParts p = PartsOf(time);
  std::snprintf(text, 48, "%u %s %04u\xE3. %02u:%02u:%02u", p.day, kFullMonths[p.month - 1], p.year,
                p.hour, p.minute, p.second);
}
