// The drawing objects of field descriptions: shared fonts and the background brush.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>

#include "owlgdi.h"
#include "vpage.h"

namespace {

// Clears the whole LOGFONT first, so two descriptions differ just in the arguments given here. The
// face name must fit lfFaceName with its terminator, since strcpy checks no length.
void Describe(VDocElemInfo& f, int height, int width, int weight, const char* face) {
  std::memset(&f.LogFont, 0, sizeof f.LogFont);
  f.LogFont.lfHeight = height;
  f.LogFont.lfWidth = width;
  f.LogFont.lfWeight = weight;
  f.LogFont.lfCharSet = RUSSIAN_CHARSET;
  std::strcpy(f.LogFont.lfFaceName, face);
}

TEST(FieldFonts, SharedByHeightWidthAndFaceName) {
  VDocElemInfo normal, bold, taller, other, again;
  Describe(normal, -13, 0, FW_NORMAL, "Arial");
  Describe(bold, -13, 0, FW_BOLD, "Arial");  // weight is not compared
  Describe(taller, -15, 0, FW_NORMAL, "Arial");
  Describe(other, -13, 0, FW_NORMAL, "Courier New");
  TFont* font = normal.GetFont();
  ASSERT_NE(font, nullptr);
  EXPECT_TRUE(font->IsOK());
  EXPECT_EQ(normal.GetFont(), font);  // the cache answers
  EXPECT_EQ(bold.GetFont(), font);
  // Height and face name each separate fonts on their own: taller differs from normal in height
  // alone, other in face name alone.
  EXPECT_NE(taller.GetFont(), font);
  EXPECT_NE(other.GetFont(), font);
  EXPECT_NE(other.GetFont(), taller.GetFont());
  // Described after the Courier New font was made, so the lookup has to find an earlier font and
  // not just the latest one. The bold weight must not hide the match at -15.
  Describe(again, -15, 0, FW_BOLD, "Arial");
  EXPECT_EQ(again.GetFont(), taller.GetFont());
  EXPECT_EQ(font->GetHeight(), -13);
}

TEST(FieldFonts, SetupInfoMakesTheFontAndTheBackgroundBrush) {
  VDocElemInfo f;
  Describe(f, -11, 0, FW_NORMAL, "Arial");
  f.BkColor = RGB(10, 20, 30);
  f.SetupInfo();
  ASSERT_NE(f.FontCache, nullptr);
  ASSERT_NE(f.BkBrush, nullptr);
  LOGBRUSH brush{};
  ASSERT_TRUE(f.BkBrush->GetObject(brush));
  EXPECT_EQ(brush.lbColor, RGB(10, 20, 30));
  TBrush* made = f.BkBrush;
  f.SetupInfo();  // kept, not made again
  EXPECT_EQ(f.BkBrush, made);
}

}  // namespace
