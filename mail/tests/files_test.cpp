/*
 * Checks the path helpers, directory creation, unique names, file copying and shared opening
 * against real files in the working folder. A FakePlatform passes file calls on to the real
 * platform, but captures message boxes and debug lines and replaces the clock. Folders used by a
 * test are removed first, so leftovers of an earlier run cannot change the result. Failures are
 * simulated by holding a file open or by replacing the open through a hook.
 */
#include "q7files.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include "fakeplatform.h"
#include "q7msgbox.h"
#include "q7platform.h"

namespace {

using q7test::FakePlatform;
using q7test::ReadAll;
using q7test::WriteAll;

TEST(Paths, JoinAndParts) {
  // A separator is added only where the directory does not already end in one, and a forward slash
  // counts as one.
  EXPECT_EQ(q7::JoinPath("C:\\MAIL\\", "X.BOX"), "C:\\MAIL\\X.BOX");
  EXPECT_EQ(q7::JoinPath("C:\\MAIL", "X.BOX"), "C:\\MAIL\\X.BOX");
  EXPECT_EQ(q7::JoinPath("C:/MAIL/", "X.BOX"), "C:/MAIL/X.BOX");
  EXPECT_EQ(q7::MailFilePath("D:\\PO", "000012"), "D:\\PO\\MAILFIL\\m000012.fil");
  EXPECT_EQ(q7::FileNameOf("C:\\A.B\\NAME.TXT", false), "NAME");
  EXPECT_EQ(q7::FileNameOf("C:\\A.B\\NAME.TXT", true), "NAME.TXT");
  // With no slash in the path, the colon after the drive ends the directory part.
  EXPECT_EQ(q7::FileNameOf("C:NAME", true), "NAME");
  EXPECT_EQ(q7::ExtensionOf("C:\\A.B\\NAME.TXT"), "TXT");
  // The dot in the folder name A.B must not be taken for an extension. A name without one gives a
  // single space, not an empty string.
  EXPECT_EQ(q7::ExtensionOf("C:\\A.B\\NAME"), " ");
  EXPECT_EQ(q7::DriveNumber('a'), 0);
  EXPECT_EQ(q7::DriveNumber('Z'), 25);
  EXPECT_EQ(q7::DriveNumber('1'), -1);
}

TEST(Directories, TreeIsMadeLevelByLevel) {
  FakePlatform fake;
  std::filesystem::remove_all("tree");
  EXPECT_FALSE(q7::DirectoryExists("tree"));
  EXPECT_EQ(q7::MakeDirectoryTree("tree\\a\\b\\"), 0);
  EXPECT_TRUE(q7::DirectoryExists("tree\\a\\b"));
  EXPECT_TRUE(q7::DirectoryExists("tree\\a\\b\\"));
  EXPECT_EQ(q7::MakeDirectoryTree("tree\\a"), 0);  // present
  EXPECT_TRUE(q7::DirectoryExists("tree"));
  WriteAll("tree\\file", "x");
  EXPECT_FALSE(q7::DirectoryExists("tree\\file"));
  // A plain file stands where a folder is needed, so the level below it cannot be made.
  EXPECT_EQ(q7::MakeDirectoryTree("tree\\file\\sub"), -1);
  EXPECT_EQ(q7::FileSize("tree\\file"), 1);
  EXPECT_EQ(q7::FileSize("tree\\none"), -1);
}

TEST(Directories, EnteringLeavesTheCurrentDirectoryAlone) {
  FakePlatform fake;
  std::filesystem::remove_all("enter");
  ASSERT_EQ(q7::MakeDirectoryTree("enter\\in"), 0);
  auto before = std::filesystem::current_path();
  // The paths are made absolute so that they name the same folder whatever the current directory
  // is during the call.
  std::string inside = std::filesystem::absolute("enter/in").string();
  EXPECT_GE(q7::CanEnterDirectory(inside), 0);
  EXPECT_EQ(q7::CanEnterDirectory(std::filesystem::absolute("enter/none").string()), -1);
  EXPECT_EQ(std::filesystem::current_path(), before);
}

TEST(UniqueNames, CounterStartsAfterTheHighestAndIsShared) {
  FakePlatform fake;
  // The counter outlives a test, so it must be reset for the exact numbers below to hold.
  q7::ResetUniqueNameCounter();
  std::filesystem::remove_all("uniq");
  ASSERT_EQ(q7::MakeDirectoryTree("uniq"), 0);
  WriteAll("uniq\\M000007.FIL", "");
  // This name fits the pattern but has a letter among the digits, so it must not count towards the
  // highest number.
  WriteAll("uniq\\M00000X.FIL", "");
  char name[128];
  ASSERT_TRUE(q7::UniqueName("uniq\\", "M??????.FIL", name, sizeof name));
  EXPECT_STREQ(name, "uniq\\M000008.FIL");
  ASSERT_TRUE(q7::UniqueName("uniq", "M??????.FIL", name, sizeof name));
  EXPECT_STREQ(name, "uniq\\M000009.FIL");
  // One counter for the library, whatever the pattern; taken names are skipped.
  WriteAll("uniq\\T10.TMP", "");
  // The counter stands at 9, so 10 is next. T10.TMP exists, and the result is 11.
  ASSERT_TRUE(q7::UniqueName("uniq", "T??.TMP", name, sizeof name));
  EXPECT_STREQ(name, "uniq\\T11.TMP");
}

TEST(UniqueNames, NamesThatDoNotFitFail) {
  FakePlatform fake;
  q7::ResetUniqueNameCounter();
  std::filesystem::remove_all("fit");
  ASSERT_EQ(q7::MakeDirectoryTree("fit"), 0);
  char name[16] = "unchanged";
  // "fit\M000000.FIL" is 15 characters: it fits 16, not 15.
  EXPECT_FALSE(q7::UniqueName("fit", "M??????.FIL", name, 15));
  // A failure empties the buffer, so a caller cannot go on with an old name. With size 0, as
  // below, not even the terminator may be written.
  EXPECT_STREQ(name, "");
  name[0] = 'k';
  EXPECT_FALSE(q7::UniqueName("fit", "M??????.FIL", name, 0));
  EXPECT_EQ(name[0], 'k');
  EXPECT_TRUE(q7::UniqueName("fit", "M??????.FIL", name, 16));
  EXPECT_FALSE(q7::UniqueName("missing", "M??????.FIL", name, 16));
  EXPECT_STREQ(name, "");
  // The directory has 114 characters, and with the separator and an 11-character name the path has
  // 126. That fits the 300-byte buffer, so only the limit of 118 can refuse it.
  std::string longDirectory = "fit\\" + std::string(110, 'd');
  ASSERT_EQ(q7::MakeDirectoryTree(longDirectory), 0);
  char big[300];
  EXPECT_FALSE(q7::UniqueName(longDirectory, "M??????.FIL", big, sizeof big));  // over 118
}

TEST(CopyFile, CopiesInBlocksAndReportsFailures) {
  FakePlatform fake;
  std::string data(40000, '\0');
  // Since 7 and 256 share no factor, the bytes run through all 256 values. Zeros, line ends and
  // the end-of-file character must survive, which a text-mode copy on Windows would not ensure.
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i * 7);
  WriteAll("copy.src", data);
  // The destination is the first argument and the source the second. Success gives 1, and the
  // negative results tell which stage failed: -1 the source, -2 the destination, -4 the writing.
  EXPECT_EQ(q7::CopyFile("copy.dst", "copy.src"), 1);
  EXPECT_EQ(ReadAll("copy.dst"), data);
  EXPECT_TRUE(fake.boxes.empty());

  EXPECT_EQ(q7::CopyFile("copy2.dst", "missing.src"), -1);
  ASSERT_EQ(fake.boxes.size(), 1u);
  EXPECT_NE(fake.boxes[0].text.find("\"missing.src\"\nerror 2"), std::string::npos);
  EXPECT_NE(fake.boxes[0].caption.find("CopyFile( SrcFile ...)"), std::string::npos);
  EXPECT_EQ(fake.boxes[0].flags, q7::kBoxTaskModal | q7::kBoxIconExclamation);
  EXPECT_EQ(fake.boxes[0].timeoutSeconds, 20);

  // A held source is named as locked; the Cyrillic text arrives in 1251.
  int error = 0;
  // Opened through the real platform with sharing denied, so the copy's own attempt to open the
  // source fails although the file exists.
  std::FILE* held = fake.real.Open("copy.src", "r+b", q7::kShareDenyRW, &error);
  ASSERT_NE(held, nullptr);
  EXPECT_EQ(q7::CopyFile("copy3.dst", "copy.src"), -1);
  fake.real.Close(held);
  ASSERT_EQ(fake.boxes.size(), 2u);
  // "Файл copy.src,\nзаблокирован другой программой."
  EXPECT_EQ(fake.boxes[1].text,
            "\xD4\xE0\xE9\xEB copy.src,\n\xE7\xE0\xE1\xEB\xEE\xEA\xE8\xF0\xEE\xE2\xE0\xED "
            "\xE4\xF0\xF3\xE3\xEE\xE9 \xEF\xF0\xEE\xE3\xF0\xE0\xEC\xEC\xEE\xE9.");

  // The source has been released by now, so the failure can only come from the destination, whose
  // folder does not exist.
  EXPECT_EQ(q7::CopyFile("no\\such\\dir\\x.dst", "copy.src"), -2);
  ASSERT_EQ(fake.boxes.size(), 3u);
  EXPECT_NE(fake.boxes[2].caption.find("DestFile"), std::string::npos);
}

TEST(CopyFile, ShortWriteRemovesTheDestination) {
  FakePlatform fake;
  WriteAll("short.src", std::string(20000, 'a'));
  fake.openHook = [&fake](const std::string& path, const char* mode, int share, int* error) {
    // The destination opens read-only, so every write to it fails.
    if (path == "short.dst") {
      // Mode "rb" does not create a file, so an empty one is made first. WriteAll goes past the
      // fake and therefore does not call this hook again.
      q7test::WriteAll(path, "");
      return fake.real.Open(path, "rb", share, error);
    }
    return fake.real.Open(path, mode, share, error);
  };
  EXPECT_EQ(q7::CopyFile("short.dst", "short.src"), -4);
  fake.openHook = nullptr;
  // FileSize gives -1 for a file that is not there, so the incomplete copy was removed and not
  // left behind.
  EXPECT_EQ(q7::FileSize("short.dst"), -1);
}

TEST(SharedOpen, MissingFileIsTriedOnceAndHeldFileTenTimes) {
  FakePlatform fake;
  EXPECT_EQ(q7::OpenShared("absent.box", "rb", q7::kShareDenyNone), nullptr);
  ASSERT_EQ(fake.lines.size(), 1u);
  EXPECT_NE(fake.lines[0].find("absent.box - rb - SH_DENYNONE"), std::string::npos);
  // Waiting cannot make a missing file appear, so the open gives up without a single pause.
  EXPECT_EQ(fake.pauses, 0);

  WriteAll("held.box", "abc");
  int error = 0;
  std::FILE* held = fake.real.Open("held.box", "r+b", q7::kShareDenyRW, &error);
  ASSERT_NE(held, nullptr);
  fake.lines.clear();
  // The fake clock moves by one second at a Pause and otherwise stands still. Ten attempts with
  // nine waits between them advance it by 9, and the test does not really wait.
  uint32_t start = fake.seconds;
  EXPECT_EQ(q7::OpenShared("held.box", "rb", q7::kShareDenyWR), nullptr);
  EXPECT_EQ(fake.lines.size(), 10u);
  EXPECT_EQ(fake.seconds - start, 9u);  // each attempt in a new second of the clock
  EXPECT_NE(fake.lines[9].find("10 - error 13"), std::string::npos);
  fake.real.Close(held);

  // Cleared so that the count below covers this open alone: once the file is released, the first
  // attempt succeeds and adds a single line.
  fake.lines.clear();
  std::FILE* file = q7::OpenShared("held.box", "rb", q7::kShareDenyWR);
  ASSERT_NE(file, nullptr);
  fake.real.Close(file);
  ASSERT_EQ(fake.lines.size(), 1u);
  EXPECT_NE(fake.lines[0].find("held.box - rb - SH_DENYWR - "), std::string::npos);
  EXPECT_EQ(fake.lines[0].substr(fake.lines[0].size() - 4), "- Ok");
}

}  // namespace
