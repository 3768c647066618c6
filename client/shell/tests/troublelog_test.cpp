/*
 * Checks the text that troublelog builds for a fault and the exact bytes it appends to a log. The
 * tests write to files in the current folder, read them back in binary and compare whole contents.
 * Each file is removed before the first write, because WriteTroubleLog appends and a leftover
 * block would fail the comparison.
 */
#include "troublelog.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "shellsys.h"

namespace {

std::string ReadAll(const char* path) {
  std::string bytes;
  // Binary mode keeps CR LF as two bytes, so the comparison sees what is really on disk.
  std::FILE* f = shellsys::Open(path, "rb");
  if (!f) return bytes;
  char buffer[4096];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) bytes.append(buffer, n);
  std::fclose(f);
  return bytes;
}

TEST(TroubleLog, TwoWarningsGiveTwoBlocksByteForByte) {
  const char path[] = "troublelog_test.log";
  shellsys::Remove(path);
  ASSERT_TRUE(WriteTroubleLog(path, FaultText(kWarningMessage, 389, "CPLACE.CPP").c_str()));
  ASSERT_TRUE(WriteTroubleLog(path, FaultText(kWarningMessage, 395, "CPLACE.CPP").c_str()));
  std::string block =
      "Internal logic warning...\r\nProgram will be continue.\r\n\r\nIf the problem persists, "
      "contact program vendor.\t\r\n\r\nCode: CPLACE.CPP \\ %d\r\n\r\n"
      "- - - - - - - - - - - - - -\r\n\r\n";
  auto with = [&](int line) {
    // Works on a copy, so block keeps its %d for the next line number.
    std::string b = block;
    return b.replace(b.find("%d"), 2, std::to_string(line));
  };
  EXPECT_EQ(ReadAll(path), with(389) + with(395));
  shellsys::Remove(path);
}

TEST(TroubleLog, FaultTextIsCutTo255) {
  std::string message(400, 'm');
  std::string text = FaultText(message.c_str(), 12, "KD.CPP");
  // The 400 characters fill the limit alone, so nothing of the "Code:" tail is left.
  EXPECT_EQ(text, message.substr(0, 255));
  EXPECT_EQ(FaultText(kErrorMessage, 7, "DBMAN.CPP"),
            std::string(kErrorMessage) + "\t\n\nCode: DBMAN.CPP \\ 7");
}

TEST(TroubleLog, ALongTextIsCutInItsBlock) {
  const char path[] = "troublelog_long.log";
  shellsys::Remove(path);
  std::string text(1000, 't');
  ASSERT_TRUE(WriteTroubleLog(path, text.c_str()));
  EXPECT_EQ(ReadAll(path), std::string(255, 't') + "\r\n\r\n- - - - - - - - - - - - - -\r\n\r\n");
  shellsys::Remove(path);
}

TEST(TroubleLog, AnUnopenableLogWritesNothing) {
  // Append mode creates a missing file but not a missing folder, so the open fails.
  EXPECT_FALSE(WriteTroubleLog("no_such_folder\\TROUBLE.LOG", "text"));
  EXPECT_FALSE(shellsys::Exists("no_such_folder"));
}

TEST(TroubleLog, LockRecordIsTwentyBytes) {
  EXPECT_EQ(sizeof kLockRecord, size_t(kLockRecordSize));
  // With 19 characters, index 19 is the terminating zero, which belongs to the record.
  EXPECT_EQ(kLockRecord[19], '\0');
}

}  // namespace
