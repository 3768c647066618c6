// The grid's painting: header, row numbers, cells, frames, the current-cell look and the
// XOR drag bar.
#include <algorithm>
#include <cstdio>

#include "gxgrid.h"

namespace {

// Draws the grid from its columns' attributes and the shared state of scroll position, current
// cell and selection. A full paint does header, row numbers and then data, where column
// backgrounds and grid lines go down first, cell texts over them and the current cell last.
// Partial repaints go through PaintData too, which then fills the cell itself. Cells are placed
// from Col(i).Left, TopRow and RowHeight, so those must be up to date before painting. The XOR
// drawing at the end serves the drag bar and is undone by repeating it.
const TColor kGray(128, 128, 128);

}  // namespace

void VGridex::Paint(TDC& dc, bool erase, TRect& rect) {
  TWindow::Paint(dc, erase, rect);
  if (!ColCount()) return;
  PaintHeaderField(dc);
  PaintIndexField(dc);
  PaintDataField(dc, rect);
}

// Takes an absolute row and column. The signed difference allows rows above TopRow, which get a
// top above the data area.
TRect VGridex::CellRect(uint row, int col) {
  const VViewCol& c = Col(col);
  const int top = static_cast<int>(static_cast<int64_t>(row) - TopRow) * RowHeight + HeaderHeight;
  return TRect(c.Left, top, c.Left + c.Width, top + RowHeight);
}

// ---- Header ----

void VGridex::PaintHeaderField(TDC& dc) {
  // Column 0, the row numbers' column, is painted apart because it stays in place when LeftCol
  // changes.
  PaintHeader(dc, 0, 0, 1);
  for (int i = 1; i <= ScreenCols; ++i) PaintHeader(dc, i, 0, 1);
}

int VGridex::PaintHeader(TDC& dc, int col, int, int fill) {
  if (col) {
    // Turns a screen column into an absolute one: with LeftCol 3, screen column 2 is column 4.
    // Zero is left as it is and means the row-number column.
    col += LeftCol - 1;
    if (col >= ColCount()) {
      PaintBlankHeader(dc, col, 1);
      return 0;
    }
  }
  VViewCol& c = Col(col);
  TRect cell(c.Left, 0, c.Left + c.Width, HeaderHeight);
  if (fill)
    FillFrame(dc, cell, 0, TColor(c.Attr->HeaderBkColor));
  else
    Frame(dc, cell, 0);
  const TRect text(cell.left + c.LeftMargin, cell.top, cell.right - (c.RightMargin + 1), cell.bottom);
  dc.SetTextColor(TColor(c.Attr->HeaderTextColor));
  dc.SelectObject(*HeaderFont);
  const int mode = dc.SetBkMode(TRANSPARENT);
  // DT_VCENTER works only together with DT_SINGLELINE.
  dc.DrawText(c.Title.Val(), -1, text, static_cast<uint>(c.Format) | DT_VCENTER | DT_SINGLELINE);
  dc.SetBkMode(mode);
  dc.RestoreFont();
  return 1;
}

void VGridex::PaintBlankHeader(TDC& dc, int, int fill) {
  const VViewCol& last = Col(ColCount() - 1);
  // Covers everything right of the last column. The extra pixel offsets the one that FillFrame
  // takes off: with a client width of 300 the right frame line falls on x = 299.
  TRect rect(last.Left + last.Width, 0, ClientRect().right + 1, HeaderHeight);
  if (fill)
    FillFrame(dc, rect, 0, TColor(Col(0).Attr->HeaderBkColor));
  else
    Frame(dc, rect, 0);
}

// ---- Row numbers ----

void VGridex::PaintIndexField(TDC& dc) {
  // One row more than fits in full, so that a partly visible row at the bottom is painted too.
  for (uint r = 1; r <= ScreenRows + 1; ++r) PaintIndex(dc, static_cast<int>(r), 0, 1);
}

int VGridex::PaintIndex(TDC& dc, int screenRow, int style, int fill) {
  // Screen row 5 under TopRow 10 is row 14; with 12 data rows it is past the end and is painted as
  // blank, with result 0.
  if (static_cast<int64_t>(screenRow) + TopRow - 1 > RowCount) {
    PaintBlankIndex(dc, screenRow, 1);
    return 0;
  }
  PaintIndexCell(dc, screenRow, style, fill, TColor(Col(0).Attr->TextColor));
  return 1;
}

// A row past the end still gets its number, but in grey.
void VGridex::PaintBlankIndex(TDC& dc, int screenRow, int fill) {
  PaintIndexCell(dc, screenRow, 0, fill, kGray);
}

void VGridex::PaintIndexCell(TDC& dc, int screenRow, int style, int fill, TColor text) {
  VViewCol& c = Col(0);
  // A row-number column without width is hidden, so nothing is drawn.
  if (c.Width <= 0) return;
  const int top = HeaderHeight + (screenRow - 1) * RowHeight;
  TRect cell(0, top, c.Width, top + RowHeight);
  if (fill)
    FillFrame(dc, cell, style, TColor(c.Attr->HeaderBkColor));
  else
    Frame(dc, cell, style);
  const TRect textRect(cell.left + c.LeftMargin, cell.top, cell.right + 1 - c.RightMargin, cell.bottom);
  // Room enough for the largest 32-bit number, ten digits and the closing zero.
  char number[16];
  std::snprintf(number, sizeof number, "%u", static_cast<uint>(screenRow + TopRow - 1));
  dc.SetTextColor(text);
  dc.SelectObject(*IndexFont);
  const int mode = dc.SetBkMode(TRANSPARENT);
  dc.DrawText(number, -1, textRect, static_cast<uint>(c.Format));
  dc.SetBkMode(mode);
  dc.RestoreFont();
}

// ---- Data ----

void VGridex::PaintDataField(TDC& dc, TRect& paintRect) {
  const TRect client = ClientRect();
  const int end = std::min(ColCount(), LeftCol + ScreenCols + 2);
  dc.SelectObject(*GridPen);
  for (int i = LeftCol; i < end; ++i) {
    VViewCol& c = Col(i);
    TRect strip(c.Left, HeaderHeight, c.Left + c.Width, client.bottom);
    // Whole column strips are filled at once, so the cell loop below can call PaintData with
    // active and normal both 0 and add just texts and selected backgrounds.
    Fill(dc, strip, TColor(c.Attr->BkColor));
    // Bit 0x02 of GridLines turns on the vertical lines and bit 0x01 the horizontal ones; the cell
    // painting uses the same bits.
    if (GridLines & 0x02) {
      dc.MoveTo(strip.right - 1, HeaderHeight);
      dc.LineTo(strip.right - 1, paintRect.bottom);
    }
  }
  if (GridLines & 0x01) {
    const int left = Col(0).Left + Col(0).Width;
    for (uint k = 1; k <= ScreenRows + 1; ++k) {
      const int y = HeaderHeight + static_cast<int>(k) * RowHeight - 1;
      dc.MoveTo(left, y);
      dc.LineTo(client.right, y);
    }
  }
  dc.RestorePen();
  const int cols = std::min(ColCount(), ScreenCols);
  // Selected once for the whole loop. PaintData sees that the font is already in place and leaves
  // it, which saves two selections for each cell.
  HGDIOBJ font = ::SelectObject(dc, *DataFont);
  for (uint r = 1; r <= ScreenRows + 1; ++r)
    for (int c = 1; c <= cols; ++c) PaintData(dc, r, c, 0, 0);
  // Comes last because the loop has painted the current cell without its active look.
  PaintDataAsActive(dc, CurRow, CurCol);
  ::SelectObject(dc, font);
}

void VGridex::PaintDataRow(TDC& dc, uint screenRow) {
  PaintIndex(dc, static_cast<int>(screenRow), 0, 1);
  const int cols = std::min(ColCount(), ScreenCols);
  for (int c = 1; c <= cols; ++c) PaintDataAsNormal(dc, screenRow, c);
}

TColor VGridex::SelectionFill(uint row, int col, TColor normal) {
  // While the selection is still being extended it is shown by inversion, so grey is held back
  // until Selecting is off.
  return IsSelection(row, col) && !Selecting ? kGray : normal;
}

void VGridex::DrawCellLines(TDC& dc, const TRect& cell) {
  if (!(GridLines & 0x03)) return;
  dc.SelectObject(*GridPen);
  if (GridLines & 0x01) {
    dc.MoveTo(cell.left, cell.bottom - 1);
    // LineTo leaves out its end point, so the corner pixel at right - 1 is left to the vertical
    // line.
    dc.LineTo(cell.right - 1, cell.bottom - 1);
  }
  if (GridLines & 0x02) {
    dc.MoveTo(cell.right - 1, cell.bottom - 1);
    // Ends one pixel above the cell because the end point is not drawn; the line thus reaches the
    // cell's top row.
    dc.LineTo(cell.right - 1, cell.top - 1);
  }
  dc.RestorePen();
}

// Paints one cell given in screen coordinates. With active set it draws the current-cell look,
// with normal set it fills the background and redraws the lines, and with neither it relies on the
// ground PaintDataField has laid. Returns 0 for a cell outside the data.
int VGridex::PaintData(TDC& dc, uint screenRow, int screenCol, int active, int normal) {
  const int col = screenCol + LeftCol - 1;
  const uint row = screenRow + TopRow - 1;
  if (col >= ColCount() || col < 1 || row > RowCount) {
    PaintBlankData(dc, row, col, 1);
    return 0;
  }
  // CellBuf is shared by the cells painted, so its text holds only until the next GetCell into it.
  GetCell(CellBuf, row, static_cast<uint>(col));
  VViewCol& c = Col(col);
  const VAttr& attr = *c.Attr;
  const TRect cell = CellRect(row, col);
  TRect inner = cell;
  // The fill stops short of the grid lines, which run along the cell's last column and row.
  if (GridLines & 0x02) inner.right -= 1;
  if (GridLines & 0x01) inner.bottom -= 1;
  TColor text(attr.TextColor);
  if (active) {
    TColor fill(HasFocus ? attr.FocusFillColor : attr.BkColor);
    // Without the focus the cell's own style gives way to style 4, which then fills with the
    // normal background and adds a focus rectangle.
    DrawSelectionRect(dc, inner, fill, HasFocus ? CellStyle : 4);
    if (HasFocus) text = TColor(attr.FocusTextColor);
  } else if (normal) {
    Fill(dc, inner, SelectionFill(row, col, TColor(attr.BkColor)));
    DrawCellLines(dc, cell);
  } else if (IsSelection(row, col) && !Selecting) {
    Fill(dc, inner, kGray);
  }
  TRect textRect(cell.left + c.LeftMargin, cell.top, cell.right - c.RightMargin, cell.bottom);
  dc.SetTextColor(text);
  // PaintDataField selects the font once for all its cells.
  HGDIOBJ font = dc.GetCurrentObject(OBJ_FONT);
  // Covers callers that paint single cells without selecting the font; whatever was selected
  // before is put back below.
  if (font != DataFont->GetHandle()) ::SelectObject(dc, *DataFont);
  const int mode = dc.SetBkMode(TRANSPARENT);
  DrawFieldText(dc, row, static_cast<uint>(col), textRect, CellBuf);
  dc.SetBkMode(mode);
  if (font != DataFont->GetHandle()) ::SelectObject(dc, font);
  return 1;
}

void VGridex::DrawFieldText(TDC& dc, uint, uint, TRect& rect, const char* text) {
  dc.DrawText(text, -1, rect, 0);
}

// The row is absolute. A column outside the table means the space right of the last column, filled
// with the background of column 0.
void VGridex::PaintBlankData(TDC& dc, uint row, int col, int fill) {
  const int top = static_cast<int>(static_cast<int64_t>(row) - TopRow) * RowHeight + HeaderHeight;
  int left, right;
  TColor background;
  if (col >= 0 && col < ColCount()) {
    left = Col(col).Left;
    right = left + Col(col).Width;
    background = TColor(Col(col).Attr->BkColor);
  } else {
    const VViewCol& last = Col(ColCount() - 1);
    left = last.Left + last.Width;
    right = ClientRect().right + 1;
    background = TColor(Col(0).Attr->BkColor);
  }
  const TRect cell(left, top, right, top + RowHeight);
  TRect inner = cell;
  if (GridLines & 0x02) inner.right -= 1;
  if (GridLines & 0x01) inner.bottom -= 1;
  if (fill) Fill(dc, inner, background);
  DrawCellLines(dc, cell);
}

// ---- Drawing members ----

void VGridex::Frame(TDC& dc, TRect& rect, int style) {
  // Style 0 looks raised, light at the left and top; style 1 swaps the pens and looks sunken.
  // Other styles draw no frame.
  if (style != 0 && style != 1) return;
  dc.SelectObject(style == 0 ? *LightPen : *ShadowPen);
  dc.MoveTo(rect.left, rect.bottom - 1);
  dc.LineTo(rect.left, rect.top);
  dc.LineTo(rect.right - 1, rect.top);
  dc.SelectObject(style == 0 ? *ShadowPen : *LightPen);
  // Goes on from the top right corner, since changing the pen does not move the drawing position.
  dc.LineTo(rect.right - 1, rect.bottom - 1);
  dc.LineTo(rect.left, rect.bottom - 1);
  dc.RestorePen();
}

// The frame sits on the rectangle less its last column and row; the fill covers what lies
// inside the frame's lines.
void VGridex::FillFrame(TDC& dc, TRect& rect, int style, TColor color) {
  TRect frame(rect.left, rect.top, rect.right - 1, rect.bottom - 1);
  Frame(dc, frame, style);
  TRect inside(frame.left + 1, frame.top + 1, frame.right - 1, frame.bottom - 1);
  Fill(dc, inside, color);
}

// The context's own brush takes the colour: no brush is made for each cell.
void VGridex::Fill(TDC& dc, TRect& rect, TColor color) {
  const COLORREF old = ::SetDCBrushColor(dc, color);
  dc.FillRect(rect, HBRUSH(::GetStockObject(DC_BRUSH)));
  ::SetDCBrushColor(dc, old);
}

void VGridex::DrawSelectionRect(TDC& dc, TRect& rect, TColor& color, int style) {
  switch (style) {
    case 1:
      dc.DrawFocusRect(rect);
      break;
    case 2:
      FillFrame(dc, rect, 0, color);
      break;
    case 3:
      FillFrame(dc, rect, 1, color);
      break;
    case 4:
      if (HasFocus)
        dc.FillRect(rect, *HighlightBrush);
      else
        Fill(dc, rect, color);
      // DrawFocusRect works by XOR, so it comes after the fill, which gives it a fresh ground.
      dc.DrawFocusRect(rect);
      break;
  }
}

void VGridex::XorPattern(TDC& dc, const TRect& rect) {
  // The XOR mode applies to the brush as well, so a second call with the same rectangle brings the
  // old pixels back.
  const int rop = dc.SetROP2(R2_XORPEN);
  // Without an outline pen only the pattern is drawn; Rectangle then covers one pixel less in
  // width and in height.
  dc.SelectStockObject(NULL_PEN);
  dc.SelectObject(*PatternBrush);
  dc.Rectangle(rect);
  dc.RestoreBrush();
  dc.RestorePen();
  dc.SetROP2(rop);
}

void VGridex::DrawRealDotLine(TDC& dc, TPoint& p1, TPoint& p2) {
  const int shift = (p1.x & 1) ? 1 : 0;
  XorPattern(dc, TRect(p1.x, p1.y + shift, p2.x + 2, p2.y + 1 + shift));
}

void VGridex::DrawBorderLine(TDC&, TRect&) {}

// Opens its own client context because the bar is drawn from mouse handlers, outside Paint.
// DrawSizePlank calls it again with the same rectangle to take the bar off.
void VGridex::DrawRopLine(TRect& rect) {
  TClientDC dc(HWindow);
  XorPattern(dc, rect);
}
