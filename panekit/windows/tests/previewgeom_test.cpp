// The preview's geometry: the overview settings show the whole form page on one sheet with
// the main sheets' share of it, the panes' sizes, the overview's cells and the zoomed view.
#include <gtest/gtest.h>

#include "previewgeom.h"
#include "printgeom.h"

namespace {

APrintGeometry OnA4(const PrintSettings& s, int w, int h) {
  APrintGeometry g(s);
  g.SetPaper(210, 297, kPaperA4, kPortrait);
  g.SetFormPage(w, h, 1);
  g.ComputePageMetrics(0, 0);
  g.ComputeSheetRect();
  return g;
}

PrintSettings Mode(bool scale, bool perSheet, int numX = 2, int numY = 0) {
  PrintSettings s;
  s.adjust = scale ? 1 : 0;
  s.marginIndividual = perSheet ? 1 : 0;
  s.numPageX = int16_t(numX), s.numPageY = int16_t(numY);
  return s;
}

TEST(OverviewSettings, WholeFormPageOnOneSheet) {
  struct Case {
    const char* name;
    PrintSettings s;
    int w, h;
  } cases[] = {
      {"scale, margins per sheet, 2 x 1", Mode(true, true), 1000, 600},
      {"scale, margins round the mosaic", Mode(true, false), 1000, 2500},
      {"scale 50 %", [] { PrintSettings s; s.scaleX = 50; return s; }(), 1200, 1200},
      {"fit 2 x 0, margins per sheet", Mode(false, true), 1000, 3000},
      {"fit 3 x 2, margins round the mosaic", Mode(false, false, 3, 2), 2000, 1000},
      {"one sheet", Mode(true, true), 300, 300},
      {"page of size 0", Mode(true, false), 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const APrintGeometry main = OnA4(c.s, c.w, c.h);
    PrintSettings o = c.s;
    ComputeOverviewSettings(main, c.s, o);
    EXPECT_EQ(o.printOrder, 1);
    EXPECT_EQ(o.adjust, c.s.adjust ? 1 : 0);
    const APrintGeometry overview = OnA4(o, c.w, c.h);
    EXPECT_EQ(overview.SheetsAcross(), 1);
    EXPECT_EQ(overview.SheetsDown(), 1);
  }
}

TEST(OverviewSettings, ScaleAndMarginsFollowTheMainSheets) {
  // Margins per sheet: no margins, and the sheets' printed parts side by side.
  const PrintSettings perSheet = Mode(true, true);
  const APrintGeometry main = OnA4(perSheet, 1000, 600);
  ASSERT_EQ(main.SheetsAcross(), 2);
  PrintSettings o = perSheet;
  ComputeOverviewSettings(main, perSheet, o);
  EXPECT_EQ(o.marginIndividual, 1);
  EXPECT_EQ(o.marginLeft + o.marginTop + o.marginRight + o.marginBottom, 0);
  const GRect paper = main.PaperRect();
  EXPECT_EQ(o.scaleX, int(2 * (main.SheetWidth() - main.MarginH()) * 100 / paper.Width()));
  EXPECT_EQ(o.scaleY, int(1 * (main.SheetHeight() - main.MarginV()) * 100 / paper.Height()));

  // Margins round the mosaic: each margin keeps its share of the printed width.
  const PrintSettings mosaic = Mode(true, false);
  const APrintGeometry m2 = OnA4(mosaic, 1000, 600);
  o = mosaic;
  ComputeOverviewSettings(m2, mosaic, o);
  EXPECT_EQ(o.marginIndividual, 0);
  const GRect mm = m2.Margins();
  EXPECT_EQ(o.marginLeft, 210 * mm.left / (mm.left + 1000));
  EXPECT_EQ(o.marginTop, 297 * mm.top / (mm.top + 600));
  EXPECT_EQ(o.marginRight, 210 * mm.right / (mm.right + 1000));
  EXPECT_EQ(o.marginBottom, 297 * mm.bottom / (mm.bottom + 600));

  // Fit mode: one sheet by count; the copied fields stay.
  PrintSettings fit = Mode(false, true, 3, 2);
  fit.blackWhite = 0, fit.fitA4 = 1;
  o = fit;
  ComputeOverviewSettings(OnA4(fit, 2000, 1000), fit, o);
  EXPECT_EQ(o.numPageX, 1);
  EXPECT_EQ(o.numPageY, 1);
  EXPECT_EQ(o.adjust, 0);
  EXPECT_EQ(o.blackWhite, 0);
  EXPECT_EQ(o.fitA4, 1);
}

TEST(PreviewPanes, SizesByTheClientsProportions) {
  struct Case {
    int pw, ph, across, down, cw, ch;
    GPaneSize page, monitor;
  } cases[] = {
      // A4 at 600 dpi in a wide client: both panes by height.
      {4960, 7016, 1, 2, 1000, 600, {true, 95, 70}, {true, 95, 35}},
      // A mosaic wider than half the client: the overview by width.
      {4960, 7016, 3, 2, 1000, 600, {true, 95, 70}, {false, 45, 94}},
      // A tall client: by width.
      {4960, 7016, 1, 1, 600, 1000, {false, 45, 141}, {false, 45, 141}},
      // Nothing known: still finite.
      {0, 0, 0, 0, 0, 0, {true, 95, 100}, {true, 95, 100}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PagePaneSize(c.pw, c.ph, c.cw, c.ch), c.page) << c.pw << " " << c.cw;
    EXPECT_EQ(MonitorPaneSize(c.pw, c.ph, c.across, c.down, c.cw, c.ch), c.monitor) << c.across << "x" << c.down;
  }
}

TEST(PreviewPanes, OverviewCellsByPrintOrder) {
  // Three across, two down, a 300 x 200 overview: column 1, row 1.
  EXPECT_EQ(OverviewSheetAt(150, 150, 300, 200, 3, 2, 1), 4);  // sheet 5
  EXPECT_EQ(OverviewSheetAt(150, 150, 300, 200, 3, 2, 0), 3);  // sheet 4
  EXPECT_EQ(OverviewCell(4, 300, 200, 3, 2, 1), (GRect{100, 100, 200, 200}));
  EXPECT_EQ(OverviewCell(3, 300, 200, 3, 2, 0), (GRect{100, 100, 200, 200}));
  EXPECT_EQ(OverviewSheetAt(299, 199, 300, 200, 3, 2, 1), 5);
  EXPECT_EQ(OverviewSheetAt(0, 0, 300, 200, 3, 2, 0), 0);
  // Points outside and empty sizes stay on the grid.
  EXPECT_EQ(OverviewSheetAt(900, 900, 300, 200, 3, 2, 1), 5);
  EXPECT_EQ(OverviewSheetAt(-5, -5, 0, 0, 3, 2, 1), 0);
  EXPECT_EQ(OverviewCell(99, 300, 200, 3, 2, 1), (GRect{200, 100, 300, 200}));
}

TEST(PreviewPanes, ZoomBringsTheClickedSpotIntoView) {
  const GRect paper{0, 0, 770, 1087};
  GZoomView z = ZoomView(paper, 1280, 1024, 300, 400, 400, 500);
  EXPECT_EQ(z.paneW, 385);
  EXPECT_EQ(z.paneH, 543);
  EXPECT_EQ(z.rangeX, 51);   // 513 / 10
  EXPECT_EQ(z.rangeY, 108);  // 1086 / 10
  EXPECT_EQ(z.scrollX, 0);   // 384 is within the first 512 pixels
  EXPECT_EQ(z.scrollY, 66);  // 868 - 409 / 2
  z = ZoomView(paper, 1280, 1024, 400, 0, 400, 500);
  EXPECT_EQ(z.scrollX, 25);  // 513 - 256
  EXPECT_EQ(z.scrollY, 0);
  z = ZoomView(GRect{}, 0, 0, 10, 10, 0, 0);
  EXPECT_EQ(z.scrollX + z.scrollY + z.rangeX + z.rangeY, 0);
}

}  // namespace
