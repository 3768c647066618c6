/*
 * Checks a table of strings in three forms: as cells in memory, as a packed byte block, and as a
 * file holding that block inside a checked record. Expected bytes are spelled out by hand, so a
 * change to the layout fails here even if saving and loading still agree with each other. Damaged
 * files are made by altering single bytes of the good block. The tests work on scratch files in
 * the current directory and share block.tmp, so each writes the file before reading it, and two
 * runs in one directory would collide.
 */
#include "gxrect.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform_capture.h"
#include "platform_faults.h"
#include "gxtest_bytes.h"

namespace {

// A file that can't be opened gives the same empty result as an empty file. The int c keeps a 0xFF
// byte, which every record holds, apart from EOF.
Bytes ReadAll(const char* path) {
  Bytes bytes;
  if (std::FILE* f = std::fopen(path, "rb")) {
    for (int c; (c = std::fgetc(f)) != EOF;) bytes.push_back(uint8_t(c));
    std::fclose(f);
  }
  return bytes;
}

// Empty bytes still create the file or cut it to zero length, which the empty file case relies on.
void WriteAll(const char* path, const Bytes& bytes) {
  std::FILE* f = std::fopen(path, "wb");
  if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

// The record around packed data: length, check, data, check.
Bytes Record(const Bytes& data) {
  // The length goes out low byte first: the 26 bytes of kPacked give 1A 00 00 00. Both checks are
  // constant FF bytes, so altered data still gets a well-formed record.
  const uint32_t n = uint32_t(data.size());
  Bytes r{uint8_t(n), uint8_t(n >> 8), uint8_t(n >> 16), uint8_t(n >> 24), 0xFF, 0xFF, 0xFF, 0xFF};
  r.insert(r.end(), data.begin(), data.end());
  r.insert(r.end(), {0xFF, 0xFF, 0xFF, 0xFF});
  return r;
}

// A 1 x 2 table of "ab" and "": rows, columns, count, step, two AString object packs.
const Bytes kPacked = {1, 0, 2, 0, 2, 0, 1, 0,
                       4, 0, 4, 0, 0, 0, 2, 0, 'a', 'b',
                       4, 0, 2, 0, 0, 0, 0, 0};

// Cell (0, 1) is never set, yet it must still be written, as an eight-byte item with text length
// 0.
TEST(GxRectTable, PackedFormAndFileAreByteForByte) {
  VRectStringTable table(1, 2);
  EXPECT_EQ(table.Count(), 2);
  table.Cell(0, 0) = "ab";
  AMemPack pack;
  table.Pack(&pack);
  EXPECT_EQ(Contents(pack), kPacked);
  ASSERT_TRUE(SaveRectFile("block.tmp", table));
  EXPECT_EQ(ReadAll("block.tmp"), Record(kPacked));
}

TEST(GxRectTable, AFileReadsBackWithItsTextsInRowOrder) {
  VRectStringTable table(2, 3);
  // Each text ends in its row-order number i * 3 + j, so cell (1, 2) must come back with 5 and (0,
  // 1) with 1. With 2 rows and 3 columns, swapped indexes would show.
  for (unsigned i = 0; i < 2; ++i)
    for (unsigned j = 0; j < 3; ++j) table.Cell(i, j) = ("\xD1\xF7\xE5\xF2 '\"\\ " + std::to_string(i * 3 + j)).c_str();
  ASSERT_TRUE(SaveRectFile("block.tmp", table));
  VRectStringTable back;
  ASSERT_TRUE(LoadRectFile("block.tmp", back));
  EXPECT_EQ(back.Rows, 2);
  EXPECT_EQ(back.Cols, 3);
  char text[kRectCellChars + 1];
  back.CopyCell(1, 2, text);
  EXPECT_STREQ(text, "\xD1\xF7\xE5\xF2 '\"\\ 5");
  back.CopyCell(0, 1, text);
  EXPECT_STREQ(text, "\xD1\xF7\xE5\xF2 '\"\\ 1");
}

TEST(GxRectTable, CellsAreCutTo254Characters) {
  VRectStringTable table(1, 1);
  table.Cell(0, 0) = std::string(300, 'x').c_str();
  char text[kRectCellChars + 1 + 8];
  // The '#' fill and the 8 spare characters make a missing terminator or a longer copy show up in
  // the comparison.
  std::memset(text, '#', sizeof text);
  table.CopyCell(0, 0, text);
  EXPECT_EQ(std::string(text), std::string(254, 'x'));
}

TEST(GxRectTable, DamagedFilesLoadNothing) {
  Bytes wrongCount = kPacked;
  wrongCount[0] = 2;  // 2 x 2 announced, 2 items
  Bytes otherClass = kPacked;
  // Offset 18 is the low byte of the second item's class: 8 bytes of table header plus 10 bytes
  // for the "ab" item come before it.
  otherClass[18] = 6;  // the second item a date
  Bytes unknownClass = kPacked;
  unknownClass[18] = 0x0F;
  unknownClass[19] = 0x0F;  // skipped by the vector: one item short
  Bytes cut = Record(kPacked);
  // The whole record is 38 bytes. Losing 6 takes the closing check and the last 2 bytes of data.
  cut.resize(cut.size() - 6);
  Bytes longer = Record(kPacked);
  longer[0] = 0xF0;  // a record longer than the file
  Bytes shortTable = Record({1, 0});
  struct Case {
    const char* what;
    Bytes file;
  } cases[] = {
      {"empty file", {}},
      {"count is not rows x columns", Record(wrongCount)},
      {"an item of another class", Record(otherClass)},
      {"an item of an unknown class", Record(unknownClass)},
      {"record cut short", cut},
      {"record longer than the file", longer},
      {"table without its vector", shortTable},
  };
  ACapturePlatform boxes;  // the record's own checks show a box for a wrong length
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteAll("bad.tmp", c.file);
    // The table starts with one cell, so a count of 0 afterwards shows that a failed load also
    // drops what was there before.
    VRectStringTable table(1, 1);
    EXPECT_FALSE(LoadRectFile("bad.tmp", table));
    EXPECT_EQ(table.Count(), 0);
    EXPECT_EQ(table.Rows * table.Cols, 0);
  }
  VRectStringTable none;
  EXPECT_FALSE(LoadRectFile("no such file.tmp", none));
}

TEST(GxRectTable, AFileAboveTheFormatsLargestIsRefusedUnread) {
  WriteAll("huge.tmp", Record(kPacked));
  std::filesystem::resize_file("huge.tmp", kRectMaxFileBytes + 1);
  AFaultPlatform faults;
  VRectStringTable table;
  EXPECT_FALSE(LoadRectFile("huge.tmp", table));
  EXPECT_EQ(faults.reads, 0);
  // The limit itself is still accepted, and only one byte more is refused.
  std::filesystem::resize_file("huge.tmp", kRectMaxFileBytes);
  faults.ResetCounts();
  EXPECT_TRUE(LoadRectFile("huge.tmp", table));  // trailing bytes after the record are not read
  EXPECT_GT(faults.reads, 0);
}

TEST(GxRectTable, ASaveThatDoesNotReachTheFileWholeFails) {
  VRectStringTable table(1, 2);
  table.Cell(0, 0) = "ab";
  // Each of the first three writes is made to fail outright, then to come up short, and either
  // must make the whole save fail.
  for (int write = 1; write <= 3; ++write) {
    SCOPED_TRACE(write);
    {
      AFaultPlatform faults;
      faults.failWrite = write;
      EXPECT_FALSE(SaveRectFile("block.tmp", table));
    }
    {
      AFaultPlatform faults;
      faults.shortWrite = write;
      EXPECT_FALSE(SaveRectFile("block.tmp", table));
    }
  }
  AFaultPlatform faults;
  faults.failClose = 2;  // the create closes first
  EXPECT_FALSE(SaveRectFile("block.tmp", table));
}

}  // namespace
