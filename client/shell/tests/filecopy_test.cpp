/*
 * Checks the copying of one file into a folder under its own name, with real files below the
 * working folder. CopyFileToFolder returns the number of bytes copied, which is 0 both for an
 * empty file and for a failure, so each case also looks at whether the target exists and what it
 * holds.
 */
#include "filecopy.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "shellsys.h"

namespace {

// Test folders below the working folder, named with backslashes as the client names them.
void Write(const std::string& path, const std::string& bytes) {
  std::FILE* f = shellsys::Open(path.c_str(), "wb");
  // A fatal assertion leaves only this helper; the calling test is marked as failed but runs on.
  ASSERT_NE(f, nullptr) << path;
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

bool Read(const std::string& path, std::string* bytes) {
  std::FILE* f = shellsys::Open(path.c_str(), "rb");
  if (!f) return false;
  bytes->clear();
  char buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes->append(buffer, n);
  std::fclose(f);
  return true;
}

void MakeFolder(const std::string& name) {
#if defined(_WIN32)
  std::string command = "mkdir " + name + " 2>NUL";
#else
  std::string command = "mkdir -p " + name;
#endif
  // Only a command that could not be started counts as an error. The exit code of mkdir is
  // ignored, so a folder left from an earlier run is accepted.
  ASSERT_EQ(std::system(command.c_str()) == -1, false);
}

std::string Pattern(size_t size) {
  std::string text;
  // Steps of 7 through 26 letters visit every letter before repeating: A, H, O, V, C and so on. As
  // 32752 is not a multiple of 26, two full buffers differ, and a repeated or swapped one shows.
  for (size_t i = 0; i < size; ++i) text += static_cast<char>('A' + i * 7 % 26);
  return text;
}

TEST(CopyFileToFolder, Cases) {
  MakeFolder("IN");
  MakeFolder("ADDR");
  const std::string big = Pattern(32752 * 2 + 17);  // several buffers and a rest
  Write("IN\\LIST.DIC", big);
  Write("IN\\EMPTY.DAT", "");
  // Longer than the new content, so a copy that failed to shorten the target would leave a tail
  // behind.
  Write("ADDR\\OLD.TXT", "a longer text that the copy replaces");
  Write("IN\\OLD.TXT", "new");
  struct Case {
    const char* folder;
    const char* source;
    const char* target;
    bool made;
    uint32_t want;
    std::string bytes;
  } const cases[] = {
      {"ADDR", "IN\\LIST.DIC", "ADDR\\LIST.DIC", true, static_cast<uint32_t>(big.size()), big},
      {"ADDR\\", "IN\\EMPTY.DAT", "ADDR\\EMPTY.DAT", true, 0, ""},  // no second separator
      {"ADDR", "IN\\OLD.TXT", "ADDR\\OLD.TXT", true, 3, "new"},     // overwritten whole
      {"ADDR", "IN\\MISSING.TXT", "ADDR\\MISSING.TXT", false, 0, ""},
      {"NOSUCH", "IN\\LIST.DIC", "NOSUCH\\LIST.DIC", false, 0, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CopyFileToFolder(c.folder, c.source), c.want) << c.source;
    std::string got;
    ASSERT_EQ(Read(c.target, &got), c.made) << c.target;
    if (c.made) EXPECT_EQ(got, c.bytes) << c.target;
  }
  // A null folder is answered with 0 like any other failure.
  EXPECT_EQ(CopyFileToFolder(nullptr, "IN\\LIST.DIC"), 0u);
}

TEST(CopyFileToFolder, FolderEndingInAColonGetsNoSeparator) {
  // "NAME:" is how a drive folder ends; natively the colon is part of a folder name.
#if !defined(_WIN32)
  MakeFolder("DRIVE:");
  Write("IN\\C.TXT", "colon");
  EXPECT_EQ(CopyFileToFolder("DRIVE:", "IN\\C.TXT"), 5u);
  std::string got;
  EXPECT_FALSE(Read("DRIVE:\\C.TXT", &got));
  // With the folder ending in a colon the name is simply appended, so the file lies beside the
  // folder and not in it.
  ASSERT_TRUE(Read("DRIVE:C.TXT", &got));
  EXPECT_EQ(got, "colon");
#endif
}

TEST(Beep, AnswersZero) { EXPECT_EQ(Beep(), 0); }

}  // namespace
