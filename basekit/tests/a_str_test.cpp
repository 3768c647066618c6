/*
 * Exercises AString and the free functions STRUPPER, HASH and INVERTSTRING: packed form, editing,
 * the length limit, comparison and code pages. Tables of cases run each step on a fresh string and
 * compare the text and usually the stored length, while ACapturePlatform collects reports and can
 * refuse memory. Letters outside ASCII are written as byte escapes, because the strings hold code
 * page 1251 bytes whatever the encoding of the source.
 */
#include "a_str.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "a_pack.h"
#include "platform_capture.h"
#include "test_bytes.h"
#include "textbound.h"

namespace {

// Byte b stands at index b - 1, which the case test relies on. Zero is left out because it would
// end the text.
std::string AllBytes() {
  std::string s;
  for (int b = 1; b < 256; ++b) s += static_cast<char>(b);
  return s;
}

// The form is a two-byte length, low byte first, then the characters without a closing zero.
TEST(AStringPack, PackedForms) {
  struct Case {
    const char* text;
    Bytes bytes;
  } const cases[] = {
      {"", {0, 0}},
      {"ab", {2, 0, 'a', 'b'}},
      {"\xC0\xFF", {2, 0, 0xC0, 0xFF}},
  };
  for (const Case& c : cases) {
    AMemPack pack;
    AString(c.text).Pack(&pack);
    EXPECT_EQ(Contents(pack), c.bytes) << c.text;
    // Starts with another text, so that a leftover would show, above all in the empty case.
    AString back("previous");
    back.UnPack(&pack);
    EXPECT_TRUE(back.IsValid());
    EXPECT_EQ(back, c.text);
    EXPECT_EQ(back.Len(), std::strlen(c.text));
  }
}

TEST(AStringPack, LongestTextRoundTrips) {
  // 65535 is the largest number the two-byte length can hold; with those two bytes the form takes
  // 65537.
  AString s(std::string(65535, 'q').c_str());
  ASSERT_EQ(s.Len(), 65535u);
  AMemPack pack;
  s.Pack(&pack);
  EXPECT_EQ(pack.Length(), 65537u);
  AString back;
  back.UnPack(&pack);
  EXPECT_TRUE(back == s);
}

TEST(AStringPack, ZeroByteInsideEndsTheText) {
  AMemPack pack;
  // The length 3 covers a, the zero and b. The text ends at the zero, but the stream must still
  // move past b, or the next item would be read from the wrong place.
  WriteBytes(pack, {3, 0, 'a', 0, 'b', 'z'});
  AString s;
  s.UnPack(&pack);
  EXPECT_EQ(s, "a");
  EXPECT_EQ(s.Len(), 1u);
  char next = 0;
  pack.ReadChar(next);  // all three announced bytes were consumed
  EXPECT_EQ(next, 'z');
}

TEST(AStringCorruption, TruncatedOrInvalidStreamKeepsTheText) {
  ACapturePlatform capture;
  const Bytes form = {4, 0, 'a', 'b', 'c', 'd'};
  // Cuts 0 and 1 break the length itself; from 2 on the length 4 is whole but letters are missing.
  for (size_t cut = 0; cut < form.size(); ++cut) {
    AMemPack pack;
    WriteBytes(pack, Bytes(form.begin(), form.begin() + cut));
    AString s("old");
    s.UnPack(&pack);
    EXPECT_FALSE(s.IsValid()) << cut;
    EXPECT_EQ(s, "old") << cut;
  }
  AObjectPack bad;
  AMemPack empty;
  bad.UnPack(&empty);
  AString s("old");
  s.UnPack(&bad);
  EXPECT_FALSE(s.IsValid());
  EXPECT_EQ(s, "old");
}

// An int is cut to 16 signed bits, so 40000 appends 40000 - 65536 = -25536, while a long appends
// as unsigned 32 bits, so -1L gives 4294967295. The cases with own text pass a pointer into the
// string's own buffer, which must still be read correctly while the text is moved or the buffer
// replaced.
TEST(AString, EditsKeepTheLength) {
  struct Case {
    const char* name;
    const char* start;
    // A plain function pointer is enough because the lambdas capture nothing.
    void (*edit)(AString&);
    const char* result;
  } const cases[] = {
      {"insert inside", "abc", [](AString& s) { s.Insert(1, "XY"); }, "aXYbc"},
      {"insert past the end", "abc", [](AString& s) { s.Insert(5, "x"); }, "abcx"},
      {"insert at 0", "abc", [](AString& s) { s.Insert(0, "-"); }, "-abc"},
      {"remove to the end", "abc", [](AString& s) { s.Remove(1, 100); }, "a"},
      {"remove inside", "abcdef", [](AString& s) { s.Remove(1, 2); }, "adef"},
      {"remove reaching the end", "abc", [](AString& s) { s.Remove(1, 2); }, "a"},
      {"truncate to 0", "abc", [](AString& s) { s.Truncate(0); }, ""},
      {"truncate", "abc", [](AString& s) { s.Truncate(2); }, "ab"},
      {"all trim", "  a b  ", [](AString& s) { s.AllTrim(); }, "a b"},
      {"left trim", "  a ", [](AString& s) { s.LeftTrim(); }, "a "},
      {"right trim", " a  ", [](AString& s) { s.RightTrim(); }, " a"},
      {"trim blanks only", "   ", [](AString& s) { s.AllTrim(); }, ""},
      {"tabs stay", "\ta\t", [](AString& s) { s.AllTrim(); }, "\ta\t"},
      {"append int", "n=", [](AString& s) { s += 42; }, "n=42"},
      {"append negative int", "", [](AString& s) { s += -7; }, "-7"},
      {"int is 16 bits", "", [](AString& s) { s += 40000; }, "-25536"},
      {"append long -1", "", [](AString& s) { s += -1L; }, "4294967295"},
      {"append long", "", [](AString& s) { s += 123456789L; }, "123456789"},
      {"append self", "ab", [](AString& s) { s += s; }, "abab"},
      {"assign null", "abc", [](AString& s) { s = static_cast<const char*>(nullptr); }, ""},
      {"assign own tail", "abcdef", [](AString& s) { s = s.Val() + 2; }, "cdef"},
      {"insert own text", "ab", [](AString& s) { s.Insert(1, s.Val()); }, "aabb"},
  };
  ACapturePlatform capture;
  for (const Case& c : cases) {
    AString s(c.start);
    c.edit(s);
    EXPECT_EQ(s, c.result) << c.name;
    // Catches an edit that changes the text but not the stored length.
    EXPECT_EQ(s.Len(), std::strlen(s.Val())) << c.name;
  }
  // Inserting at 5 in a text of three, or removing 100 characters from 1, is clipped without a
  // report.
  EXPECT_TRUE(capture.reports.empty());
}

TEST(AString, OutOfRangeReportsCode10AndChangesNothing) {
  ACapturePlatform capture;
  AString s("abc");
  // Position 3 is already out of range for a text of length 3, although cutting there would change
  // nothing. This call, the next two and the read of s[3] make the four reports.
  s.Truncate(3);
  s.Truncate(10);
  s.Remove(3, 1);
  EXPECT_EQ(s, "abc");
  // An index outside the text answers a blank, not a zero byte.
  EXPECT_EQ(s[3], ' ');
  EXPECT_EQ(s[2], 'c');
  EXPECT_EQ(capture.Codes(), (std::vector<int>{10, 10, 10, 10}));
  EXPECT_EQ(capture.reports[0].module, "A_STR");
  AString empty;
  EXPECT_EQ(empty[0], ' ');
}

TEST(AStringLimit, NeverPasses65535Characters) {
  ACapturePlatform capture;
  std::string full(65535, 'a');
  AString s(full.c_str());
  ASSERT_EQ(s.Len(), 65535u);
  // Each of the four ways to lengthen a full string is refused whole with one code 2; nothing is
  // appended in part.
  s += "x";
  s += 5;
  s.Insert(3, "x");
  s += s;
  EXPECT_EQ(s.Len(), 65535u);
  EXPECT_EQ(s, full.c_str());
  EXPECT_EQ(capture.Codes(), (std::vector<int>{2, 2, 2, 2}));

  capture.Clear();
  AString t("keep");
  std::string over(65536, 'b');
  // One character too many: the old text stays, rather than a shortened copy of the new one.
  t = over.c_str();
  EXPECT_EQ(t, "keep");
  AString u((std::string(65534, 'c')).c_str());
  u += "d";  // exactly 65,535
  EXPECT_EQ(u.Len(), 65535u);
  EXPECT_EQ(capture.Codes(), std::vector<int>{2});
}

TEST(AStringFault, FailedGrowthKeepsAValidText) {
  ACapturePlatform capture;
  AString s;
  AString t("ab");
  // Both strings are built before memory is refused. Afterwards s must still give a readable empty
  // text, and t must keep ab.
  capture.refuseAllocations = true;
  s += "xyz";
  t += std::string(100, 'q').c_str();
  EXPECT_STREQ(s.Val(), "");
  EXPECT_EQ(s.Len(), 0u);
  EXPECT_EQ(t, "ab");
  EXPECT_EQ(capture.Codes(), (std::vector<int>{2, 2}));
}

// As unsigned bytes E0 is 224 and lies above z, 122; as a signed char it would be -32 and sort
// below. A text that is the beginning of another sorts first, and null compares equal to the empty
// text.
TEST(AString, ComparesBytesUnsigned) {
  AString s("\xE0");  // 'а' in 1251 lies above every Latin letter
  EXPECT_TRUE(s > "z");
  EXPECT_TRUE(s >= "\xE0");
  EXPECT_TRUE(AString("ab") < "abc");
  EXPECT_TRUE(AString("abc") > "ab");
  EXPECT_TRUE(AString("ab") <= "ab");
  EXPECT_FALSE(AString("b") < "a");
  EXPECT_TRUE(AString("ab") != "aB");
  EXPECT_TRUE(AString("ab") == AString("ab"));
  EXPECT_FALSE(AString("ab") == AString("abc"));
  EXPECT_TRUE(AString("") == static_cast<const char*>(nullptr));
  EXPECT_EQ(AString("hello").Contains("ll"), 1);
  EXPECT_EQ(AString("hello").Contains(""), 1);
  EXPECT_EQ(AString("hello").Contains(AString("lo!")), 0);
}

// The case rules, over every byte value, from the ranges they are given in.
TEST(AStringCodePage, CaseRulesOverAllBytes) {
  std::string all = AllBytes();
  AString upper(all.c_str()), lower(all.c_str());
  upper.Upper();
  lower.Lower();
  std::string folded = all;
  STRUPPER(folded.data());
  for (int b = 1; b < 256; ++b) {
    // Small and capital letters lie 0x20 apart in both ranges, so E0 becomes C0 and FF becomes DF.
    // Other bytes stay.
    int up = (b >= 'a' && b <= 'z') || (b >= 0xE0 && b <= 0xFF) ? b - 0x20 : b;
    int down = (b >= 'A' && b <= 'Z') || (b >= 0xC0 && b <= 0xDF) ? b + 0x20 : b;
    EXPECT_EQ(static_cast<unsigned char>(upper.Val()[b - 1]), up) << b;
    EXPECT_EQ(static_cast<unsigned char>(lower.Val()[b - 1]), down) << b;
    EXPECT_EQ(static_cast<unsigned char>(folded[b - 1]), up) << b;
  }
  // B8 lies outside the ranges, so this letter keeps its small form while the other three change.
  AString tree("\xB8\xEB\xEA\xE0");  // ёлка
  tree.Upper();
  EXPECT_EQ(tree, "\xB8\xCB\xCA\xC0");  // ёЛКА
}

// The conversion agrees with the standard code-page tables for the 64 basic Cyrillic
// letters and leaves every other byte alone.
TEST(AStringCodePage, DosConversionOverAllBytes) {
  for (int b = 1; b < 256; ++b) {
    std::string byte(1, static_cast<char>(b));
    // Decoding to UTF-16 lets one range, 0x410 to 0x44F, pick the 64 letters in either code page.
    // For example, C0 in 1251 is 0x410, which is 80 in 866, so WinToDos must turn C0 into 80.
    char16_t win = cp::Utf16From1251(byte)[0];
    char16_t dos = cp::Utf16From866(byte)[0];
    AString toDos(byte.c_str()), toWin(byte.c_str());
    toDos.WinToDos();
    toWin.DosToWin();
    std::string expectDos = win >= 0x410 && win <= 0x44F ? cp::Cp866FromUtf16(std::u16string(1, win)) : byte;
    std::string expectWin = dos >= 0x410 && dos <= 0x44F ? cp::Cp1251FromUtf16(std::u16string(1, dos)) : byte;
    EXPECT_EQ(toDos, expectDos.c_str()) << b;
    EXPECT_EQ(toWin, expectWin.c_str()) << b;
  }
  AString line("\xC4");  // a DOS line-drawing byte
  line.DosToWin();
  EXPECT_EQ(line, "\xC4");
  // In 1251 the same byte is a letter, so it does change in this direction. Converting there and
  // back therefore need not restore a byte.
  line.WinToDos();
  EXPECT_EQ(line, "\x84");
}

TEST(AStringFunctions, Hash) {
  // Each step shifts the value left by one and xors the next byte: 0x61, then 0xC2 ^ 0x62 = 0xA0,
  // then 0x140 ^ 0x63 = 0x123. Bytes from 0x80 up enter sign-extended, which gives the FFFFFFC0
  // below.
  EXPECT_EQ(HASH("abc"), 0x123u);
  EXPECT_EQ(HASH("\xC0"), 0xFFFFFFC0u);
  EXPECT_EQ(HASH(""), 0u);
  EXPECT_EQ(HASH("a\xFF"), (0x61u << 1) ^ 0xFFFFFFFFu);
}

TEST(AStringFunctions, InvertStringReversesTheOrder) {
  std::string all;
  // Each byte b becomes (30 - b) & 0xFF, so 31 and 255 change places and the range maps onto
  // itself. That is why a second call restores the text.
  for (int b = 31; b < 256; ++b) all += static_cast<char>(b);
  std::string inverted = all;
  EXPECT_EQ(INVERTSTRING(inverted.data()), 0);
  for (size_t i = 1; i < inverted.size(); ++i)
    EXPECT_GT(static_cast<unsigned char>(inverted[i - 1]), static_cast<unsigned char>(inverted[i]));
  INVERTSTRING(inverted.data());
  EXPECT_EQ(inverted, all);

  // The literal is split because b is a hex digit and would otherwise join the escape. The b stays
  // unconverted, since the work ends at byte 30.
  char stop[] = "a\x1E" "b";  // byte 30 becomes the end of the text
  INVERTSTRING(stop);
  EXPECT_EQ(static_cast<unsigned char>(stop[0]), (30 - 'a') & 0xFF);
  EXPECT_EQ(stop[1], '\0');
  EXPECT_EQ(stop[2], 'b');
}

TEST(AString, CountsInstances) {
  long before = AString::Instances;
  {
    // The copy counts as an instance of its own.
    AString a("x"), b(a);
    EXPECT_EQ(AString::Instances, before + 2);
  }
  EXPECT_EQ(AString::Instances, before);
}

}  // namespace
