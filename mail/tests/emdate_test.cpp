/*
 * Checks the date stamp arithmetic: stepping by a second or a day, comparing two stamps, and
 * filling one from the platform's clock. Stamps are written as day, month, two-digit year, hour,
 * minute, second. The functions change the stamp in place, so a test keeps a copy where it needs
 * the old value.
 */
#include <gtest/gtest.h>

#include "fakeplatform.h"
#include "q7ml.h"

namespace {

TEST(EmDate, NextSecondCarriesIntoTheNextCentury) {
  EmDate stamp{31, 12, 99, 23, 59, 59};
  const EmDate before = stamp;
  EmDateNextSecond(&stamp);
  EXPECT_EQ(stamp.day, 1);
  EXPECT_EQ(stamp.month, 1);
  EXPECT_EQ(stamp.year, 0);
  EXPECT_EQ(stamp.hour, 0);
  EXPECT_EQ(stamp.minute, 0);
  EXPECT_EQ(stamp.second, 0);
  // Year 0 must rank after year 99, as 2000 does after 1999, so comparing the bare two-digit
  // numbers would give the wrong sign.
  EXPECT_EQ(EmDateCompare(&stamp, &before), 1);
  EXPECT_EQ(EmDateCompare(&before, &stamp), -1);
  EXPECT_EQ(EmDateCompare(&before, &before), 0);
  EmDate minute{5, 6, 20, 10, 14, 59};
  EmDateNextSecond(&minute);
  EXPECT_EQ(minute.minute, 15);
  EXPECT_EQ(minute.second, 0);
  EXPECT_EQ(minute.hour, 10);
}

TEST(EmDate, NextDayKeepsTheTimeAndFebruaryHas28) {
  struct Case { EmDate from; uint8_t day, month, year; };
  const Case cases[] = {
      {{28, 2, 24, 8, 0, 0}, 1, 3, 24},   // every year, leap or not
      {{30, 4, 1, 8, 0, 0}, 1, 5, 1},
      {{30, 5, 1, 8, 0, 0}, 31, 5, 1},
      {{31, 12, 69, 8, 0, 0}, 1, 1, 70},
      {{5, 13, 1, 8, 0, 0}, 5, 13, 1},    // no such month: unchanged
      {{5, 0, 1, 8, 0, 0}, 5, 0, 1},
  };
  for (const Case& c : cases) {
    EmDate stamp = c.from;
    EmDateNextDay(&stamp);
    EXPECT_EQ(stamp.day, c.day);
    EXPECT_EQ(stamp.month, c.month);
    EXPECT_EQ(stamp.year, c.year);
    EXPECT_EQ(stamp.hour, 8);
  }
}

TEST(EmDate, YearsBefore70AreThisCentury) {
  // 69 stands for 2069 and 70 for 1970, so the smaller number is the later year.
  EmDate a{1, 1, 69, 0, 0, 0}, b{1, 1, 70, 0, 0, 0};
  EXPECT_EQ(EmDateCompare(&a, &b), 1);
  EmDate c{1, 2, 5, 0, 0, 0}, d{2, 1, 5, 0, 0, 0};
  EXPECT_EQ(EmDateCompare(&c, &d), 1);  // the month decides before the day
}

TEST(EmDate, NowComesFromTheLocalClock) {
  q7test::FakePlatform fake;
  // std::tm counts years from 1900 and months from 0: 131 must become year 31, and month 6 must
  // become 7.
  fake.today.tm_year = 2031 - 1900;
  fake.today.tm_mon = 6;
  fake.today.tm_mday = 9;
  fake.today.tm_hour = 17;
  fake.today.tm_min = 4;
  fake.today.tm_sec = 33;
  EmDate stamp{};
  EmDateNow(&stamp);
  EXPECT_EQ(stamp.day, 9);
  EXPECT_EQ(stamp.month, 7);
  EXPECT_EQ(stamp.year, 31);
  EXPECT_EQ(stamp.hour, 17);
  EXPECT_EQ(stamp.minute, 4);
  EXPECT_EQ(stamp.second, 33);
}

}  // namespace
