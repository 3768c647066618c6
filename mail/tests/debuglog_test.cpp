/*
 * Checks the debug list and the library message boxes by what reaches a FakePlatform. A test first
 * sets the fake's switches or scripted answers, then calls the macros or functions and compares
 * the captured lines and box requests with the return values. Line numbers are taken relative to
 * DebugLineCount(), so no test depends on how many lines were added before it.
 */
#include "q7debug.h"

#include <gtest/gtest.h>

#include "fakeplatform.h"
#include "q7msgbox.h"

namespace {

using q7test::FakePlatform;
using q7test::ReadAll;

TEST(DebugList, NothingHappensWithoutAWindow) {
  FakePlatform fake;
  fake.debugPresent = false;
  EXPECT_EQ(ADDDEBSTR("x"), 0u);
  EXPECT_EQ(ADDDEBFSTR("%s", "x"), 0u);
  EXPECT_EQ(LANOPENERROR("a", "rb", 0, 1, 40), 0u);
  EXPECT_TRUE(fake.lines.empty());
}

TEST(DebugList, TextsAreFormatsOnlyWhenGivenAsOne) {
  FakePlatform fake;
  uint32_t before = q7::DebugLineCount();
  // The plain macro must pass the text through untouched. Read as a format, %s and %n would look
  // for arguments that were never given.
  EXPECT_EQ(ADDDEBSTR("100% %s %n"), before + 1);
  EXPECT_EQ(ADDDEBFSTR("%d-%s", 5, "x"), before + 2);
  ASSERT_EQ(fake.lines.size(), 2u);
  EXPECT_EQ(fake.lines[0], "100% %s %n");
  EXPECT_EQ(fake.lines[1], "5-x");
}

TEST(DebugList, LongFormattedLinesAreCut) {
  FakePlatform fake;
  std::string path(255, 'p');
  // The full text would be 11 + 255 + 3 + 255 = 524 characters, and the OEM line below 510. Both
  // must end one short of the buffer size, which leaves room for the terminator.
  ADDDEBFSTR("  CopyFile %s ->%s", path.c_str(), path.c_str());
  ADDOEMDEBFSTR("%s%s", path.c_str(), path.c_str());
  ASSERT_EQ(fake.lines.size(), 2u);
  EXPECT_EQ(fake.lines[0].size(), q7::kDebugFormatSize - 1);
  EXPECT_EQ(fake.lines[1].size(), q7::kDebugFormatSize - 1);
  // Byte 80 is the Cyrillic capital A in code page 866 and C0 is the same letter in 1251, so this
  // shows both the conversion and the cut from 600 to 255 characters.
  std::string oem(600, '\x80');
  ADDOEMDEBSTR(oem.c_str());
  EXPECT_EQ(fake.lines[2], std::string(255, '\xC0'));
}

TEST(DebugList, OpenAttemptLines) {
  FakePlatform fake;
  struct Case { int16_t share; const char* name; };
  for (Case c : {Case{0, "SH_COMPAT"}, Case{0x10, "SH_DENYRW"}, Case{0x20, "SH_DENYWR"},
                 Case{0x30, "SH_DENYRD"}, Case{0x40, "SH_DENYNONE"}, Case{-1, "simple"},
                 Case{0x77, "SH_COMPAT"}})
    EXPECT_STREQ(q7::ShareModeName(c.share), c.name);
  // The line starts with its own number, so the expected number is read before the call that adds
  // it.
  uint32_t number = q7::DebugLineCount() + 1;
  LANOPENERROR("C:\\PO\\MAIL.BOX", "r+b", 0x20, 3, 40);
  // "попытка" in 1251.
  EXPECT_EQ(fake.lines.back(), std::to_string(number) +
                                   "_C:\\PO\\MAIL.BOX - r+b - SH_DENYWR - "
                                   "\xEF\xEE\xEF\xFB\xF2\xEA\xE0 3 - Ok");
  LANOPENERROR("X", "rb", -1, 1, 2);
  EXPECT_EQ(fake.lines.back().find(std::to_string(number + 1) + "_X - rb - simple - "), 0u);
  EXPECT_NE(fake.lines.back().find(" 1 - error 2 "), std::string::npos);
  // A 255-character path keeps the end of the line.
  LANOPENERROR(std::string(255, 'p').c_str(), "rb", 0x40, 10, 40);
  EXPECT_EQ(fake.lines.back().substr(fake.lines.back().size() - 8), " 10 - Ok");
}

TEST(DebugList, LinesReachTheLogWhileLogging) {
  FakePlatform fake;
  // Emptying the file first keeps lines of an earlier run out of the exact comparison below.
  q7test::WriteAll("debug.log", "");
  q7::SetDebugLogFile("debug.log");
  ADDDEBSTR("before");
  fake.logging = true;
  ADDDEBSTR("during");
  fake.logging = false;
  ADDDEBSTR("after");
  q7::SetDebugLogFile("");
  fake.logging = true;
  ADDDEBSTR("no file");
  EXPECT_EQ(ReadAll("debug.log"), "during\r\n");
  EXPECT_EQ(fake.lines.size(), 4u);
}

TEST(MessageBox, LibraryMessagesAreTaskModalTimedAndNotFormats) {
  FakePlatform fake;
  // Only the first box has a scripted answer. The second call gets the request's timeoutResult
  // from the fake, which is why it returns kIdCancel.
  fake.answers = {q7::kIdYes};
  EXPECT_EQ(q7::LibraryMessage(q7::kBoxYesNo, "cap", "50% %s"), q7::kIdYes);
  EXPECT_EQ(q7::LibraryMessageF(q7::kBoxIconStop, "cap", "%s-%d", "a", 1), q7::kIdCancel);
  std::string longText(3000, 'x');
  q7::LibraryMessageF(0, "", "%s", longText.c_str());
  ASSERT_EQ(fake.boxes.size(), 3u);
  EXPECT_EQ(fake.boxes[0].text, "50% %s");
  EXPECT_EQ(fake.boxes[0].flags, q7::kBoxYesNo | q7::kBoxTaskModal);
  EXPECT_EQ(fake.boxes[0].timeoutSeconds, 20);
  EXPECT_EQ(fake.boxes[0].timeoutResult, q7::kIdCancel);
  EXPECT_EQ(fake.boxes[0].owner, nullptr);
  EXPECT_EQ(fake.boxes[1].text, "a-1");
  EXPECT_EQ(fake.boxes[2].text.size(), q7::kBoxTextSize - 1);
}

}  // namespace
