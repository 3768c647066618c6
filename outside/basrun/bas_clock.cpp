// Script dates: 32-bit seconds since 1 January 1901 (Greenwich), with the day numbers,
// zone offset and summer-time rules of the foundation's dates, so that Day() and the
// other parts agree with the times that forms and documents store.
#include <cmath>

#include "bas_system.h"

namespace bas::clock {
namespace {

constexpr int64_t kRefDate = 2415386;  // day number of 1 January 1901
constexpr int64_t kMaxDate = 2465095;  // the last day whose seconds fit 32 bits

bool Leap(int64_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DaysIn(int64_t month, int64_t year) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return days[month - 1] + (month == 2 && Leap(year) ? 1 : 0);
}

int64_t Jday(int64_t month, int64_t day, int64_t year) {
  if (year < 1900) year += 1900;
  if (month < 1 || month > 12 || day < 1 || day > DaysIn(month, year)) return 0;
  int64_t m = month > 2 ? month - 3 : month + 9;
  if (month <= 2) --year;
  int64_t c = year / 100, ya = year - 100 * c;
  return (146097 * c) / 4 + (1461 * ya) / 4 + (153 * m + 2) / 5 + day + 1721119;
}

void Mdy(int64_t jd, int& month, int& day, int& year) {
  int64_t j = jd - 1721119;
  int64_t y = (4 * j - 1) / 146097;
  j = 4 * j - 1 - 146097 * y;
  int64_t d = j / 4;
  j = (4 * d + 3) / 1461;
  d = 4 * d + 3 - 1461 * j;
  d = (d + 4) / 4;
  int64_t m = (5 * d - 3) / 153;
  d = 5 * d - 3 - 153 * m;
  d = (d + 5) / 5;
  y = 100 * y + j;
  if (m < 10) m += 3;
  else m -= 9, ++y;
  month = static_cast<int>(m);
  day = static_cast<int>(d);
  year = static_cast<int>(y);
}

int WeekDay(int64_t jd) { return static_cast<int>(((jd + 1) % 7 + 6) % 7 + 1); }

// The latest date on or before jd that falls on a Sunday.
int64_t PreviousSunday(int64_t jd) {
  while (WeekDay(jd) != 7) --jd;
  return jd;
}

int64_t BuildLocal(int64_t jd, int hour) { return (jd - kRefDate) * 86400 + hour * 3600 + sys::ZoneOffset(); }

int64_t BeginDst(int year) {
  int64_t jd;
  if (year > 1986) jd = PreviousSunday(Jday(3, 31, year)) + 7;
  else if (year == 1974) jd = Jday(1, 6, year);
  else if (year == 1975) jd = Jday(2, 23, year);
  else jd = PreviousSunday(Jday(4, 30, year));
  return BuildLocal(jd, 2);
}

int64_t EndDst(int year) { return BuildLocal(PreviousSunday(Jday(10, 31, year)), 1); }

bool IsDst(int64_t t) {
  if (!sys::SummerTimeSwitch()) return false;
  int month, day, year;
  Mdy(kRefDate + t / 86400, month, day, year);
  return BeginDst(year) <= t && t < EndDst(year);
}

}  // namespace

double Now() { return static_cast<double>(sys::UnixNow() + 2177452800LL); }

bool Split(double seconds, Parts& out) {
  if (!(seconds >= 0 && seconds < 4294967296.0)) return false;
  int64_t secs = static_cast<int64_t>(seconds);
  int64_t local = secs - sys::ZoneOffset();
  if (IsDst(local)) local += 3600;
  if (local < 0) local = 0;
  int64_t jd = local / 86400 + kRefDate;
  Mdy(jd, out.month, out.day, out.year);
  int64_t inDay = local % 86400;
  out.hour = static_cast<int>(inDay / 3600);
  out.minute = static_cast<int>(inDay % 3600 / 60);
  out.second = static_cast<int>(secs % 60);
  out.weekDay = WeekDay(jd);
  return true;
}

bool Join(const Parts& p, double& seconds) {
  if (p.hour < 0 || p.hour > 23 || p.minute < 0 || p.minute > 59 || p.second < 0 || p.second > 59)
    return false;
  int64_t jd = Jday(p.month, p.day, p.year);
  if (jd == 0 || jd < kRefDate || jd > kMaxDate) return false;
  int64_t secs = (jd - kRefDate) * 86400 + (p.hour - 1) * 3600 + p.minute * 60 + p.second;
  if (secs != 0) secs += sys::ZoneOffset();
  if (IsDst(secs)) {
    secs += 3600;
    if (IsDst(secs)) secs -= 3600;
  } else {
    secs += 3600;
    if (IsDst(secs)) return false;  // inside the hour skipped when summer time begins
  }
  if (secs < 0 || secs > 4294967295LL) return false;
  seconds = static_cast<double>(secs);
  return true;
}

const char* MonthNameUtf8(int month) {
  static const char* names[] = {"Январь", "Февраль", "Март",     "Апрель",  "Май",    "Июнь",
                                "Июль",   "Август",  "Сентябрь", "Октябрь", "Ноябрь", "Декабрь"};
  return month >= 1 && month <= 12 ? names[month - 1] : "";
}

const char* DayNameUtf8(int weekDay) {
  static const char* names[] = {"Понедельник", "Вторник", "Среда",      "Четверг",
                                "Пятница",     "Суббота", "Воскресенье"};
  return weekDay >= 1 && weekDay <= 7 ? names[weekDay - 1] : "";
}

}  // namespace bas::clock
