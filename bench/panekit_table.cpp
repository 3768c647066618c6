// The table field's figure: the visible block of a full 26 x 1024 table painted and then
// paged to the end, beside the same grid over a plain array of the same texts.
#include "panekit_table.h"

#include <cstdio>
#include <string>
#include <vector>

#include "gxgrid.h"
#include "vbaseformview.h"
#include "vform.h"
#include "vformwindow.h"
#include "vtable.h"
#include "vtableelem.h"

namespace {

constexpr int kViewW = 900, kViewH = 600, kFieldW = 860, kFieldH = 560;

// Hosts either side of the comparison: one instance shows the form with the table field, the other
// an empty form whose canvas is the parent of the array grid.
class TTableView : public VPagedFormView {
 public:
  explicit TTableView(VFormInfo* form) : VPagedFormView(nullptr, kDocumentTraits) {
    Attr.Style = WS_POPUP | WS_VISIBLE;
    Attr.W = kViewW, Attr.H = kViewH;
    Canvas = new VFormWindow(this, form, 0, 3, 1);
  }
  int ViewKind() override { return kViewDocument; }
  void SetFormCaption(const char*) override {}
};

// Both sides take their texts from here, so they draw the same strings.
std::string CellText(unsigned row, unsigned col) {
  return "r" + std::to_string(row) + " c" + std::to_string(col);
}

// The same columns, fonts and heights as the field, over texts kept in an array.
class TArrayGrid : public VGridex {
 public:
  // Fills Texts row by row, the order DBGetCell's index relies on. Style, size and grid lines are
  // set before Create() makes the window.
  TArrayGrid(TWindow* parent, VTableInfo& table) : VGridex(parent), Table(table) {
    Attr.Style = kTableStyle;
    Attr.X = 0, Attr.Y = 0, Attr.W = kFieldW, Attr.H = kFieldH;
    GridLines = 3;
    for (unsigned r = 1; r <= kTableRows; ++r)
      for (unsigned c = 1; c <= kTableCols; ++c) Texts.push_back(CellText(r, c));
  }
  int DBGetCell(char* buffer, uint row, uint col) override {
    // Rows and columns count from 1 here. With 26 columns, row 2, column 3 is entry 1 * 26 + 2 =
    // 28. A zero row or column would wrap round, the values being unsigned.
    const std::string& text = Texts[(row - 1) * kTableCols + (col - 1)];
    // The size limit cuts a longer text and keeps the terminating zero.
    std::snprintf(buffer, kGridBufferBytes, "%s", text.c_str());
    return 1;
  }
  uint DBGetRows() override { return kTableRows; }
  void SetupWindow() override {
    VGridex::SetupWindow();
    SetRowHeight(Table.RowHeight);
    HeaderHeight = Table.HeaderHeight;
  }
  void DBInitCols() override {
    // The columns come from the field's own table description, so that both grids show equal
    // columns and page by the same number of rows.
    for (int i = 0; i < Table.Columns.Count(); ++i) Columns.Add(new VViewCol(Table.Columns[short(i)]));
    SetDataFont(Table.DataLogFont);
    SetHeaderFont(Table.HeaderLogFont);
    SetIndexFont(Table.RowNumLogFont);
    SetRowHeight(Table.RowHeight);
    HeaderHeight = Table.HeaderHeight;
    Col(0).Width = Table.RowNumWidth;
  }
  // A reference, so the table must outlive the grid. In RunTableFigure the view with the table's
  // form is declared before the peer's view and therefore destroyed after it.
  VTableInfo& Table;
  std::vector<std::string> Texts;
};

// Paints the block shown, then pages down until the last row is reached; the pages shown.
int PaintAndPage(VGridex& grid) {
  // Back to the top first, because the repetition before left the grid at its end.
  grid.VTop();
  ::RedrawWindow(grid.GetHandle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  int pages = 1;
  // The end is found by a page down that no longer changes AbsRow(). That last call is not
  // counted, since break skips ++pages: two moves and one call without effect give 3 pages.
  for (uint row = grid.AbsRow();; ++pages) {
    grid.VPageDown();
    // Paints each page at once; without it Windows could merge the invalid areas of several pages
    // into one paint.
    grid.UpdateWindow();
    if (grid.AbsRow() == row) break;
    row = grid.AbsRow();
  }
  ::GdiFlush();
  return pages;
}

}  // namespace

bool RunTableFigure(WinBench& bench) {
  auto* form = new VFormInfo;
  form->Flags |= kFormPU;
  form->Page(0)->Size = VPoint(kViewW, kViewH);
  auto* info = new VTableInfo(VPoint(0, 0), VPoint(kFieldW, kFieldH));
  info->Name = "table";
  info->Flags |= kElemVisible;
  for (unsigned r = 1; r <= kTableRows; ++r)
    for (unsigned c = 1; c <= kTableCols; ++c) info->SetCell(CellText(r, c).c_str(), r, c);
  form->Page(0)->Elements.Add(info);
  TTableView view(form);
  view.Create();
  auto* field = dynamic_cast<VTableElem*>(view.Canvas->FindElem("table"));
  TTableView peerView(new VFormInfo);
  peerView.Create();
  auto* peer = new TArrayGrid(peerView.Canvas, *info);
  peer->Create();
  // Tested before the runs, whose lambdas dereference both pointers. The cast gives null if the
  // field is absent or of another type.
  if (!field || !peer->HWindow) {
    std::printf("the table field or its peer was not made\n");
    return false;
  }
  int fieldPages = 0, peerPages = 0;
  bench.RunAlternating("26 x 1024 table paged to its end/table field", [&] { fieldPages = PaintAndPage(*field); },
                       "26 x 1024 table paged to its end/grid over an array", [&] { peerPages = PaintAndPage(*peer); },
                       15);
  std::printf("pages shown: table field %d, grid over an array %d\n", fieldPages, peerPages);
  // The second test rejects two grids that agree merely because neither moved past its first page.
  const bool same = fieldPages == peerPages && fieldPages > 1;
  if (!same) std::printf("the two sides paged differently\n");
  const bool met = bench.Ratio("26 x 1024 table paged to its end/table field",
                               "26 x 1024 table paged to its end/grid over an array", 1.5);
  return met && same;
}
