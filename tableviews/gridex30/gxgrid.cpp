// The grid's life, layout, focus, editing cycle and fitted widths.
#include "gxgrid.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "gxstream.h"

// Builds the grid's columns and heights from its data hooks, tracks the current cell and runs the
// editing cycle. The cell is kept as a screen position plus the first column and row shown; AbsRow
// and AbsCol join them for the hooks. SetupWindow and Refresh both go through LoadLayout, and
// width changes must be followed by CalcColsLeftPoint and CalcScreenCols. For an edit, EditBuf is
// filled first, ActivateEditor opens a VEdit on it, and the editor's posted message stores or
// drops the text and deletes the editor.
DEFINE_RESPONSE_TABLE1(VGridex, TWindow)
  EV_WM_SETFOCUS,
  EV_WM_KILLFOCUS,
  EV_WM_CTLCOLOR,
  EV_WM_KEYDOWN,
  EV_WM_KEYUP,
  EV_WM_CHAR,
  EV_WM_VSCROLL,
  EV_WM_HSCROLL,
  EV_WM_LBUTTONDOWN,
  EV_WM_LBUTTONUP,
  EV_WM_LBUTTONDBLCLK,
  EV_WM_MOUSEMOVE,
  EV_WM_SIZE,
  EV_MESSAGE(UWM_SCROLLUP, UwmScrollUp),
  EV_MESSAGE(UWM_SCROLLDOWN, UwmScrollDown),
  EV_MESSAGE(UWM_SCROLLLEFT, UwmScrollLeft),
  EV_MESSAGE(UWM_SCROLLRIGHT, UwmScrollRight),
  EV_MESSAGE(UWM_EDITCLOSEOK, UwmEditCloseOk),
  EV_MESSAGE(UWM_EDITCLOSECANCEL, UwmEditCloseCancel),
  EV_MESSAGE(WM_DESTROYCLIPBOARD, EvDestroyClipboard),
END_RESPONSE_TABLE;

namespace {

constexpr int kIndexWidth = 25;
constexpr int kIndexFormat = 0x26;  // right aligned, vertically centred, one line

TFont* MakeFont(const VLogFont& record) {
  const LOGFONTW wide = WideLogFont(record);
  return new TFont(&wide);
}

// The stock variable-pitch font's description, in the Cyrillic character set of the texts.
VLogFont StockFontRecord() {
  LOGFONTW wide{};
  ::GetObjectW(::GetStockObject(ANSI_VAR_FONT), sizeof wide, &wide);
  VLogFont record = NarrowLogFont(wide);
  record.lfCharSet = RUSSIAN_CHARSET;
  return record;
}

}  // namespace

// The header and index font records copy DataFontRec, so it must stay declared before them.
// ReadOnly starts at 1, and ActivateEditor only beeps until it is cleared.
VGridex::VGridex(TWindow* parent)
    : TWindow(parent, nullptr),
      Columns(1),
      CurCol(1),
      CurRow(1),
      LeftCol(1),
      TopRow(1),
      RowCount(0),
      ReadOnly(1),
      RowHeight(0),
      HeaderHeight(0),
      ScreenRows(0),
      ScreenCols(0),
      LightPen(new TPen(TColor(::GetSysColor(COLOR_BTNHIGHLIGHT)))),
      ShadowPen(new TPen(TColor(::GetSysColor(COLOR_BTNSHADOW)))),
      GridPen(new TPen(TColor(128, 128, 128))),
      Editor(nullptr),
      SelStartCol(0),
      SelEndCol(0),
      SelStartRow(0),
      SelEndRow(0),
      Selecting(0),
      DragState(0),
      ResizedCol(0),
      PatternBrush(nullptr),
      CellStyle(4),
      GridLines(0x02),
      HighlightBrush(new TBrush(TColor(::GetSysColor(COLOR_HIGHLIGHT)))),
      HasFocus(0),
      DataFontRec(StockFontRecord()),
      HeaderFontRec(DataFontRec),
      IndexFontRec(DataFontRec),
      EditorBrush(nullptr) {
  Attr.Style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS;
  EnableAutoCreate();
  SetBkgndColor(TColor::Sys(COLOR_WINDOW));
  std::memset(CellBuf, 0, sizeof CellBuf);
  std::memset(EditBuf, 0, sizeof EditBuf);
  ClipFile[0] = 0;
  const TBitmap pattern(GETGRIDEXINSTANCE(), kDragBarBitmap);
  PatternBrush = new TBrush(pattern);
  DataFont = MakeFont(DataFontRec);
  HeaderFont = MakeFont(HeaderFontRec);
  IndexFont = MakeFont(IndexFontRec);
  // Units of 1 make scroll positions count columns and rows instead of pixels; the ranges stay 0
  // until SetupWindow knows the data.
  Scroller = new VMyScroller(this, 1, 1, 0, 0);
}

VGridex::~VGridex() {
  // An open editor goes first, while its font and text buffer still exist; no edit ends.
  delete Editor;
  delete LightPen;
  delete ShadowPen;
  delete GridPen;
  delete PatternBrush;
  delete HighlightBrush;
  delete DataFont;
  delete HeaderFont;
  delete IndexFont;
  // A bare GDI handle made by EvCtlColor, not an OWL object, so it is freed through DeleteObject.
  if (EditorBrush) ::DeleteObject(EditorBrush);
}

bool VGridex::CanClose() { return TWindow::CanClose(); }

// ---- Data hooks of the base: no store ----

int VGridex::DBPutCell(char*, uint, uint) { return 0; }
int VGridex::DBGetCell(char*, uint, uint) { return 0; }
uint VGridex::DBGetRows() { return 0; }
void VGridex::DBInitCols() {}

// Must add the first column, since the rest of the grid takes index 0 for the row numbers;
// LoadLayout therefore calls it before DBInitCols. The vector owns the object.
void VGridex::InitIndexField() {
  auto* index = new VViewCol;
  index->Width = kIndexWidth;
  index->Format = kIndexFormat;
  Columns.Add(index);
}

// The buffer must hold kGridBufferBytes. It is not cleared first, so a hook that writes nothing
// leaves the earlier text in it.
void VGridex::GetCell(char* buffer, uint row, uint col) {
  DBGetCell(buffer, row, col);
  buffer[kGridBufferBytes - 1] = 0;
}

// ---- Layout ----

VViewCol& VGridex::Col(int col) { return Columns[static_cast<short>(col)]; }

TRect VGridex::ClientRect() const { return HWindow ? GetClientRect() : TRect(0, 0, 0, 0); }

void VGridex::SetRowHeight(int height) {
  // The field is 16 bits wide, so 40000 becomes 32767, and 0 or less becomes 1.
  RowHeight = static_cast<int16_t>(std::clamp(height, 1, 0x7FFF));
}

void VGridex::LoadLayout() {
  Columns.RemoveAll();
  InitIndexField();
  DBInitCols();
  RowCount = DBGetRows();
  // A screen context serves here because SetupWindow loads the layout before the base class has
  // set up the window.
  TScreenDC dc;
  dc.SelectObject(*DataFont);
  const int height = dc.GetTextExtent(" ", 1).cy + 2;
  dc.RestoreFont();
  // The font only raises the height: with 16 needed, a row height of 12 becomes 16 while 30 stays.
  if (ColCount() && RowHeight < height) SetRowHeight(height);
  HeaderHeight = static_cast<int16_t>(RowHeight + 2);
  CalcColsLeftPoint();
}

void VGridex::SetupWindow() {
  LoadLayout();
  Scroller->XRange = ColCount();
  Scroller->YRange = RowCount;
  TWindow::SetupWindow();
  SetScrollerRange();
}

// An empty range hides a scroll bar and drops its style: the bars the attributes ask for
// come back when rows do.
void VGridex::SetScrollerRange() {
  if (HWindow && (Attr.Style & WS_VSCROLL) && RowCount) ::ShowScrollBar(HWindow, SB_VERT, TRUE);
  if (HWindow && (Attr.Style & WS_HSCROLL) && ColCount()) ::ShowScrollBar(HWindow, SB_HORZ, TRUE);
  Scroller->SetRange(ColCount(), RowCount);
  SetThumb();
}

void VGridex::Refresh() {
  // Reset before LoadLayout, whose column positions are counted from LeftCol.
  LeftCol = 1;
  TopRow = 1;
  CurCol = 1;
  CurRow = 1;
  LoadLayout();
  SetScrollerRange();
  UpdateWindow();
}

// Only column 0 and those from LeftCol on are placed; columns scrolled off keep old positions.
// With widths 25, 60, 80, 50 and LeftCol 2, column 0 is at 0, column 2 at 25 and column 3 at 105.
void VGridex::CalcColsLeftPoint() {
  if (!ColCount()) return;
  Col(0).Left = 0;
  int x = Col(0).Width;
  for (int i = LeftCol; i < ColCount(); ++i) {
    Col(i).Left = static_cast<int16_t>(x);
    x += Col(i).Width;
  }
}

void VGridex::CalcScreenCols() {
  if (!ColCount()) return;
  const int width = ClientRect().Width();
  int count = 1;
  int sum = Col(0).Width;
  for (int i = LeftCol; i < ColCount(); ++i) {
    sum += Col(i).Width;
    // A column that passes the right edge is not counted. With a client width of 150 and widths
    // 25, 60, 80, the sums 85 and 165 give ScreenCols 2, column 0 included.
    if (sum > width) break;
    ++count;
  }
  ScreenCols = count;
}

void VGridex::CalcScreenRows() {
  // The divisor is kept at 1 or more for a grid without a layout. A height of 200 with header 18
  // and rows of 16 gives 11 whole rows; a client area below the header's height gives 0, not a
  // huge unsigned count.
  const int rows = (ClientRect().Height() - HeaderHeight) / std::max<int>(1, RowHeight);
  ScreenRows = static_cast<uint>(std::max(0, rows));
}

void VGridex::SetThumb() {
  // The thumb follows the current row, not the first row shown.
  if (HWindow) ::SetScrollPos(HWindow, SB_VERT, static_cast<int>(AbsRow()), TRUE);
}

// ---- Fonts ----

void VGridex::SetDataFont(const VLogFont& font) {
  // Only the font changes here: heights are worked out again at the next LoadLayout, and nothing
  // is repainted.
  DataFontRec = font;
  delete DataFont;
  DataFont = MakeFont(font);
}

void VGridex::SetHeaderFont(const VLogFont& font) {
  HeaderFontRec = font;
  delete HeaderFont;
  HeaderFont = MakeFont(font);
}

void VGridex::SetIndexFont(const VLogFont& font) {
  IndexFontRec = font;
  delete IndexFont;
  IndexFont = MakeFont(font);
}

// ---- Focus ----

void VGridex::SetFocus() {
  if (Editor && Editor->HWindow) {
    Editor->SetFocus();
    return;
  }
  HasFocus = 1;
  TWindow::SetFocus();
}

void VGridex::EvSetFocus(HWND) {
  DefaultProcessing();
  HasFocus = 1;
  if (Editor && Editor->HWindow) {
    Editor->SetFocus();
    return;
  }
  TClientDC dc(HWindow);
  PaintDataAsActive(dc, CurRow, CurCol);
}

void VGridex::EvKillFocus(HWND) {
  DefaultProcessing();
  HasFocus = 0;
  // An open editor stands over the current cell, so the cell is not repainted when the focus moves
  // to it.
  if (Editor) return;
  TClientDC dc(HWindow);
  PaintDataAsActive(dc, CurRow, CurCol);
}

// ---- Editing in place ----

void VGridex::DiscardKeyDowns(HWND window) {
  // Drops key presses still queued for the window, so that keys struck before an editor opened or
  // closed do not act on the window that now has the focus.
  MSG m;
  while (::PeekMessageW(&m, window, WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE)) {
  }
}

void VGridex::ActivateEditor() {
  if (ReadOnly) {
    ::MessageBeep(UINT(-1));
    return;
  }
  // Refuses a second editor, the row-number column, a position past the last column and columns
  // whose EditMode is 1.
  if (Editor || AbsCol() < 1 || AbsCol() >= ColCount() || Col(AbsCol()).EditMode == 1) return;
  TClientDC dc(HWindow);
  PaintDataAsNormal(dc, CurRow, CurCol);
  VViewCol& col = Col(AbsCol());
  // CurRow counts from 1: screen row 3 with rows of 16 and a header of 18 starts at 50, and the
  // editor ends at 65, one pixel short of the next row.
  const int top = static_cast<int>(CurRow - 1) * RowHeight + HeaderHeight;
  TRect rect(col.Left + col.LeftMargin, top, col.Left + col.Width - col.RightMargin - 1,
             top + RowHeight - 1);
  Editor = new VEdit(this, EditBuf, rect, DataFont);
  if (!Editor->Create()) {
    ForgetEditor();
    return;
  }
  // Takes the editor's area out of the grid's pending paint, so the cell is not drawn there again.
  ValidateRect(rect);
  Editor->Invalidate();
  Editor->UpdateWindow();
  Editor->SetFocus();
  DiscardKeyDowns(Editor->HWindow);
}

// The editor's window is gone once it posted its message: its object goes with it.
void VGridex::ForgetEditor() {
  VEdit* done = Editor;
  // Cleared before the delete, so that a handler reached during it finds no editor instead of a
  // dying one.
  Editor = nullptr;
  delete done;
}

LRESULT VGridex::UwmEditCloseOk(WPARAM, LPARAM) {
  if (!Editor) return 0;
  Selecting = 0;
  // EditBuf already holds the new text, copied by the editor before it posted. The current cell
  // must still be the edited one, as the target is worked out only now.
  DBPutCell(EditBuf, AbsRow(), AbsCol());
  ForgetEditor();
  InvalidateRect(CellRect(AbsRow(), AbsCol()), true);
  // Works only after ForgetEditor: with Editor null the focus goes to the grid itself.
  SetFocus();
  DiscardKeyDowns(HWindow);
  UpdateWindow();
  return 0;
}

LRESULT VGridex::UwmEditCloseCancel(WPARAM, LPARAM) {
  if (!Editor) return 0;
  Selecting = 0;
  ForgetEditor();
  TRect cell = CellRect(AbsRow(), AbsCol());
  // Leaves the last pixel column and row of the cell out of the repaint.
  cell.right -= 1;
  cell.bottom -= 1;
  InvalidateRect(cell, true);
  SetFocus();
  return 0;
}

HBRUSH VGridex::EvCtlColor(HDC dc, HWND hWndChild, uint ctlType) {
  if (ctlType != CTLCOLOR_EDIT || !ColCount()) return TWindow::EvCtlColor(dc, hWndChild, ctlType);
  const int col = AbsCol() < ColCount() ? AbsCol() : 0;
  const VAttr& attr = *Col(col).Attr;
  ::SetTextColor(dc, attr.TextColor);
  ::SetBkColor(dc, attr.BkColor);
  if (EditorBrush) ::DeleteObject(EditorBrush);
  // The control paints with this brush after the handler returns, so it is kept in a field and
  // freed at the next call or in the destructor.
  EditorBrush = ::CreateSolidBrush(attr.BkColor);
  return EditorBrush;
}

// ---- Mouse hooks of the base ----

void VGridex::DataFieldLBDown(uint modKeys, TPoint& point) {
  SelectCellOnPoint(point);
  TWindow::EvLButtonDown(modKeys, point);
}

void VGridex::IndexFieldLBDown(uint, TPoint&) {}
void VGridex::HeaderFieldLBDown(uint, TPoint&) {}

void VGridex::DataFieldLBDblClk(uint, TPoint&) {
  // The editor takes its starting text from EditBuf, so this must come before ActivateEditor.
  GetCell(EditBuf, AbsRow(), AbsCol());
  ActivateEditor();
}

void VGridex::EnterPressed() {}

// ---- Fitted widths ----

void VGridex::OptimizeColWidth(int col) {
  if (col < 0 || col >= ColCount()) return;
  ::SetCursor(::LoadCursorW(nullptr, IDC_WAIT));
  TClientDC dc(HWindow);
  dc.SelectObject(*DataFont);
  int width = 0;
  // Every row is read through the hook, so the time grows with the row count; the header text is
  // not measured. A widest text of 57 with margins of 2 and 2 asks for 61.
  for (uint row = 1; row <= RowCount; ++row) {
    GetCell(CellBuf, row, col);
    width = std::max(width, static_cast<int>(dc.GetTextExtent(CellBuf).cx));
  }
  dc.RestoreFont();
  VViewCol& c = Col(col);
  c.SetSize(c.LeftMargin + width + c.RightMargin);
  CalcColsLeftPoint();
  CalcScreenCols();
  ::SetCursor(::LoadCursorW(nullptr, IDC_ARROW));
  Invalidate();
}

void VGridex::IndexFieldLBDblClk(uint, TPoint&) {
  VViewCol& index = Col(0);
  TClientDC dc(HWindow);
  dc.SelectObject(*DataFont);
  int width = index.MinWidth;
  char number[16];
  for (uint row = 1; row <= RowCount; ++row) {
    // Row numbers are formatted here, not fetched; 16 bytes hold the 10 digits of the largest
    // 32-bit row.
    std::snprintf(number, sizeof number, "%u", row);
    width = std::max(width, static_cast<int>(dc.GetTextExtent(number).cx));
  }
  dc.RestoreFont();
  index.SetSize(index.LeftMargin + width + index.RightMargin);
  CalcColsLeftPoint();
  CalcScreenCols();
  Invalidate();
}

void VGridex::HeaderFieldLBDblClk(uint modKeys, TPoint& point) {
  const int col = GetColOnMouse(point);
  if (col < 1)
    IndexFieldLBDblClk(modKeys, point);
  else
    OptimizeColWidth(col);
}

void VGridex::ChangeColSize(int col, int width) {
  if (col < 0 || col >= ColCount()) return;
  Col(col).SetSize(width);
  CalcColsLeftPoint();
  CalcScreenCols();
  // Column 0 takes one of the counted places, so the last valid position is ScreenCols - 1: with
  // ScreenCols 4, a CurCol of 5 becomes 3. It never drops below 1. Repainting is left to the
  // caller.
  if (CurCol >= ScreenCols) CurCol = std::max(1, ScreenCols - 1);
}
