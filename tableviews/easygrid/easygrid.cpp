/*
 * Serves a grid's requests for cells and rows from an in-memory text table and accepts no edits
 * from it. The grid hooks and UpdateRow count rows from 1, while the table, SetRowText and FindRow
 * count from 0. Changing a text paints nothing, so the owner follows SetRowText(row) with
 * UpdateRow(row + 1).
 */
#include "easygrid.h"

#include <cstring>

#include "notekit.h"

namespace {

VLogFont StockFont() {
  LOGFONTW wide{};
  ::GetObjectW(::GetStockObject(ANSI_VAR_FONT), sizeof wide, &wide);
  return NarrowLogFont(wide);
}

}  // namespace

VEasyTableView::VEasyTableView(TWindow* parent) : VGridex(parent) { Attr.Style |= WS_VSCROLL; }

VEasyTableView::~VEasyTableView() = default;

int VEasyTableView::DBPutCell(char*, uint, uint) { return 1; }

int VEasyTableView::DBGetCell(char* buffer, uint row, uint col) {
  // Testing for 1 first keeps the unsigned subtraction from wrapping; outside the table the buffer
  // stays untouched.
  if (row >= 1 && col >= 1 && row - 1 < static_cast<uint>(Table.GetRowsNumber()))
    Table.GetText(row - 1, col - 1, buffer, kGridBufferBytes);
  return 1;
}

uint VEasyTableView::DBGetRows() { return static_cast<uint>(Table.GetRowsNumber()); }

void VEasyTableView::DBInitCols() {
  if (ColCount()) Col(0).Width = 0;
  for (int i = 0; i < Table.Titles.Count(); ++i) {
    auto* column = new VViewCol;
    column->Title = Table.Titles[static_cast<short>(i)];
    // A column that the vector did not take still belongs to this method.
    if (Columns.Add(column) != kVectorOk) delete column;
  }
  const VLogFont stock = StockFont();
  SetDataFont(stock);
  SetHeaderFont(stock);
  SetIndexFont(stock);
  GridLines = 0;
}

void VEasyTableView::DrawFieldText(TDC& dc, uint, uint, TRect& rect, const char* text) {
  if (!text || !*text) return;
  DrawMarkupText(dc, &rect, text);
}

void VEasyTableView::SetRowText(const char* text, int row, int col) {
  if (row < 0 || row >= Table.GetRowsNumber()) return;
  VTblRow* r = Table.GetRow(static_cast<unsigned>(row));
  if (col < 0 || col >= r->Cells.Count()) return;
  r->SetText(static_cast<unsigned>(col), text);
}

void VEasyTableView::UpdateRow(int row) {
  if (row <= 0 || row > Table.GetRowsNumber() || !HWindow) return;
  const uint r = static_cast<uint>(row);
  if (r < TopRow || r > TopRow + ScreenRows) return;
  TClientDC dc(HWindow);
  // Lines on screen count from 1: with TopRow 20, row 21 is painted at 2.
  PaintDataRow(dc, r - TopRow + 1);
}

int VEasyTableView::FindRow(const char* text, int col) {
  const char* wanted = text ? text : "";
  for (int i = 0; i < Table.GetRowsNumber(); ++i) {
    VTblRow* r = Table.GetRow(static_cast<unsigned>(i));
    // A row too short for the column never matches, not even an empty text.
    if (col < 0 || col >= r->Cells.Count()) continue;
    if (r->Cells[static_cast<short>(col)] == wanted) return i;
  }
  return -1;
}
