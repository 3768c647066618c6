/*
 * Checks that envelope stamps strictly increase even when the clock stands still or is behind the
 * last one. A stamp is the later of the clock's time and the last stamp plus one second, and
 * date.rec keeps the last one as six bytes. NewEnvelopeStamp is told the directory, while
 * EMLGetNewEnvId finds it through localMailDir, which the fixture sets. The clock is fake.today
 * and moves only when a test calls Now.
 */
#include <gtest/gtest.h>

#include <cerrno>

#include "fakeplatform.h"
#include "mailfixture.h"
#include "q7config.h"
#include "q7files.h"
#include "q7stamp.h"

using namespace q7test;

namespace {

// Same byte order as date.rec, with the year as two digits (26 for 2026). Built byte by byte, so
// the zeros of 10:00:00 do not cut the string short.
std::string Bytes(const EmDate& d) {
  return std::string{char(d.day), char(d.month), char(d.year), char(d.hour), char(d.minute), char(d.second)};
}

class Stamps : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = AbsolutePath("stamps");
    RemoveTree(dir);
    q7::MakeDirectoryTree(dir);
    q7::Settings().localMailDir = dir;
  }
  // The settings are global; a directory left here would reach later tests.
  void TearDown() override { q7::Settings() = q7::MailSettings{}; }
  void Now(int year, int month, int day, int h, int m, int s) {
    fake.today = std::tm{};
    // std::tm counts years from 1900 and months from 0: December 2026 is 126 and 11.
    fake.today.tm_year = year - 1900;
    fake.today.tm_mon = month - 1;
    fake.today.tm_mday = day;
    fake.today.tm_hour = h;
    fake.today.tm_min = m;
    fake.today.tm_sec = s;
  }
  FakePlatform fake;
  std::string dir;
};

}  // namespace

TEST_F(Stamps, NeverRepeatNorGoBack) {
  struct Case {
    const char* what;
    const char* file;  // null: no date.rec
    EmDate last;
    EmDate want;
  } cases[] = {
      {"no file", nullptr, {}, {21, 12, 26, 10, 0, 0}},
      {"empty file", "", {}, {21, 12, 26, 10, 0, 0}},
      {"last earlier", "x", {21, 12, 26, 9, 59, 59}, {21, 12, 26, 10, 0, 0}},
      {"same second", "x", {21, 12, 26, 10, 0, 0}, {21, 12, 26, 10, 0, 1}},
      {"last later the same day", "x", {21, 12, 26, 11, 30, 0}, {21, 12, 26, 11, 30, 1}},
      {"last later the next day", "x", {22, 12, 26, 0, 0, 5}, {22, 12, 26, 0, 0, 6}},
      {"last at midnight's edge", "x", {31, 12, 26, 23, 59, 59}, {1, 1, 27, 0, 0, 0}},
      {"no valid date counts as empty", "x", {40, 13, 26, 10, 0, 0}, {21, 12, 26, 10, 0, 0}},
  };
  for (const Case& c : cases) {
    // Run again for each case to drop the date.rec the previous one wrote; otherwise "no file" and
    // the cases after it would start from an old stamp.
    SetUp();
    Now(2026, 12, 21, 10, 0, 0);
    if (c.file) WriteAll(dir + "\\date.rec", *c.file ? Bytes(c.last) : "");
    EmDate got{};
    ASSERT_TRUE(q7::NewEnvelopeStamp(dir, &got)) << c.what;
    EXPECT_EQ(Bytes(got), Bytes(c.want)) << c.what;
    // The record must hold the very stamp handed out, since the next call counts on from it.
    EXPECT_EQ(ReadAll(dir + "\\date.rec"), Bytes(c.want)) << c.what;
  }
}

TEST_F(Stamps, CrossMidnightInOrder) {
  Now(2026, 12, 31, 23, 59, 58);
  uint8_t a[6], b[6], c[6], d[6];
  // The clock stands at 23:59:58 for three calls, so the second and third run ahead of it by one
  // and two seconds, over the year's end.
  ASSERT_EQ(EMLGetNewEnvId(a), 0);
  ASSERT_EQ(EMLGetNewEnvId(b), 0);
  ASSERT_EQ(EMLGetNewEnvId(c), 0);
  Now(2027, 1, 1, 0, 0, 0);  // the clock catches up with the stamps handed out
  ASSERT_EQ(EMLGetNewEnvId(d), 0);
  EXPECT_EQ(Bytes({a[0], a[1], a[2], a[3], a[4], a[5]}), Bytes({31, 12, 26, 23, 59, 58}));
  EXPECT_EQ(Bytes({b[0], b[1], b[2], b[3], b[4], b[5]}), Bytes({31, 12, 26, 23, 59, 59}));
  EXPECT_EQ(Bytes({c[0], c[1], c[2], c[3], c[4], c[5]}), Bytes({1, 1, 27, 0, 0, 0}));
  EXPECT_EQ(Bytes({d[0], d[1], d[2], d[3], d[4], d[5]}), Bytes({1, 1, 27, 0, 0, 1}));
  EmDate x{c[0], c[1], c[2], c[3], c[4], c[5]}, y{b[0], b[1], b[2], b[3], b[4], b[5]};
  // The comparison has to weigh the year first: byte by byte from the day, 1.1.27 would come
  // before 31.12.26.
  EXPECT_GT(EmDateCompare(&x, &y), 0);
}

TEST_F(Stamps, AHeldRecordFailsTheStamp) {
  Now(2026, 12, 21, 10, 0, 0);
  WriteAll(dir + "\\date.rec", Bytes({21, 12, 26, 9, 0, 0}));
  // Refuses date.rec alone, as if another station held it; other files open as usual.
  fake.openHook = [](const std::string& path, const char* mode, int share, int* error) -> std::FILE* {
    if (path.find("date.rec") != std::string::npos) {
      *error = EACCES;
      return nullptr;
    }
    return q7::DefaultPlatform().Open(path, mode, share, error);
  };
  // Recognisable values, to show that a failed call leaves the caller's buffer untouched.
  uint8_t buffer[6] = {1, 2, 3, 4, 5, 6};
  EXPECT_EQ(EMLGetNewEnvId(buffer), 1);
  EXPECT_EQ(Bytes({buffer[0], buffer[1], buffer[2], buffer[3], buffer[4], buffer[5]}),
            Bytes({1, 2, 3, 4, 5, 6}));
  EXPECT_GT(fake.pauses, 0);  // it waited through the retries first
  EXPECT_EQ(ReadAll(dir + "\\date.rec"), Bytes({21, 12, 26, 9, 0, 0}));
  EXPECT_EQ(EMLGetNewEnvId(nullptr), 1);
  fake.openHook = nullptr;
  // The failure is not remembered: once the record opens, the next call succeeds.
  EXPECT_EQ(EMLGetNewEnvId(buffer), 0);
}
