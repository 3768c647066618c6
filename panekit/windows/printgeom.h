#pragma once
// The geometry of a form printout: the printer paper in form units, margins, the sheet
// that one printer page covers, the mosaic of sheets and where each sheet starts. Portable;
// the printout feeds it the printer's millimetres and the form page's size.
// Every result is finite and every count at least 1, whatever the inputs.
#include <vector>

#include "printsettings.h"

struct GRect {
  int left = 0, top = 0, right = 0, bottom = 0;
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  bool operator==(const GRect& o) const {
    return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
  }
};

struct GPoint {
  int x = 0, y = 0;
  bool operator==(const GPoint& o) const { return x == o.x && y == o.y; }
};

struct GLine {
  GPoint from, to;
};

// How form pages share one A4 sheet (class 0: one page, no cut lines).
struct GA4Arrangement {
  int columns = 1, rows = 1, dx = 0, dy = 0;
  std::vector<GLine> cuts;
};

inline constexpr int kPaperA4 = 9;       // device-mode paper size
inline constexpr int kPortrait = 1;      // device-mode orientation
inline constexpr int kMaxSheets = 32767;  // per direction

class APrintGeometry {
 public:
  explicit APrintGeometry(const PrintSettings& settings);

  // The printer page in millimetres (bounded to 1 .. 100000), its paper size code and
  // orientation. A margin pair that leaves no room on the paper counts as 0.
  void SetPaper(int widthMM, int heightMM, int paperSize, int orientation);
  // The printed form page (sizes below 0 count as 0) and the form's page count.
  void SetFormPage(int width, int height, int pageCount);

  // Margins in form units for a sheet of cx x cy form units ((0, 0): the paper).
  void ComputePageMetrics(int cx, int cy);
  int A4LayoutClass() const;
  GRect FormRect() const;
  // The sheet size (form units) that one printer page shows; sets the counts too.
  GRect ComputeSheetRect();
  void CountSheets(GRect form, GRect& sheet);
  // Origin of sheet n (from 0) in form units and its clip rectangle.
  GPoint SheetOrigin(int n, GRect sheet, GRect& clip) const;
  GA4Arrangement A4Arrangement() const;

  // Bits of the margin pairs dropped by SetPaper: 1 left and right, 2 top and bottom.
  int DroppedMargins() const { return Dropped; }
  int SheetsAcross() const { return Across; }
  int SheetsDown() const { return Down; }
  int Sheets() const { return Across * Down; }
  float SheetWidth() const { return SW; }
  float SheetHeight() const { return SH; }
  GRect PaperRect() const { return {0, 0, PaperW, PaperH}; }
  GPoint FormPageSize() const { return {PageW, PageH}; }
  int MarginH() const { return MH; }
  int MarginV() const { return MV; }
  GRect Margins() const { return {Left, Top, Right, Bottom}; }
  int PaperWidthMM() const { return HS; }
  int PaperHeightMM() const { return VS; }
  int EffectiveScaleX() const { return ScaleX; }
  int EffectiveScaleY() const { return ScaleY; }
  const PrintSettings& Settings() const { return S; }

 private:
  PrintSettings S;
  int ScaleX = 100, ScaleY = 100;  // effective, percent
  int NumX = 1, NumY = 1;          // effective fit counts, 0: computed
  int MarginL = 0, MarginT = 0, MarginR = 0, MarginB = 0;  // millimetres in use
  int Dropped = 0;
  int HS = 210, VS = 297, PaperSize = kPaperA4, Orientation = kPortrait;
  int PageW = 0, PageH = 0, PageCount = 1;
  int PaperW = 0, PaperH = 0;
  int Left = 0, Top = 0, Right = 0, Bottom = 0, MH = 0, MV = 0;
  int Across = 1, Down = 1;
  float SW = 1, SH = 1;
};
