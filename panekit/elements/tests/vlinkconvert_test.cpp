// The linked-file conversion between code pages 1251 and 866: files of any size and
// bytes, and failures that leave the file as it was.
#include "vlinkconvert.h"

#include <gtest/gtest.h>

#include <string>

#include "platform.h"
#include "platform_faults.h"
#include "textbound.h"

namespace {

// A missing file gives a marker text, so it can't be mistaken for an empty one.
std::string ReadAll(const std::string& path) {
  APlatform& platform = APlatform::Current();
  APlatform::FileHandle file = platform.FileOpen(path.c_str(), APlatform::kFileReadOnly);
  if (file == APlatform::kNoFile) return "(missing)";
  std::string all;
  char piece[4096];
  // A result of 0 or less ends the loop. Appending by length keeps zero bytes inside the file.
  for (long n; (n = platform.FileRead(file, piece, sizeof piece)) > 0;) all.append(piece, size_t(n));
  platform.FileClose(file);
  return all;
}

void WriteAll(const std::string& path, const std::string& bytes) {
  APlatform& platform = APlatform::Current();
  APlatform::FileHandle file = platform.FileOpen(path.c_str(), APlatform::kFileCreate);
  // A failed assertion leaves only this helper, and the calling test goes on.
  ASSERT_TRUE(file != APlatform::kNoFile);
  ASSERT_EQ(platform.FileWrite(file, bytes.data(), long(bytes.size())), long(bytes.size()));
  platform.FileClose(file);
}

// "Привет, мир!" with a zero byte and a line break, repeated past 64 KiB.
std::string CyrillicText(size_t atLeast) {
  // The zero byte is appended separately because a text literal passed on as a C string would end
  // at it.
  const std::string line = cp::Cp1251FromUtf8("Привет, МИР! Съешь ещё этих булок\r\n") + std::string(1, '\0');
  std::string text;
  while (text.size() < atLeast) text += line;
  return text;
}

class VLinkConvert : public testing::Test {
 protected:
  void SetUp() override {
    APlatform::Current().FolderMake("convwork");
    // The two names after the file itself are the scratch names the tests look for, so leftovers
    // must go first.
    for (const char* name : {"convwork\\T.TXT", "convwork\\T.TXT.~0", "convwork\\T.TXT.~1"})
      APlatform::Current().FileDelete(name);
  }
  const std::string path = "convwork\\T.TXT";
};

TEST_F(VLinkConvert, ALargeFileWithZerosConvertsWholeAndBack) {
  const std::string text = CyrillicText(200000);
  WriteAll(path, text);
  ASSERT_EQ(ConvertLinkedFile(path.c_str(), VLinkCodePage::kToDos), kLinkConverted);
  std::string dos = ReadAll(path);
  // Both code pages use one byte per character, so the size must not change.
  ASSERT_EQ(dos.size(), text.size());
  // Read as 866, the converted bytes are the same characters (ё is not among the basic letters).
  std::u16string expected = cp::Utf16From1251(text);
  // The conversion leaves the byte of ё as it is, so read as 866 it shows another character. The
  // expected text gets that same character, and since the byte is unchanged the way back restores
  // ё.
  for (char16_t& c : expected)
    if (c == u'ё') c = cp::Utf16From866(cp::Cp1251FromUtf8("ё"))[0];
  EXPECT_EQ(cp::Utf16From866(dos), expected);
  EXPECT_EQ(ConvertLinkedFile(path.c_str(), VLinkCodePage::kToWin), kLinkConverted);
  EXPECT_EQ(ReadAll(path), text);
  EXPECT_FALSE(APlatform::Current().FileExists("convwork\\T.TXT.~0"));
}

TEST_F(VLinkConvert, EveryByteValueMapsAsTheStringConversionDoes) {
  std::string all;
  for (int i = 0; i < 256; ++i) all += char(i);
  WriteAll(path, all);
  ASSERT_EQ(ConvertLinkedFile(path.c_str(), VLinkCodePage::kToWin), kLinkConverted);
  std::string win = ReadAll(path);
  ASSERT_EQ(win.size(), 256u);
  for (int i = 0; i < 256; ++i) {
    unsigned char c = (unsigned char)win[size_t(i)];
    // Two ranges move: 0x80 to 0xAF goes up by 0x40, so 0x80 becomes 0xC0, and 0xE0 to 0xEF goes
    // up by 0x10, so 0xEF becomes 0xFF. All other bytes stay.
    int expected = i >= 0x80 && i <= 0xAF ? i + 0x40 : i >= 0xE0 && i <= 0xEF ? i + 0x10 : i;
    EXPECT_EQ(c, expected) << i;
  }
}

TEST_F(VLinkConvert, AnEmptyFileConvertsAndAMissingOneIsReported) {
  WriteAll(path, "");
  EXPECT_EQ(ConvertLinkedFile(path.c_str(), VLinkCodePage::kToDos), kLinkConverted);
  EXPECT_EQ(ReadAll(path), "");
  EXPECT_EQ(ConvertLinkedFile("convwork\\NONE.TXT", VLinkCodePage::kToDos), kLinkFileMissing);
  // An empty or null path is reported like a missing file and not as a failed conversion.
  EXPECT_EQ(ConvertLinkedFile("", VLinkCodePage::kToDos), kLinkFileMissing);
  EXPECT_EQ(ConvertLinkedFile(nullptr, VLinkCodePage::kToDos), kLinkFileMissing);
}

struct Fault {
  const char* what;
  void (*arm)(AFaultPlatform&);
};

TEST_F(VLinkConvert, AFailedReadWriteOrReplaceKeepsTheOriginal) {
  // Each number picks which call of its kind fails. The second open is that of the new file, as
  // the first opens the source.
  const Fault faults[] = {
      {"read", [](AFaultPlatform& f) { f.failRead = 3; }},
      {"write", [](AFaultPlatform& f) { f.failWrite = 2; }},
      {"short write", [](AFaultPlatform& f) { f.shortWrite = 4; }},
      {"open of the new file", [](AFaultPlatform& f) { f.failOpen = 2; }},
      {"replace", [](AFaultPlatform& f) { f.failReplace = 1; }},
  };
  const std::string text = CyrillicText(100000);
  for (const Fault& fault : faults) {
    SCOPED_TRACE(fault.what);
    WriteAll(path, text);
    {
      // The faulty platform lives only in this block, so the file is read back through the working
      // one.
      AFaultPlatform faulty;
      fault.arm(faulty);
      EXPECT_EQ(ConvertLinkedFile(path.c_str(), VLinkCodePage::kToDos), kLinkConvertFailed);
    }
    // The original must be intact byte for byte, and the half-made scratch file must be gone.
    EXPECT_EQ(ReadAll(path), text);
    EXPECT_FALSE(APlatform::Current().FileExists("convwork\\T.TXT.~0"));
  }
}

TEST_F(VLinkConvert, AScratchNameInUseIsLeftAlone) {
  WriteAll(path, cp::Cp1251FromUtf8("Да"));
  WriteAll("convwork\\T.TXT.~0", "someone's");
  ASSERT_EQ(ConvertLinkedFile(path.c_str(), VLinkCodePage::kToDos), kLinkConverted);
  // The two letters are 0xC4 and 0xE0 in 1251, and both move down by 0x40 to 0x84 and 0xA0.
  EXPECT_EQ(ReadAll(path), "\x84\xA0");
  // A scratch name already taken must be passed over, neither overwritten nor deleted, and the one
  // used instead must not stay behind.
  EXPECT_EQ(ReadAll("convwork\\T.TXT.~0"), "someone's");
  EXPECT_FALSE(APlatform::Current().FileExists("convwork\\T.TXT.~1"));
}

}  // namespace
