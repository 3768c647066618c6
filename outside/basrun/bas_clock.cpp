// Script dates are the foundation's moments, split and built by TBorlandDate and
// TBorlandTime with the zone and summer time they hold, so that Day() and the other parts
// agree with the times that forms and documents store.
#include "a_date.h"
#include "bas_system.h"

namespace bas::clock {

double Now() { return static_cast<double>(TBorlandTime().Seconds()); }

bool Split(double seconds, Parts& out) {
  if (!(seconds >= 0 && seconds < 4294967296.0)) return false;
  TBorlandTime time(static_cast<uint32_t>(seconds));
  // Day number of the local seconds, as TBorlandDate(time) takes it, except that 0 stays
  // the first moment of 1901 rather than no date: Date("01.01.1901") must split back.
  TBorlandDate date(TBorlandDate::DayNumber{TBorlandTime::RefDate.JulianDay() + time.LocalSecs() / 86400});
  unsigned month, day, year;
  date.Mdy(month, day, year);
  out.year = static_cast<int>(year);
  out.month = static_cast<int>(month);
  out.day = static_cast<int>(day);
  out.hour = static_cast<int>(time.Hour());
  out.minute = static_cast<int>(time.Minute());
  out.second = static_cast<int>(time.Second());
  out.weekDay = static_cast<int>(date.WeekDay());
  return true;
}

bool Join(const Parts& p, double& seconds) {
  if (p.year < 0 || p.month < 1 || p.day < 1 || p.hour < 0 || p.hour > 23 || p.minute < 0 ||
      p.minute > 59 || p.second < 0 || p.second > 59)
    return false;
  TBorlandDate date(static_cast<unsigned>(p.day), static_cast<unsigned>(p.month),
                    static_cast<unsigned>(p.year));
  if (!TBorlandTime::AssertDate(date)) return false;
  TBorlandTime time(date, static_cast<unsigned>(p.hour), static_cast<unsigned>(p.minute),
                    static_cast<unsigned>(p.second));
  // The seconds are 32 bits: a local time whose Greenwich moment falls before 1901 or
  // after 2037 wraps round, far from the day asked for.
  uint32_t greenwichDay = TBorlandTime::RefDate.JulianDay() + time.Seconds() / 86400;
  if (greenwichDay + 1 < date.JulianDay() || greenwichDay > date.JulianDay() + 1) return false;
  // 0 also answers a local time inside the hour skipped when summer time begins; in
  // January of 1901 it is the first moment.
  if (time.Seconds() == 0 && !(date == TBorlandTime::RefDate)) return false;
  seconds = static_cast<double>(time.Seconds());
  return true;
}

}  // namespace bas::clock
