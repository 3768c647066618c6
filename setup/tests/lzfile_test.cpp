/*
 * Tests the header reader, the name rules and the code page conversion on bytes built in memory.
 * Headers come from the encoder in lzencode.h, either alone or with compressed data behind them,
 * and pass through HeaderOf into ReadHeader. The names are checked in two steps, as they are used:
 * first the expansion, then the rule for plain names.
 */
#include "lzfile.h"

#include <gtest/gtest.h>

#include "lzencode.h"
#include "textbound.h"

namespace {

using lzfile::Header;
using lzfile::Kind;

Header HeaderOf(const std::string& bytes) {
  return lzfile::ReadHeader(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

TEST(LzHeader, ReadsTheKindTheLastCharacterAndTheLength) {
  Header h = HeaderOf(LzCompress("hello hello hello", 'e'));
  EXPECT_EQ(h.Type, Kind::Compressed);
  EXPECT_EQ(h.LastChar, 'e');
  // The expanded length: the text has 17 characters, although its last 11 are stored as one
  // back-reference.
  EXPECT_EQ(h.Length, 17u);
  // Four different bytes, all above 0x7F, reveal a wrong byte order or a sign extension.
  EXPECT_EQ(HeaderOf(LzHeader('x', 0x89ABCDEFu)).Length, 0x89ABCDEFu);

  std::string unknown = LzHeader('x', 5);
  unknown[8] = 'B';
  EXPECT_EQ(HeaderOf(unknown).Type, Kind::Unknown);
  EXPECT_EQ(HeaderOf(LzHeader('x', 5).substr(0, 13)).Type, Kind::Plain);  // cut short
  EXPECT_EQ(HeaderOf("MZ plain program bytes").Type, Kind::Plain);
  EXPECT_EQ(HeaderOf("").Type, Kind::Plain);
}

TEST(LzHeader, ExpandedNames) {
  struct Case {
    const char16_t* name;
    char stored;
    const char16_t* expanded;
  } cases[] = {
      {u"KD.EX_", 'e', u"KD.EXE"},           // the case follows the name's last letter
      {u"kd.ex_", 'E', u"kd.exe"},
      {u"READ.ME_", '1', u"READ.ME1"},
      {u"Справка.hl_", 'P', u"Справка.hlp"},
      {u"NOEXT", 'x', u"NOEXT"},              // no extension: unchanged
      {u"FILE.", 'x', u"FILE"},               // a closing dot is dropped
      {u"FILE.TXT", 'x', u"FILE.TXT"},        // no '_' to replace
      {u"CUT.EX_", '\0', u"CUT.EX"},          // no stored character
      {u"EVIL.EX_", '\\', u"EVIL.EX\\"},      // what the name rule must refuse
  };
  for (const Case& c : cases) {
    // The length 1 is a filler; only the kind and the stored character affect the name.
    Header h = HeaderOf(LzHeader(c.stored, 1));
    EXPECT_EQ(lzfile::ExpandedName(c.name, h), c.expanded);
  }
  EXPECT_EQ(lzfile::ExpandedName(u"KD.EX_", Header()), u"KD.EX_");  // a plain file keeps its name
}

TEST(LzHeader, PlainFileNames) {
  // Near misses of the device rule: COM10 is too long, LPT0 has no digit from 1 to 9, COM has none
  // at all and CONSOLE only begins like CON.
  for (const char16_t* name : {u"KD.EXE", u"loader.exe", u"Справка.hlp", u"a", u"CONSOLE.DLL", u"COM10",
                               u"LPT0.TXT", u"COM.TXT", u"x.ex$"})
    EXPECT_TRUE(lzfile::IsPlainFileName(name)) << std::u16string(name).size();
  // The literal with \x01 is split because the 'b' would otherwise be read as part of the hex
  // number. Failures print the length, as a char16_t string cannot be streamed.
  for (const char16_t* name :
       {u"", u"..\\KD.EXE", u"C:KD.EXE", u"sub/KD.EXE", u"KD.EX\\", u"KD.EX:", u"KD.EX.", u"KD.EXE ",
        u".profile", u"*.EXE", u"KD?.EXE", u"a\x01" "b", u"CON", u"nul.txt", u"Prn", u"AUX.DLL", u"CONIN$",
        u"conout$.x", u"COM1", u"com9.sys", u"LPT3.TXT", u"COM\u00B9", u"LPT\u00B2.DAT", u"CON .TXT"})
    EXPECT_FALSE(lzfile::IsPlainFileName(name)) << std::u16string(name).size();
}

// The 64 letters become the same letters of 1251; every other byte stays.
TEST(LzHeader, CyrOemToAnsiConvertsTheCyrillicLetters) {
  // Starts at 1 because 0 would end the text before the conversion saw it.
  for (int c = 1; c < 256; ++c) {
    char text[2] = {char(c), '\0'};
    lzfile::CyrOemToAnsi(text);
    // Both sides are decoded to UTF-16, each from its own code page, so this compares letters and
    // not byte values.
    bool letter = (c >= 0x80 && c <= 0xAF) || (c >= 0xE0 && c <= 0xEF);
    if (letter)
      EXPECT_EQ(cp::Utf16From1251(text), cp::Utf16From866(std::string(1, char(c)))) << c;
    else
      EXPECT_EQ(static_cast<unsigned char>(text[0]), c) << c;
  }
  char word[] = "\x8F\xA0\xAF\xA8\xE0\xA8\xAA\xE1 \xF0";  // "Папирикс ё" in 866: ё stays
  EXPECT_STREQ(lzfile::CyrOemToAnsi(word), "\xCF\xE0\xEF\xE8\xF0\xE8\xEA\xF1 \xF0");
}

}  // namespace
