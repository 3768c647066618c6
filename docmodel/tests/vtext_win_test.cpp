// Texts measured and drawn on memory contexts, and the justified-output functions.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "dm_test_canvas.h"
#include "platform_capture.h"
#include "vglobal.h"
#include "vtext.h"
#include "vtool.h"

namespace {

using Rows = std::vector<std::string>;

// Each test gets its own global object, set before the body runs and deleted after it. The capture
// is a member, so it is in place before SetUp and lasts until after TearDown.
class Texts : public ::testing::Test {
 protected:
  void SetUp() override { SETGLOBAL(new VGlobal("kd.exe")); }
  void TearDown() override { DELETEGLOBAL(); }
  // The extent of `s` in the text's font.
  TSize Extent(VTextDecoration& text, const char* s) {
    // The font belongs to the text and stays in use after this call, so it is taken out of the
    // context again before the context goes.
    TMemoryDC dc;
    dc.SelectObject(*text.GetFont());
    const TSize size = dc.GetTextExtent(s, static_cast<int>(std::strlen(s)));
    dc.RestoreObjects();
    return size;
  }
  ACapturePlatform capture;
};

// The box of the pixels of letter `ink` in rows [top, bottom): left, right (inclusive).
std::pair<int, int> InkColumns(const Rows& rows, char ink, int top, int bottom) {
  // Without any ink the result keeps its starting values, and right stays at -1; the check for a
  // missing shadow relies on that. Rows past the end of the picture are skipped.
  int left = 1 << 20, right = -1;
  for (int y = top; y < bottom && y < static_cast<int>(rows.size()); ++y)
    for (int x = 0; x < static_cast<int>(rows[y].size()); ++x)
      if (rows[y][x] == ink) left = std::min(left, x), right = std::max(right, x);
  return {left, right};
}

TEST_F(Texts, AClickOrADragGivesTheTextsOwnRectangle) {
  // The click is only 2 x 3 and the drag runs from its lower right corner to its upper left. Both
  // must end with the corner (10, 20) and the extent of the starting text, whatever size was
  // drawn.
  VRect click(10, 20, 12, 23), drag(50, 60, 10, 20);
  VTextDecoration a(click, nullptr), b(drag, nullptr);
  const TSize size = Extent(a, "\xD2\xE5\xEA\xF1\xF2");
  ASSERT_GT(size.cx, 10);
  EXPECT_EQ(a.Bounds, VRect(10, 20, 10 + size.cx, 20 + size.cy));
  EXPECT_EQ(b.Bounds, VRect(10, 20, 10 + size.cx, 20 + size.cy)) << "normalized, then its size";
  EXPECT_EQ(a.LogFont.lfOutPrecision, 1);
  EXPECT_TRUE(capture.reports.empty());
}

TEST_F(Texts, SeveralLinesAreCentredAndTheShadowFallsThreePixelsOff) {
  VRect at(4, 4, 4, 4);
  VTextDecoration text(at, nullptr);
  char lines[] = "i\r\nWW\r\nWWWW";
  text.SetProp("1", lines);
  text.Color = kPen;
  const int cy = Extent(text, "W").cy, w4 = Extent(text, "WWWW").cx;
  const int w1 = Extent(text, "i").cx, w2 = Extent(text, "WW").cx;
  EXPECT_EQ(text.Bounds, VRect(4, 4, 4 + w4, 4 + 3 * cy)) << "as wide as the longest line";

  // The text starts at 4 and the canvas is 20 larger than it, which leaves 16 pixels to the right
  // and below for the shadow and for the neighbours looked at later.
  Canvas plain(w4 + 20, 3 * cy + 20);
  text.Draw(plain.dc(), nullptr);
  const Rows drawn = plain.Rows();
  // Each line's ink within its centred extent, line i at top + i * cy.
  const int widths[3] = {w1, w2, w4};
  for (int i = 0; i < 3; ++i) {
    const auto ink = InkColumns(drawn, 'R', 4 + i * cy, 4 + (i + 1) * cy);
    // Half of the spare width goes to the left: with a longest line of 40 and a line of 10, the
    // ink may start at 4 + 15 = 19.
    const int x = 4 + (w4 - widths[i]) / 2;
    EXPECT_GE(ink.first, x) << "line " << i;
    EXPECT_LT(ink.second, x + widths[i]) << "line " << i;
    EXPECT_GE(ink.second, ink.first) << "line " << i << " has ink";
  }
  // The narrow first line must start further right than the second, which lines set flush left
  // would not do.
  EXPECT_GT(InkColumns(drawn, 'R', 4, 4 + cy).first, InkColumns(drawn, 'R', 4 + cy, 4 + 2 * cy).first);
  EXPECT_EQ(InkColumns(drawn, 'K', 0, 3 * cy + 20).second, -1) << "no shadow";

  text.Shadow = 1;
  Canvas shadowed(w4 + 20, 3 * cy + 20);
  text.Draw(shadowed.dc(), nullptr);
  const Rows both = shadowed.Rows();
  int shadowOnly = 0;
  for (size_t y = 0; y < both.size(); ++y) {
    for (size_t x = 0; x < both[y].size(); ++x) {
      // The first picture serves as the mask: each pixel of the text drawn without a shadow must
      // keep its colour when the shadow is there.
      if (drawn[y][x] == 'R') {
        EXPECT_EQ(both[y][x], 'R') << "the text over its shadow";
      }
      if (both[y][x] != 'K') continue;
      // Going three pixels back, left and up, must land on the text. The text starts at 4, so for
      // a correct shadow the indexes stay inside the picture.
      EXPECT_EQ(drawn[y - 3][x - 3], 'R') << "shadow pixel " << x << "," << y;
      // The hit rendering leaves the shadow out: a point far enough from the text misses.
      bool close = false;
      // Contains may accept a point near the ink, so only shadow pixels with no text within two
      // pixels on any side are required to miss.
      for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx) close |= drawn[y + dy][x + dx] == 'R';
      if (!close) {
        TPoint p(static_cast<int>(x), static_cast<int>(y));
        EXPECT_EQ(text.Contains(p), 0) << x << "," << y;
        ++shadowOnly;
      }
    }
  }
  // Without such a pixel the check inside the loop would never have run and the test would pass
  // without proving anything.
  EXPECT_GT(shadowOnly, 0);
  const auto ink = InkColumns(drawn, 'R', 4 + 2 * cy, 4 + 3 * cy);
  // Looks for a row of the last line in which the leftmost ink column is really inked, and asks
  // about that one pixel.
  for (int y = 4 + 2 * cy; y < 4 + 3 * cy; ++y) {
    if (drawn[y][ink.first] != 'R') continue;
    TPoint p(ink.first, y);
    EXPECT_EQ(text.Contains(p), 1);
    break;
  }
}

TEST_F(Texts, TheFontCacheComparesHeightWidthAndFaceOnly) {
  VTextDecoration regular, bold, taller;
  for (VTextDecoration* t : {&regular, &bold, &taller}) {
    t->Text = "a";
    std::memset(&t->LogFont, 0, sizeof t->LogFont);
    t->LogFont.lfHeight = -17;
    t->LogFont.lfWidth = 7;
    std::strcpy(t->LogFont.lfFaceName, "Arial");
  }
  bold.LogFont.lfWeight = 700;
  taller.LogFont.lfHeight = -23;
  TFont* first = regular.GetFont();
  ASSERT_NE(first, nullptr);
  // The two texts differ only in weight, so the second gets the very font made for the first, and
  // it is not bold. The taller one differs in height and gets its own.
  EXPECT_EQ(bold.GetFont(), first) << "weight is not compared";
  EXPECT_NE(taller.GetFont(), first);
  uint8_t desc[50] = {};
  ASSERT_EQ(bold.GetProp("50", desc), 1);
  // The height is stored low byte first and is signed; without the cast -17 would read as 65519.
  EXPECT_EQ(static_cast<int16_t>(desc[0] | desc[1] << 8), -17);
  EXPECT_NE(desc[8] | desc[9] << 8, 700) << "the description of the shared font in use";

  // A new font through key "50" drops the cached one and remeasures.
  bold.Text = "abc";
  // The bounds are emptied first, so that the height checked below can only come from the new
  // measuring.
  bold.Bounds = VRect(0, 0, 0, 0);
  // Only the low byte is changed. The high byte is still FF from -17, so the two together give
  // -31.
  desc[0] = static_cast<uint8_t>(-31);
  ASSERT_EQ(bold.SetProp("50", desc), 1);
  EXPECT_NE(bold.CachedFont, first);
  EXPECT_EQ(bold.Bounds.Height(), Extent(bold, "abc").cy);
  // The width comes first and the height second.
  bold.SetFont(9, 40);
  EXPECT_EQ(bold.LogFont.lfHeight, 40);
  EXPECT_EQ(bold.LogFont.lfWidth, 9);
  bold.Text = "a\r\nb\r\nc";
  // The height is meant for all the lines together: 7 over three lines gives 2, which is raised to
  // the lower limit of 3.
  bold.SetFont(0, 7);
  EXPECT_EQ(bold.LogFont.lfHeight, 3) << "at least 3";
}

TEST_F(Texts, AnEmptyTextReportsOnceHoweverOftenItIsPainted) {
  VTextDecoration empty;
  Canvas canvas(20, 20);
  empty.Draw(canvas.dc(), nullptr);
  empty.Draw(canvas.dc(), nullptr);
  ASSERT_EQ(capture.reports.size(), 1u);
  EXPECT_EQ(capture.reports[0].module, "TEXT");
  // Apart from the single report, painting an empty text must leave the canvas like a new one.
  EXPECT_EQ(canvas.Rows(), Canvas(20, 20).Rows());
}

TEST_F(Texts, TheDrawToolIsASnappingBox) {
  VTextDecoration text;
  text.Bounds = VRect(10, 10, 40, 30);
  // The caller owns the tool, which starts out with the bounds of the text it was made from.
  std::unique_ptr<VDrawTool> tool(text.CreateDrawTool(nullptr));
  auto* box = dynamic_cast<VBoxTool*>(tool.get());
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->Snap, 1);
  EXPECT_EQ(box->Edit, 1);
  EXPECT_EQ(box->GetRect(1), VRect(10, 10, 40, 30));
}

TEST_F(Texts, JustifiedOutputSpreadsTheDifferenceOverEveryCharacter) {
  VTextDecoration font;
  TMemoryDC dc;
  dc.SelectObject(*font.GetFont());
  const char s[] = "ab cd e";
  EXPECT_EQ(COUNTSPACES(s, 7), 2);
  EXPECT_EQ(COUNTSPACES(s, 2), 0);
  int sum = 0;
  // The initial size is the sum of the characters measured one at a time, which need not equal the
  // extent of the whole string.
  for (int i = 0; i < 7; ++i) sum += dc.GetTextExtent(s + i, 1).cx;
  EXPECT_EQ(GETINITIALSIZE(dc, s, 7), sum);

  char out[16];
  int deltas[16];
  int count = -1;
  // The values put in beforehand show that an empty input still writes a terminator and sets the
  // count to 0.
  out[0] = 'x';
  COMPUTEDELTAS(dc, s, 0, count, out, deltas, 50, 0);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(out[0], 0);

  // With mode 0 the deltas add up to the wanted width, wider or narrower. With mode 1 the width is
  // ignored and the natural sum stays.
  struct Case {
    int width, mode, want;
  } const cases[] = {{sum + 10, 0, sum + 10}, {sum - 10, 0, sum - 10}, {sum + 10, 1, sum},
                     {sum + 3, 0, sum + 3}};
  for (const Case& c : cases) {
    COMPUTEDELTAS(dc, s, 7, count, out, deltas, c.width, c.mode);
    ASSERT_EQ(count, 7);
    EXPECT_STREQ(out, s);
    int total = 0;
    for (int i = 0; i < 7; ++i) total += deltas[i];
    // The deltas are whole units, so a difference such as 3 over seven characters cannot be shared
    // evenly; the total may fall one short but never go over.
    EXPECT_LE(total, c.want) << c.width;
    EXPECT_GE(total, c.want - 1) << "at most one unit short: " << c.width;
  }
  // Seven units less over seven characters takes exactly one from each, blanks included.
  COMPUTEDELTAS(dc, s, 7, count, out, deltas, sum - 7, 0);
  for (int i = 0; i < 7; ++i) EXPECT_EQ(deltas[i], dc.GetTextExtent(s + i, 1).cx - 1) << i;

  const int blank = dc.GetTextExtent(" ", 1).cx;
  // The 8 extra units are shared by the two blanks, 4 each, and given as a fraction of a blank's
  // width. Mode 1 gives 0, and "abc", which has no blank, gives one unit over the blank's width.
  EXPECT_FLOAT_EQ(CALCCOMPRESSION(dc, s, 7, sum + 8, 0), 4.0f / blank);
  EXPECT_FLOAT_EQ(CALCCOMPRESSION(dc, s, 7, sum + 8, 1), 0.0f);
  EXPECT_FLOAT_EQ(CALCCOMPRESSION(dc, "abc", 3, 100, 0), 1.0f / blank);
  dc.RestoreObjects();
}

}  // namespace
