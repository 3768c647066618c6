// The print settings section and the printout's geometry: paper in form units, sheets,
// counts, origins and the A4 packing, on A4 paper (210 x 297 mm: 770 x 1087 form units).
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "printgeom.h"
#include "printsettings.h"

namespace {

using TFile = std::map<std::string, int>;

// Plays the part of a settings file: a key absent from the map hands back the default that
// ReadPrintSettings itself asked with, so an empty map yields a record of pure defaults. The
// options are copied out only if the caller passes a place for them.
PrintSettings Read(const TFile& file, PrintOptions* options = nullptr) {
  PrintSettings s;
  PrintOptions o;
  ReadPrintSettings(
      [&](const char* key, int def) {
        auto it = file.find(key);
        return it == file.end() ? def : it->second;
      },
      s, o);
  if (options) *options = o;
  return s;
}

// Runs the set-up calls in the order the tests rely on: paper and form page first, then the page
// metrics, then the sheet rectangle, after which counts, sizes and origins can be read. The sheet
// is 210 x 297 whatever paper code or orientation is passed, so those two arguments alone make the
// difference between cases.
APrintGeometry OnA4(const PrintSettings& s, int w, int h, int pages = 1, int paper = kPaperA4,
                    int orientation = kPortrait) {
  APrintGeometry g(s);
  g.SetPaper(210, 297, paper, orientation);
  g.SetFormPage(w, h, pages);
  g.ComputePageMetrics(0, 0);
  g.ComputeSheetRect();
  return g;
}

TEST(PrintSettings, MissingKeysTakeTheDefaults) {
  PrintOptions o;
  const PrintSettings s = Read({}, &o);
  const PrintSettings d;
  // Compares the records byte by byte, so a field added to PrintSettings is covered without a
  // change here.
  EXPECT_EQ(0, std::memcmp(&s, &d, sizeof s));
  EXPECT_EQ(d.marginLeft, 15);
  EXPECT_EQ(d.scaleXPercent, 100);
  EXPECT_EQ(o.shouldLog, 0);
  EXPECT_EQ(o.minimum_resource, 20);
}

TEST(PrintSettings, ScaleDerivesThePercentages) {
  // The percentage is the inverse of the scale: 10000 / 200 = 50. The absent scaleY leaves its
  // percentage at 0.
  const PrintSettings s = Read({{"scaleX", 200}});
  EXPECT_EQ(s.scaleXPercent, 50);
  EXPECT_EQ(s.scaleYPercent, 0);
}

TEST(PrintSettings, WritesEveryKeyInOrderAndReadsItBack) {
  PrintSettings s;
  s.marginLeft = 7, s.scaleY = 40, s.adjust = 0, s.numPageX = 3, s.fitA4 = 1, s.TextStretch = 1;
  // The percentages have no keys of their own and are derived again on reading. Without this call
  // the byte comparison below would set stale percentages against fresh ones.
  DerivePercentages(s);
  // Both values differ from the defaults 0 and 20, so a key lost on the way would show up after
  // reading back.
  PrintOptions o{1, 0};
  // The map sorts its keys, so the order of writing has to be recorded separately.
  std::vector<std::string> keys;
  TFile file;
  WritePrintSettings(
      [&](const char* key, int value) {
        keys.push_back(key);
        file[key] = value;
      },
      s, o);
  const std::vector<std::string> order = {"marginIndividual", "marginLeft", "marginTop", "marginRight",
                                          "marginBottom", "scaleX", "scaleY", "printOrder", "adjust",
                                          "numPageX", "numPageY", "blackWhite", "fitA4", "TextStretch",
                                          "shouldLog", "minimum_resource"};
  EXPECT_EQ(keys, order);
  PrintOptions back;
  const PrintSettings r = Read(file, &back);
  EXPECT_EQ(0, std::memcmp(&r, &s, sizeof s));
  EXPECT_EQ(back.shouldLog, 1);
  EXPECT_EQ(back.minimum_resource, 0);
}

// Settings files that would divide by zero or give negative sheets: each reads into a
// record that prints with finite, positive counts.
TEST(PrintSettings, DamagedFilesStillPrint) {
  // The checks after the loop pick entries 2 and 4 by index, so new cases belong at the end. The
  // margin cases use up the paper: 200 + 10 and 105 + 105 are the full 210 mm of width, and 300
  // exceeds the height of 297. A numPageX of 70000 does not fit in 16 bits.
  const std::vector<TFile> files = {
      {{"scaleX", 0}, {"scaleY", 0}},
      {{"scaleX", -50}, {"scaleY", -1}},
      {{"adjust", 0}, {"numPageX", 0}, {"numPageY", 0}},
      {{"adjust", 0}, {"numPageX", -3}, {"numPageY", -2}},
      {{"adjust", 0}, {"numPageX", 0}, {"numPageY", 0}, {"scaleX", 0}, {"scaleY", 0}},
      {{"marginLeft", 200}, {"marginRight", 10}, {"marginTop", 300}},
      {{"marginIndividual", 0}, {"adjust", 0}, {"marginLeft", 105}, {"marginRight", 105}},
      {{"scaleX", 99999}, {"numPageX", 70000}},
  };
  for (size_t i = 0; i < files.size(); ++i) {
    const PrintSettings s = Read(files[i]);
    EXPECT_GE(s.scaleX, 0) << i;
    EXPECT_GE(s.numPageX, 0) << i;
    // Size 0 tries the empty page, and 5000 is far larger than the paper, which pushes the counts
    // up towards the limit.
    for (int page : {0, 500, 5000}) {
      APrintGeometry g = OnA4(s, page, page);
      EXPECT_GE(g.SheetsAcross(), 1) << i;
      EXPECT_GE(g.SheetsDown(), 1) << i;
      EXPECT_LE(g.SheetsAcross(), kMaxSheets) << i;
      EXPECT_GE(g.SheetWidth(), 1.0f) << i;
      EXPECT_GE(g.SheetHeight(), 1.0f) << i;
    }
  }
  // With neither counts nor scales to go by, the record falls back to scale mode at 100 %.
  const PrintSettings none = Read(files[4]);
  EXPECT_EQ(none.adjust, 1);
  EXPECT_EQ(none.scaleX, 100);
  EXPECT_EQ(none.scaleXPercent, 100);
  const PrintSettings fitNone = Read(files[2]);
  EXPECT_EQ(fitNone.adjust, 1);  // fit mode without counts becomes scale mode
}

TEST(PrintGeometry, PaperAndMarginsInFormUnits) {
  APrintGeometry g(PrintSettings{});
  g.SetPaper(210, 297, kPaperA4, kPortrait);
  g.ComputePageMetrics(0, 0);
  EXPECT_EQ(g.PaperRect(), (GRect{0, 0, 770, 1087}));
  // Each axis converts with its own ratio and drops the fraction: 15 mm is 15 * 770 / 210 = 55
  // across, but 15 * 1087 / 297 = 54.9, hence 54, down.
  EXPECT_EQ(g.Margins(), (GRect{55, 54, 18, 18}));
  EXPECT_EQ(g.MarginH(), 73);
  EXPECT_EQ(g.MarginV(), 72);
}

TEST(PrintGeometry, MarginPairWithoutRoomCountsAsZero) {
  PrintSettings s;
  // 200 + 10 mm leaves nothing of the 210 mm width, so left and right are dropped together while
  // the top margin keeps its 54 units.
  s.marginLeft = 200, s.marginRight = 10;
  APrintGeometry g(s);
  g.SetPaper(210, 297, kPaperA4, kPortrait);
  g.ComputePageMetrics(0, 0);
  EXPECT_EQ(g.DroppedMargins(), 1);
  EXPECT_EQ(g.MarginH(), 0);
  EXPECT_EQ(g.Margins().top, 54);
}

// Scale 100: a sheet covers the paper; the part inside the margins is 697 x 1015, and a
// page exactly that wide needs two sheets across (integer part plus one).
TEST(PrintGeometry, ScaleModeCounts) {
  // For 1500 x 3000, 1500 / 697 = 2.15 and 3000 / 1015 = 2.96, which both give 3. A scale of 0
  // makes that axis follow the other one: scaleX 50 alone also doubles the sheets down.
  struct {
    int w, h, scaleX, scaleY, across, down;
  } cases[] = {
      {696, 1014, 100, 0, 1, 1}, {697, 1014, 100, 0, 2, 1}, {697, 1015, 100, 0, 2, 2},
      {1500, 3000, 100, 0, 3, 3}, {696, 1014, 50, 0, 2, 2},  {696, 1014, 0, 200, 1, 1},
  };
  for (auto& c : cases) {
    PrintSettings s;
    // The percentages keep their defaults here and the counts still change, so the geometry needs
    // no DerivePercentages call beforehand.
    s.scaleX = c.scaleX, s.scaleY = c.scaleY;
    APrintGeometry g = OnA4(s, c.w, c.h);
    EXPECT_EQ(g.SheetsAcross(), c.across) << c.w << "x" << c.h << " " << c.scaleX;
    EXPECT_EQ(g.SheetsDown(), c.down) << c.w << "x" << c.h << " " << c.scaleX;
  }
}

TEST(PrintGeometry, FitModeCounts) {
  PrintSettings s;
  // A numPageY of 0 leaves the number of sheets down to be worked out from the sheet's height.
  s.adjust = 0, s.numPageX = 2, s.numPageY = 0;
  APrintGeometry g = OnA4(s, 1000, 3000);
  EXPECT_EQ(g.SheetsAcross(), 2);
  // Sheet width half the form plus the margins; height from the paper's proportions.
  EXPECT_FLOAT_EQ(g.SheetWidth(), 500.0f + g.MarginH());
  // The printed part is 500 * 1087 / 770 = 705.9 high, and 3000 / 705.9 = 4.25, so five sheets go
  // down.
  const float inner = 500.0f * 1087 / 770;
  EXPECT_EQ(g.SheetsDown(), int(3000 / inner + 1));
  s.numPageX = 3, s.numPageY = 2;
  APrintGeometry both = OnA4(s, 900, 800);
  EXPECT_EQ(both.SheetsAcross(), 3);
  EXPECT_EQ(both.SheetsDown(), 2);
}

// Margins round the mosaic: the form grows by the margins' share and every sheet is
// shifted by the left and top margin.
TEST(PrintGeometry, MarginsRoundTheMosaic) {
  PrintSettings s;
  // Two sheets share the widened form: (1000 + 50) / 2 = 525, with no margins added to the single
  // sheet.
  s.marginIndividual = 0, s.adjust = 0, s.numPageX = 2, s.numPageY = 2;
  APrintGeometry g = OnA4(s, 1000, 1000);
  // m = 20 mm: extra width 20 * 1000 / (2 * 210 - 20) = 50.
  EXPECT_FLOAT_EQ(g.SheetWidth(), 525.0f);
  GRect clip;
  const GRect sheet{0, 0, 525, 0};
  const GPoint o0 = g.SheetOrigin(0, sheet, clip);
  EXPECT_EQ(o0, (GPoint{-g.Margins().left, -g.Margins().top}));
  EXPECT_EQ(clip.right, 525 + g.Margins().right);
}

TEST(PrintGeometry, SheetOrderFollowsPrintOrder) {
  for (int order : {0, 1}) {
    PrintSettings s;
    s.adjust = 0, s.numPageX = 2, s.numPageY = 2, s.printOrder = int16_t(order);
    APrintGeometry g = OnA4(s, 1000, 1000);
    // The step from one sheet to the next is the printed part, here 1000 / 2 = 500 each way, not
    // the whole sheet with its margins.
    const float w = g.SheetWidth() - g.MarginH(), h = g.SheetHeight() - g.MarginV();
    std::vector<GPoint> cells;
    for (int n = 0; n < 4; ++n) {
      GRect clip;
      const GPoint o = g.SheetOrigin(n, GRect{}, clip);
      // Adding the margin back undoes the shift of the origin, and dividing by the step turns it
      // into a column and row. Column 1 starts at 500 less the left margin, which gives 500 / 500
      // = 1.
      cells.push_back({int((o.x + g.Margins().left) / int(w)), int((o.y + g.Margins().top) / int(h))});
      EXPECT_EQ(clip.left, g.Margins().left);
    }
    // Order 0 fills a column downwards before moving right; order 1 fills a row across before
    // moving down.
    const std::vector<GPoint> expected = order == 0
        ? std::vector<GPoint>{{0, 0}, {0, 1}, {1, 0}, {1, 1}}
        : std::vector<GPoint>{{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    EXPECT_EQ(cells, expected) << order;
  }
}

// Class 0 means no packing: one page to a sheet and no cuts. Five pages of 300 x 440 get it
// although three are packed 2 x 2, and so does the other paper code, although its measurements are
// the same. Orientation 2 swaps columns and rows. The cuts cannot be counted from the grid: class
// 3 has 5, one more than the 1 + 3 inner borders of a 2 x 4 sheet.
TEST(PrintGeometry, A4Packing) {
  PrintSettings s;
  s.fitA4 = 1;
  struct {
    int w, h, pages, paper, orientation, cls, columns, rows, cuts;
  } cases[] = {
      {300, 440, 3, kPaperA4, kPortrait, 2, 2, 2, 2},
      {300, 440, 5, kPaperA4, kPortrait, 0, 1, 1, 0},
      {300, 440, 3, 1, kPortrait, 0, 1, 1, 0},  // letter paper
      {640, 440, 2, kPaperA4, kPortrait, 1, 1, 2, 1},
      {440, 640, 2, kPaperA4, 2, 1, 2, 1, 1},
      {300, 200, 8, kPaperA4, kPortrait, 3, 2, 4, 5},
      {200, 300, 8, kPaperA4, 2, 3, 4, 2, 5},
  };
  for (auto& c : cases) {
    APrintGeometry g = OnA4(s, c.w, c.h, c.pages, c.paper, c.orientation);
    EXPECT_EQ(g.A4LayoutClass(), c.cls) << c.w << "x" << c.h;
    const GA4Arrangement a = g.A4Arrangement();
    EXPECT_EQ(a.columns, c.columns) << c.w << "x" << c.h;
    EXPECT_EQ(a.rows, c.rows) << c.w << "x" << c.h;
    EXPECT_EQ(int(a.cuts.size()), c.cuts) << c.w << "x" << c.h;
    if (c.cls) {
      // Every packed class has this same form rectangle, in both orientations and whatever the
      // page's own size.
      EXPECT_EQ(g.FormRect(), (GRect{0, 0, 648, 900}));
    }
  }
  // The cells are halves of the paper with the fraction dropped: 770 / 2 = 385 and 1087 / 2 = 543.
  // The first cut is the horizontal one on the border between the rows, and it runs 200 units past
  // the paper at both ends.
  APrintGeometry g = OnA4(s, 300, 440, 3);
  const GA4Arrangement a = g.A4Arrangement();
  EXPECT_EQ(a.dx, 385);
  EXPECT_EQ(a.dy, 543);
  EXPECT_EQ(a.cuts[0].from, (GPoint{-200, 543}));
  EXPECT_EQ(a.cuts[0].to, (GPoint{770 + 200, 543}));
}

}  // namespace
