// The text decoration's record, lines and property keys.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "a_pack.h"
#include "dm_test_bytes.h"
#include "platform_capture.h"
#include "vtext.h"

namespace {

// The caption expected on the box for an unknown key. Both strings are spelled as single bytes, so
// the comparisons do not depend on the encoding of the source.
const char kWarning[] = "\xCF\xF0\xE5\xE4\xF3\xEF\xF0\xE5\xE6\xE4\xE5\xED\xE8\xE5";
// The text that a decoration made from a rectangle starts with.
const char kNewText[] = "\xD2\xE5\xEA\xF1\xF2";

// Builds the 50-byte font record: zeros except for the height (low byte first, so -13 is F3 FF),
// the width, the precision and the face from byte 18. The width must fit in one byte and the face
// in the remaining 32.
Bytes FontBytes(int height, int width, const char* face) {
  Bytes b(50, 0);
  b[0] = static_cast<uint8_t>(height);
  b[1] = static_cast<uint8_t>(height >> 8);
  b[2] = static_cast<uint8_t>(width);
  b[14] = 1;  // output precision
  std::memcpy(b.data() + 18, face, std::strlen(face));
  return b;
}

TEST(VTextDecoration, RecordFollowsTheBaseRecord) {
  ACapturePlatform quiet;
  VTextDecoration text;
  text.Name = "T";
  text.Color = 0x0000FF;
  text.Text = "ab";
  text.Bounds = VRect(1, 2, 30, 40);
  // Every font field not set below must be zero, as it is in FontBytes, or the byte comparison
  // fails.
  std::memset(&text.LogFont, 0, sizeof text.LogFont);
  text.LogFont.lfHeight = -13;
  text.LogFont.lfWidth = 6;
  text.LogFont.lfOutPrecision = 1;
  std::strcpy(text.LogFont.lfFaceName, "Arial");
  text.Shadow = 1;
  const Bytes want = Cat({{0xFF, 0, 0, 1, 0, 'T', 0, 0, 0, 0, 0, 0},  // base record
                          {2, 0, 'a', 'b'},                          // Text
                          {1, 0, 2, 0, 30, 0, 40, 0},                // Bounds
                          FontBytes(-13, 6, "Arial"),
                          {1, 0}});                                  // Shadow
  AMemPack pack;
  text.Pack(&pack);
  EXPECT_EQ(Contents(pack), want);

  // The precision read back is always string precision; the face name ends within 32.
  Bytes stored = want;
  // The font starts at 12 + 4 + 8 = 24, after the base record, the text and the bounds, so this is
  // its precision byte. Storing 3 shows that the 1 read back does not come from the record.
  stored[12 + 4 + 8 + 14] = 3;
  for (int i = 0; i < 32; ++i) stored[12 + 4 + 8 + 18 + i] = 'x';
  AMemPack in;
  Fill(in, stored);
  VTextDecoration back;
  back.UnPack(&in);
  EXPECT_TRUE(back.IsValid());
  EXPECT_EQ(back.Text, "ab");
  EXPECT_EQ(back.Bounds, VRect(1, 2, 30, 40));
  EXPECT_EQ(back.LogFont.lfHeight, -13);
  EXPECT_EQ(back.LogFont.lfOutPrecision, 1);
  // All 32 bytes of the face were filled and none was a terminator, so the last one gives way to
  // it and 31 remain.
  EXPECT_EQ(std::string(back.LogFont.lfFaceName), std::string(31, 'x'));
  EXPECT_EQ(back.Shadow, 1);
  EXPECT_EQ(back.GetKind(), kDecorText);
  EXPECT_EQ(back.GetClassId(), kIdTextDecoration);

  // The cuts fall in the base record, after the length of the text, inside the face name and
  // inside the shadow. In the last two the bounds were complete in the record and still stay
  // empty: a failed read does not set them.
  for (size_t cut : {size_t{5}, size_t{14}, want.size() - 30, want.size() - 1}) {
    AMemPack shortIn;
    Fill(shortIn, Bytes(want.begin(), want.begin() + static_cast<long>(cut)));
    VTextDecoration broken;
    broken.UnPack(&shortIn);
    EXPECT_FALSE(broken.IsValid()) << cut;
    EXPECT_EQ(broken.Bounds, VRect()) << cut;
  }
}

TEST(VTextDecoration, LinesEndAtCrLfALoneCrOrALoneLf) {
  ACapturePlatform quiet;
  // Of equally long lines the first counts as the longest, as in "ab\r\ncd". LF followed by CR is
  // no pair, so "x\n\r\ny" has an empty line between its two letters, and a line end at the very
  // end of a text opens one more empty line.
  struct Case {
    const char* text;
    int lines;
    const char* starts[4];  // the lines, as far as each goes
    const char* longest;
  } const cases[] = {
      {"abc", 1, {"abc"}, "abc"},
      {"a\r\nbc\r\ndef", 3, {"a", "bc", "def"}, "def"},
      {"ab\r\ncd", 2, {"ab", "cd"}, "ab"},
      {"a\nbb", 2, {"a", "bb"}, "bb"},
      {"aa\rb", 2, {"aa", "b"}, "aa"},
      {"a\r", 2, {"a", ""}, "a"},
      {"a\r\n", 2, {"a", ""}, "a"},
      {"\n\n", 3, {"", "", ""}, ""},
      {"x\n\r\ny", 3, {"x", "", "y"}, "x"},
  };
  VTextDecoration t;
  for (const Case& c : cases) {
    EXPECT_EQ(t.GetLineNum(c.text), c.lines) << c.text;
    const char* end = c.text + std::strlen(c.text);
    for (int i = 0; i < c.lines; ++i) {
      // The line is a pointer into the text itself, not a copy, and is not terminated at the
      // line's end; GetLineLen tells how far it goes.
      const char* line = t.GetLine(c.text, i);
      EXPECT_LE(line, end) << c.text << " line " << i;
      EXPECT_EQ(std::string(line, t.GetLineLen(line)), c.starts[i]) << c.text << " line " << i;
    }
    // An index past the last line gives the text's terminator, so a caller can still read an empty
    // line there.
    EXPECT_EQ(t.GetLine(c.text, c.lines + 3), end) << "never past the end: " << c.text;
    const char* longest = t.GetMaxLine(c.text);
    EXPECT_EQ(std::string(longest, t.GetLineLen(longest)), c.longest) << c.text;
  }
  // None of the cases is an empty text, even where all its lines are empty, so nothing may be
  // reported.
  EXPECT_TRUE(quiet.reports.empty());
}

TEST(VTextDecoration, AnEmptyTextIsReportedOncePerObject) {
  ACapturePlatform capture;
  VTextDecoration empty, other;
  EXPECT_EQ(empty.GetLineNum(""), 1);
  // The second method adds no report after the first: both share one mark in the object. The other
  // object has its own, so its first call reports again, this time from GetLine and with that
  // method's line number.
  EXPECT_EQ(*empty.GetLine("", 0), 0);
  empty.GetLineNum(empty.Text.Val());
  ASSERT_EQ(capture.reports.size(), 1u);
  EXPECT_EQ(capture.reports[0].module, "TEXT");
  EXPECT_EQ(capture.reports[0].line, 770);
  other.GetLine("", 0);
  ASSERT_EQ(capture.reports.size(), 2u);
  EXPECT_EQ(capture.reports[1].line, 127);
}

TEST(VTextDecoration, PropertyKeys) {
  ACapturePlatform capture;
  VRect click(10, 20, 12, 22);
  VTextDecoration text(click, nullptr);
  EXPECT_EQ(text.Text, kNewText);
  EXPECT_EQ(text.SetProp("1", const_cast<char*>("")), 1);
  EXPECT_EQ(text.Text, kNewText) << "never empty";
  EXPECT_EQ(text.SetProp("1", const_cast<char*>("ab\r\ncd")), 1);
  EXPECT_EQ(text.Text, "ab\r\ncd");
  // Setting the text fits the bounds to it, so known bounds are put back before the keys for the
  // sides are tried.
  text.Bounds = VRect(10, 20, 50, 60);
  EXPECT_EQ(text.SetProp("2", const_cast<char*>("15")), 1);
  EXPECT_EQ(text.Bounds, VRect(15, 20, 50, 60)) << "the right edge stays";
  text.SetProp("3", const_cast<char*>("25"));
  // Keys 4 and 5 are a width and a height, taken from the left and top as they stand: 15 + 30 = 45
  // and 25 + 8 = 33. Key 2 above moved the left side alone.
  text.SetProp("4", const_cast<char*>("30"));
  text.SetProp("5", const_cast<char*>("8"));
  EXPECT_EQ(text.Bounds, VRect(15, 25, 45, 33));
  // The type behind the pointer depends on the key: a 16-bit number for 8, a 32-bit one for 51,
  // and characters for the others used here.
  uint16_t on = 1;
  EXPECT_EQ(text.SetProp("8", &on), 1);
  EXPECT_EQ(text.Shadow, 1);
  EXPECT_EQ(text.SetProp("12", const_cast<char*>("7")), 1);
  EXPECT_EQ(text.SpareValue, 7);
  uint32_t colour = 0x00123456;
  EXPECT_EQ(text.SetProp("51", &colour), 1);
  uint32_t back = 0;
  EXPECT_EQ(text.GetProp("51", &back), 1);
  EXPECT_EQ(back, 0x123456u);
  EXPECT_EQ(text.SetProp("0100", const_cast<char*>("N")), 1);
  EXPECT_EQ(text.Name, "N");
  // The known keys above must not raise the box, so the one counted below belongs to key 6.
  EXPECT_TRUE(capture.boxes.empty());
  EXPECT_EQ(text.SetProp("6", const_cast<char*>("1")), 0);
  ASSERT_EQ(capture.boxes.size(), 1u);
  EXPECT_EQ(capture.boxes[0].text, "Incorrect field name!");
  EXPECT_EQ(capture.boxes[0].caption, kWarning);
  // Key 8 can be set but not read through GetProp.
  EXPECT_EQ(text.GetProp("8", &back), 0);
}

TEST(VTextDecoration, ANewSizeOnlyMovesTheText) {
  ACapturePlatform quiet;
  VTextDecoration text;
  text.Text = "a";
  text.Bounds = VRect(10, 10, 40, 30);
  VRect moved(20, 5, 50, 25);
  text.SetNewSize(moved);
  EXPECT_EQ(text.Bounds, moved);
  // Only the corner of the new rectangle is used. The size stays 30 x 20, so the result is (0, 0,
  // 30, 20) and not 100 x 100.
  VRect bigger(0, 0, 100, 100);
  text.SetNewSize(bigger);
  EXPECT_EQ(text.Bounds, VRect(0, 0, 30, 20));
  EXPECT_EQ(text.GetDecorationRect(), VRect(0, 0, 30, 20));
}

}  // namespace
