// Any print settings, paper and form page: the printout's geometry never divides by zero
// or overflows (the sanitizers watch), and every count and sheet comes out positive.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "printgeom.h"

namespace {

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
  const int hs = Take(data, size), vs = Take(data, size), paper = Take(data, size) & 15;
  const int w = Take(data, size), h = Take(data, size), pages = Take(data, size);
  g.SetPaper(hs, vs, paper, paper & 1 ? 1 : 2);
  g.SetFormPage(w, h, pages);
  g.ComputePageMetrics(0, 0);
  const GRect sheet = g.ComputeSheetRect();
  if (g.SheetsAcross() < 1 || g.SheetsDown() < 1 || g.SheetsAcross() > kMaxSheets ||
      g.SheetsDown() > kMaxSheets || !(g.SheetWidth() >= 1) || !(g.SheetHeight() >= 1))
    std::abort();
  for (int s : {0, 1, g.Sheets() - 1, g.Sheets()}) {
    GRect clip;
    g.SheetOrigin(s, sheet, clip);
  }
  g.A4Arrangement();
  return 0;
}
