// CRC-32, dates, moments and summer time.
#include "a_date.h"

#include <cstring>

#include "a_internal.h"
#include "a_pack.h"
#include "platform.h"

namespace {

// Runs a table index through eight shifts, low bit first, folding in the polynomial whenever a 1
// drops out. Index 128 is down to 1 after seven shifts, and the eighth gives 0xEDB88320.
constexpr uint32_t MakeEntry(uint32_t n) {
  for (int k = 0; k < 8; ++k) n = (n & 1) ? 0xEDB88320u ^ (n >> 1) : n >> 1;
  return n;
}

void PutLong(AFile16* file, uint32_t value) {
  unsigned char bytes[4];
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<unsigned char>(value >> (8 * i));
  file->Put(bytes, 4);
}

bool GetLong(AFile16* file, uint32_t& value) {
  unsigned char bytes[4];
  if (file->Get(bytes, 4) != 4) return false;
  value = bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<uint32_t>(bytes[3]) << 24;
  return true;
}

}  // namespace

// ---------------------------------------------------------------- ACRC32

#define E4(n) MakeEntry(n), MakeEntry(n + 1), MakeEntry(n + 2), MakeEntry(n + 3)
#define E16(n) E4(n), E4(n + 4), E4(n + 8), E4(n + 12)
#define E64(n) E16(n), E16(n + 16), E16(n + 32), E16(n + 48)
const uint32_t ACRC32::table[256] = {E64(0), E64(64), E64(128), E64(192)};
#undef E64
#undef E16
#undef E4

ACRC32::ACRC32() : crc(0xFFFFFFFFu) { SetClassId(kIdCRC32); }

ACRC32& ACRC32::operator+=(const char* text) {
  if (text)
    for (; *text; ++text) *this += static_cast<unsigned char>(*text);
  return *this;
}

long ACRC32::Update(const void* data, long length) {
  if (!data || length <= 0) return 0;
  const unsigned char* bytes = static_cast<const unsigned char*>(data);
  for (long i = 0; i < length; ++i) *this += bytes[i];
  return length;
}

long ACRC32::UpdateHuge(const void* data, long length) { return Update(data, length); }

void ACRC32::Pack(APack* pack) const {
  if (pack) pack->WriteLong(static_cast<long>(static_cast<int32_t>(crc)));
}

void ACRC32::UnPack(APack* pack) {
  if (!pack || !pack->IsValid()) return;
  long value = static_cast<int32_t>(crc);
  pack->ReadLong(value);
  crc = static_cast<uint32_t>(value);
}

void ACRC32::Save(AFile16* file) const {
  if (file) PutLong(file, crc);
}

void ACRC32::Load(AFile16* file, long) {
  uint32_t value;
  if (file && GetLong(file, value)) crc = value;
}

// ---------------------------------------------------------------- TBorlandDate

namespace {

const char* const kMonthNames[12] = {
    "\xDF\xED\xE2\xE0\xF0\xFC",              // Январь
    "\xD4\xE5\xE2\xF0\xE0\xEB\xFC",          // Февраль
    "\xCC\xE0\xF0\xF2",                      // Март
    "\xC0\xEF\xF0\xE5\xEB\xFC",              // Апрель
    "\xCC\xE0\xE9",                          // Май
    "\xC8\xFE\xED\xFC",                      // Июнь
    "\xC8\xFE\xEB\xFC",                      // Июль
    "\xC0\xE2\xE3\xF3\xF1\xF2",              // Август
    "\xD1\xE5\xED\xF2\xFF\xE1\xF0\xFC",      // Сентябрь
    "\xCE\xEA\xF2\xFF\xE1\xF0\xFC",          // Октябрь
    "\xCD\xEE\xFF\xE1\xF0\xFC",              // Ноябрь
    "\xC4\xE5\xEA\xE0\xE1\xF0\xFC",          // Декабрь
};
const char* const kDayNames[7] = {
    "\xCF\xEE\xED\xE5\xE4\xE5\xEB\xFC\xED\xE8\xEA",  // Понедельник
    "\xC2\xF2\xEE\xF0\xED\xE8\xEA",                  // Вторник
    "\xD1\xF0\xE5\xE4\xE0",                          // Среда
    "\xD7\xE5\xF2\xE2\xE5\xF0\xE3",                  // Четверг
    "\xCF\xFF\xF2\xED\xE8\xF6\xE0",                  // Пятница
    "\xD1\xF3\xE1\xE1\xEE\xF2\xE0",                  // Суббота
    "\xC2\xEE\xF1\xEA\xF0\xE5\xF1\xE5\xED\xFC\xE5",  // Воскресенье
};
const char* const kUpperMonths[12] = {"JANUARY", "FEBRUARY", "MARCH",     "APRIL",
                                      "MAY",     "JUNE",     "JULY",      "AUGUST",
                                      "SEPTEMBER", "OCTOBER", "NOVEMBER", "DECEMBER"};
const char* const kUpperDays[7] = {"MONDAY", "TUESDAY",  "WEDNESDAY", "THURSDAY",
                                   "FRIDAY", "SATURDAY", "SUNDAY"};
const unsigned kDaysInMonth[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
const unsigned kFirstDayOfMonth[12] = {1, 32, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335};

constexpr uint32_t kRefDay = 2415386;  // 1 January 1901
// Day 49709 ends at second 49710 * 86400 = 4294944000, still below 2^32; the day after it would
// run past that.
constexpr uint32_t kMaxDay = 2465095;  // RefDate + 49709

// The day-number formula without the run-time year rule; 0 when out of 32 bits.
uint32_t RawJday(unsigned month, unsigned day, uint64_t year) {
  // Months count from March, so the leap day falls at the end of the counted year. For 1 January
  // 2000, m is 10 and year 1999, so c is 19 and ya 99: 693960 + 36159 + 306 + 1 + 1721119 =
  // 2451545.
  uint64_t m;
  if (month > 2) {
    m = month - 3;
  } else {
    m = month + 9;
    year -= 1;
  }
  uint64_t c = year / 100, ya = year - 100 * c;
  uint64_t result = (146097 * c) / 4 + (1461 * ya) / 4 + (153 * m + 2) / 5 + day + 1721119;
  return result > 0xFFFFFFFFu ? 0 : static_cast<uint32_t>(result);
}

unsigned NormalYear(unsigned year) { return year < 1900 ? year + 1900 : year; }

// Prefix search from the last entry to the first, ignoring the case of Latin letters.
// An empty name names nothing.
unsigned FindName(const char* const* table, unsigned count, const char* name) {
  if (!name || !*name) return 0;
  std::size_t length = std::strlen(name);
  // Going backwards settles an ambiguous prefix for the later entry: "ju" gives July (7), "ma" May
  // (5) and "t" Thursday (4).
  for (unsigned i = count; i > 0; --i) {
    const char* entry = table[i - 1];
    if (std::strlen(entry) < length) continue;
    std::size_t k = 0;
    for (; k < length; ++k) {
      char c = name[k];
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
      if (c != entry[k]) break;
    }
    if (k == length) return i;
  }
  return 0;
}

}  // namespace

TBorlandDate::TBorlandDate() : TBorlandDate(TBorlandTime()) {}

TBorlandDate::TBorlandDate(unsigned day, unsigned month, unsigned year)
    : julian(Jday(month, day, year)) {}

TBorlandDate::TBorlandDate(unsigned day, const char* monthName, unsigned year)
    : julian(Jday(IndexOfMonth(monthName), day, year)) {}

TBorlandDate::TBorlandDate(unsigned dayOfYear, unsigned year) : julian(0) {
  uint64_t value;
  if (year == 0) {
    value = uint64_t{kRefDay} + dayOfYear;
  } else {
    // Counting from the last day of the previous year makes day 1 the first of January: (32, 2000)
    // gives 2451544 + 32 = 2451576, 1 February. The day is not checked against the year's length,
    // so 366 in 2001 is 1 January 2002.
    uint32_t lastOfPrevious = RawJday(12, 31, uint64_t{NormalYear(year)} - 1);
    if (lastOfPrevious == 0) return;
    value = uint64_t{lastOfPrevious} + dayOfYear;
  }
  julian = value > 0xFFFFFFFFu ? 0 : static_cast<uint32_t>(value);
}

TBorlandDate::TBorlandDate(const TBorlandTime& time)
    : julian(time.Seconds() == 0 ? 0 : time.LocalSecs() / 86400 + kRefDay) {}

// The year is normalised before the day check: LeapYear accepts year 0, but here it means 1900,
// which had no 29 February. An impossible date, or month 0 from an unknown month name, gives 0.
uint32_t TBorlandDate::Jday(unsigned month, unsigned day, unsigned year) {
  year = NormalYear(year);
  if (!DayWithinMonth(month, day, year)) return 0;
  return RawJday(month, day, year);
}

int TBorlandDate::LeapYear(unsigned year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

unsigned TBorlandDate::DaysInYear(unsigned year) { return LeapYear(year) ? 366 : 365; }

int TBorlandDate::DayWithinMonth(unsigned month, unsigned day, unsigned year) {
  if (month < 1 || month > 12 || day < 1) return 0;
  unsigned length = kDaysInMonth[month - 1] + (month == 2 && LeapYear(year) ? 1 : 0);
  return day <= length;
}

const char* TBorlandDate::MonthName(unsigned month) {
  return month >= 1 && month <= 12 ? kMonthNames[month - 1] : nullptr;
}

const char* TBorlandDate::DayName(unsigned weekDay) {
  return weekDay >= 1 && weekDay <= 7 ? kDayNames[weekDay - 1] : nullptr;
}

unsigned TBorlandDate::IndexOfMonth(const char* name) { return FindName(kUpperMonths, 12, name); }

unsigned TBorlandDate::DayOfWeek(const char* name) { return FindName(kUpperDays, 7, name); }

void TBorlandDate::Mdy(unsigned& month, unsigned& day, unsigned& year) const {
  if (julian == 0) {
    month = day = year = 0;
    return;
  }
  // The inverse of the day-number formula, in 64 bits for the whole 32-bit range.
  int64_t j = int64_t{julian} - 1721119;
  // Peels off centuries, then years, then months, all counted from March. For 2451545, j starts at
  // 730426; this gives y 19, then j 99, then m 10 and d 1, so y becomes 1999.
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
  // Months 0 to 9 are March to December; 10 and 11 are January and February of the next calendar
  // year, so m 10 of 1999 becomes January 2000.
  if (m < 10) {
    m += 3;
  } else {
    m -= 9;
    ++y;
  }
  month = static_cast<unsigned>(m);
  day = static_cast<unsigned>(d);
  year = static_cast<unsigned>(y);
}

unsigned TBorlandDate::Day() const {
  unsigned month, day, year;
  Mdy(month, day, year);
  if (julian == 0) return 0;
  // RawJday instead of Jday, because Jday would add 1900 to a year below 1900, which Mdy gives in
  // full. For 1 February 2000: 2451576 - 2451545 + 1 = 32.
  return julian - RawJday(1, 1, year) + 1;
}

unsigned TBorlandDate::DayOfMonth() const {
  unsigned month, day, year;
  Mdy(month, day, year);
  return day;
}

unsigned TBorlandDate::Month() const {
  unsigned month, day, year;
  Mdy(month, day, year);
  return month;
}

unsigned TBorlandDate::Year() const {
  unsigned month, day, year;
  Mdy(month, day, year);
  return year;
}

// The inner remainder counts from Sunday as 0; adding 6 moves Monday to the front. 2451545 gives
// 6, then 5, then 6, a Saturday. An empty date yields 1, so test for it first.
unsigned TBorlandDate::WeekDay() const { return ((julian + 1) % 7 + 6) % 7 + 1; }

unsigned TBorlandDate::FirstDayOfMonth(unsigned month) const {
  if (month < 1 || month > 12) return 0;
  return kFirstDayOfMonth[month - 1] + (month > 2 && LeapYear(Year()) ? 1 : 0);
}

// Goes back 0 to 6 days and keeps a date already on that weekday. Adding 7 stops the unsigned
// difference from wrapping; 7 and 0 both mean Sunday. From Saturday 1 January 2000, Previous(7)
// goes back 6 days to 26 December 1999.
TBorlandDate TBorlandDate::Previous(unsigned weekDay) const {
  unsigned back = (WeekDay() + 7 - weekDay % 7) % 7;
  return TBorlandDate(DayNumber{julian >= back ? julian - back : 0});
}

TBorlandDate TBorlandDate::Previous(const char* dayName) const {
  return Previous(DayOfWeek(dayName));
}

int TBorlandDate::CompareTo(const TBorlandDate& other) const {
  return julian < other.julian ? -1 : julian > other.julian ? 1 : 0;
}

const TBorlandDate& TBorlandDate::Max(const TBorlandDate& other) const {
  return julian < other.julian ? other : *this;
}

const TBorlandDate& TBorlandDate::Min(const TBorlandDate& other) const {
  return other.julian < julian ? other : *this;
}

// ---------------------------------------------------------------- TBorlandTime

const TBorlandDate TBorlandTime::RefDate(TBorlandDate::DayNumber{kRefDay});
const TBorlandDate TBorlandTime::MaxDate(TBorlandDate::DayNumber{kMaxDay});

namespace {
// Process-wide zone state for the conversions below: the seconds that lead from local standard
// time to Greenwich, negative to the east of it.
long zoneWest = 0;
int summerTime = 0;
// Seconds between 1 January 1901 and 1 January 1970.
constexpr int64_t kEpochShift = int64_t{2440588 - kRefDay} * 86400;

// Its constructor fills in the zone during loading. A static object in another source file may be
// initialised earlier and would then convert with offset 0 and no summer time.
struct ZoneAtLoad {
  ZoneAtLoad() { TBorlandTime::ReadZone(); }
} zoneAtLoad;
}  // namespace

long TBorlandTime::ZoneOffset() { return zoneWest; }
int TBorlandTime::SummerTime() { return summerTime; }

void TBorlandTime::SetZone(long secondsWest, int summer) {
  zoneWest = secondsWest;
  summerTime = summer ? 1 : 0;
}

void TBorlandTime::ReadZone() {
  long west = 0;
  bool summer = false;
  APlatform::Current().TimeZone(west, summer);
  SetZone(west, summer);
}

TBorlandTime::TBorlandTime()
    : secs(static_cast<uint32_t>(APlatform::Current().CalendarTime() + kEpochShift)) {}

TBorlandTime::TBorlandTime(unsigned hour, unsigned minute, unsigned second)
    : TBorlandTime(TBorlandDate(), hour, minute, second) {}

// Turns a local clock time into Greenwich seconds. Hour 0 makes hour - 1u wrap, and the sum modulo
// 2^32 still lands one hour before midnight.
TBorlandTime::TBorlandTime(const TBorlandDate& date, unsigned hour, unsigned minute,
                           unsigned second)
    : secs(0) {
  if (date.JulianDay() == 0) return;
  // 32-bit arithmetic, as the stored values are.
  uint32_t s = (date.JulianDay() - kRefDay) * 86400u + (hour - 1u) * 3600u + minute * 60u + second;
  if (s != 0) s += static_cast<uint32_t>(zoneWest);
  // The first guess is one hour early; take the hour back unless that lands in summer time.
  // A local moment inside the hour skipped in spring does not exist.
  if (IsDST(s)) {
    // In spring, 3:30 on the change day is guessed as 2:30 standard; 3:30 is summer too, so the
    // guess stands. In autumn 1:30 occurs twice: 0:30 is summer but 1:30 is not, so the later,
    // standard-time one is taken.
    s += 3600;
    if (IsDST(s)) s -= 3600;
  } else {
    // The guess is in standard time, so the hour is given back. For 2:30 on the spring change day,
    // 1:30 is standard but 2:30 is summer, and the result is 0, no moment.
    s += 3600;
    if (IsDST(s)) s = 0;
  }
  secs = s;
}

uint32_t TBorlandTime::LocalSecs() const {
  uint32_t local = secs - static_cast<uint32_t>(zoneWest);
  return IsDST(local) ? local + 3600 : local;
}

unsigned TBorlandTime::Hour() const { return (LocalSecs() % 86400) / 3600; }

unsigned TBorlandTime::Minute() const { return ((LocalSecs() % 86400) % 3600) / 60; }

// Takes Greenwich seconds; the start counts as summer, the end does not. The year comes from the
// Greenwich day, which can differ from the local year only around New Year, where either one
// answers no.
int TBorlandTime::IsDST(uint32_t seconds) {
  if (!summerTime) return 0;
  unsigned year = TBorlandDate(TBorlandDate::DayNumber{kRefDay + seconds / 86400}).Year();
  return BeginDST(year).Seconds() <= seconds && seconds < EndDST(year).Seconds();
}

TBorlandTime TBorlandTime::BeginDST(unsigned year) {
  TBorlandDate day(TBorlandDate::DayNumber{0});
  // The Sunday on or before 31 March plus 7 days is the first Sunday of April: in 2000, 26 March
  // leads to 2 April. Earlier years use the last Sunday of April, except for the fixed days of
  // 1974 and 1975.
  if (year > 1986)
    day = TBorlandDate(TBorlandDate::DayNumber{TBorlandDate(31, 3, year).Previous(7).JulianDay() + 7});
  else if (year == 1974)
    day = TBorlandDate(6, 1, year);
  else if (year == 1975)
    day = TBorlandDate(23, 2, year);
  else
    day = TBorlandDate(30, 4, year).Previous(7);
  return TBorlandTime(BuildLocal(day, 2));
}

TBorlandTime TBorlandTime::EndDST(unsigned year) {
  return TBorlandTime(BuildLocal(TBorlandDate(31, 10, year).Previous(7), 1));
}

// Greenwich seconds of a full hour in local standard time: 2 January 1901 at 2 with offset 18000
// is 86400 + 7200 + 18000 = 111600. BeginDST and EndDST cannot use the constructor with date and
// hour instead: it calls IsDST, which calls them, and would recurse without end.
uint32_t TBorlandTime::BuildLocal(const TBorlandDate& date, unsigned hour) {
  return (date.JulianDay() - kRefDay) * 86400u + hour * 3600u + static_cast<uint32_t>(zoneWest);
}

// Both ends are included. The constructors do not call this, so the caller has to: outside the
// range the 32-bit seconds wrap.
int TBorlandTime::AssertDate(const TBorlandDate& date) {
  return kRefDay <= date.JulianDay() && date.JulianDay() <= kMaxDay;
}

int TBorlandTime::CompareTo(const TBorlandTime& other) const {
  return secs < other.secs ? -1 : secs > other.secs ? 1 : 0;
}

const TBorlandTime& TBorlandTime::Max(const TBorlandTime& other) const {
  return secs < other.secs ? other : *this;
}

const TBorlandTime& TBorlandTime::Min(const TBorlandTime& other) const {
  return other.secs < secs ? other : *this;
}

// ---------------------------------------------------------------- ADate, ATime

ADate::ADate() { SetClassId(kIdDate); }

ADate::ADate(const TBorlandDate& date) : TBorlandDate(date) { SetClassId(kIdDate); }

void ADate::Pack(APack* pack) const {
  if (pack) pack->WriteLong(static_cast<long>(static_cast<int32_t>(julian)));
}

void ADate::UnPack(APack* pack) {
  if (!pack || !pack->IsValid()) {
    SetValid(0);
    return;
  }
  long value = static_cast<int32_t>(julian);
  pack->ReadLong(value);
  julian = static_cast<uint32_t>(value);
}

ATime::ATime() { SetClassId(kIdTime); }

ATime::ATime(long seconds) : TBorlandTime(static_cast<uint32_t>(seconds)) { SetClassId(kIdTime); }

ATime::ATime(const TBorlandTime& time) : TBorlandTime(time) { SetClassId(kIdTime); }

// Moments from 1970 on exceed a signed 32-bit number, so 2177452800 is packed as -2117514496; the
// cast in UnPack turns it back.
void ATime::Pack(APack* pack) const {
  if (pack) pack->WriteLong(static_cast<long>(static_cast<int32_t>(secs)));
}

void ATime::UnPack(APack* pack) {
  if (!pack || !pack->IsValid()) {
    SetValid(0);
    return;
  }
  long value = static_cast<int32_t>(secs);
  pack->ReadLong(value);
  secs = static_cast<uint32_t>(value);
}
