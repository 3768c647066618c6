/*
 * Works out the preview's layout as plain arithmetic on numbers the preview window passes in,
 * without touching a window. Products are widened before they are divided, and divisors and
 * indexes are clamped, so an empty client or a zero count still gives a usable result. The
 * overview's hit test and its cell rectangles number the sheets by the same print order, so the
 * two must change together.
 */
#include "previewgeom.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

constexpr int64_t kMaxPercent = 100000;

int16_t Positive16(double value) {
  // NaN fails the comparison with itself and becomes 1; the cap keeps the cast within 16 bits.
  if (!(value == value) || value < 1) return 1;
  return value > 32767 ? int16_t(32767) : int16_t(value);
}

// A margin's share of the printed length in millimetres; 0 when there is nothing to share.
int16_t Share(int mm, int margin, int page) {
  const int64_t whole = int64_t(margin) + page;
  if (whole <= 0 || margin <= 0) return 0;
  // A margin of 50 beside a page of 450 on 210 mm gets 210 * 50 / 500 = 21 mm.
  return int16_t(std::min<int64_t>(int64_t(mm) * margin / whole, 32767));
}

int Percent(int64_t num, int64_t den) {
  return int(std::clamp<int64_t>(num * 100 / std::max<int64_t>(den, 1), 1, kMaxPercent));
}

int Within(int64_t value, int count) { return int(std::clamp<int64_t>(value, 0, std::max(count, 1) - 1)); }

}  // namespace

void ComputeOverviewSettings(const APrintGeometry& main, const PrintSettings& global, PrintSettings& o) {
  const GPoint page = main.FormPageSize();
  const GRect m = main.Margins();
  const int hs = main.PaperWidthMM(), vs = main.PaperHeightMM();
  o.scaleX = 100;
  // A zero here makes APrintGeometry use scaleX for both directions.
  o.scaleY = 0;
  o.printOrder = 1;
  o.marginIndividual = 1;
  o.marginLeft = o.marginTop = o.marginRight = o.marginBottom = 0;
  auto proportional = [&] {
    o.marginLeft = Share(hs, m.left, page.x);
    o.marginTop = Share(vs, m.top, page.y);
    o.marginRight = Share(hs, m.right, page.x);
    o.marginBottom = Share(vs, m.bottom, page.y);
  };
  if (global.adjust != 0) {
    o.adjust = 1;
    double sw = main.SheetWidth(), sh = main.SheetHeight();
    if (global.marginIndividual != 0) {
      // With individual margins a sheet shows only its part inside them, so just that part adds to
      // the whole.
      sw -= main.MarginH();
      sh -= main.MarginV();
    } else {
      proportional();
      o.marginIndividual = 0;
    }
    const GRect paper = main.PaperRect();
    // Two sheets across of 300 units on paper 800 wide give 2 * 300 * 100 / 800 = 75 percent.
    o.scaleX = Positive16(std::trunc(main.SheetsAcross() * sw * 100 / std::max(paper.Width(), 1)));
    o.scaleY = Positive16(std::trunc(main.SheetsDown() * sh * 100 / std::max(paper.Height(), 1)));
  } else {
    o.adjust = 0;
    o.numPageX = o.numPageY = 1;
    if (global.marginIndividual == 0) proportional();
  }
}

GPaneSize PagePaneSize(int pW, int pH, int clientW, int clientH) {
  pW = std::max(pW, 1), pH = std::max(pH, 1);
  // Cross-multiplied test of the page's shape against half the client: 2000 x 3000 in 1000 x 600
  // compares 1200000 with 1500000, so height leads and the width is 66 percent of it.
  if (int64_t(pW) * clientH <= int64_t(clientW / 2) * pH) return {true, 95, Percent(pW, pH)};
  return {false, 45, Percent(pH, pW)};
}

GPaneSize MonitorPaneSize(int pW, int pH, int across, int down, int clientW, int clientH) {
  pW = std::max(pW, 1), pH = std::max(pH, 1), across = std::max(across, 1), down = std::max(down, 1);
  const int64_t wide = int64_t(pW) * across, high = int64_t(pH) * down;
  // Three int factors can exceed 64 bits, hence the doubles.
  if (double(wide) * clientH <= double(clientW / 2) * double(high)) return {true, 95, Percent(wide, high)};
  return {false, 45, Percent(high, wide)};
}

int OverviewSheetAt(int x, int y, int w, int h, int across, int down, int printOrder) {
  across = std::max(across, 1), down = std::max(down, 1);
  const int column = Within(int64_t(across) * x / std::max(w, 1), across);
  const int row = Within(int64_t(down) * y / std::max(h, 1), down);
  // With 3 across and 2 down, column 1 of row 0 is sheet 1, but sheet 2 when printOrder is 0.
  return printOrder ? across * row + column : down * column + row;
}

GRect OverviewCell(int sheet, int w, int h, int across, int down, int printOrder) {
  across = std::max(across, 1), down = std::max(down, 1);
  sheet = Within(sheet, across * down);
  const int column = printOrder ? sheet % across : sheet / down;
  const int row = printOrder ? sheet / across : sheet % down;
  // Multiplying before dividing lets neighbours share an edge with no pixel lost: 100 pixels in 3
  // columns split at 33 and 66.
  return {int(int64_t(w) * column / across), int(int64_t(h) * row / down), int(int64_t(w) * (column + 1) / across),
          int(int64_t(h) * (row + 1) / down)};
}

GZoomView ZoomView(GRect paper, int screenW, int screenH, int x, int y, int cw, int ch) {
  GZoomView z;
  z.paneW = std::max(paper.Width(), 0) / 2;
  z.paneH = std::max(paper.Height(), 0) / 2;
  const int64_t ew = int64_t(z.paneW) * 4 / 3, eh = int64_t(z.paneH) * 2;
  z.rangeX = int(ew / kZoomUnit);
  z.rangeY = int(eh / kZoomUnit);
  const int64_t zw = int64_t(std::trunc(screenW / 2.5)), zh = int64_t(std::trunc(screenH / 2.5));
  const int64_t px = ew * std::max(x, 0) / std::max(cw, 1), py = eh * std::max(y, 0) / std::max(ch, 1);
  // Paper 900 wide gives ew 600, and a 1000 pixel screen gives zw 400; a click at 150 of 200 is px
  // 450, so the view scrolls to 450 - 200 = 250, or 25 units.
  z.scrollX = int(std::min<int64_t>((zw < px ? px - zw / 2 : 0) / kZoomUnit, z.rangeX));
  z.scrollY = int(std::min<int64_t>((zh < py ? py - zh / 2 : 0) / kZoomUnit, z.rangeY));
  return z;
}
