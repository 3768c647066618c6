/*
 * Checks the shell's small helpers against fixed values: count endings, trailing digits, month
 * arithmetic, clock text, unit lengths and the size of a folder tree. The time tests pin the zone
 * and call ReadZone at the end, so that later tests don't inherit it. The tree tests build real
 * files under "tree" in the working folder and wipe it before and after, while the link test needs
 * a tree that stands there already.
 */
#include "shellutil.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform_faults.h"
#include "shellsys.h"

namespace {

// The last digit picks the ending, except that 11, 12, 111 and 112 take the same one as 0 and 5:
// 21 adds nothing, 22 one letter, 12 two. The leading x shows that the text is appended.
TEST(ShellUtil, CountEndings) {
  const struct {
    long count;
    const char* ending;
  } cases[] = {{0, "\xEE\xE2"}, {1, ""},         {2, "\xE0"},       {5, "\xEE\xE2"},
               {11, "\xEE\xE2"}, {12, "\xEE\xE2"}, {21, ""},        {22, "\xE0"},
               {25, "\xEE\xE2"}, {111, "\xEE\xE2"}, {112, "\xEE\xE2"}, {4, "\xE0"}};
  for (const auto& c : cases) {
    char buffer[64] = "x";
    AppendCountEnding(buffer, c.count);
    EXPECT_EQ(std::string(buffer), std::string("x") + c.ending) << c.count;
  }
  char buffer[64] = "";
  AppendCountEnding(buffer, 23, " )");
  EXPECT_STREQ(buffer, "\xE0 )");
}

// The answer is the index where the closing run of digits starts, or -1 without one: five letters
// and 12 give 5, "a 007" gives 2. The literal is split before 12 because the hex escape would
// otherwise swallow the digits.
TEST(ShellUtil, TrailingDigits) {
  const struct {
    const char* name;
    int index;
  } cases[] = {{"\xCF\xE0\xEF\xEA\xE0" "12", 5}, {"12", 0}, {"\xCF\xE0\xEF\xEA\xE0", -1},
               {"", -1}, {"a1b", -1}, {"a 007", 2}};
  for (const auto& c : cases) EXPECT_EQ(FindTrailingDigits(c.name), c.index) << c.name;
  EXPECT_EQ(FindTrailingDigits(nullptr), -1);
}

TEST(ShellUtil, MonthsBeforeKeepsDayHourAndMinute) {
  TBorlandTime::SetZone(0, 0);
  TBorlandTime moment(TBorlandDate(15, 1, 1998), 10, 30, 45);
  // Two months back from January 1998 crosses the year to November 1997; the 45 seconds are
  // dropped.
  TBorlandTime earlier = MonthsBefore(moment, 2);
  TBorlandDate date(earlier);
  EXPECT_EQ(date.DayOfMonth(), 15u);
  EXPECT_EQ(date.Month(), 11u);
  EXPECT_EQ(date.Year(), 1997u);
  EXPECT_EQ(earlier.Hour(), 10u);
  EXPECT_EQ(earlier.Minute(), 30u);
  EXPECT_EQ(earlier.Second(), 0u);
  EXPECT_EQ(TBorlandDate(MonthsBefore(moment, 0)).Month(), 1u);
  EXPECT_EQ(TBorlandDate(MonthsBefore(moment, 12)).Year(), 1997u);
  TBorlandTime::ReadZone();
}

TEST(ShellUtil, TimeOfDayUnderAFixedClock) {
  AFaultPlatform platform;
  TBorlandTime::SetZone(0, 0);
  // 3 January 2000, 09:05:07 Greenwich.
  platform.calendarTime = int64_t(946857600) + 9 * 3600 + 5 * 60 + 7;
  // An hour below ten is padded with a space, minutes and seconds with a zero.
  EXPECT_STREQ(TimeOfDayText(), " 9:05:07");
  platform.calendarTime = int64_t(946857600) + 23 * 3600 + 59 * 60 + 59;
  EXPECT_STREQ(TimeOfDayText(), "23:59:59");
  TBorlandTime::ReadZone();
}

// Units 4 and 5 are both 365 days, 365 * 86400 = 31536000, and an index out of range on either
// side gives the same.
TEST(ShellUtil, UnitSeconds) {
  const int32_t seconds[] = {1, 60, 3600, 86400, 31536000, 31536000};
  for (int unit = 0; unit < 6; ++unit) EXPECT_EQ(IntervalUnitSeconds(unit), seconds[unit]);
  EXPECT_EQ(IntervalUnitSeconds(-1), 31536000);
  EXPECT_EQ(IntervalUnitSeconds(7), 31536000);
}

// Folders of the test, made through std::filesystem on the platform's own paths.
class TreeSize : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::remove_all("tree");
    std::filesystem::create_directories("tree/sub/deeper");
  }
  void TearDown() override { std::filesystem::remove_all("tree"); }
  static void File(const char* path, size_t bytes) {
    std::FILE* f = shellsys::Open(path, "wb");
    ASSERT_NE(f, nullptr) << path;
    std::string data(bytes, 'x');
    std::fwrite(data.data(), 1, data.size(), f);
    std::fclose(f);
  }
};

// 100 + 20 + 3 = 123, so the 1000 bytes of .hidden would show at once; a missing folder counts as
// 0.
TEST_F(TreeSize, SumsFilesOfEveryLevelAndSkipsDotNames) {
  EXPECT_EQ(DirectoryTreeSize("tree\\sub\\deeper"), 0u);
  File("tree\\a.txt", 100);
  File("tree\\sub\\b.txt", 20);
  File("tree\\sub\\deeper\\c.txt", 3);
  File("tree\\.hidden", 1000);
  EXPECT_EQ(DirectoryTreeSize("tree"), 123u);
  EXPECT_EQ(DirectoryTreeSize("tree\\"), 123u);
  EXPECT_EQ(DirectoryTreeSize("no_such_tree"), 0u);
}

TEST_F(TreeSize, PathsOfAnyLengthAndADepthBound) {
  std::string path = "tree";
  std::string name(40, 'n');
  for (int level = 0; level < 3; ++level) path += "\\" + name;  // past 80 characters
  std::string native = path;
  for (char& c : native)
    if (c == '\\') c = '/';
  std::filesystem::create_directories(native);
  File((path + "\\f").c_str(), 7);
  EXPECT_EQ(DirectoryTreeSize("tree"), 7u);

  // The loop adds kTreeSizeDepth + 2 levels below the first d, so the 5 bytes of g lie past the
  // bound and the total stays 7.
  std::string deep = "tree/d";
  for (int level = 0; level <= kTreeSizeDepth + 1; ++level) deep += "/d";
  std::filesystem::create_directories(deep);
  std::string deepFile = deep + "/g";
  for (char& c : deepFile)
    if (c == '/') c = '\\';
  File(deepFile.c_str(), 5);
  EXPECT_EQ(DirectoryTreeSize("tree"), 7u);  // beyond the bound nothing is counted
}

// Each size of 3 GiB fits in 32 unsigned bits but the sum does not: it would wrap to 2 GiB.
TEST_F(TreeSize, SumsPastFourGibibytesOfSparseFiles) {
  for (const char* name : {"tree/big1", "tree/sub/big2"}) {
    std::FILE* f = std::fopen(name, "wb");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    std::filesystem::resize_file(name, uint64_t(3) << 30);  // 3 GiB, sparse
  }
  EXPECT_EQ(DirectoryTreeSize("tree"), uint64_t(6) << 30);
}

// "looptree" is made by the build on the Linux side: looptree/inner/back links to looptree.
TEST(TreeSizeLoop, ASymbolicLinkLoopEnds) {
  EXPECT_EQ(DirectoryTreeSize("looptree"), 11u);
}

}  // namespace
