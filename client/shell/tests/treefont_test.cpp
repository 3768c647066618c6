/*
 * Pins down two layouts: the text form of a tree font, parsed and written back, and the byte
 * offsets of fields in the options record that plug-ins read.
 */
#include "treefont.h"

#include <gtest/gtest.h>

#include <string>

#include "optrecord.h"

namespace {

TEST(TreeFont, ParsesAndFormats) {
  // The fields are narrower than the numbers in the text. In 16 signed bits 65523 becomes 65523 -
  // 65536 = -13 and 70000 becomes 4464; in 8 bits 256 becomes 0 and 460 becomes 204. A face keeps
  // 31 characters.
  const struct {
    const char* text;
    int height, italic, underline, weight, charSet;
    const char* face;
  } cases[] = {
      {"65523 0 0 700 204 Times New Roman Cyr", -13, 0, 0, 700, 204, "Times New Roman Cyr"},
      {"8 1 1 400 204   MS Sans Serif", 8, 1, 1, 400, 204, "MS Sans Serif"},
      {"12 0 x 400 204 Arial", 12, 0, 0, 0, 0, ""},   // stops at the first bad number
      {"12 0 0", 12, 0, 0, 0, 0, ""},
      {"", 0, 0, 0, 0, 0, ""},
      {"70000 256 0 700 460 F", 4464, 0, 0, 700, 204, "F"},  // cut to the fields' widths
      {"1 0 0 400 204 ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789", 1, 0, 0, 400, 204,
       "ABCDEFGHIJKLMNOPQRSTUVWXYZ01234"},
  };
  for (const auto& c : cases) {
    CTreeFontSpec spec = ParseTreeFont(c.text);
    EXPECT_EQ(spec.height, c.height) << c.text;
    EXPECT_EQ(spec.italic, c.italic) << c.text;
    EXPECT_EQ(spec.underline, c.underline) << c.text;
    EXPECT_EQ(spec.weight, c.weight) << c.text;
    EXPECT_EQ(spec.charSet, c.charSet) << c.text;
    EXPECT_STREQ(spec.face, c.face) << c.text;
  }
  CTreeFontSpec bold = ParseTreeFont("65523 0 0 700 204 Times New Roman Cyr");
  // The height goes out unsigned again, -13 as 65523, so the text survives the round trip.
  EXPECT_EQ(FormatTreeFont(bold), "65523 0 0 700 204 Times New Roman Cyr");
  EXPECT_EQ(FormatTreeFont(ParseTreeFont(FormatTreeFont(bold).c_str())), FormatTreeFont(bold));
}

TEST(OptionsRecord, FieldsWherePlugInsReadThem) {
  COptionsRecord r{};
  auto at = [&](const void* field) { return static_cast<const char*>(field) - reinterpret_cast<const char*>(&r); };
  // Counted in two-byte steps from 50, SmartDialogs is at 76 and ControlBarPos at 120.
  EXPECT_EQ(at(&r.SysSupervisor), 50);
  EXPECT_EQ(at(&r.SmartDialogs), 50 + 13 * 2);
  EXPECT_EQ(at(&r.ControlBarPos), 50 + 35 * 2);
  EXPECT_EQ(at(&r.Caption), 124);
  EXPECT_EQ(at(&r.SpecialFor), 124 + 3 * 128);
  // These two fields are a pointer's size apart, so the distance follows the build: 4 or 8 bytes.
  EXPECT_EQ(at(&r.BoldTreeFont), at(&r.TreeFont) + long(sizeof(void*)));
}

}  // namespace
