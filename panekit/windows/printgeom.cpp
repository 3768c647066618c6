/*
 * Splits a printed form into a mosaic of paper sheets, working in form units from the settings,
 * the paper's millimetres and the form page's size. The order of calls matters: SetPaper and
 * SetFormPage supply the inputs, ComputePageMetrics with (0, 0) turns the paper into form units,
 * and ComputeSheetRect then fixes the sheet's size, rescales the margins to it and counts the
 * sheets. SheetOrigin and the sheet getters read what that last step stored, so a changed input
 * needs the steps again.
 */
#include "printgeom.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace {

constexpr int kMaxMM = 100000;
constexpr int kMaxFormUnits = 1 << 20;  // bounds page sizes so products stay in range

int Bound(int value, int low, int high) { return std::min(std::max(value, low), high); }

// Casting a double outside int's range is undefined behaviour, so large values saturate and NaN
// becomes 0.
int ToInt(double value) {
  if (!(value == value)) return 0;
  if (value > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (value < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return static_cast<int>(value);
}

int ToInt(int64_t value) {
  return static_cast<int>(std::min<int64_t>(std::max<int64_t>(value, std::numeric_limits<int>::min()),
                                            std::numeric_limits<int>::max()));
}

// The integer part of the quotient plus one, as a count of sheets.
int CountOf(double length, double sheet) { return Bound(ToInt(std::trunc(length / sheet + 1)), 1, kMaxSheets); }

struct TA4Class {
  int w, h, maxPages;
};
// Upper limits of the form page's size and page count; row k stands for class k + 1, which
// A4Arrangement branches on.
constexpr TA4Class kA4Portrait[] = {{648, 450, 2}, {324, 450, 4}, {324, 225, 8}};
constexpr TA4Class kA4Landscape[] = {{450, 648, 2}, {450, 324, 4}, {225, 324, 8}};

}  // namespace

APrintGeometry::APrintGeometry(const PrintSettings& settings) : S(settings) {
  const int sx = std::max<int>(S.scaleX, 0), sy = std::max<int>(S.scaleY, 0);
  // A scale of 0 takes the other direction's value; two zeros mean 100 percent.
  if (sx == 0 && sy == 0) ScaleX = ScaleY = 100;
  else if (sx == 0) ScaleX = ScaleY = sy;
  else if (sy == 0) ScaleX = ScaleY = sx;
  else ScaleX = sx, ScaleY = sy;
  const int nx = std::max<int>(S.numPageX, 0), ny = std::max<int>(S.numPageY, 0);
  // A single count of 0 stays 0, and ComputeSheetRect derives that direction from the paper's
  // proportions. Both must not be 0 at once, or there would be nothing to derive from.
  if (nx == 0 && ny == 0) NumX = NumY = 1;
  else NumX = nx, NumY = ny;
  // Runs with the member defaults, 210 x 297 mm, so the margins are valid before a printer's paper
  // is set.
  SetPaper(HS, VS, PaperSize, Orientation);
}

void APrintGeometry::SetPaper(int widthMM, int heightMM, int paperSize, int orientation) {
  HS = Bound(widthMM, 1, kMaxMM);
  VS = Bound(heightMM, 1, kMaxMM);
  PaperSize = paperSize;
  Orientation = orientation;
  // The margins are read from the settings on each call, so a pair dropped on small paper returns
  // on larger paper.
  MarginL = std::max<int>(S.marginLeft, 0), MarginR = std::max<int>(S.marginRight, 0);
  MarginT = std::max<int>(S.marginTop, 0), MarginB = std::max<int>(S.marginBottom, 0);
  Dropped = 0;
  // Keeping a pair's sum below the paper's length also keeps the divisor NumX * HS - m in
  // ComputeSheetRect above 0.
  if (MarginL + MarginR >= HS) MarginL = MarginR = 0, Dropped |= 1;
  if (MarginT + MarginB >= VS) MarginT = MarginB = 0, Dropped |= 2;
}

void APrintGeometry::SetFormPage(int width, int height, int pageCount) {
  PageW = Bound(width, 0, kMaxFormUnits);
  PageH = Bound(height, 0, kMaxFormUnits);
  PageCount = std::max(pageCount, 1);
}

void APrintGeometry::ComputePageMetrics(int cx, int cy) {
  // Paper of 210 x 297 mm becomes 770 x 1087 form units.
  PaperW = ToInt(std::trunc(800.0 * 100 / 129 * HS / 169));
  PaperH = ToInt(std::trunc(600.0 * 100 / 129 * VS / 127));
  if (cx == 0 && cy == 0) cx = PaperW, cy = PaperH;
  Left = ToInt(int64_t(MarginL) * cx / HS);
  Top = ToInt(int64_t(MarginT) * cy / VS);
  Right = ToInt(int64_t(MarginR) * cx / HS);
  Bottom = ToInt(int64_t(MarginB) * cy / VS);
  MH = ToInt(int64_t(Left) + Right);
  MV = ToInt(int64_t(Top) + Bottom);
}

int APrintGeometry::A4LayoutClass() const {
  if (S.fitA4 != 1 || PaperSize != kPaperA4) return 0;
  const TA4Class* classes = Orientation == kPortrait ? kA4Portrait : kA4Landscape;
  for (int k = 0; k < 3; ++k) {
    const TA4Class& c = classes[k];
    // A page may fall short of the limits by up to 50 units: 640 x 430 with 2 pages on portrait A4
    // is class 1, with 3 pages class 0.
    if (c.w - 50 <= PageW && PageW <= c.w && c.h - 50 <= PageH && PageH <= c.h && PageCount <= c.maxPages)
      return k + 1;
  }
  return 0;
}

GRect APrintGeometry::FormRect() const {
  if (A4LayoutClass() == 0) return {0, 0, PageW, PageH};
  // A matching form is laid out on one fixed area, turned to suit the paper, instead of its own
  // page size.
  return PaperW < PaperH ? GRect{0, 0, 648, 900} : GRect{0, 0, 900, 648};
}

GRect APrintGeometry::ComputeSheetRect() {
  const GRect f = FormRect();
  int64_t rw = f.Width(), rh = f.Height();
  if (S.marginIndividual == 0 && S.adjust == 0) {
    // Margins round the whole mosaic: widen the form by their share of the sheets.
    const int64_t m = MarginL + MarginR, n = MarginT + MarginB;
    // 800 units on 2 sheets of 210 mm with 20 mm of margins become 800 + 20 * 800 / 400 = 840, or
    // 420 a sheet.
    if (NumX) rw += m * f.Width() / (int64_t(NumX) * HS - m);
    if (NumY) rh += n * f.Height() / (int64_t(NumY) * VS - n);
  }
  if (S.adjust != 0) {
    SW = float(PaperW) * ScaleX / 100;
    SH = float(PaperH) * ScaleY / 100;
  } else if (NumX && NumY) {
    SW = float(rw) / NumX;
    SH = float(rh) / NumY;
  } else if (NumX == 0) {
    SH = float(rh) / NumY;
    SW = float(PaperW) * SH / std::max(PaperH, 1);
  } else {
    SW = float(rw) / NumX;
    SH = float(PaperH) * SW / std::max(PaperW, 1);
  }
  // A sheet covers at least one form unit, so that counting never divides by zero.
  SW = std::max(SW, 1.0f);
  SH = std::max(SH, 1.0f);
  GRect sheet{0, 0, ToInt(double(SW)), ToInt(double(SH))};
  // Rescales the margins to this sheet first, because CountSheets reads MH and MV.
  ComputePageMetrics(sheet.Width(), sheet.Height());
  CountSheets(f, sheet);
  if (S.marginIndividual != 0 && S.adjust == 0) {
    // Until here SW was the part inside the margins; adding them makes it the full sheet, from
    // which SheetOrigin subtracts them again.
    SW += MH;
    SH += MV;
    sheet = {0, 0, ToInt(double(SW)), ToInt(double(SH))};
  }
  return sheet;
}

void APrintGeometry::CountSheets(GRect form, GRect& sheet) {
  double w = SW, h = SH;
  if (S.marginIndividual != 0) {
    w -= MH;
    h -= MV;
    sheet = {0, 0, ToInt(w), ToInt(h)};
  } else {
    form = {0, 0, ToInt(int64_t(form.Width()) + MH), ToInt(int64_t(form.Height()) + MV)};
  }
  // Without adjust, SW does not yet include the margins, so the subtraction above is undone for
  // counting.
  if (S.marginIndividual != 0 && S.adjust == 0) w = SW, h = SH;
  w = std::max(w, 1.0);
  h = std::max(h, 1.0);
  if (S.adjust != 0) {
    Across = CountOf(form.Width(), w);
    Down = CountOf(form.Height(), h);
  } else {
    Across = NumX ? Bound(NumX, 1, kMaxSheets) : CountOf(form.Width(), w);
    Down = NumY ? Bound(NumY, 1, kMaxSheets) : CountOf(form.Height(), h);
  }
}

GPoint APrintGeometry::SheetOrigin(int n, GRect sheet, GRect& clip) const {
  double w = SW, h = SH;
  if (S.marginIndividual != 0) {
    w -= MH;
    h -= MV;
    sheet = {0, 0, ToInt(w), ToInt(h)};
  }
  n = Bound(n, 0, Across * Down - 1);
  const int column = S.printOrder == 0 ? n / Down : n % Across;
  const int row = S.printOrder == 0 ? n % Down : n / Across;
  const GPoint p{ToInt(std::trunc(column * w)), ToInt(std::trunc(row * h))};
  if (S.marginIndividual != 0)
    clip = {Left, Top, ToInt(int64_t(Left) + sheet.Width()), ToInt(int64_t(Top) + sheet.Height())};
  else
    clip = {0, 0, ToInt(int64_t(sheet.Width()) + Right), ToInt(int64_t(sheet.Height()) + Bottom)};
  // The origin steps back by the margin: with SW 420, Left 20 and common margins, the first sheet
  // starts at -20 and the next one across at 400.
  return {ToInt(int64_t(p.x) - Left), ToInt(int64_t(p.y) - Top)};
}

GA4Arrangement APrintGeometry::A4Arrangement() const {
  GA4Arrangement a;
  const int cls = A4LayoutClass(), W = PaperW, H = PaperH;
  const bool portrait = Orientation == kPortrait;
  // Cut lines overrun the sheet by 200 units at both ends.
  auto across = [&](int y, int right) { a.cuts.push_back({{-200, y}, {right + 200, y}}); };
  auto down = [&](int x, int bottom) { a.cuts.push_back({{x, -200}, {x, bottom + 200}}); };
  if (cls == 1 && portrait) {
    a.columns = 1, a.rows = 2, a.dy = H / 2;
    across(H / 2, W);
  } else if (cls == 1) {
    a.columns = 2, a.rows = 1, a.dx = W / 2;
    down(W / 2, H);
  } else if (cls == 2) {
    a.columns = 2, a.rows = 2, a.dx = W / 2, a.dy = H / 2;
    across(a.dy, 2 * a.dx);
    down(a.dx, 2 * a.dy);
  } else if (cls == 3 && portrait) {
    a.columns = 2, a.rows = 4, a.dx = W / 2, a.dy = H / 4;
    down(W / 2, H);
    // k starts at 0, so the first line lies on the sheet's top edge.
    for (int k = 0; k < 4; ++k) across(k * (H / 4), W);
  } else if (cls == 3) {
    a.columns = 4, a.rows = 2, a.dx = W / 4, a.dy = H / 2;
    across(H / 2, W);
    for (int k = 0; k < 4; ++k) down(k * (W / 4), H);
  }
  return a;
}
