/*
 * Fills, compares and advances date stamps whose year has two digits. Advancing carries upwards
 * from the second, and at midnight EmDateNextSecond hands over to EmDateNextDay, which carries
 * into month and year.
 */
#include <ctime>

#include "q7ml.h"
#include "q7platform.h"

namespace {

// February always has 28 days in the stamps.
const uint8_t kMonthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

// Two-digit years 0..69 are 2000..2069.
int FullYear(uint8_t year) { return year < 70 ? year + 100 : year; }

}  // namespace

void EmDateNow(EmDate* stamp) {
  if (!stamp) return;
  std::tm now = q7::Sys().LocalTime();
  stamp->day = static_cast<uint8_t>(now.tm_mday);
  stamp->month = static_cast<uint8_t>(now.tm_mon + 1);
  // tm_year counts from 1900, so 2024 arrives as 124 and is stored as 24.
  stamp->year = static_cast<uint8_t>((now.tm_year + 1900) % 100);
  stamp->hour = static_cast<uint8_t>(now.tm_hour);
  stamp->minute = static_cast<uint8_t>(now.tm_min);
  stamp->second = static_cast<uint8_t>(now.tm_sec);
}

// FullYear puts both years on one scale, so 5 becomes 105 and sorts after 99. Neither pointer may
// be null.
int EmDateCompare(const EmDate* first, const EmDate* second) {
  const int a[6] = {FullYear(first->year), first->month, first->day, first->hour, first->minute,
                    first->second};
  const int b[6] = {FullYear(second->year), second->month, second->day, second->hour,
                    second->minute, second->second};
  for (int i = 0; i < 6; ++i)
    if (a[i] != b[i]) return a[i] > b[i] ? 1 : -1;
  return 0;
}

void EmDateNextDay(EmDate* stamp) {
  // The month indexes kMonthDays, so a month outside 1..12 leaves the stamp unchanged.
  if (!stamp || stamp->month > 12 || stamp->month == 0) return;
  // Both 28 and 29 February step to 1 March.
  if (++stamp->day > kMonthDays[stamp->month - 1]) {
    stamp->day = 1;
    if (++stamp->month > 12) {
      stamp->month = 1;
      if (++stamp->year >= 100) stamp->year = 0;
    }
  }
}

void EmDateNextSecond(EmDate* stamp) {
  if (!stamp) return;
  if (++stamp->second <= 59) return;
  stamp->second = 0;
  if (++stamp->minute <= 59) return;
  stamp->minute = 0;
  if (++stamp->hour <= 23) return;
  stamp->hour = 0;
  EmDateNextDay(stamp);
}
