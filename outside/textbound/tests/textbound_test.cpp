/*
 * Checks the code page and UTF-8 conversions from both sides. Round trips over all 256 bytes show
 * that nothing is lost, and known characters pin down the mapping itself, which a round trip
 * through a wrong but one-to-one table would not reveal. The last tests feed characters a code
 * page lacks and malformed sequences, and count the replacements.
 */
#include "textbound.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string AllBytes() {
  // Sized explicitly because the bytes include zero, which would end a C string.
  std::string bytes(256, '\0');
  for (int i = 0; i < 256; ++i) bytes[i] = static_cast<char>(i);
  return bytes;
}

TEST(CodePage, EveryByteRoundTripsThroughUtf16) {
  const std::string bytes = AllBytes();
  std::u16string u1251 = cp::Utf16From1251(bytes);
  std::u16string u866 = cp::Utf16From866(bytes);
  ASSERT_EQ(u1251.size(), 256u);
  ASSERT_EQ(u866.size(), 256u);
  EXPECT_EQ(cp::Cp1251FromUtf16(u1251), bytes);
  EXPECT_EQ(cp::Cp866FromUtf16(u866), bytes);
  // Goes through UTF-8 as well, so bytes above 0x7F pass as sequences of several bytes.
  EXPECT_EQ(cp::Cp1251FromUtf8(cp::Utf8From1251(bytes)), bytes);
}

struct Known {
  unsigned char byte;
  char16_t unit;
};

TEST(CodePage, Known1251Characters) {
  // 0x98 has no character in the 1251 standard; mapping it to U+0098 keeps the round trip whole.
  const Known cases[] = {{0x41, u'A'},    {0xA8, u'Ё'},    {0xB8, u'ё'}, {0xB9, u'№'},
                         {0xC0, u'А'},    {0xDF, u'Я'},    {0xE0, u'а'}, {0xFF, u'я'},
                         {0x88, u'€'},    {0x98, 0x0098}};
  for (const Known& c : cases) {
    std::string byte(1, static_cast<char>(c.byte));
    EXPECT_EQ(cp::Utf16From1251(byte), std::u16string(1, c.unit)) << int(c.byte);
    EXPECT_EQ(cp::Cp1251FromUtf16(std::u16string(1, c.unit)), byte) << int(c.byte);
  }
}

TEST(CodePage, Known866Characters) {
  // The small letters are not contiguous in 866: they start at 0xA0 and end at 0xEF with the box
  // drawing between, so the cases take both ends.
  const Known cases[] = {{0x80, u'А'}, {0x9F, u'Я'}, {0xA0, u'а'}, {0xEF, u'я'},
                         {0xF0, u'Ё'}, {0xF1, u'ё'}, {0xFC, u'№'}, {0xB3, u'│'},
                         {0xC4, u'─'}, {0xDA, u'┌'}, {0xC9, u'╔'}, {0xCE, u'╬'},
                         {0xDB, u'█'}, {0xB0, u'░'}, {0xFF, 0x00A0}};
  for (const Known& c : cases) {
    std::string byte(1, static_cast<char>(c.byte));
    EXPECT_EQ(cp::Utf16From866(byte), std::u16string(1, c.unit)) << int(c.byte);
    EXPECT_EQ(cp::Cp866FromUtf16(std::u16string(1, c.unit)), byte) << int(c.byte);
  }
}

TEST(CodePage, MissingCharactersBecomeTheReplacement) {
  // Box drawing is not in 1251, the euro sign not in 866, CJK in neither.
  EXPECT_EQ(cp::Cp1251FromUtf16(u"a│b"), "a?b");
  EXPECT_EQ(cp::Cp866FromUtf16(u"a€b"), "a?b");
  EXPECT_EQ(cp::Cp1251FromUtf16(u"中"), "?");
  // A character outside the BMP is one character, replaced once.
  EXPECT_EQ(cp::Cp1251FromUtf16(u"x\U0001F600y"), "x?y");
}

TEST(CodePage, Utf8ConversionsAndMalformedInput) {
  EXPECT_EQ(cp::Utf16FromUtf8("Привет"), u"Привет");
  EXPECT_EQ(cp::Utf8FromUtf16(u"Привет \U0001F600"), "Привет \U0001F600");
  EXPECT_EQ(cp::Utf16FromUtf8("\xF0\x9F\x98\x80"), u"\U0001F600");
  // A stray continuation byte, a cut sequence, an overlong '/', an encoded surrogate.
  EXPECT_EQ(cp::Utf16FromUtf8("a\x80z"), u"a\uFFFDz");
  // The text ends where a continuation byte is due, which must give a replacement and no read past
  // the end.
  EXPECT_EQ(cp::Utf16FromUtf8("a\xD0"), u"a\uFFFD");
  EXPECT_EQ(cp::Utf16FromUtf8("\xC0\xAF"), u"\uFFFD");
  // These three bytes decode to 0xD800; the whole sequence gives one replacement, not three.
  EXPECT_EQ(cp::Utf16FromUtf8("\xED\xA0\x80"), u"\uFFFD");
  // A lone surrogate in UTF-16 becomes U+FFFD in UTF-8.
  EXPECT_EQ(cp::Utf8FromUtf16(std::u16string(1, char16_t(0xD800))), "\xEF\xBF\xBD");
  // The bad byte is replaced twice on its way: U+FFFD in UTF-16, then '?' because 1251 lacks that
  // character.
  EXPECT_EQ(cp::Cp1251FromUtf8("Ёлка \xFF"), "\xA8\xEB\xEA\xE0 ?");
}

}  // namespace
