// Fonts and printing of the table field.
#include <algorithm>
#include <cstdio>

#include "owlgdi.h"
#include "vdraw_win.h"
#include "vtable.h"

namespace dmsys {
void WarningBeep() { ::MessageBeep(0xFFFFFFFF); }
}  // namespace dmsys

namespace {

// DT_VCENTER takes effect only together with DT_SINGLELINE.
constexpr unsigned kHeaderFormat = DT_SINGLELINE | DT_VCENTER;

void Line(TDC& dc, int x1, int y1, int x2, int y2) {
  dc.MoveTo(x1, y1);
  dc.LineTo(x2, y2);
}

// The four edges of a cell, the right and bottom ones a unit inside it.
void Outline(TDC& dc, const TRect& r) {
  // LineTo leaves out its end pixel, so each edge starts on the pixel the one before it left, and
  // the last closes the corner.
  dc.MoveTo(r.left, r.top);
  dc.LineTo(r.right - 1, r.top);
  dc.LineTo(r.right - 1, r.bottom - 1);
  dc.LineTo(r.left, r.bottom - 1);
  dc.LineTo(r.left, r.top);
}

void Text(TDC& dc, const char* text, const TRect& r, TFont* font, uint32_t colour, unsigned format) {
  if (!font) return;
  vdraw::Selected sf(dc, font->GetHandle());
  dc.SetTextColor(TColor(colour));
  dc.DrawText(text, -1, r, format);
}

// A font already made is kept, so SetupInfo can run at each Print; a changed record shows only
// after DeleteFonts.
void MakeFont(TFont*& font, const VLogFont& record) {
  if (font) return;
  VLogFont wanted = record;
  // The name may fill its whole array in the record, so the copy gets a terminator.
  wanted.lfFaceName[LF_FACESIZE - 1] = 0;
  font = new TFont(&wanted);
}

}  // namespace

int BlankHeight(const VLogFont& record) {
  VLogFont wanted = record;
  wanted.lfFaceName[LF_FACESIZE - 1] = 0;
  // Locals go in reverse order: the selection ends while the font and the context still exist.
  TFont font(&wanted);
  TScreenDC dc;
  vdraw::Selected sf(dc, font.GetHandle());
  return dc.GetTextExtent(" ").cy;
}

void VTableInfo::SetupInfo() {
  VDocElemInfo::SetupInfo();
  MakeFont(DataFont, DataLogFont);
  MakeFont(HeaderFont, HeaderLogFont);
  MakeFont(RowNumFont, RowNumLogFont);
}

void VTableInfo::DeleteFonts() {
  delete DataFont;
  delete HeaderFont;
  delete RowNumFont;
  // Null makes the next SetupInfo build the fonts again from their records.
  DataFont = HeaderFont = RowNumFont = nullptr;
}

void VTableInfo::Print(TDC& dc, int, TRect&) {
  SetupInfo();
  const int x = Attr.X, y = Attr.Y, w = Attr.W, h = Attr.H;
  VRect around(x - 1, y - 1, x + w + 1, y + h + 1);
  Frame.SetBoundRect(around);
  Frame.Draw(dc, nullptr);
  // Both ways out restore this state, which also lifts the clipping.
  const int saved = dc.SaveDC();
  dc.IntersectClipRect(TRect(x, y, x + w, y + h));
  RowCount = static_cast<uint16_t>(Cells.GetRows());

  // The row-number column stands before the data columns while printing.
  auto* numbers = new VViewCol;
  numbers->SetSize(RowNumWidth);
  // With the extra column at index 0, a data column's index equals its number counted from 1, as
  // LeftCol and Cells.GetCell use it. When the insertion fails the column is still ours to delete.
  if (Columns.Insert(0, numbers) != kVectorOk) {
    delete numbers;
    dc.RestoreDC(saved);
    return;
  }
  const int count = Columns.Count();
  auto column = [this](int i) -> VViewCol& { return Columns[static_cast<short>(i)]; };
  numbers->Left = 0;
  int edge = numbers->Width;
  for (int i = LeftCol; i < count; ++i) {
    column(i).Left = static_cast<int16_t>(edge);
    edge += column(i).Width;
  }
  PrintedCols = 1;
  // Counts whole columns, the row numbers included: with w 200, RowNumWidth 30 and columns of 80
  // the sums are 110, 190 and 270, so PrintedCols is 3.
  for (int i = LeftCol, sum = RowNumWidth; i < count; ++i) {
    sum += column(i).Width;
    if (sum > w) break;
    ++PrintedCols;
  }
  // Whole rows only: h 100, header 20 and rows of 12 give 80 / 12 = 6. Testing RowHeight first
  // also prevents a division by zero.
  PrintedRows = static_cast<uint16_t>(h < HeaderHeight || RowHeight < 1 ? 0 : (h - HeaderHeight) / RowHeight);

  TPen black(vdraw::kBlack);
  vdraw::Selected sp(dc, black.GetHandle());
  char text[16];
  // p 0 is the row-number column and p 1 is column LeftCol. Running up to PrintedCols takes in one
  // column past the whole ones, cut by the clip.
  for (int p = 0; p <= PrintedCols; ++p) {
    const int i = p == 0 ? 0 : p + LeftCol - 1;
    if (i >= count) continue;
    VViewCol& c = column(i);
    const TRect cell(x + c.Left, y, x + c.Left + c.Width, y + HeaderHeight);
    Outline(dc, cell);
    const TRect inner(cell.left + c.LeftMargin, cell.top, cell.right - (c.RightMargin + 1), cell.bottom);
    Text(dc, c.Title.Val(), inner, HeaderFont, c.Attr->HeaderTextColor, c.Format | kHeaderFormat);
  }
  // The count includes the row-number column, so 1 means there are no data columns.
  if (count > 1 && numbers->Width >= 1) {
    for (int r = 1; r <= PrintedRows; ++r) {
      const int top = y + HeaderHeight + RowHeight * (r - 1);
      const TRect cell(x, top, x + RowNumWidth, top + RowHeight);
      Outline(dc, cell);
      const TRect inner(cell.left + numbers->LeftMargin, cell.top,
                        cell.right + 1 - numbers->RightMargin, cell.bottom);
      dc.SetBkMode(TRANSPARENT);
      std::snprintf(text, sizeof text, "%d", r + TopRow - 1);
      Text(dc, text, inner, RowNumFont, numbers->Attr->TextColor, numbers->Format);
    }
  }
  if (GridLines & kGridCols) {
    const int last = std::min(count, LeftCol + PrintedCols + 2);
    for (int i = LeftCol; i < last; ++i) {
      const int right = x + column(i).Left + column(i).Width - 1;
      Line(dc, right, y + HeaderHeight, right, y + h);
    }
  }
  if (GridLines & kGridRows) {
    for (int i = 0; i <= PrintedRows; ++i) {
      const int at = y + HeaderHeight + RowHeight * (i + 1) - 1;
      Line(dc, x + RowNumWidth, at, x + w, at);
    }
  }
  for (int r = 1; r <= PrintedRows; ++r) {
    const int row = r + TopRow - 1;
    if (row > RowCount) continue;
    for (int p = 1; p <= PrintedCols + 1; ++p) {
      const int i = p + LeftCol - 1;
      if (i >= count) continue;
      VViewCol& c = column(i);
      // The text is cut at 254 characters, which leaves a byte for the terminator.
      Cells.GetCell(CellBuffer, row, i, sizeof CellBuffer);
      const int left = x + c.Left, top = y + HeaderHeight + (row - TopRow) * RowHeight;
      const int right = left + c.Width, bottom = top + RowHeight;
      if (GridLines & kGridRows) Line(dc, left, bottom - 1, right - 1, bottom - 1);
      if (GridLines & kGridCols) Line(dc, right - 1, bottom - 1, right - 1, top - 1);
      const TRect inner(left + c.LeftMargin, top, right - c.RightMargin, bottom);
      Text(dc, CellBuffer, inner, DataFont, c.Attr->TextColor, 0);
    }
  }
  dc.RestoreDC(saved);
  // Left in, the extra column would be packed with the data columns and shift their numbers.
  Columns.Remove(static_cast<short>(0));
}
