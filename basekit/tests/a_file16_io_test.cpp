// AFile16 and the static file helpers against real files in the test's working folder.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "a_file16.h"
#include "file_helpers.h"
#include "platform_capture.h"
#include "platform_faults.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Works on real files in the working folder and removes the usual names after each test, so no
// test starts from another's leftovers. `capture` collects the error reports for comparison.
class FileTest : public ::testing::Test {
 protected:
  void TearDown() override {
    for (const char* name : {"t.bin", "u.bin", "missing.bin"}) RemoveFile(name);
  }
  ACapturePlatform capture;
};

TEST_F(FileTest, CreateOpenPutGetAndPositions) {
  AFile16 file("t.bin", 0);
  EXPECT_FALSE(file.IsOpen());
  ASSERT_EQ(file.Create(), 0);
  EXPECT_FALSE(file.IsOpen()) << "Create closes the file again";
  ASSERT_EQ(file.Open(), 0);
  EXPECT_EQ(file.Open(), 0) << "already open";
  EXPECT_EQ(file.CurrentPos(), 0);

  EXPECT_EQ(file.Put("abcdef", 6), 6);
  // A positioned write moves the current position too: two bytes written at offset 2 leave it at
  // 4, and "cd" becomes "XY".
  EXPECT_EQ(file.Put(2L, "XY", 2), 2);
  EXPECT_EQ(file.CurrentPos(), 4);

  // Size(1) keeps the position, Size(0) leaves it at the end.
  EXPECT_EQ(file.Size(1), 6);
  EXPECT_EQ(file.CurrentPos(), 4);
  EXPECT_EQ(file.Size(0), 6);
  EXPECT_EQ(file.CurrentPos(), 6);

  char buffer[16] = {};
  EXPECT_EQ(file.Get(0L, buffer, 6), 6);
  EXPECT_STREQ(buffer, "abXYef");
  // A read that reaches the end gives fewer bytes; at the end none.
  std::memset(buffer, 0, sizeof buffer);
  // Offset 4 of a 6 byte file leaves two bytes, so a request for 10 returns 2. The position is
  // then at the end, and the next read returns 0, not an error.
  EXPECT_EQ(file.Get(4L, buffer, 10), 2);
  EXPECT_STREQ(buffer, "ef");
  EXPECT_EQ(file.Get(buffer, 10), 0);

  // The second argument picks the origin: 2 is the end (6 - 3 = 3), 1 the current position (3 + 1
  // = 4) and 0 the start. The result is the new absolute position.
  EXPECT_EQ(file.Seek(-3, 2), 3);
  EXPECT_EQ(file.Seek(1, 1), 4);
  EXPECT_EQ(file.Seek(0, 0), 0);

  EXPECT_EQ(file.Flush(), 0);
  EXPECT_TRUE(file.IsOpen());
  EXPECT_EQ(file.CurrentPos(), 0) << "Flush reopens at position 0";
  EXPECT_EQ(file.Close(), 0);
  EXPECT_EQ(file.Close(), 0) << "closing a closed file is fine";
  EXPECT_EQ(ReadWhole("t.bin"), Bytes({'a', 'b', 'X', 'Y', 'e', 'f'}));
  // Reading at the end and closing twice are ordinary outcomes, so neither may leave a report.
  EXPECT_TRUE(capture.reports.empty());
}

TEST_F(FileTest, CreateEmptiesAnExistingFile) {
  WriteWhole("t.bin", {1, 2, 3});
  AFile16 file("t.bin", 0);
  EXPECT_EQ(file.Create(), 0);
  EXPECT_TRUE(AFile16::FileExists("t.bin"));
  EXPECT_TRUE(ReadWhole("t.bin").empty());
}

TEST_F(FileTest, FailuresAnswerTheirCodesAndReport) {
  // A second argument of 1 opens the file in the constructor. With no return value there, the
  // failure shows through IsOpen and the report.
  AFile16 missing("missing.bin", 1);
  EXPECT_FALSE(missing.IsOpen());
  EXPECT_EQ(missing.Open(), 104);
  EXPECT_EQ(missing.Delete(), 108);
  ASSERT_FALSE(capture.reports.empty());
  EXPECT_EQ(capture.reports.back().module, "A_FILE16");
  // One 104 is from the constructor and one from Open; the failed Delete returns 108 without
  // reporting.
  EXPECT_EQ(capture.Codes(), std::vector<int>({104, 104}));

  // Transfers and positions on a file that is not open: -1 and code 1.
  capture.Clear();
  char byte = 0;
  EXPECT_EQ(missing.Put("x", 1), -1);
  EXPECT_EQ(missing.Get(&byte, 1), -1);
  EXPECT_EQ(missing.Seek(0, 0), -1);
  EXPECT_EQ(missing.Size(1), -1);
  EXPECT_EQ(missing.CurrentPos(), -1);
  EXPECT_EQ(capture.Codes(), std::vector<int>({1, 1, 1, 1, 1}));

  // A folder can be neither created over nor opened as a file.
  capture.Clear();
  AFile16 folder(".", 0);
  // The returned 103 and the reported code differ: the list below holds 1 for Create and 104 for
  // Open.
  EXPECT_EQ(folder.Create(), 103);
  EXPECT_EQ(folder.Open(), 104);
  EXPECT_EQ(capture.Codes(), std::vector<int>({1, 104}));

  // Bad arguments never reach the file.
  capture.Clear();
  AFile16 file("t.bin", 0);
  file.Create();
  file.Open();
  EXPECT_EQ(file.Put("x", -1), -1);
  EXPECT_EQ(file.Get(nullptr, 4), -1);
  EXPECT_EQ(file.Seek(0, 3), -1);
  // The file is still empty, so the Put with a negative length stored nothing.
  EXPECT_EQ(file.Size(1), 0);
}

// A positioned read is one platform call: no seek, fewer bytes at the end, -1 on failure.
TEST_F(FileTest, ReadAtReadsAtItsPositionInOneCall) {
  WriteWhole("t.bin", {'a', 'b', 'c', 'd', 'e', 'f'});
  AFile16 file("t.bin", 0);
  ASSERT_EQ(file.Open(), 0);
  // Built after the file is open, so its counters start at zero and cover the ReadAt calls alone.
  AFaultPlatform faults;
  char buffer[16] = {};
  EXPECT_EQ(file.ReadAt(2, buffer, 3), 3);
  EXPECT_STREQ(buffer, "cde");
  EXPECT_EQ(faults.reads, 1);
  EXPECT_EQ(faults.seeks, 0);
  struct Case {
    long position, length, got;
    const char* text;
  };
  // The cases are a read running over the end, one of exactly the whole file, one starting at the
  // end and one far beyond it. The last two return 0 and do not count as failures.
  const Case cases[] = {{4, 10, 2, "ef"}, {0, 6, 6, "abcdef"}, {6, 4, 0, ""}, {100, 4, 0, ""}};
  for (const Case& c : cases) {
    // Clears the earlier text and supplies the terminator that the string comparison needs, since
    // ReadAt stores only the bytes it read.
    std::memset(buffer, 0, sizeof buffer);
    EXPECT_EQ(file.ReadAt(c.position, buffer, c.length), c.got) << c.position;
    EXPECT_STREQ(buffer, c.text) << c.position;
  }
  EXPECT_TRUE(capture.reports.empty());

  // Half of the 6 bytes asked for is 3. ReadAt hands the short count to its caller and does not
  // read again for the rest.
  faults.shortRead = faults.reads + 1;
  EXPECT_EQ(file.ReadAt(0, buffer, 6), 3);
  faults.failRead = faults.reads + 1;
  EXPECT_EQ(file.ReadAt(0, buffer, 6), -1);
  EXPECT_EQ(file.ReadAt(-1, buffer, 1), -1);
  EXPECT_EQ(file.ReadAt(0, nullptr, 1), -1);
  file.Close();
  EXPECT_EQ(file.ReadAt(0, buffer, 1), -1) << "not open";
  // The four reports belong to the failed read, the negative position, the null buffer and the
  // closed file; the short read adds none.
  EXPECT_EQ(capture.Codes(), std::vector<int>({1, 1, 1, 1}));
}

TEST_F(FileTest, ReadOnlyFallbackWhenReadWriteIsRefused) {
  WriteWhole("t.bin", {7, 8});
  AFaultPlatform faults;
  faults.refuseReadWrite = true;
  AFile16 file("t.bin", 0);
  EXPECT_EQ(file.Open(), 0);
  EXPECT_EQ(faults.opens, 2) << "read-write first, then read-only";
  uint8_t bytes[2] = {};
  EXPECT_EQ(file.Get(bytes, 2), 2);
  EXPECT_EQ(bytes[1], 8);
  EXPECT_EQ(file.Put(0L, "z", 1), -1) << "a read-only file takes no writes";
  // The only report is for the refused write. The refused read-write open stays silent because the
  // read-only one succeeded.
  EXPECT_EQ(capture.Codes(), std::vector<int>({1}));
}

TEST_F(FileTest, AttachToSwitchesFiles) {
  WriteWhole("t.bin", {1});
  WriteWhole("u.bin", {1, 2, 3});
  AFile16 file("t.bin", 1);
  ASSERT_TRUE(file.IsOpen());
  // With 0 the object drops its open file and takes the new name, but opens nothing; with 1 it
  // also opens, and a failure there comes back as Open's own code.
  EXPECT_EQ(file.AttachTo("u.bin", 0), 0);
  EXPECT_FALSE(file.IsOpen());
  EXPECT_STREQ(file.GetFileName(), "u.bin");
  EXPECT_EQ(file.AttachTo("u.bin", 1), 0);
  // Three bytes can only be `u.bin`, since `t.bin` holds one.
  EXPECT_EQ(file.Size(0), 3);
  EXPECT_EQ(file.AttachTo("missing.bin", 1), 104);
}

TEST_F(FileTest, LargeBlocksGoInOneCall) {
  Bytes big(200000);
  // Multiplying by 7 runs through all 256 byte values before repeating, so lost or shifted bytes
  // show up in the comparison. The length is above 65535, which a 16 bit count could not hold.
  for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<uint8_t>(i * 7);
  AFile16 file("t.bin", 0);
  file.Create();
  file.Open();
  EXPECT_EQ(file.Put(big.data(), static_cast<long>(big.size())), 200000);
  Bytes back(big.size());
  EXPECT_EQ(file.Get(0L, back.data(), static_cast<long>(back.size())), 200000);
  EXPECT_EQ(back, big);
}

// These helpers return 1 for success and 0 for failure, the reverse of members such as Open and
// Close, where 0 means success.
TEST_F(FileTest, StaticHelpersTakeDosAndCyrillicNames) {
  // "отчёт.txt" in code page 1251, in a folder named with a backslash.
  const char* name = "sub\\\xEE\xF2\xF7\xB8\xF2.txt";
  const char* renamed = "sub\\\xEE\xF2\xF7\xB8\xF2-2.txt";
  // An existing folder is no error for this call, so a second run in the same place gets past it.
  std::filesystem::create_directory("sub");

  EXPECT_EQ(AFile16::FileExists(name), 0);
  WriteWhole(name, {5});
  EXPECT_EQ(AFile16::FileExists(name), 1);
  EXPECT_EQ(AFile16::FileExists("sub"), 0) << "a folder is not a file";
  EXPECT_EQ(AFile16::RenameFile(name, renamed), 1);
  EXPECT_EQ(AFile16::FileExists(name), 0);
  EXPECT_EQ(ReadWhole(renamed), Bytes({5}));
  EXPECT_EQ(AFile16::RenameFile(name, renamed), 0) << "the source is gone";
  EXPECT_EQ(AFile16::DeleteFile(renamed), 1);
  EXPECT_EQ(AFile16::DeleteFile(renamed), 0);
}

TEST_F(FileTest, GetUniqueFileFillsTheMarks) {
  // A leftover file would push the search to a later number and spoil the exact names expected
  // below.
  for (const char* name : {"T000.idx", "T001.idx", "x.tmp"}) RemoveFile(name);
  // The result is written over the marks in the caller's buffer, so the pattern must be a writable
  // array and not a literal.
  char pattern[] = "T???.idx";
  EXPECT_EQ(AFile16::GetUniqueFile(pattern), 1);
  EXPECT_STREQ(pattern, "T000.idx");

  WriteWhole("T000.idx", {});
  char again[] = "T???.idx";
  EXPECT_EQ(AFile16::GetUniqueFile(again), 1);
  EXPECT_STREQ(again, "T001.idx");

  // Marks need not be together; a pattern without marks stands as it is while free.
  char apart[] = "?a?";
  EXPECT_EQ(AFile16::GetUniqueFile(apart), 1);
  EXPECT_STREQ(apart, "0a0");
  char plain[] = "x.tmp";
  EXPECT_EQ(AFile16::GetUniqueFile(plain), 1);
  WriteWhole("x.tmp", {});
  // Without marks there is just one candidate, so once that file exists the search fails.
  EXPECT_EQ(AFile16::GetUniqueFile(plain), 0);
  EXPECT_STREQ(plain, "x.tmp");
  for (const char* name : {"T000.idx", "x.tmp"}) RemoveFile(name);
}

TEST_F(FileTest, GetUniqueFileGivesUpWhenEveryCandidateExists) {
  // One mark: the candidates are the first digits of 0 to 9999, so ten names.
  for (char d = '0'; d <= '9'; ++d) WriteWhole((std::string("D") + d).c_str(), {});
  char pattern[] = "D?";
  EXPECT_EQ(AFile16::GetUniqueFile(pattern), 0);
  // A failed search leaves the marks in the buffer, which lets the same pattern be tried again
  // once D7 is free.
  EXPECT_STREQ(pattern, "D?");
  RemoveFile("D7");
  EXPECT_EQ(AFile16::GetUniqueFile(pattern), 1);
  EXPECT_STREQ(pattern, "D7");
  for (char d = '0'; d <= '9'; ++d) RemoveFile((std::string("D") + d).c_str());
}

// The answer is clusters * sectors * bytes, held at 0xFFFFFFFF when it does not fit 32 bits.
// 1048575 * 8 * 512 is 4294963200 and still fits; one more cluster gives 4294967296 and reaches
// the limit. The last row exceeds even 64 bits.
TEST(DiskFree, ComputesInSixtyFourBitsAndSaturates) {
  struct Case {
    uint64_t clusters;
    uint32_t sectors, bytes;
    uint32_t expected;
  } cases[] = {
      {1000, 8, 512, 4096000},
      {0, 8, 512, 0},
      {1048575, 8, 512, 4294963200u},   // just under 4 GiB
      {1048576, 8, 512, 0xFFFFFFFFu},   // exactly 4 GiB
      {250000000, 8, 512, 0xFFFFFFFFu}, // about 1 TB
      {~uint64_t{0}, ~uint32_t{0}, ~uint32_t{0}, 0xFFFFFFFFu},
  };
  AFaultPlatform faults;
  for (const Case& c : cases) {
    faults.diskSpace = AFaultPlatform::Space{c.clusters, c.sectors, c.bytes};
    EXPECT_EQ(AFile16::DiskFree(), c.expected) << c.clusters << " clusters";
  }
  faults.diskSpaceFails = true;
  // A failed query gives 0, the same answer as a full disk, so callers cannot tell the two apart.
  EXPECT_EQ(AFile16::DiskFree(), 0u);
}

TEST(DiskFree, TheRealDriveHasSpace) { EXPECT_GT(AFile16::DiskFree(), 0u); }

}  // namespace

TEST_F(FileTest, CreateNewAndFoldersOfThePlatform) {
  APlatform& platform = APlatform::Current();
  const char* folder = "\xEF\xE0\xEF\xEA\xE0";  // "папка"
  const char* inside = "\xEF\xE0\xEF\xEA\xE0\\new.bin";
  // Clears what an earlier run left, file included, under the UTF-8 spelling of the same folder
  // name. Otherwise the first FolderRemove would find a folder.
  std::filesystem::remove_all(std::filesystem::u8path("\xD0\xBF\xD0\xB0\xD0\xBF\xD0\xBA\xD0\xB0"));
  EXPECT_FALSE(platform.FolderRemove(folder)) << "no such folder";
  ASSERT_TRUE(platform.FolderMake(folder));
  EXPECT_TRUE(platform.FolderMake(folder)) << "an existing folder is fine";

  APlatform::FileHandle made = platform.FileOpen(inside, APlatform::kFileCreateNew);
  ASSERT_NE(made, APlatform::FileHandle(APlatform::kNoFile));
  EXPECT_EQ(platform.FileWrite(made, "ab", 2), 2);
  EXPECT_TRUE(platform.FileClose(made));
  // Creating as new fails when the name exists, unlike AFile16::Create, which empties the existing
  // file.
  EXPECT_EQ(platform.FileOpen(inside, APlatform::kFileCreateNew), APlatform::FileHandle(APlatform::kNoFile))
      << "the name is taken";
  EXPECT_EQ(ReadWhole(inside), Bytes({'a', 'b'})) << "and the file is untouched";
  EXPECT_FALSE(platform.FolderMake(inside)) << "a file is not a folder";

  EXPECT_FALSE(platform.FolderRemove(folder)) << "a folder that holds a file stays";
  // The file has to go first, because FolderRemove takes only an empty folder.
  EXPECT_TRUE(platform.FileDelete(inside));
  EXPECT_TRUE(platform.FolderRemove(folder));
  EXPECT_FALSE(platform.FileExists(inside));
}
