#pragma once
// CRC-32, calendar dates and moments. Stored values are 32-bit: a date is its Julian Day
// Number (0: none), a moment its seconds since 1 January 1901 00:00 Greenwich (0: none).
//   ACRC32 (9): register, 4 bytes    ADate (6): day number, 4 bytes    ATime (7): seconds, 4 bytes
#include <cstdint>

#include "a_object.h"
#include "basekit_api.h"

// A running CRC-32 register (reflected polynomial 0xEDB88320), kept without the final
// inversion: after "abc" it holds 0xCADBBE3D.
class BASEKIT_API ACRC32 : public AObject {
 public:
  ACRC32();
  void Init() { crc = 0xFFFFFFFFu; }
  ACRC32& operator+=(unsigned char byte) {
    crc = (crc >> 8) ^ table[(crc ^ byte) & 0xFF];
    return *this;
  }
  ACRC32& operator+=(const char* text);
  long Update(const void* data, long length);
  long UpdateHuge(const void* data, long length);
  uint32_t Value() const { return crc; }

  void Pack(APack* pack) const override;
  void UnPack(APack* pack) override;
  void Save(AFile16* file) const override;
  void Load(AFile16* file, long maxLength) override;

  static const uint32_t table[256];

 private:
  uint32_t crc;
};

class TBorlandTime;

// A Gregorian date as its Julian Day Number (1 January 2000 is 2451545); 0 is no date.
// Years below 1900 count from 1900, as the run time's years do (95 is 1995).
class BASEKIT_API TBorlandDate {
 public:
  TBorlandDate();  // today, local
  TBorlandDate(unsigned day, unsigned month, unsigned year);
  TBorlandDate(unsigned day, const char* monthName, unsigned year);
  TBorlandDate(unsigned dayOfYear, unsigned year);  // year 0: counted from 31 December 1900
  explicit TBorlandDate(const TBorlandTime& time);  // local date of the moment
  struct DayNumber {
    uint32_t value;
  };
  constexpr explicit TBorlandDate(DayNumber day) : julian(day.value) {}

  static uint32_t Jday(unsigned month, unsigned day, unsigned year);
  static int LeapYear(unsigned year);
  static unsigned DaysInYear(unsigned year);
  static int DayWithinMonth(unsigned month, unsigned day, unsigned year);
  // Code page 1251 names; null outside 1 to 12 and 1 to 7 (1 is Monday).
  static const char* MonthName(unsigned month);
  static const char* DayName(unsigned weekDay);
  // The number of the English name that begins with `name` (letter case ignored); 0 if none.
  static unsigned IndexOfMonth(const char* name);
  static unsigned DayOfWeek(const char* name);

  uint32_t JulianDay() const { return julian; }
  unsigned Day() const;  // day of the year, 1 to 366
  unsigned DayOfMonth() const;
  unsigned Month() const;
  unsigned Year() const;
  void Mdy(unsigned& month, unsigned& day, unsigned& year) const;
  unsigned WeekDay() const;  // 1 Monday to 7 Sunday
  unsigned FirstDayOfMonth(unsigned month) const;
  TBorlandDate Previous(unsigned weekDay) const;
  TBorlandDate Previous(const char* dayName) const;

  int CompareTo(const TBorlandDate& other) const;
  const TBorlandDate& Max(const TBorlandDate& other) const;
  const TBorlandDate& Min(const TBorlandDate& other) const;
  unsigned Hash() const { return julian & 0xFFFF; }

  friend bool operator==(const TBorlandDate& a, const TBorlandDate& b) {
    return a.julian == b.julian;
  }
  friend bool operator<(const TBorlandDate& a, const TBorlandDate& b) {
    return a.julian < b.julian;
  }

 protected:
  uint32_t julian;
};

// A moment as seconds since 1 January 1901 00:00 Greenwich; 0 is no moment. Local time
// applies the zone offset and summer time: from the first Sunday of April (after 1986)
// at 2:00 to the last Sunday of October at 1:00, local standard time.
class BASEKIT_API TBorlandTime {
 public:
  TBorlandTime();  // now
  TBorlandTime(unsigned hour, unsigned minute, unsigned second);  // today, local
  TBorlandTime(const TBorlandDate& date, unsigned hour, unsigned minute, unsigned second);
  explicit TBorlandTime(uint32_t seconds) : secs(seconds) {}

  uint32_t Seconds() const { return secs; }
  operator uint32_t() const { return secs; }
  uint32_t LocalSecs() const;
  unsigned Hour() const;
  unsigned Minute() const;
  unsigned Second() const { return secs % 60; }
  unsigned HourGMT() const { return (secs % 86400) / 3600; }
  unsigned MinuteGMT() const { return ((secs % 86400) % 3600) / 60; }
  int IsDST() const { return IsDST(secs); }

  static int IsDST(uint32_t seconds);
  static TBorlandTime BeginDST(unsigned year);
  static TBorlandTime EndDST(unsigned year);
  static uint32_t BuildLocal(const TBorlandDate& date, unsigned hour);
  static int AssertDate(const TBorlandDate& date);

  int CompareTo(const TBorlandTime& other) const;
  const TBorlandTime& Max(const TBorlandTime& other) const;
  const TBorlandTime& Min(const TBorlandTime& other) const;
  unsigned Hash() const { return secs & 0xFFFF; }

  // The zone is read from the platform when the library loads; tests may set another.
  static long ZoneOffset();  // seconds west of Greenwich
  static int SummerTime();
  static void SetZone(long secondsWest, int summerTime);
  static void ReadZone();

  static const TBorlandDate RefDate;  // 1 January 1901
  static const TBorlandDate MaxDate;  // 5 February 2037, the last whose seconds fit 32 bits

 protected:
  uint32_t secs;
};

// The storable date; made holding today.
class BASEKIT_API ADate : public AObject, public TBorlandDate {
 public:
  ADate();
  explicit ADate(const TBorlandDate& date);
  void Pack(APack* pack) const override;
  void UnPack(APack* pack) override;
  const TBorlandDate& Date() const { return *this; }
  void SetDate(const TBorlandDate& date) { julian = date.JulianDay(); }
};

// The storable moment; made holding now, or the given seconds.
class BASEKIT_API ATime : public AObject, public TBorlandTime {
 public:
  ATime();
  explicit ATime(long seconds);
  explicit ATime(const TBorlandTime& time);
  void Pack(APack* pack) const override;
  void UnPack(APack* pack) override;
  const TBorlandTime& Time() const { return *this; }
  void SetTime(const TBorlandTime& time) { secs = time.Seconds(); }
};
