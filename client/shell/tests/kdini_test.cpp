/*
 * Writes small ini files byte for byte, reads or changes them through CIniFile and the functions
 * that take a file name, and compares the values or the saved bytes. The tests share one file,
 * which the fixture removes before and after each of them. Changes made through a CIniFile are
 * followed by Save before the file is read back.
 */
#include "kdini.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "shellsys.h"

namespace {

constexpr char kFile[] = "kdini_test.ini";

// Binary mode keeps the line ends exactly as given, which the tests with CRLF and with LF alone
// depend on.
void Write(const std::string& bytes) {
  std::FILE* f = shellsys::Open(kFile, "wb");
  ASSERT_NE(f, nullptr);
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

std::string Read() {
  std::string bytes;
  std::FILE* f = shellsys::Open(kFile, "rb");
  if (!f) return bytes;
  char buffer[4096];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) bytes.append(buffer, n);
  std::fclose(f);
  return bytes;
}

class IniFile : public ::testing::Test {
 protected:
  // Also removed beforehand, in case an interrupted run left it behind.
  void SetUp() override { shellsys::Remove(kFile); }
  void TearDown() override { shellsys::Remove(kFile); }
};

TEST_F(IniFile, IntegersByThePlatformRules) {
  // An empty value gives the default 99, but text without digits gives 0. 4294967297 is 2^32 + 1
  // and wraps to 1. The long value is 28 zeros and 17, so its first 29 characters end with the 1.
  Write("[S]\r\nplain=42\r\nneg=-7\r\nhex=0x1F\r\nlead=12abc\r\nnone=abc\r\nempty=\r\n"
        "blank= \t 5 \r\nplus=+3\r\nwrap=4294967297\r\nlong=" + std::string(28, '0') + "17\r\n");
  CIniFile ini(kFile);
  const struct {
    const char* key;
    int32_t expected;
  } cases[] = {{"plain", 42}, {"neg", -7},  {"hex", 31}, {"lead", 12}, {"none", 0},
               {"empty", 99}, {"blank", 5}, {"plus", 3}, {"wrap", 1},  {"missing", 99},
               {"long", 1}};  // only the first 29 characters count
  for (const auto& c : cases) EXPECT_EQ(ini.GetInt("S", c.key, 99), c.expected) << c.key;
}

TEST_F(IniFile, NamesIgnoreLatinCaseAndBlanksAndQuotesGo) {
  Write("; note\r\n[Options]\r\n  Caption = \"\xCF\xE0\xEF\xEA\xE0\" \r\nno key line\r\n"
        "[other]\r\ncaption=wrong\r\n");
  CIniFile ini(kFile);
  EXPECT_EQ(ini.GetString("options", "CAPTION", "", 128), "\xCF\xE0\xEF\xEA\xE0");
  EXPECT_EQ(ini.GetString("Options", "no key line", "d", 128), "d");
  EXPECT_EQ(ini.GetString("Options", "Caption", "", 3), "\xCF\xE0");  // cut to size - 1
  // The default is cut like a stored value: size 4 leaves three characters.
  EXPECT_EQ(ini.GetString("Nowhere", "Caption", "fallback", 4), "fal");
}

TEST_F(IniFile, WritesKeepOtherLinesAndCyrillicBytes) {
  Write("[A]\r\nx=1\r\n\r\n[B]\r\ny=2\r\n");
  CIniFile ini(kFile);
  ini.SetInt("a", "X", -5);                          // replaced in place
  // The new key goes before the blank line that parts A from B.
  ini.SetString("A", "name", "\xC2\xF5\xEE\xE4\xFF\xF9\xE8\xE5");  // after the last key of A
  ini.SetString("C", "z", "line\r\nbreak");          // a new section; one line only
  ASSERT_TRUE(ini.Save());
  EXPECT_EQ(Read(), "[A]\r\nX=-5\r\nname=\xC2\xF5\xEE\xE4\xFF\xF9\xE8\xE5\r\n\r\n[B]\r\ny=2\r\n"
                    "[C]\r\nz=line\r\n");
  EXPECT_EQ(ReadIniString(kFile, "A", "name", "", 128), "\xC2\xF5\xEE\xE4\xFF\xF9\xE8\xE5");
  EXPECT_TRUE(WriteIniString(kFile, "B", "y", "3"));
  EXPECT_EQ(ReadIniInt(kFile, "B", "y", 0), 3);
  EXPECT_FALSE(shellsys::Exists("kdini_test.ini~"));
}

TEST_F(IniFile, LongValuesAndAnyBytesStayInTheirField) {
  std::string value(5000, 'x');
  value[10] = '\0';
  value[20] = '\x98';
  Write("[S]\nk=" + value + "\n");  // LF only, as some editors write
  CIniFile ini(kFile);
  // The zero byte at position 10 does not end the value: both sides are strings of 127 bytes,
  // compared in full.
  EXPECT_EQ(ini.GetString("S", "k", "", 128), value.substr(0, 127));
  // The key exists, so its text without digits gives 0 and not the default 7.
  EXPECT_EQ(ini.GetInt("S", "k", 7), 0);
}

TEST_F(IniFile, AMissingFileReadsEmptyAndIsMadeOnSave) {
  CIniFile ini(kFile);
  EXPECT_EQ(ini.GetInt("S", "k", 4), 4);
  ini.SetInt("S", "k", 8);
  ASSERT_TRUE(ini.Save());
  EXPECT_EQ(Read(), "[S]\r\nk=8\r\n");
}

}  // namespace
