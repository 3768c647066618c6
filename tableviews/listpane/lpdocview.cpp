// The document table view: hooks over the buffer, sorting, the sort mark, the popup menu
// and the dialogs over the folder's view.
#include "lpdocview.h"

#include <cstring>

#include "DWH/a_dwh.h"
#include "INDEX/a_index.h"
#include "lpdialogs.h"

DEFINE_RESPONSE_TABLE1(VDocumentTableView, VGridex)
  EV_WM_LBUTTONDOWN,
  EV_WM_RBUTTONDOWN,
  EV_COMMAND(CM_COPYTOCLIPBOARD, CmCopyToClipboard),
  EV_COMMAND(CM_SORT, CmSort),
  EV_COMMAND(CM_OPTIMIZECOLSIZE, CmOptimizeColSize),
  EV_COMMAND(CM_COLPROP, CmColProp),
  EV_COMMAND(CM_RIGHTVIEWDESIGNER, CmRightViewDesigner),
  EV_COMMAND(CM_DBEXPORT, CmDBExport),
  EV_MESSAGE(UWM_REFRESH, UwmRefresh),
  EV_MESSAGE(UWM_TAB, UwmTab),
END_RESPONSE_TABLE;

namespace {

// The popup menu's texts, 1251.
constexpr char kMenuCopy[] = "\xD1\xEA\xEE\xEF\xE8\xF0\xEE\xE2\xE0\xF2\xFC \xE2 \xE1\xF3\xF4\xE5\xF0";  // "Скопировать в буфер"
constexpr char kMenuSort[] = "\xD1\xEE\xF0\xF2\xE8\xF0\xEE\xE2\xEA\xE0";  // "Сортировка"
constexpr char kMenuFit[] = "\xCE\xEF\xF2\xE8\xEC\xE0\xEB\xFC\xED\xFB\xE9 \xF0\xE0\xE7\xEC\xE5\xF0";  // "Оптимальный размер"
constexpr char kMenuColProp[] = "\xD1\xE2\xEE\xE9\xF1\xF2\xE2\xE0 \xF1\xF2\xEE\xEB\xE1\xF6\xE0";  // "Свойства столбца"
constexpr char kMenuDesigner[] = "\xCA\xEE\xED\xF1\xF2\xF0\xF3\xEA\xF2\xEE\xF0 \xE2\xE8\xE4\xEE\xE2";  // "Конструктор видов"
constexpr char kMenuExport[] = "\xDD\xEA\xF1\xEF\xEE\xF0\xF2...";  // "Экспорт..."

constexpr int kMarkInset = 4;  // from the column's right edge, the header's top and bottom
constexpr int kMarkWidth = 8;

}  // namespace

VDocumentTableView::VDocumentTableView(TWindow* parent, VDocStorageBuffer* buffer)
    : VGridex(parent), buffer_(buffer) {
  Attr.Style |= WS_HSCROLL;
}

VDocumentTableView::~VDocumentTableView() { delete buffer_; }

void VDocumentTableView::SetupWindow() {
  VGridex::SetupWindow();
  if (Parent) Parent->SetCaption(View().Name.Val());
  // The stored heights, not the grid's measured ones; a row stays at least 1 high.
  SetRowHeight(View().RowHeight);
  HeaderHeight = View().HeaderHeight;
  CalcScreenRows();
}

bool VDocumentTableView::CanClose() {
  UpdateRightViewInfo();
  return VGridex::CanClose();
}

void VDocumentTableView::UpdateRightViewInfo() {
  VRightViewInfo& view = View();
  for (int i = 1; i < ColCount() && i - 1 < view.Columns.Count(); ++i)
    view.Columns[static_cast<short>(i - 1)].SetSize(Col(i).Width);
  view.RowHeight = RowHeight;
  view.HeaderHeight = HeaderHeight;
  if (ColCount()) view.RowNumWidth = Col(0).Width;
}

const char* VDocumentTableView::GetColName(int i) {
  VRightViewInfo& view = View();
  if (i < 0 || i >= view.Fields.Count()) return "";
  return view.Fields[static_cast<short>(i)].FieldName.Val();
}

// ---- Data hooks ----

int VDocumentTableView::DBGetCell(char* buffer, uint row, uint col) {
  const VTable& table = buffer_->Table;
  if (row < 1 || col < 1 || row > static_cast<uint>(table.GetRowsNumber())) return 1;
  // A view may name more columns than fields: those cells stay empty.
  if (col > static_cast<uint>(table.GetRow(row - 1)->Cells.Count())) return 1;
  table.GetText(row - 1, col - 1, buffer, kGridBufferBytes);
  return 1;
}

int VDocumentTableView::DBPutCell(char*, uint, uint) { return 1; }

uint VDocumentTableView::DBGetRows() { return static_cast<uint>(buffer_->Table.GetRowsNumber()); }

void VDocumentTableView::DBInitCols() {
  VRightViewInfo& view = View();
  if (ColCount()) Col(0).Width = view.RowNumWidth;
  for (int i = 0; i < view.Columns.Count(); ++i) {
    auto* column = new VViewCol(view.Columns[static_cast<short>(i)]);
    if (Columns.Add(column) != kVectorOk) delete column;
  }
  if (ColCount() > 1) Col(0).Attr->HeaderBkColor = Col(1).Attr->HeaderBkColor;
  SetRowHeight(view.RowHeight);
  if (view.CellFont) SetDataFont(*view.CellFont);
  if (view.HeaderFont) SetHeaderFont(*view.HeaderFont);
  if (view.RowNumFont) SetIndexFont(*view.RowNumFont);
  GridLines = static_cast<uint8_t>(view.GridLines);
  CellStyle = view.CellStyle;
}

// ---- Painting ----

int VDocumentTableView::PaintHeader(TDC& dc, int col, int spare, int fill) {
  const int answer = VGridex::PaintHeader(dc, col, spare, fill);
  if (!answer || !col) return answer;
  const int abs = col + LeftCol - 1;
  char field[256];
  buffer_->GetSortField(field, sizeof field);
  if (std::strcmp(GetColName(abs - 1), field) == 0) DrawSortMark(dc, Col(abs).Left + Col(abs).Width);
  return answer;
}

void VDocumentTableView::DrawSortMark(TDC& dc, int right) {
  const int order = buffer_->GetSortOrder();
  if (order != 1 && order != 2) return;
  const int x = right - kMarkInset;
  const int top = kMarkInset;
  const int bottom = HeaderHeight - kMarkInset;
  dc.MoveTo(x, top);
  if (order == 1) {  // widens downwards
    dc.SelectObject(*LightPen);
    dc.LineTo(x, bottom);
    dc.LineTo(x - kMarkWidth, bottom);
    dc.SelectObject(*ShadowPen);
    dc.LineTo(x, top);
  } else {  // narrows downwards
    dc.SelectObject(*ShadowPen);
    dc.LineTo(x - kMarkWidth, top);
    dc.LineTo(x, bottom);
    dc.SelectObject(*LightPen);
    dc.LineTo(x, top);
  }
  dc.RestorePen();
}

// ---- Mouse and keys ----

void VDocumentTableView::HeaderFieldLBDown(uint, TPoint&) {}

void VDocumentTableView::DataFieldLBDblClk(uint, TPoint&) { EnterPressed(); }

void VDocumentTableView::IndexFieldLBDblClk(uint, TPoint&) {}

void VDocumentTableView::HeaderFieldLBDblClk(uint, TPoint& point) {
  UpdateRightViewInfo();
  const int col = GetColOnMouse(point);
  if (col >= 1) {
    ::SetCursor(::LoadCursorW(nullptr, IDC_WAIT));
    SortByCol(col, ::GetKeyState(VK_CONTROL) < 0 ? 2 : 0);
    ::SetCursor(::LoadCursorW(nullptr, IDC_ARROW));
  }
  PostToParent(UWM_VIEWSORTED, 0);
}

void VDocumentTableView::EnterPressed() {
  PostToParent(UWM_OPENDOCUMENT, static_cast<LPARAM>(AbsRow()));
}

void VDocumentTableView::EvLButtonDown(uint modKeys, TPoint& point) {
  VGridex::SetFocus();
  VGridex::EvLButtonDown(modKeys, point);
}

void VDocumentTableView::EvRButtonDown(uint, TPoint& point) {
  VGridex::SetFocus();
  // The cell under the pointer becomes current as with a left click, but without the left
  // button's capture and drag loop, which would wait for a left release that never comes.
  if (RowCount && (GetMouseLogicPosition(point) & 0xFFFF) == 1) SelectCellOnPoint(point);
  TPopupMenu menu;
  menu.AppendMenu(MF_STRING, CM_COPYTOCLIPBOARD, kMenuCopy);
  menu.AppendMenu(MF_SEPARATOR);
  menu.AppendMenu(MF_STRING, CM_SORT, kMenuSort);
  menu.AppendMenu(MF_STRING, CM_OPTIMIZECOLSIZE, kMenuFit);
  menu.AppendMenu(MF_STRING, CM_COLPROP, kMenuColProp);
  menu.AppendMenu(MF_SEPARATOR);
  menu.AppendMenu(MF_STRING, CM_RIGHTVIEWDESIGNER, kMenuDesigner);
  menu.AppendMenu(MF_SEPARATOR);
  menu.AppendMenu(MF_STRING, CM_DBEXPORT, kMenuExport);
  TPoint screen = point;
  ClientToScreen(screen);
  menu.TrackPopupMenu(TPM_RIGHTBUTTON, screen, 0, HWindow);
  DefaultProcessing();
}

// ---- Sorting ----

void VDocumentTableView::SortByCol(int col, int mode) {
  ADataStorage* storage = buffer_->Storage;
  AIndex* index = storage ? storage->FindIndex(kSortIndexName) : nullptr;
  if (!index) return;
  index->KeyField = GetColName(col - 1);
  index->Order = static_cast<int16_t>(mode == 2 ? 2 : 1);
  storage->Reindex(index);
  storage->SaveIndexes();
  storage->Update();
  RebuildRows();
  Invalidate(false);
  UpdateWindow();
}

void VDocumentTableView::CmSort() {
  const int c = AbsCol();
  if (c <= 0) return;
  ShowWindow(SW_HIDE);
  SortByCol(c, 0);
  Refresh();
  ShowWindow(SW_RESTORE);
  PostToParent(UWM_VIEWSORTED, 0);
}

void VDocumentTableView::RebuildRows() {
  buffer_->Table.ClearRows();
  buffer_->InitBuffer();
  Refresh();
}

// ---- Commands ----

void VDocumentTableView::CmCopyToClipboard() { CopyToClipboard(); }

void VDocumentTableView::CmDBExport() { DBExport(); }

void VDocumentTableView::CmOptimizeColSize() { OptimizeColWidth(AbsCol()); }

void VDocumentTableView::CmColProp() {
  UpdateRightViewInfo();
  ShowWindow(SW_HIDE);
  const int i = AbsCol() - 1;
  VRightViewInfo& view = View();
  if (i >= 0 && i < view.Columns.Count()) {
    VDlgFieldProp dialog(this, &view.Columns[static_cast<short>(i)], GetColName(i));
    dialog.Execute();
  }
  Invalidate(true);
  UpdateWindow();
  Refresh();
  ShowWindow(SW_RESTORE);
  VGridex::SetFocus();
}

void VDocumentTableView::CmRightViewDesigner() {
  UpdateRightViewInfo();
  ShowWindow(SW_HIDE);
  {
    VDlgRightViewDesigner designer(this, &View());
    designer.SetTableView(this);
    designer.Execute();
    RebuildRows();
    ShowWindow(SW_RESTORE);
    VGridex::SetFocus();
  }
}

LRESULT VDocumentTableView::UwmRefresh(WPARAM, LPARAM) {
  RebuildRows();
  Invalidate(false);
  UpdateWindow();
  return 0;
}

LRESULT VDocumentTableView::UwmTab(WPARAM, LPARAM) {
  VGridex::SetFocus();
  return 1;
}

void VDocumentTableView::PostToParent(uint msg, LPARAM lParam) {
  if (HWND parent = GetParentH()) ::PostMessageW(parent, msg, 0, lParam);
}
