// Any print settings, paper and form page: the printout's and the preview's geometry never
// divide by zero or overflow (the sanitizers watch), and every count and sheet comes out
// positive, the overview's too.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "previewgeom.h"
#include "printgeom.h"

namespace {

// Takes up to four bytes in the host's byte order and moves `data` and `size` past them. Missing
// bytes count as zero: 05 01 at the very end reads as 261 on a little-endian machine, and each
// call after that gives 0.
int32_t Take(const uint8_t*& data, size_t& size) {
  int32_t value = 0;
  const size_t n = size < 4 ? size : 4;
  if (n) std::memcpy(&value, data, n);
  data += n;
  size -= n;
  return value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  PrintSettings settings;
  const size_t n = size < sizeof settings ? size : sizeof settings;
  if (n) std::memcpy(&settings, data, n);
  data += n;
  size -= n;
  APrintGeometry g(settings);
  // Declarators are evaluated left to right, so each value keeps its place in the input. The mask
  // holds `paper` to 0 to 15.
  const int hs = Take(data, size), vs = Take(data, size), paper = Take(data, size) & 15;
  const int w = Take(data, size), h = Take(data, size), pages = Take(data, size);
  g.SetPaper(hs, vs, paper, paper & 1 ? 1 : 2);
  g.SetFormPage(w, h, pages);
  g.ComputePageMetrics(0, 0);
  const GRect sheet = g.ComputeSheetRect();
  // The negated `>= 1` would also catch a NaN, for which `< 1` is false.
  if (g.SheetsAcross() < 1 || g.SheetsDown() < 1 || g.SheetsAcross() > kMaxSheets ||
      g.SheetsDown() > kMaxSheets || !(g.SheetWidth() >= 1) || !(g.SheetHeight() >= 1))
    std::abort();
  // The last index is one past the final sheet; with a single sheet, 1 is past it too.
  for (int s : {0, 1, g.Sheets() - 1, g.Sheets()}) {
    GRect clip;
    g.SheetOrigin(s, sheet, clip);
  }
  g.A4Arrangement();

  PrintSettings overview = settings;
  ComputeOverviewSettings(g, settings, overview);
  APrintGeometry o(overview);
  o.SetPaper(hs, vs, paper, paper & 1 ? 1 : 2);
  o.SetFormPage(w, h, pages);
  o.ComputePageMetrics(0, 0);
  o.ComputeSheetRect();
  if (o.SheetsAcross() < 1 || o.SheetsDown() < 1) std::abort();
  const int pw = Take(data, size), ph = Take(data, size), cw = Take(data, size), ch = Take(data, size);
  const GPaneSize a = PagePaneSize(pw, ph, cw, ch);
  const GPaneSize b = MonitorPaneSize(pw, ph, g.SheetsAcross(), g.SheetsDown(), cw, ch);
  if (a.ownPercent < 1 || b.ownPercent < 1) std::abort();
  // Short input leaves all four pane sizes 0, and even then the index must name a real sheet
  // before OverviewCell gets it.
  const int at = OverviewSheetAt(pw, ph, cw, ch, g.SheetsAcross(), g.SheetsDown(), settings.printOrder);
  if (at < 0 || at >= g.Sheets()) std::abort();
  OverviewCell(at, cw, ch, g.SheetsAcross(), g.SheetsDown(), settings.printOrder);
  ZoomView(g.PaperRect(), pw, ph, cw, ch, pw, ph);
  return 0;
}
