// The table field.
#include "vtableelem.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "a_pack.h"
#include "gxstream.h"
#include "notekit.h"
#include "postkit.h"
#include "scriptkit.h"
#include "vform.h"
#include "vformwindow.h"
#include "vglobal.h"
#include "vtable.h"
#include "vtool.h"
#include "wintext.h"

namespace {

// ShowPopupMenu puts these ids into the menu and the response table below leads them to the Cm
// methods.
enum : uint { kCmChangeColName = 1020, kCmTblSort = 1131, kCmCopy = 1023, kCmPaste = 1089, kCmExport = 1097 };
// WS_VSCROLL and WS_HSCROLL, which the constructor takes from a fixed table.
constexpr uint32_t kScrollStyles = 0x00200000 | 0x00100000;
constexpr uint kHeaderFormat = 0x25;  // centred, vertically centred, one line

// "Изменить заголовок столбца", "Сортировать", "Скопировать в буфер", "Вставить из буфера",
// "Экспорт в БД", "Изменение заголовка столбца", "Введите новое имя для столбца <%s>",
// "Не могу поместить данные в буфер обмена.\r\nБуфер обмена недоступен.", "Внимание".
const char kMenuRename[] =
    "\xC8\xE7\xEC\xE5\xED\xE8\xF2\xFC \xE7\xE0\xE3\xEE\xEB\xEE\xE2\xEE\xEA \xF1\xF2\xEE\xEB\xE1\xF6\xE0";
const char kMenuSort[] = "\xD1\xEE\xF0\xF2\xE8\xF0\xEE\xE2\xE0\xF2\xFC";
const char kMenuCopy[] = "\xD1\xEA\xEE\xEF\xE8\xF0\xEE\xE2\xE0\xF2\xFC \xE2 \xE1\xF3\xF4\xE5\xF0";
const char kMenuPaste[] = "\xC2\xF1\xF2\xE0\xE2\xE8\xF2\xFC \xE8\xE7 \xE1\xF3\xF4\xE5\xF0\xE0";
const char kMenuExport[] = "\xDD\xEA\xF1\xEF\xEE\xF0\xF2 \xE2 \xC1\xC4";
const char kRenameCaption[] =
    "\xC8\xE7\xEC\xE5\xED\xE5\xED\xE8\xE5 \xE7\xE0\xE3\xEE\xEB\xEE\xE2\xEA\xE0 \xF1\xF2\xEE\xEB\xE1\xF6\xE0";
const char kRenamePrompt[] =
    "\xC2\xE2\xE5\xE4\xE8\xF2\xE5 \xED\xEE\xE2\xEE\xE5 \xE8\xEC\xFF \xE4\xEB\xFF \xF1\xF2\xEE\xEB\xE1\xF6\xE0 <%s>";
const char kClipBusy[] =
    "\xCD\xE5 \xEC\xEE\xE3\xF3 \xEF\xEE\xEC\xE5\xF1\xF2\xE8\xF2\xFC \xE4\xE0\xED\xED\xFB\xE5 \xE2 \xE1\xF3\xF4\xE5\xF0 "
    "\xEE\xE1\xEC\xE5\xED\xE0.\r\n\xC1\xF3\xF4\xE5\xF0 \xEE\xE1\xEC\xE5\xED\xE0 \xED\xE5\xE4\xEE\xF1\xF2\xF3\xEF\xE5\xED.";
const char kAttention[] = "\xC2\xED\xE8\xEC\xE0\xED\xE8\xE5";

// Colour n (1 to 6) as it lies in the attribute record.
uint32_t& Color(VAttr& attr, int n) {
  uint32_t* colors[] = {&attr.FocusTextColor, &attr.TextColor, &attr.FocusFillColor,
                        &attr.BkColor,        &attr.HeaderBkColor, &attr.HeaderTextColor};
  return *colors[std::clamp(n, 1, 6) - 1];
}

// Reads exactly four bytes, copied because the pointer's type and alignment are not known. Null
// gives 0, which is black.
uint32_t ColorValue(const void* value) {
  uint32_t color = 0;
  if (value) std::memcpy(&color, value, 4);
  return color;
}

// Reads kLogFontBytes from `value`, which must not be null, and lets the stream reader turn the
// packed record into the struct. PutFaceRecord goes the other way, so `out` there needs room for
// as many bytes.
VLogFont FaceRecord(const void* value) {
  AMemPack bytes;
  bytes.Write(value, kLogFontBytes);
  bytes.ResetRead();
  VLogFont font{};
  ReadLogFont(bytes, font);
  return font;
}

void PutFaceRecord(const VLogFont& font, void* out) {
  AMemPack bytes;
  WriteLogFont(bytes, font);
  std::memcpy(out, bytes.GetData(), kLogFontBytes);
}

void AppendItem(HMENU menu, uint id, const char* text) {
  ::AppendMenuW(menu, MF_STRING, id, win::Wide(text).c_str());
}

}  // namespace

DEFINE_RESPONSE_TABLE1(VTableElem, VGridex)
  EV_WM_KEYDOWN,
  EV_WM_KEYUP,
  EV_WM_CHAR,
  EV_WM_LBUTTONDOWN,
  EV_WM_LBUTTONUP,
  EV_WM_LBUTTONDBLCLK,
  EV_WM_MOUSEMOVE,
  EV_WM_RBUTTONDOWN,
  EV_WM_RBUTTONUP,
  EV_WM_RBUTTONDBLCLK,
  EV_WM_TIMER,
  EV_WM_SETFOCUS,
  EV_WM_KILLFOCUS,
  EV_WM_PAINT,
  EV_WM_CREATE,
  EV_WM_NCCREATE,
  EV_WM_DESTROY,
  EV_WM_NCDESTROY,
  EV_WM_CLOSE,
  EV_COMMAND(kCmChangeColName, CmChangeColName),
  EV_COMMAND(kCmTblSort, CmTblSort),
  EV_COMMAND(kCmCopy, CmCopyToClipboard),
  EV_COMMAND(kCmPaste, CmPasteFromClipboard),
  EV_COMMAND(kCmExport, CmExport),
END_RESPONSE_TABLE;

VTableElem::VTableElem(VFormWindow* canvas, VDocElemInfo* info) : VDocElem(info), VGridex(canvas) {
  info->SetupInfo();
  VTableInfo* t = Table();
  // The scroll bits leave the info's style before TakeAttributes reads it; done later, the window
  // would still get its scroll bars.
  if (Fixed()) info->Attr.Style &= ~kScrollStyles;
  pk::TakeAttributes(*this, *this, true);
  // Cursor and scroll positions count from 1, so a stored 0 becomes 1.
  CurCol = std::max<int>(1, t->CurCol);
  CurRow = std::max<uint>(1, t->CurRow);
  LeftCol = std::max<int>(1, t->LeftCol);
  TopRow = std::max<uint>(1, t->TopRow);
  GridLines = 3;
  SetRowHeight(t->RowHeight);
  HeaderHeight = t->HeaderHeight;
  ReadOnly = 0;
}

// Answers null for an info of another kind, which is why Table() may cast unchecked.
VDocElem* VTableElem::Make(VFormWindow* canvas, VDocElemInfo* info) {
  return dynamic_cast<VTableInfo*>(info) ? new VTableElem(canvas, info) : nullptr;
}

VTableInfo* VTableElem::Table() const { return static_cast<VTableInfo*>(Info); }

// A fixed table has no scroll bars, gets its row height from its own height in FitRows and lets
// its columns be resized only in design mode.
bool VTableElem::Fixed() const { return (Table()->GridLines & kGridNoScroll) != 0; }

// ---- Grid hooks ----

int VTableElem::DBPutCell(char* text, uint row, uint col) {
  // A null text empties the cell. The change is announced after the cell is stored, so a script
  // run by the event reads the new text.
  Table()->Cells.PutCell(text ? text : "", row, col);
  ValIsChanged();
  return 1;
}

int VTableElem::DBGetCell(char* buffer, uint row, uint col) {
  // The caller's buffer must hold kGridBufferBytes, the limit passed on here.
  if (buffer) Table()->Cells.GetCell(buffer, row, col, kGridBufferBytes);
  return 1;
}

// A negative bound counts as no rows; cast straight to unsigned, -1 would become more than four
// thousand million.
uint VTableElem::DBGetRows() { return uint(std::max<int>(0, Table()->Cells.RowBound)); }

void VTableElem::DBInitCols() {
  VTableInfo* t = Table();
  // A column limit past the column views shows only the columns that have one.
  const int cols = std::min<int>(std::max<int>(0, t->Cells.ColBound), t->Columns.Count());
  for (int i = 0; i < cols; ++i) {
    const VViewCol& view = t->Columns[short(i)];
    // The grid works on copies, so widths and titles changed in it reach the table only through
    // UpdateInfo. Grid column 0 holds the row numbers, so table column i is grid column i + 1.
    auto* col = new VViewCol;
    col->Title = view.Title;
    col->Width = view.Width;
    *col->Attr = *view.Attr;
    Columns.Add(col);
  }
  // The text colours of the first table column are kept for the row numbers, where SetProp 56
  // stores them. So column 0 takes them from column 1, and column 1 then takes those of column 2.
  // In the opposite order column 0 would end up with column 2's colours. With a single data column
  // both share one pair.
  if (ColCount() >= 2)
    for (int n = 1; n <= 2; ++n) Color(*Col(0).Attr, n) = Color(*Col(1).Attr, n);
  if (ColCount() >= 3)
    for (int n = 1; n <= 2; ++n) Color(*Col(1).Attr, n) = Color(*Col(2).Attr, n);
  SetDataFont(t->DataLogFont);
  SetHeaderFont(t->HeaderLogFont);
  SetIndexFont(t->RowNumLogFont);
  SetRowHeight(t->RowHeight);
  HeaderHeight = t->HeaderHeight;
  if (ColCount()) Col(0).Width = t->RowNumWidth;
}

int VTableElem::PaintHeader(TDC& dc, int col, int spare, int fill) {
  // A scrolling table and the row number column are painted by the grid; the rest is for data
  // columns of a fixed table.
  if (!Fixed()) return VGridex::PaintHeader(dc, col, spare, fill);
  if (!col) return VGridex::PaintHeader(dc, col, spare, fill);
  // The number came counted from the first visible column: with LeftCol 3, column 1 is column 3 of
  // the grid. Past the last column a blank header is painted and 0 answered.
  col += LeftCol - 1;
  if (col >= ColCount()) {
    PaintBlankHeader(dc, col, 1);
    return 0;
  }
  VViewCol& c = Col(col);
  // One pixel wider to the left than the column, so neighbours share a border: Left 50 and Width
  // 80 give 49 to 130, whose last pixel is 129, and a next column with Left 130 starts its frame
  // at 129.
  const TRect cell(c.Left - 1, 0, c.Left - 1 + c.Width + 1, HeaderHeight);
  dc.SelectObject(*GridPen);
  dc.Rectangle(cell);
  const TRect text(cell.left + c.LeftMargin, cell.top, cell.right - (c.RightMargin + 1), cell.bottom);
  dc.SelectObject(*HeaderFont);
  const TColor color = dc.SetTextColor(TColor(c.Attr->HeaderTextColor));
  const int mode = dc.SetBkMode(TRANSPARENT);
  dc.DrawText(c.Title.Val(), -1, text, kHeaderFormat);
  dc.SetBkMode(mode);
  dc.SetTextColor(color);
  dc.RestoreFont();
  dc.RestorePen();
  return 1;
}

void VTableElem::ChangeColSize(int col, int width) {
  if (Fixed()) {
    if (!GetParentDesignMode()) return;
    VGlobal* settings = GETGLOBAL();
    // Rounded down to the form's grid: with GridX 8 a width of 53 becomes 48.
    if (settings && settings->SnapToGrid && settings->GridX > 0) width -= width % settings->GridX;
  }
  VGridex::ChangeColSize(col, width);
}

// ---- Field ----

void VTableElem::SetupWindow() {
  VGridex::SetupWindow();
  SetupFromInfo(0);
  pk::ApplyFlags(*this, *this);
  SetRowHeight(Table()->RowHeight);
  HeaderHeight = Table()->HeaderHeight;
  // Comes after both heights have their values, the same order as in FitRows.
  CalcScreenRows();
}

bool VTableElem::CanClose() {
  // The widths and titles are written back even when the base then refuses to close.
  UpdateInfo();
  return VGridex::CanClose();
}

void VTableElem::SetupFromInfo(int position) {
  pk::TakeAttributes(*this, *this, true);
  if (position && HWindow)
    SetWindowPos(nullptr, Attr.X, Attr.Y, Attr.W, Attr.H, SWP_SHOWWINDOW | SWP_NOZORDER);
}

// Shares the height below the header among the rows: H 200, a header of 20 and 8 rows give 22
// each, with 4 pixels left over. The height never falls below 1, and without rows the method
// leaves before the division. A scrolling table keeps the row height it has.
void VTableElem::FitRows() {
  const int rows = Table()->Cells.RowBound;
  if (!Fixed() || rows < 1) return;
  Table()->RowHeight = int16_t(std::max(1, (Info->Attr.H - HeaderHeight) / rows));
  SetRowHeight(Table()->RowHeight);
  CalcScreenRows();
  if (HWindow) Invalidate(true);
}

void VTableElem::SetNewSize(const VRect& r) {
  VElemAttr& a = Info->Attr;
  a.X = r.left, a.Y = r.top, a.W = r.Width() + 1, a.H = r.Height() + 1;
  // The new height must be in the info by now, since FitRows reads it from there.
  FitRows();
  SetupFromInfo(1);
  if (HWindow) Invalidate(true);
}

VDrawTool* VTableElem::CreateDrawTool() {
  if (HWindow) SetWindowPos(HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  VRect r = GetDocElemRect();
  return new VBoxTool(VGridex::Parent, r, 1, 1);
}

VRect VTableElem::GetDocElemRect() {
  const VElemAttr& a = Info->Attr;
  return VRect(a.X, a.Y, a.X + a.W - 1, a.Y + a.H - 1);
}

// Starts at 1, because the row number column has its own property, 56. `first` and `last` are
// colour numbers as Color counts them.
void VTableElem::SetDataColors(uint32_t color, int first, int last) {
  for (int i = 1; i < ColCount(); ++i)
    for (int n = first; n <= last; ++n) Color(*Col(i).Attr, n) = color;
}

// The base sees every property first, and its answer is not used. The result is 1 for the ids
// listed here and 0 for others; a null id reads as 0 and falls among the others.
int VTableElem::SetProp(const char* id, void* value) {
  VDocElem::SetProp(id, value);
  VTableInfo* t = Table();
  const int n = id ? std::atoi(id) : 0;
  switch (n) {
    case 4: case 70: case 71: case 72: case 110: case 57: case 60: return 1;
    case 5: FitRows(); break;
    case 51: case 62: SetDataColors(ColorValue(value), 2, 2); break;
    // Sets focused fill and background together, so the focused cell does not stand out by its
    // fill.
    case 52: case 63: SetDataColors(ColorValue(value), 3, 4); break;
    case 59: SetDataColors(ColorValue(value), 6, 6); break;
    case 64: SetDataColors(ColorValue(value), 1, 1); break;
    // Written to the grid's column 0 for the present and to the first table column for later,
    // since DBInitCols fetches the row number colours from there.
    case 56: {
      const uint32_t color = ColorValue(value);
      for (int k = 1; k <= 2; ++k) {
        if (ColCount()) Color(*Col(0).Attr, k) = color;
        if (t->Columns.Count()) Color(*t->Columns[0].Attr, k) = color;
      }
      break;
    }
    // Each font goes both to the grid, which shows it, and to the table, from which DBInitCols
    // sets it again. A null value changes nothing but still answers 1.
    case 55: case 58: case 61: {
      if (!value) return 1;
      const VLogFont font = FaceRecord(value);
      if (n == 55) SetIndexFont(font), t->RowNumLogFont = font;
      if (n == 58) SetHeaderFont(font), t->HeaderLogFont = font;
      if (n == 61) SetDataFont(font), t->DataLogFont = font;
      break;
    }
    // Exactly two bytes are read; CreatePropInfo hands the style out in the same form.
    case 73: if (value) std::memcpy(&CellStyle, value, 2); break;
    case 130: case 131: {
      // The limits arrive as text, unlike the raw bytes of colours and fonts. With 5 columns a
      // column limit of 9 becomes 5 and one of -3 becomes 0.
      const int limit = PropNumber(value ? static_cast<const char*>(value) : "");
      if (n == 130) t->Cells.Restrict(std::clamp(limit, 0, int(t->Columns.Count())), -1);
      // A table without rows has no row height: a row limit below 1 is refused.
      else if (limit >= 1) t->Cells.Restrict(-1, limit);
      return 1;
    }
    default: return 0;
  }
  if (HWindow) Invalidate(true);
  return 1;
}

// Asks the base first and handles only what it did not answer. `out` must have room for four bytes
// for a colour or kLogFontBytes for a font.
int VTableElem::GetProp(const char* id, void* out) {
  if (VDocElem::GetProp(id, out)) return 1;
  if (!out) return 0;
  const int n = id ? std::atoi(id) : 0;
  const bool data = ColCount() >= 2, index = ColCount() >= 1;
  uint32_t color = 0;
  switch (n) {
    case 62: case 63: case 59: case 60: case 64: {
      if (!data) return 0;
      // Column 1 speaks for all data columns, since SetDataColors gives them the same colour. Of
      // the two colours set by property 63 the background is the one read back.
      const int which = n == 62 ? 2 : n == 63 ? 4 : n == 59 ? 6 : n == 60 ? 5 : 1;
      color = Color(*Col(1).Attr, which);
      break;
    }
    case 56: case 57:
      // Property 56 reads the text colour of the row number column and 57 its background.
      if (!index) return 0;
      color = Color(*Col(0).Attr, n == 56 ? 2 : 4);
      break;
    case 55: PutFaceRecord(IndexFontRec, out); return 1;
    case 58: PutFaceRecord(HeaderFontRec, out); return 1;
    case 61: PutFaceRecord(DataFontRec, out); return 1;
    default: return 0;
  }
  std::memcpy(out, &color, 4);
  return 1;
}

VFormInfo* VTableElem::CreatePropInfo() {
  VFormInfo* form = VDocElem::CreatePropInfo();
  char text[16];
  // The limits are given as text because SetProp parses them as text.
  std::snprintf(text, sizeof text, "%d", Table()->Cells.ColBound);
  form->SetFieldValue("130", text);
  std::snprintf(text, sizeof text, "%d", Table()->Cells.RowBound);
  form->SetFieldValue("131", text);
  int16_t style = CellStyle;
  form->SetFieldValue("73", &style);
  return form;
}

// The way back from DBInitCols: grid column i goes to table column i - 1, and the loop stops at
// the shorter of the two lists. It runs on focus loss, closing and destruction, and running it
// again only writes the same values.
void VTableElem::UpdateInfo() {
  VTableInfo* t = Table();
  for (int i = 1; i < ColCount() && i - 1 < t->Columns.Count(); ++i) {
    VViewCol& view = t->Columns[short(i - 1)];
    view.Width = Col(i).Width;
    view.Title = Col(i).Title;
  }
  t->RowHeight = RowHeight;
  t->HeaderHeight = HeaderHeight;
  if (ColCount()) t->RowNumWidth = Col(0).Width;
}

void VTableElem::ValIsChanged() {
  if (VFormWindow* canvas = pk::CanvasOf(*this)) canvas->Modified = 1;
  if (GetParentDesignMode()) return;
  // A user is entered once, however many cells are changed, and before the event, so its script
  // finds the entry.
  if (OwnAddress && !Info->FilledBy.Contains(OwnAddress)) Info->FilledBy.Add(*OwnAddress);
  PlayEvent(0x16);
}

void VTableElem::Recreate() {
  pk::RecreateWindow(*this, *this, [this] { SetupFromInfo(0); });
}

void VTableElem::FillVESRef(VESRef* ref) {
  VDocElem::FillVESRef(ref);
  if (!ref) return;
  static const char* const members[] = {
      "SetCell( Row, Col, String )", "GetCell( Row, Col )", "CurrentCol()", "CurrentRow()",
      "GetColWidth( Col )", "SetColWidth( Col, Width )", "GetColHeader( Col )",
      "SetColHeader( Col, String )", "GetCharHeight()", "SetCharHeight( Num )", "GetHeaderHeight()",
      "SetHeaderHeight( Num )", "ClearRow( Row )", "ClearCol( Col )",
      "FillArea( StartRow, StartCol, EndRow, EndCol, Text )", "Summ( StartRow, StartCol, EndRow, EndCol )",
      "Min( StartRow, StartCol, EndRow, EndCol )", "Max( StartRow, StartCol, EndRow, EndCol )",
      "Average( StartRow, StartCol, EndRow, EndCol )", "SortByCol( ColNum, Order )"};
  for (const char* m : members) ref->Methods.Add(new AString(m));
}

VBaseContext* VTableElem::CreateContext() { return new VElemContext(Info, this); }

// ---- Script members ----

void VTableElem::SetCell(VRTType& row, VRTType& col, VRTType& text) {
  // The table takes the text in any case; what follows only repaints the one cell if it is on the
  // screen.
  Table()->SetCell(row, col, text);
  if (!AutoUpdate || !HWindow || !row.IsNumber() || !col.IsNumber()) return;
  // Turns table numbers into screen numbers: with TopRow 11, row 13 is the third on the screen.
  // Computed in double so that a cell above or left of the view gives a number below 1 instead of
  // wrapping round in an unsigned type.
  const double r = row.num - TopRow + 1, c = col.num - LeftCol + 1;
  if (r < 1 || c < 1 || r > ScreenRows + 1 || c > ScreenCols) return;
  TClientDC dc(HWindow);
  const bool current = uint(r) == CurRow && int(c) == CurCol;
  PaintData(dc, uint(r), int(c), current ? 1 : 0, 1);
}

void VTableElem::GetCell(VRTType& row, VRTType& col, VRTType& result) { Table()->GetCell(row, col, result); }

void VTableElem::SortRows(VRTType& col, VRTType& order) {
  // Written as a negated range so that a NaN column is refused too; a plain test for below or
  // above would let it through.
  if (!col.IsNumber() || !order.IsNumber() || !(col.num >= 1 && col.num <= 0xFFFF)) return;
  // A positive order sorts with 1, while 0 and negative ones sort with -1.
  Table()->SortByCol(int(col.num), order.num > 0 ? 1 : -1);
  ValIsChanged();
  if (HWindow) Invalidate(true);
}

// ---- Commands ----

void VTableElem::CopyCell() {
  if (!::OpenClipboard(HWindow)) {
    MarkupMessageBox(HWindow, kClipBusy, kAttention, MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  char text[kGridBufferBytes] = {};
  DBGetCell(text, AbsRow(), uint(AbsCol()));
  const std::wstring wide = win::Wide(text);
  // Includes the closing zero that CF_UNICODETEXT requires: a text of three characters takes 8
  // bytes.
  const size_t bytes = (wide.size() + 1) * sizeof(wchar_t);
  // SetClipboardData wants a movable block.
  HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes);
  void* data = block ? ::GlobalLock(block) : nullptr;
  if (data) {
    std::memcpy(data, wide.c_str(), bytes);
    ::GlobalUnlock(block);
  }
  ::EmptyClipboard();
  // Once the clipboard has accepted the block it belongs to the system, so it is freed here only
  // when it was not handed over.
  if (!data || !::SetClipboardData(CF_UNICODETEXT, block)) {
    if (block) ::GlobalFree(block);
    ::MessageBeep(UINT(-1));
  }
  ::CloseClipboard();
}

void VTableElem::CmChangeColName() {
  const int col = AbsCol();
  // Column 0 shows row numbers and cannot be renamed.
  if (col < 1 || col >= ColCount()) return;
  VViewCol& c = Col(col);
  // The format's size counts its closing zero and the %s that is replaced, so the title always
  // fits.
  std::string prompt(sizeof kRenamePrompt + c.Title.Len(), '\0');
  std::snprintf(prompt.data(), prompt.size(), kRenamePrompt, c.Title.Val());
  char name[256];
  std::snprintf(name, sizeof name, "%s", c.Title.Val());
  // Any answer but 1 leaves the title as it was. The new one goes into the grid's column and
  // reaches the table with the next UpdateInfo.
  if (InputBox(HWindow, kRenameCaption, prompt.c_str(), name, sizeof name) != 1) return;
  c.Title = name;
  Invalidate(true);
  UpdateWindow();
}

void VTableElem::CmTblSort() {
  HCURSOR previous = ::SetCursor(::LoadCursor(nullptr, IDC_WAIT));
  // Sorts by the column under the cursor, in the order that SortRows uses for a positive number.
  Table()->SortByCol(AbsCol(), 1);
  SetupFromInfo(0);
  // The sorted cells are the document's new contents.
  ValIsChanged();
  Invalidate(true);
  UpdateWindow();
  ::SetCursor(previous ? previous : ::LoadCursor(nullptr, IDC_ARROW));
}

void VTableElem::ShowPopupMenu(TPoint point) {
  HMENU menu = ::CreatePopupMenu();
  if (!menu) return;
  AppendItem(menu, kCmChangeColName, kMenuRename);
  ::AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
  AppendItem(menu, kCmTblSort, kMenuSort);
  AppendItem(menu, kCmCopy, kMenuCopy);
  AppendItem(menu, kCmPaste, kMenuPaste);
  ::AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
  AppendItem(menu, kCmExport, kMenuExport);
  // The click is in client coordinates, but the menu is placed in screen coordinates. The choice
  // arrives as WM_COMMAND at this window, so the menu itself can be destroyed as soon as it
  // closes.
  POINT screen{point.x, point.y};
  ::ClientToScreen(HWindow, &screen);
  ::TrackPopupMenu(menu, TPM_RIGHTBUTTON, screen.x, screen.y, 0, HWindow, nullptr);
  ::DestroyMenu(menu);
}

// ---- Messages ----

void VTableElem::EvKeyDown(uint key, uint repeat, uint flags) {
  const auto alive = Life.Watch();
  // A key goes to the script first, then to the copy shortcut, the canvas and at last the grid.
  // The script can hold it back or end the field, and either stops the rest.
  if (!pk::FireKey(*this, 0x34, key, repeat, flags) || !*alive) return;
  if (key == VK_INSERT && ::GetKeyState(VK_CONTROL) < 0) CopyCell();
  VFormWindow* canvas = pk::CanvasOf(*this);
  const bool taken = canvas && canvas->KeyProcessor(key, repeat, flags, this);
  // The canvas may also end the field while handling the key, so the watch is asked again before
  // the grid is touched. Ctrl+Insert passes on like other keys after the copy.
  if (*alive && !taken) VGridex::EvKeyDown(key, repeat, flags);
}

void VTableElem::EvKeyUp(uint key, uint repeat, uint flags) {
  const auto alive = Life.Watch();
  if (pk::FireKey(*this, 0x35, key, repeat, flags) && *alive) VGridex::EvKeyUp(key, repeat, flags);
}

void VTableElem::EvChar(uint key, uint repeat, uint flags) {
  const auto alive = Life.Watch();
  if (pk::FireKey(*this, 0x36, key, repeat, flags) && *alive) VGridex::EvChar(key, repeat, flags);
}

void VTableElem::EvLButtonDown(uint keys, TPoint& point) {
  SetPopHelpText();
  const auto alive = Life.Watch();
  PlayEvent(0x37);
  // The grid gets the press only after the script, and only if the field outlived it.
  if (*alive) VGridex::EvLButtonDown(keys, point);
}

void VTableElem::EvLButtonUp(uint keys, TPoint& point) {
  const auto alive = Life.Watch();
  PlayEvent(0x38);
  if (*alive) VGridex::EvLButtonUp(keys, point);
}

void VTableElem::EvLButtonDblClk(uint keys, TPoint& point) {
  const auto alive = Life.Watch();
  PlayEvent(0x39);
  if (*alive) VGridex::EvLButtonDblClk(keys, point);
}

void VTableElem::EvMouseMove(uint keys, TPoint& point) {
  const auto alive = Life.Watch();
  PlayEvent(0x3E);
  if (*alive) VGridex::EvMouseMove(keys, point);
}

void VTableElem::EvRButtonDown(uint, TPoint& point) {
  const auto alive = Life.Watch();
  PlayEvent(0x3A);
  if (!*alive) return;
  // The cursor moves as a left press would move it, without the press's wait for its
  // release, which a right button never ends.
  if (RowCount && (GetMouseLogicPosition(point) & 0xFFFF) == 1) {
    SetFocus();
    SelectCellOnPoint(point);
  }
  DefaultProcessing();
  ShowPopupMenu(point);
}

void VTableElem::EvSetFocus(HWND lost) {
  VGridex::EvSetFocus(lost);
  PlayEvent(0x32);
}

void VTableElem::EvKillFocus(HWND gets) {
  // Written back before the event, so a script reading the table on focus loss finds the current
  // widths and titles.
  UpdateInfo();
  VGridex::EvKillFocus(gets);
  PlayEvent(0x33);
}

void VTableElem::EvPaint() {
  if (!GetParentDesignMode()) {
    TWindow::EvPaint();
    return;
  }
  // As the form is designed, a disabled table is painted like an enabled one; the style is put
  // back from the info afterwards.
  SetStyle(GetStyle() & ~WS_DISABLED);
  TWindow::EvPaint();
  SetStyle(Info->Attr.Style);
}

int VTableElem::EvCreate(CREATESTRUCTW& create) {
  const int answer = TWindow::EvCreate(create);
  PlayEvent(0x30);
  return answer;
}

bool VTableElem::EvNcCreate(CREATESTRUCTW&) {
  const bool answer = DefaultProcessing() != 0;
  PlayEvent(0x30);
  return answer;
}

void VTableElem::EvDestroy() {
  // Must come before EndWindow, while the grid's columns can still be read.
  UpdateInfo();
  pk::EndWindow(*this, *this);
}

void VTableElem::EvNcDestroy() {
  UpdateInfo();
  pk::EndWindow(*this, *this);
}

void VTableElem::EvClose() {
  UpdateInfo();
  TWindow::EvClose();
}
