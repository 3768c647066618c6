// CRC-32, dates, moments and summer time.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>

#include "a_date.h"
#include "a_file16.h"
#include "a_pack.h"
#include "file_helpers.h"
#include "platform_faults.h"
#include "test_bytes.h"

namespace {

// ---------------------------------------------------------------- CRC-32

TEST(CRC32, RegisterWithoutFinalInversion) {
  // Value gives the raw register: it starts with all bits set and the closing inversion is left to
  // the caller, so ~0xCADBBE3D gives the usual 0x352441C2.
  ACRC32 crc;
  EXPECT_EQ(crc.Value(), 0xFFFFFFFFu);
  EXPECT_EQ(crc.GetClassId(), 9);
  crc += "abc";
  EXPECT_EQ(crc.Value(), 0xCADBBE3Du);
  EXPECT_EQ(~crc.Value(), 0x352441C2u) << "the standard CRC-32 of abc";

  crc.Init();
  EXPECT_EQ(crc.Update("123456789", 9), 9);
  EXPECT_EQ(~crc.Value(), 0xCBF43926u);
  crc.Init();
  for (char c : std::string("123456789")) crc += static_cast<unsigned char>(c);
  EXPECT_EQ(~crc.Value(), 0xCBF43926u);
  // A null block or a negative length answers 0 and leaves the register alone, as the unchanged
  // value below shows.
  EXPECT_EQ(crc.Update(nullptr, 5), 0);
  EXPECT_EQ(crc.Update("x", -1), 0);
  EXPECT_EQ(~crc.Value(), 0xCBF43926u);

  EXPECT_EQ(ACRC32::table[0], 0u);
  EXPECT_EQ(ACRC32::table[1], 0x77073096u);
  EXPECT_EQ(ACRC32::table[255], 0x2D02EF8Du);
}

TEST(CRC32, HugeBlocksAndPacking) {
  // Both 100000 and the first part of 70000 exceed 65535, so a length cut to 16 bits would show as
  // a wrong count or register.
  std::vector<uint8_t> block(100000, 0x5A);
  ACRC32 whole, parts;
  EXPECT_EQ(whole.UpdateHuge(block.data(), 100000), 100000);
  parts.Update(block.data(), 70000);
  parts.Update(block.data() + 70000, 30000);
  EXPECT_EQ(whole.Value(), parts.Value());

  ACRC32 crc;
  crc += "abc";
  AMemPack pack;
  crc.Pack(&pack);
  // The raw register is stored low byte first, without the inversion: 0xCADBBE3D becomes 3D BE DB
  // CA.
  EXPECT_EQ(Contents(pack), Bytes({0x3D, 0xBE, 0xDB, 0xCA}));
  ACRC32 back;
  back.UnPack(&pack);
  EXPECT_EQ(back.Value(), 0xCADBBE3Du);

  {
    AFile16 file("crc.bin", 0);
    file.Create();
    file.Open();
    crc.Save(&file);
  }
  EXPECT_EQ(ReadWhole("crc.bin"), Bytes({0x3D, 0xBE, 0xDB, 0xCA}));
  AFile16 file("crc.bin", 1);
  ACRC32 loaded;
  loaded.Load(&file, 0);
  EXPECT_EQ(loaded.Value(), 0xCADBBE3Du);
  loaded.Load(&file, 0);
  EXPECT_EQ(loaded.Value(), 0xCADBBE3Du) << "nothing left: the register stays";
}

// ---------------------------------------------------------------- dates

bool Leap(unsigned y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// Walks the calendar day by day on its own rules and checks the day number and its
// inverse at every step, from 1900 to 9999.
TEST(Date, DayNumbersAndTheirInverseOverTheWholeRange) {
  static const unsigned lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  unsigned d = 1, m = 1, y = 1900;
  uint32_t expected = TBorlandDate::Jday(1, 1, 1900);
  ASSERT_EQ(expected, 2415021u);
  unsigned weekDay = 1;  // 1 January 1900 was a Monday
  while (y <= 9999) {
    TBorlandDate date(d, m, y);
    ASSERT_EQ(date.JulianDay(), expected) << d << "." << m << "." << y;
    unsigned mm, dd, yy;
    date.Mdy(mm, dd, yy);
    ASSERT_TRUE(mm == m && dd == d && yy == y) << d << "." << m << "." << y;
    ASSERT_EQ(date.WeekDay(), weekDay) << d << "." << m << "." << y;
    ++expected;
    // Days run from 1 for Monday to 7 for Sunday: 7 % 7 + 1 wraps back to 1.
    weekDay = weekDay % 7 + 1;
    unsigned length = lengths[m - 1] + (m == 2 && Leap(y) ? 1 : 0);
    if (++d > length) {
      d = 1;
      if (++m > 12) {
        m = 1;
        ++y;
      }
    }
  }
}

TEST(Date, KnownDaysAndInvalidDates) {
  EXPECT_EQ(TBorlandDate::Jday(1, 1, 2000), 2451545u);
  EXPECT_EQ(TBorlandDate(1, 1, 100).JulianDay(), 2451545u) << "years below 1900 count from 1900";
  EXPECT_EQ(TBorlandDate(1, 1, 95), TBorlandDate(1, 1, 1995));
  struct Bad {
    unsigned d, m, y;
  } bad[] = {{29, 2, 1900}, {31, 4, 2000}, {0, 1, 2000}, {1, 0, 2000},
             {1, 13, 2000}, {32, 1, 2000}, {UINT_MAX, UINT_MAX, UINT_MAX}};
  // Day number 0 marks no date. 1900 is divisible by 100 but not by 400, so its 29 February is
  // refused.
  for (const Bad& b : bad)
    EXPECT_EQ(TBorlandDate(b.d, b.m, b.y).JulianDay(), 0u) << b.d << "." << b.m << "." << b.y;
  EXPECT_NE(TBorlandDate(29, 2, 2000).JulianDay(), 0u);
  // Years whose day numbers do not fit 32 bits give no date rather than a wrapped one.
  EXPECT_EQ(TBorlandDate::Jday(12, 31, 4000000000u), 0u);
  EXPECT_EQ(TBorlandDate(1, UINT_MAX).JulianDay(), 0u);

  // With two arguments the first is the day of the year and the second the year; (0, 0) is a
  // special case that gives the reference date rather than no date.
  EXPECT_EQ(TBorlandDate(0, 0), TBorlandTime::RefDate);
  EXPECT_EQ(TBorlandDate(1, 1901), TBorlandDate(1, 1, 1901));
  // 31 + 29 = 60 in a leap year; in 1900, 31 + 28 = 59, so day 60 is already 1 March.
  EXPECT_EQ(TBorlandDate(60, 2000), TBorlandDate(29, 2, 2000));
  EXPECT_EQ(TBorlandDate(60, 1900), TBorlandDate(1, 3, 1900));
  EXPECT_EQ(TBorlandTime::RefDate.JulianDay(), 2415386u);
  EXPECT_EQ(TBorlandTime::MaxDate, TBorlandDate(5, 2, 2037));
  // 32 bits of seconds hold 49710 whole days and 6:28:15 more. Counting from day 0, day 49709 is
  // the last one that fits in full; 6 February 2037 breaks off in the morning.
  EXPECT_EQ(TBorlandTime::MaxDate.JulianDay() - TBorlandTime::RefDate.JulianDay(), 49709u);
  EXPECT_TRUE(TBorlandTime::AssertDate(TBorlandTime::MaxDate));
  EXPECT_FALSE(TBorlandTime::AssertDate(TBorlandDate(6, 2, 2037)));
  EXPECT_FALSE(TBorlandTime::AssertDate(TBorlandDate(31, 12, 1900)));
}

TEST(Date, PartsOfTheYear) {
  EXPECT_EQ(TBorlandDate(31, 12, 2000).Day(), 366u);
  EXPECT_EQ(TBorlandDate(31, 12, 1900).Day(), 365u);
  EXPECT_EQ(TBorlandDate(1, 3, 1900).Day(), 60u);
  EXPECT_EQ(TBorlandDate(1, 1, 2000).FirstDayOfMonth(3), 61u);
  EXPECT_EQ(TBorlandDate(1, 1, 1999).FirstDayOfMonth(3), 60u);
  EXPECT_EQ(TBorlandDate(1, 1, 1999).FirstDayOfMonth(2), 32u);
  EXPECT_EQ(TBorlandDate(1, 1, 1999).FirstDayOfMonth(13), 0u);
  EXPECT_EQ(TBorlandDate::DaysInYear(2000), 366u);
  EXPECT_EQ(TBorlandDate::DaysInYear(2100), 365u);
  TBorlandDate date(17, 8, 2015);
  EXPECT_EQ(date.DayOfMonth(), 17u);
  EXPECT_EQ(date.Month(), 8u);
  EXPECT_EQ(date.Year(), 2015u);
}

TEST(Date, WeekDaysAndNames) {
  TBorlandDate saturday(1, 1, 2000);
  EXPECT_EQ(saturday.WeekDay(), 6u);
  // Names come back in Windows-1251, spelt here as bytes so that the encoding of the source does
  // not matter.
  EXPECT_STREQ(TBorlandDate::DayName(6), "\xD1\xF3\xE1\xE1\xEE\xF2\xE0");  // Суббота
  EXPECT_STREQ(TBorlandDate::DayName(1), "\xCF\xEE\xED\xE5\xE4\xE5\xEB\xFC\xED\xE8\xEA");
  EXPECT_STREQ(TBorlandDate::MonthName(1), "\xDF\xED\xE2\xE0\xF0\xFC");  // Январь
  EXPECT_STREQ(TBorlandDate::MonthName(12), "\xC4\xE5\xEA\xE0\xE1\xF0\xFC");
  EXPECT_EQ(TBorlandDate::MonthName(13), nullptr);
  EXPECT_EQ(TBorlandDate::MonthName(0), nullptr);
  EXPECT_EQ(TBorlandDate::DayName(8), nullptr);

  TBorlandDate sunday(2, 1, 2000);
  // The day itself counts: on a Sunday the previous Sunday is that same day, and from Saturday it
  // is six days back.
  EXPECT_EQ(sunday.Previous(7), sunday);
  EXPECT_EQ(sunday.Previous(6), saturday);
  EXPECT_EQ(saturday.Previous(7), TBorlandDate(26, 12, 1999));
  EXPECT_EQ(saturday.Previous("MONDAY"), TBorlandDate(27, 12, 1999));
}

TEST(Date, NamesAreFoundByTheirBeginning) {
  // A zero beside a nonzero partner means not checked; zeros in both mean that no month may be
  // found. Case does not matter, and where several names share a beginning the later wins: MA
  // gives May (5), not March, and T gives Thursday (4), not Tuesday.
  struct Case {
    const char* name;
    unsigned month, day;
  } cases[] = {
      {"JANUARY", 1, 0}, {"march", 3, 0},   {"MA", 5, 0},     {"Ju", 7, 0},
      {"JANUARYX", 0, 0}, {"Январь", 0, 0}, {nullptr, 0, 0},  {"", 0, 0},
      {"S", 9, 7},       {"sat", 0, 6},     {"T", 0, 4},      {"FRIDAY", 0, 5},
  };
  for (const Case& c : cases) {
    if (c.month || !c.day) {
      EXPECT_EQ(TBorlandDate::IndexOfMonth(c.name), c.month) << c.name;
    }
    if (c.day) {
      EXPECT_EQ(TBorlandDate::DayOfWeek(c.name), c.day) << c.name;
    }
  }
  // Any bytes and any length are safe.
  std::string junk(3000, '\xFF');
  EXPECT_EQ(TBorlandDate::IndexOfMonth(junk.c_str()), 0u);
  EXPECT_EQ(TBorlandDate(15, "feb", 1999), TBorlandDate(15, 2, 1999));
  EXPECT_EQ(TBorlandDate(15, "no such", 1999).JulianDay(), 0u);
  EXPECT_EQ(TBorlandDate(15, "", 1999).JulianDay(), 0u) << "an empty name is no month";
  EXPECT_EQ(TBorlandDate::DayOfWeek(""), 0u);
}

TEST(Date, OrderAndPacking) {
  TBorlandDate a(1, 1, 2000), b(2, 1, 2000);
  EXPECT_EQ(a.CompareTo(b), -1);
  EXPECT_EQ(b.CompareTo(a), 1);
  EXPECT_EQ(a.CompareTo(a), 0);
  EXPECT_EQ(a.Max(b), b);
  EXPECT_EQ(a.Min(b), a);
  EXPECT_EQ(a.Hash(), 2451545u & 0xFFFF);

  ADate date(a);
  EXPECT_EQ(date.GetClassId(), 6);
  AMemPack pack;
  date.Pack(&pack);
  EXPECT_EQ(Contents(pack), Bytes({0x59, 0x68, 0x25, 0x00}));
  ADate back(TBorlandDate(1, 1, 1990));
  back.UnPack(&pack);
  EXPECT_EQ(back.Date(), a);
  EXPECT_TRUE(back.IsValid());
}

// ---------------------------------------------------------------- moments

class ZoneTest : public ::testing::Test {
 protected:
  // SetZone changes state shared by the whole of TBorlandTime, which would carry over into later
  // tests. An AFaultPlatform local to a test is already destroyed when this runs.
  void TearDown() override { TBorlandTime::ReadZone(); }
};

TEST_F(ZoneTest, NowAndTodayComeFromThePlatformClock) {
  AFaultPlatform clock;
  clock.calendarTime = 946684800;  // 1 January 2000 00:00 Greenwich
  TBorlandTime::SetZone(0, 0);
  // Seconds count from 1 January 1901 in Greenwich, here 36159 days of 86400 seconds, whereas the
  // platform clock counts from 1970.
  EXPECT_EQ(TBorlandTime().Seconds(), (2451545u - 2415386u) * 86400u);
  EXPECT_EQ(ATime().Seconds(), (2451545u - 2415386u) * 86400u);
  EXPECT_EQ(TBorlandDate(), TBorlandDate(1, 1, 2000));
  EXPECT_EQ(ADate().Date(), TBorlandDate(1, 1, 2000));
  // The offset is in seconds west of Greenwich, so local time is Greenwich time minus it: 0:00
  // becomes 23:00 of the day before.
  TBorlandTime::SetZone(3600, 0);  // one hour west: still the old year
  EXPECT_EQ(TBorlandDate(), TBorlandDate(31, 12, 1999));
  EXPECT_EQ(TBorlandTime().Hour(), 23u);
  EXPECT_EQ(TBorlandTime().HourGMT(), 0u);
  TBorlandTime::SetZone(-10800, 0);  // three hours east
  // East is negative: local 10:20:30 is 7:20:30 in Greenwich, where it is also 1 January.
  TBorlandTime at(10, 20, 30);       // today, local
  EXPECT_EQ(at.Seconds(), (2451545u - 2415386u) * 86400u + 7 * 3600 + 20 * 60 + 30);
  EXPECT_EQ(at.Hour(), 10u);
  EXPECT_EQ(at.Minute(), 20u);
  EXPECT_EQ(at.Second(), 30u);
  EXPECT_EQ(at.HourGMT(), 7u);
  EXPECT_EQ(at.MinuteGMT(), 20u);
}

TEST_F(ZoneTest, TheZoneIsReadFromThePlatform) {
  AFaultPlatform zone;
  zone.timeZone = std::make_pair(-7200L, true);
  TBorlandTime::ReadZone();
  EXPECT_EQ(TBorlandTime::ZoneOffset(), -7200);
  EXPECT_EQ(TBorlandTime::SummerTime(), 1);
}

// The days on which summer time is expected to begin and end: from 6 January in 1974, 23 February
// in 1975, the last Sunday in April in 1980 and 1986 and the first one from 1987 on, until the
// last Sunday in October.
struct SummerYear {
  unsigned year;
  unsigned beginDay, beginMonth, endDay, endMonth;
};
const SummerYear kSummerYears[] = {
    {1974, 6, 1, 27, 10},  {1975, 23, 2, 26, 10}, {1980, 27, 4, 26, 10},
    {1986, 27, 4, 26, 10}, {1987, 5, 4, 25, 10},  {1996, 7, 4, 27, 10},
    {2000, 2, 4, 29, 10},  {2007, 1, 4, 28, 10},  {2024, 7, 4, 27, 10},
    {2036, 6, 4, 26, 10},
};
const long kZones[] = {0, 18000, -10800, 28800};

TEST_F(ZoneTest, SummerTimeEdges) {
  for (long zone : kZones) {
    TBorlandTime::SetZone(zone, 1);
    for (const SummerYear& y : kSummerYears) {
      SCOPED_TRACE(::testing::Message() << y.year << " zone " << zone);
      uint32_t begin = TBorlandTime::BeginDST(y.year).Seconds();
      uint32_t end = TBorlandTime::EndDST(y.year).Seconds();
      TBorlandDate beginDay(y.beginDay, y.beginMonth, y.year);
      TBorlandDate endDay(y.endDay, y.endMonth, y.year);
      // 2:00 and 1:00 local standard time, in Greenwich seconds.
      uint32_t days = beginDay.JulianDay() - 2415386u;
      // A zone east of Greenwich is negative; the cast wraps it modulo 2^32, so adding it
      // subtracts, as -10800 takes off three hours.
      EXPECT_EQ(begin, days * 86400u + 2 * 3600 + static_cast<uint32_t>(zone));
      days = endDay.JulianDay() - 2415386u;
      EXPECT_EQ(end, days * 86400u + 1 * 3600 + static_cast<uint32_t>(zone));
      EXPECT_EQ(beginDay.WeekDay(), 7u);
      EXPECT_EQ(endDay.WeekDay(), 7u);

      // Summer time is a half-open span: its first second is begin and its last is end - 1.
      EXPECT_FALSE(TBorlandTime::IsDST(begin - 1));
      EXPECT_TRUE(TBorlandTime::IsDST(begin));
      EXPECT_TRUE(TBorlandTime::IsDST(end - 1));
      EXPECT_FALSE(TBorlandTime::IsDST(end));

      // Local moments around the edges.
      TBorlandTime before(beginDay, 1, 59, 59), after(beginDay, 3, 0, 0);
      EXPECT_EQ(before.Seconds(), begin - 1);
      EXPECT_EQ(after.Seconds(), begin) << "3:00 summer time is 2:00 standard time";
      EXPECT_EQ(TBorlandTime(beginDay, 2, 30, 0).Seconds(), 0u) << "the skipped hour";
      // 0:59:59 is still summer time, that is 23:59:59 standard time of the day before, 3601
      // seconds short of 1:00. The hour from 1:00 to 2:00 occurs twice and is left out here; 2:00
      // is plain standard time again.
      EXPECT_EQ(TBorlandTime(endDay, 0, 59, 59).Seconds(), end - 3601);
      EXPECT_EQ(TBorlandTime(endDay, 2, 0, 0).Seconds(), end + 3600);
    }
  }
  TBorlandTime::SetZone(18000, 0);
  EXPECT_FALSE(TBorlandTime::IsDST(TBorlandTime::BeginDST(1996).Seconds()))
      << "no summer time while the switch is off";
}

// Noon lies well clear of the changes at night, so each day has exactly one such moment. The three
// years include the leap year 1996.
TEST_F(ZoneTest, LocalTimesRoundTripAtNoon) {
  for (long zone : kZones) {
    for (int summer = 0; summer <= 1; ++summer) {
      TBorlandTime::SetZone(zone, summer);
      for (TBorlandDate day(1, 1, 1995); day.JulianDay() < TBorlandDate(1, 1, 1998).JulianDay();
           day = TBorlandDate(TBorlandDate::DayNumber{day.JulianDay() + 1})) {
        TBorlandTime noon(day, 12, 34, 56);
        ASSERT_NE(noon.Seconds(), 0u);
        ASSERT_EQ(noon.Hour(), 12u) << day.Day() << "/" << day.Year() << " zone " << zone;
        ASSERT_EQ(noon.Minute(), 34u);
        ASSERT_EQ(noon.Second(), 56u);
        ASSERT_EQ(TBorlandDate(noon), day);
        uint32_t standard = (day.JulianDay() - 2415386u) * 86400u + 12 * 3600 + 34 * 60 + 56 +
                            static_cast<uint32_t>(zone);
        // Under summer time the clock runs an hour ahead, so the same reading comes 3600 seconds
        // earlier.
        ASSERT_EQ(noon.Seconds(), noon.IsDST() ? standard - 3600 : standard);
      }
    }
  }
}

TEST_F(ZoneTest, NoDateNoTimeAndOrder) {
  TBorlandTime::SetZone(0, 0);
  EXPECT_EQ(TBorlandTime(TBorlandDate(31, 2, 2000), 10, 0, 0).Seconds(), 0u);
  EXPECT_EQ(TBorlandDate(TBorlandTime(0u)).JulianDay(), 0u);
  // 0 stands for no time, yet midnight of the reference day in Greenwich also gives it, so the two
  // cannot be told apart by Seconds.
  EXPECT_EQ(TBorlandTime(TBorlandTime::RefDate, 0, 0, 0).Seconds(), 0u);
  EXPECT_EQ(TBorlandTime(TBorlandTime::RefDate, 0, 0, 1).Seconds(), 1u);
  // 49710 * 86400 + 23295 = 4294967295, where 23295 seconds are 6:28:15. MaxDate is the day
  // before, yet this moment is still accepted.
  TBorlandTime last(TBorlandDate(6, 2, 2037), 6, 28, 15);
  EXPECT_EQ(last.Seconds(), 0xFFFFFFFFu) << "the last second that fits";

  TBorlandTime early(100u), late(200u);
  EXPECT_EQ(early.CompareTo(late), -1);
  EXPECT_EQ(late.CompareTo(early), 1);
  EXPECT_EQ(early.CompareTo(early), 0);
  EXPECT_EQ(early.Max(late).Seconds(), 200u);
  EXPECT_EQ(early.Min(late).Seconds(), 100u);
  EXPECT_EQ(TBorlandTime(0x12345678u).Hash(), 0x5678u);
  EXPECT_TRUE(early < late) << "times compare as their seconds";
}

TEST(Time, Packing) {
  ATime time(0x01020304L);
  EXPECT_EQ(time.GetClassId(), 7);
  AMemPack pack;
  time.Pack(&pack);
  EXPECT_EQ(Contents(pack), Bytes({4, 3, 2, 1}));
  ATime back(5L);
  back.UnPack(&pack);
  EXPECT_EQ(back.Seconds(), 0x01020304u);
  // Where long has 64 bits this is a large positive number, where it has 32 bits it is -16; the
  // same low 32 bits must come back either way.
  ATime high(static_cast<long>(0xFFFFFFF0u));
  AMemPack pack2;
  high.Pack(&pack2);
  back.UnPack(&pack2);
  EXPECT_EQ(back.Seconds(), 0xFFFFFFF0u) << "times above 2^31 survive the signed field";
}

}  // namespace
