#include "q7text.h"

#include <gtest/gtest.h>

namespace {

TEST(CodePage, CyrillicRangesMoveAndOtherBytesStay) {
  struct Case { unsigned char from866, to1251; };
  for (Case c : {Case{0x80, 0xC0}, Case{0xAF, 0xEF}, Case{0xE0, 0xF0}, Case{0xEF, 0xFF},
                 Case{0xF1, 0xF1}, Case{0xB0, 0xB0}, Case{'A', 'A'}}) {
    EXPECT_EQ(static_cast<unsigned char>(q7::From866(static_cast<char>(c.from866))), c.to1251)
        << std::hex << int(c.from866);
  }
  // Back again: every Cyrillic letter of 1251 round-trips, other bytes pass.
  for (int b = 0xC0; b <= 0xFF; ++b)
    EXPECT_EQ(static_cast<unsigned char>(q7::From866(q7::To866(static_cast<char>(b)))), b);
  EXPECT_EQ(static_cast<unsigned char>(q7::To866('\xA8')), 0xA8);  // Ё is not a range letter
}

TEST(CodePage, BufferFormCutsAndTerminates) {
  char out[4] = {'x', 'x', 'x', 'x'};
  q7::From866(out, "\x80\x81\x82\x83", sizeof out);
  EXPECT_STREQ(out, "\xC0\xC1\xC2");
  q7::To866(out, "ab", 1);
  EXPECT_STREQ(out, "");
}

TEST(Compare, FoldsEachCodePage) {
  // иванов / ИВАНОВ in 1251.
  EXPECT_EQ(q7::CompareNoCase1251("\xE8\xE2\xE0\xED\xEE\xE2", "\xC8\xC2\xC0\xCD\xCE\xC2"), 0);
  EXPECT_EQ(q7::CompareNoCase1251("ivanov", "IVANOV"), 0);
  // The same words in 866: и=0xA8 в=0xA2 а=0xA0 н=0xAD о=0xAE; р=0xE0 against Р=0x90.
  EXPECT_EQ(q7::CompareNoCase866("\xA8\xA2\xA0\xAD\xAE\xA2", "\x88\x82\x80\x8D\x8E\x82"), 0);
  EXPECT_EQ(q7::CompareNoCase866("\xE0", "\x90"), 0);
  EXPECT_NE(q7::CompareNoCase1251("\xE0", "\x90"), 0);
}

TEST(Compare, OrderNullsAndLengths) {
  const char* same = "abc";
  EXPECT_EQ(q7::CompareNoCase1251(same, same), 0);
  EXPECT_EQ(q7::CompareNoCase1251(nullptr, "a"), 1);
  EXPECT_EQ(q7::CompareNoCase1251("a", nullptr), -1);
  EXPECT_EQ(q7::CompareNoCase1251(nullptr, nullptr), 0);
  EXPECT_EQ(q7::CompareNoCase1251("ab", "abc"), -1);
  EXPECT_EQ(q7::CompareNoCase1251("abd", "ABC"), 1);
  // Unsigned bytes: a Cyrillic letter sorts after every Latin one.
  EXPECT_EQ(q7::CompareNoCase1251("\xC0", "Z"), 1);
}

TEST(Text, NormaliseTrimAndBlanks) {
  EXPECT_EQ(q7::Normalise("ivanov \t\r\n"), "IVANOV");
  EXPECT_EQ(q7::Normalise("  a b\xE0"), "  A B\xE0");
  EXPECT_EQ(q7::TrimRight("ab c \n"), "ab c");
  EXPECT_EQ(q7::RemoveBlanks(" L A N 1 "), "LAN1");
}

}  // namespace
