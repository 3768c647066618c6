/*
 * Checks which texts the picture, range and filter validators accept, without a window or an edit
 * control. A table of patterns runs through a new picture validator per case and compares both the
 * result code and the buffer that auto-fill may have changed. Other tests hold the check of a
 * finished text against the milder one made during typing.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "owlvalid.h"

namespace {

struct TPicCase {
  const char* Pic;
  const char* Input;
  TPicResult Result;
  const char* After;  // the input after checking with auto-fill, or 0 when unchanged
};

TEST(PictureValidator, Patterns) {
  const TPicCase cases[] = {
      {"###", "123", prComplete, nullptr},
      {"###", "12", prIncomplete, nullptr},
      {"###", "12a", prError, nullptr},
      {"###", "1234", prError, nullptr},
      {"###", "", prEmpty, nullptr},
      {"##.##.####", "01.02.1996", prComplete, nullptr},
      {"##.##.####", "0102", prError, nullptr},
      {"##.##.####", "01", prIncomplete, "01."},
      {"*#", "123456", prComplete, nullptr},
      {"*3#", "12", prIncomplete, nullptr},
      {"#[#]", "5", prComplete, nullptr},
      {"#[#]", "56", prComplete, nullptr},
      {"&&", "\xE0z", prComplete, "\xC0Z"},  // letters made upper case, Cyrillic too
      {"@@@", "a1!", prComplete, nullptr},
      {"{#,?}#", "a5", prComplete, nullptr},
      {"{#,?}#", "!5", prError, nullptr},
      {"##;*", "12*", prComplete, nullptr},
      {"[#", "1", prSyntax, nullptr},
  };
  for (const TPicCase& c : cases) {
    TPXPictureValidator v(c.Pic);
    // Auto-fill writes into the text it checks, as when "01" grows to "01.", so the input needs a
    // writable buffer with room to spare.
    char buffer[256] = {};
    std::strcpy(buffer, c.Input);
    EXPECT_EQ(v.Picture(buffer, true), c.Result) << c.Pic << " / " << c.Input;
    EXPECT_STREQ(buffer, c.After ? c.After : c.Input) << c.Pic << " / " << c.Input;
  }
}

TEST(PictureValidator, ValidAndValidInput) {
  TPXPictureValidator date("##.##.####");
  EXPECT_TRUE(date.IsValid("31.12.1999"));
  EXPECT_FALSE(date.IsValid("31.12"));
  // An unfinished date passes here because more digits can still follow; IsValid refuses "31.12"
  // for the same lack.
  char typing[256] = "31.1";
  EXPECT_TRUE(date.IsValidInput(typing, false));
  char wrong[256] = "31x";
  EXPECT_FALSE(date.IsValidInput(wrong, false));
}

TEST(RangeAndFilterValidators, Limits) {
  TRangeValidator r(-5, 120);
  EXPECT_TRUE(r.IsValid("-5"));
  EXPECT_TRUE(r.IsValid("120"));
  EXPECT_FALSE(r.IsValid("121"));
  EXPECT_FALSE(r.IsValid("1a"));
  EXPECT_FALSE(r.IsValid(""));
  TRangeValidator positive(0, 10);
  // With a lower limit of 0 the minus is already refused during typing.
  char minus[256] = "-1";
  EXPECT_FALSE(positive.IsValidInput(minus, false));
  // \xE0 is the first code past the range that ends at \xDF.
  TFilterValidator f(TCharSet("0-9\xC0-\xDF"));
  EXPECT_TRUE(f.IsValid("12\xC0\xDF"));
  EXPECT_FALSE(f.IsValid("12\xE0"));
}

}  // namespace
