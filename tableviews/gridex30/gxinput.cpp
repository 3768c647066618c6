// The grid's keys, moves, scroll bars, mouse, border drags, selection and size changes, and
// the scroller that posts one-step moves while the left button is held outside.
#include <algorithm>
#include <cstdlib>
#include <string>

#include "gxgrid.h"
#include "textbound.h"

namespace {

// Turns key, scroll bar, mouse and size events into changes of the current cell, the first shown
// row and column, the selection and the cell sizes, then repaints what changed. CurRow and CurCol
// count from 1 on the screen, while TopRow and LeftCol hold the absolute row and column shown
// first, so screen row 3 under TopRow 10 is absolute row 12. Navigation keys and posted scroll
// steps take the inverted selection off, run one move and invert the new area. A border drag runs
// from button down through mouse moves to button up, sharing DragState, ResizedCol and PlankRect.
bool KeyHeld(int key) { return (::GetKeyState(key) & 0x8000) != 0; }

// A border is hit up to this many pixels to either side, so a border at x = 100 answers from 97 to
// 103.
constexpr int kBorderSlack = 3;
constexpr int kPlankWidth = 4;
// While dragging, the bar follows the mouse only where the header or row would stay higher than
// this.
constexpr int kMinDragHeight = 8;

}  // namespace

// ---- VMyScroller ----

VMyScroller::VMyScroller(TWindow* window, int xUnit, int yUnit, long xRange, long yRange)
    : TScroller(window, xUnit, yUnit, xRange, yRange) {
  // AutoScroll returns at once without this flag.
  AutoMode = true;
}

// Posts the steps instead of calling the grid, so each one runs as a message of its own through
// ScrollStep. The two axes are tested apart, so a pointer beyond a corner gives both a vertical
// and a horizontal step.
void VMyScroller::AutoScroll() {
  if (!AutoMode || !Window || !Window->HWindow) return;
  // Asks for the button's state at this moment, not as of the last message handled, so steps stop
  // once it is released.
  if (!(::GetAsyncKeyState(VK_LBUTTON) & 0x8000)) return;
  TPoint p;
  ::GetCursorPos(&p);
  // The limits below are in client coordinates, while GetCursorPos answers in screen coordinates.
  Window->ScreenToClient(p);
  const TRect client = Window->GetClientRect();
  if (p.y < 0)
    Window->PostMessage(UWM_SCROLLUP);
  else if (p.y > client.bottom)
    Window->PostMessage(UWM_SCROLLDOWN);
  if (p.x < 0)
    Window->PostMessage(UWM_SCROLLLEFT);
  else if (p.x > client.right)
    Window->PostMessage(UWM_SCROLLRIGHT);
}

// ---- Moves ----

void VGridex::MoveCurrent(uint screenRow, int screenCol) {
  TClientDC dc(HWindow);
  PaintDataAsActive(dc, screenRow, screenCol);
  // Must run before CurRow and CurCol change, since they still name the cell that loses the active
  // look.
  PaintDataAsNormal(dc, CurRow, CurCol);
  CurRow = screenRow;
  CurCol = screenCol;
}

// For vertical jumps: the header does not depend on TopRow and is left alone.
void VGridex::RepaintRowsAndData() {
  TClientDC dc(HWindow);
  PaintIndexField(dc);
  TRect client = ClientRect();
  PaintDataField(dc, client);
}

// For horizontal scrolling: row numbers do not depend on LeftCol and are left alone.
void VGridex::RepaintHeaderAndData() {
  TClientDC dc(HWindow);
  PaintHeaderField(dc);
  TRect client = ClientRect();
  PaintDataField(dc, client);
}

// In the vertical case, shifts the picture by whole rows and repaints the row at CurRow. Positive
// rows move the picture down and lower TopRow: with TopRow 5, rows = 1 gives 4 and rows = -1 gives
// 6.
void VGridex::ScrollTable(TDC& dc, int horizontal, int rows) {
  // The active look has to go before the pixels are shifted, or it would be copied along to the
  // neighbouring row.
  PaintDataAsNormal(dc, CurRow, CurCol);
  if (horizontal) {
    PaintHeader(dc, CurCol, 0, 1);
  } else {
    PaintIndex(dc, static_cast<int>(CurRow), 0, 1);
    // The 64-bit step keeps the unsigned TopRow out of mixed-sign arithmetic when rows is
    // negative.
    TopRow = static_cast<uint>(static_cast<int64_t>(TopRow) - rows);
    const TRect client = ClientRect();
    // Starts at x = 0 so that the row numbers travel with the data, and below the header so that
    // it stays put.
    const TRect area(0, HeaderHeight, client.right, client.bottom);
    ::ScrollDC(dc, 0, rows * RowHeight, &area, &area, nullptr, nullptr);
    // VLineUp scrolls with CurRow at 1 and VLineDown with it at the last full row, so this fills
    // the strip that the shift uncovered.
    PaintDataRow(dc, CurRow);
  }
  PaintDataAsActive(dc, CurRow, CurCol);
}

// Moves the current cell up while it can, and scrolls only from the first screen row. There CurRow
// stays 1 and the lower TopRow makes the absolute row one less.
void VGridex::VLineUp() {
  if (CurRow > 1) {
    MoveCurrent(CurRow - 1, CurCol);
  } else if (TopRow > 1) {
    TClientDC dc(HWindow);
    ScrollTable(dc, 0, 1);
  }
  SetThumb();
}

void VGridex::VLineDown() {
  if (CurRow < ScreenRows && AbsRow() < RowCount) {
    // Reached only while a full row and a data row both lie below, so the new cell exists.
    MoveCurrent(CurRow + 1, CurCol);
  } else if (static_cast<int64_t>(TopRow) + ScreenRows - 1 < RowCount) {
    TClientDC dc(HWindow);
    ScrollTable(dc, 0, -1);
    // The row partly visible under the last full one is also uncovered by the shift.
    PaintDataRow(dc, ScreenRows + 1);
  }
  SetThumb();
}

void VGridex::VPageUp() {
  if (TopRow > 1) {
    // Pages overlap by one row: from TopRow 10 with 5 screen rows the new top is 6, and old row 10
    // becomes the last full row.
    const int64_t top = static_cast<int64_t>(TopRow) - ScreenRows + 1;
    // The upper limit forces at least one row of movement: with a single screen row, top equals
    // TopRow and is cut to TopRow - 1.
    TopRow = static_cast<uint>(std::clamp<int64_t>(top, 1, TopRow - 1));
    RepaintRowsAndData();
  } else if (CurRow > 1) {
    MoveCurrent(1, CurCol);
  }
  SetThumb();
}

void VGridex::VPageDown() {
  const int64_t bottom = static_cast<int64_t>(TopRow) + ScreenRows - 1;
  if (bottom < RowCount) {
    // At least one row on, also when a single row fits.
    TopRow = static_cast<uint>(std::max<int64_t>(bottom, TopRow + 1));
    // Near the end fewer data rows may remain than the screen holds: with 16 rows and TopRow 14,
    // CurRow can be at most 3.
    CurRow = std::max<uint>(1, std::min<uint>(CurRow, RowCount - TopRow + 1));
    RepaintRowsAndData();
  } else if (AbsRow() < RowCount) {
    // The last data row is already on screen, so only the current cell goes there.
    MoveCurrent(std::max<uint>(1, std::min<uint>(RowCount - TopRow + 1, ScreenRows)), CurCol);
  }
  SetThumb();
}

void VGridex::VTop() {
  // Both values start at 1, so a sum of 2 means the very first row is current and nothing has to
  // move.
  if (TopRow + CurRow != 2) {
    if (TopRow > 1) {
      TopRow = 1;
      CurRow = 1;
      RepaintRowsAndData();
    } else {
      MoveCurrent(1, CurCol);
    }
  }
  SetThumb();
}

void VGridex::VBottom() {
  if (AbsRow() != RowCount) {
    // The last row is already shown, so no scroll is needed: TopRow 5 with 12 data rows puts it at
    // screen row 8.
    if (RowCount < static_cast<int64_t>(TopRow) + ScreenRows) {
      MoveCurrent(std::max<uint>(1, std::min<uint>(RowCount - TopRow + 1, ScreenRows)), CurCol);
    } else {
      const uint shown = std::max<uint>(1, ScreenRows);
      // Puts the last row on the last full screen row: 100 rows with 20 shown give TopRow 81 and
      // CurRow 20.
      TopRow = RowCount - shown + 1;
      CurRow = std::min(RowCount, shown);
      RepaintRowsAndData();
    }
  }
  SetThumb();
}

void VGridex::HLineUp() {
  if (CurCol > 1) {
    MoveCurrent(CurRow, CurCol - 1);
  } else if (LeftCol > 1) {
    --LeftCol;
    // Left positions and the count of shown columns depend on LeftCol, and the painting reads
    // both, so they are renewed before the repaint.
    CalcColsLeftPoint();
    CalcScreenCols();
    RepaintHeaderAndData();
  }
}

void VGridex::HLineDown() {
  // The absolute column is LeftCol + CurCol - 1 and the last one is ColCount() - 1: with 6
  // columns, LeftCol 2 and CurCol 4 is already column 5.
  if (LeftCol + CurCol >= ColCount()) {
    ::MessageBeep(UINT(-1));
    return;
  }
  // The move stays short of the last counted screen column; from there on the table scrolls
  // instead.
  if (CurCol < ScreenCols - 1) {
    MoveCurrent(CurRow, CurCol + 1);
  } else if (ColCount() >= LeftCol + ScreenCols) {
    ++LeftCol;
    CalcColsLeftPoint();
    CalcScreenCols();
    // The columns now shown may be wider, so fewer may fit. CurCol is pulled back to match, but
    // not below 1.
    if (CurCol > ScreenCols - 1) CurCol = std::max(1, ScreenCols - 1);
    RepaintHeaderAndData();
  }
}

void VGridex::HTop() {
  if (LeftCol + CurCol == 2) return;
  if (LeftCol > 1) {
    LeftCol = 1;
    CurCol = 1;
    CalcScreenCols();
    CalcColsLeftPoint();
    RepaintHeaderAndData();
  } else {
    MoveCurrent(CurRow, 1);
  }
}

// ---- Keys ----

void VGridex::Navigate(uint key) {
  // The first move with Shift down drops the old selection and anchors a new one at the current
  // cell. Selecting then stays on until EvKeyUp sees Shift released.
  if (KeyHeld(VK_SHIFT) && !Selecting) {
    ResetSelection(1);
    StartSelection(AbsRow(), AbsCol());
    Selecting = 1;
  }
  // Inverting the same area twice restores it, so this takes the highlight off before the move
  // repaints or shifts cells. EndSelection inverts the new area after the move.
  if (Selecting) InvertArea(TPoint(SelStartCol, SelStartRow), TPoint(SelEndCol, SelEndRow));
  const bool ctrl = KeyHeld(VK_CONTROL);
  switch (key) {
    case VK_UP: VLineUp(); break;
    case VK_DOWN: VLineDown(); break;
    case VK_LEFT: HLineUp(); break;
    case VK_RIGHT: HLineDown(); break;
    case VK_PRIOR: VPageUp(); break;
    case VK_NEXT: VPageDown(); break;
    case VK_HOME: ctrl ? VTop() : HTop(); break;
    case VK_END: ctrl ? VBottom() : HBottom(); break;
  }
  if (Selecting) EndSelection(AbsRow(), AbsCol());
}

void VGridex::EvKeyDown(uint key, uint, uint) {
  // Without data rows there is no cell for the keys below to act on.
  if (!RowCount) return;
  switch (key) {
    case VK_RETURN:
      EnterPressed();
      break;
    case VK_ESCAPE:
      ResetSelection(1);
      break;
    case VK_UP: case VK_DOWN: case VK_LEFT: case VK_RIGHT:
    case VK_PRIOR: case VK_NEXT: case VK_HOME: case VK_END:
      Navigate(key);
      break;
    case VK_DELETE: {
      CellBuf[0] = 0;
      // An empty string is stored as the new cell text, then the cell is repainted with its active
      // look.
      DBPutCell(CellBuf, AbsRow(), static_cast<uint>(AbsCol()));
      TClientDC dc(HWindow);
      PaintDataAsActive(dc, CurRow, CurCol);
      break;
    }
    case VK_F2:
      // F2 starts with the cell's present text in EditBuf, whereas EvChar starts with the typed
      // character alone.
      GetCell(EditBuf, AbsRow(), static_cast<uint>(AbsCol()));
      ActivateEditor();
      break;
    case VK_INSERT:
      if (KeyHeld(VK_CONTROL))
        CopyToClipboard();
      else if (KeyHeld(VK_SHIFT))
        PasteFromClipboard();
      break;
  }
}

void VGridex::EvKeyUp(uint key, uint, uint) {
  if (key != VK_SHIFT || !Selecting) return;
  // Selecting is still on here, so this inverts the area once more and removes the highlight. It
  // must be cleared before DrawSelectionArea, because SelectionFill gives grey only when Selecting
  // is off.
  EndSelection(AbsRow(), AbsCol());
  Selecting = 0;
  DrawSelectionArea(1);
}

// A typed character (UTF-16) replaces the cell's text with its 1251 byte; control
// characters and characters that 1251 lacks are ignored.
void VGridex::EvChar(uint key, uint, uint) {
  DefaultProcessing();
  // An open editor is asked to close and the character is dropped; the same holds for scrolling
  // and clicks while it is open.
  if (Editor) {
    Editor->PostMessage(WM_CLOSE);
    return;
  }
  // Keys such as Enter, Escape and Backspace also arrive as characters (13, 27 and 8) after their
  // key-down message.
  if (key < 32 || KeyHeld(VK_LBUTTON)) return;
  const std::string typed = cp::Cp1251FromUtf16(std::u16string(1, static_cast<char16_t>(key)));
  // The replacement character means that the conversion failed, unless it is what the user typed.
  if (typed.size() != 1 || (typed[0] == cp::kReplacement && key != uint(cp::kReplacement))) return;
  EditBuf[0] = typed[0];
  EditBuf[1] = 0;
  ActivateEditor();
}

// ---- Scroll bars and scroll messages ----

void VGridex::EvVScroll(uint scrollCode, uint, HWND) {
  if (Editor) {
    Editor->PostMessage(WM_CLOSE);
    return;
  }
  // Thumb codes are not handled, so dragging the thumb moves nothing here.
  switch (scrollCode) {
    case SB_LINEUP: VLineUp(); break;
    case SB_LINEDOWN: VLineDown(); break;
    case SB_PAGEUP: VPageUp(); break;
    case SB_PAGEDOWN: VPageDown(); break;
  }
}

void VGridex::EvHScroll(uint scrollCode, uint, HWND) {
  if (Editor) {
    Editor->PostMessage(WM_CLOSE);
    return;
  }
  // The horizontal codes share their values with the vertical ones, so SB_LINEUP here means one
  // column left.
  switch (scrollCode) {
    case SB_LINEUP: HLineUp(); break;
    case SB_LINEDOWN: HLineDown(); break;
    case SB_PAGEUP: HPageUp(); break;
    case SB_PAGEDOWN: HPageDown(); break;
  }
}

// Runs one move for the posted scroll messages with the same highlight handling as Navigate: off
// before the move, on again at the new end.
void VGridex::ScrollStep(void (VGridex::*move)()) {
  if (Selecting) InvertArea(TPoint(SelStartCol, SelStartRow), TPoint(SelEndCol, SelEndRow));
  (this->*move)();
  if (Selecting) EndSelection(AbsRow(), AbsCol());
}

LRESULT VGridex::UwmScrollUp(WPARAM, LPARAM) {
  ScrollStep(&VGridex::VLineUp);
  return 0;
}

LRESULT VGridex::UwmScrollDown(WPARAM, LPARAM) {
  ScrollStep(&VGridex::VLineDown);
  return 0;
}

LRESULT VGridex::UwmScrollLeft(WPARAM, LPARAM) {
  ScrollStep(&VGridex::HLineUp);
  return 0;
}

LRESULT VGridex::UwmScrollRight(WPARAM, LPARAM) {
  ScrollStep(&VGridex::HLineDown);
  return 0;
}

// ---- Mouse ----

uint32_t VGridex::GetMouseLogicPosition(TPoint& p) {
  if (!ColCount()) return 0;
  const TRect client = ClientRect();
  const int indexRight = Col(0).Left + Col(0).Width;
  if (p.x >= indexRight && p.x < client.right && p.y >= HeaderHeight && p.y < client.bottom)
    return 1;
  // Starts 4 pixels above the header's end so that the upper half of that border is caught here,
  // before the header test: with a header of 20, y from 17 to 23 gives 3.
  if (p.x >= client.left && p.x < indexRight && p.y >= HeaderHeight - 4 && p.y < client.bottom) {
    if (std::abs(p.y - HeaderHeight) <= kBorderSlack) return 3;
    if (std::abs(p.y - HeaderHeight - RowHeight) <= kBorderSlack) return 4;
    return 5;
  }
  if (p.y >= client.top && p.y < HeaderHeight && p.x >= client.left && p.x < client.right) {
    // The row-number column does not scroll, so its border is tested apart from the loop, which
    // starts at LeftCol.
    if (std::abs(p.x - indexRight) <= kBorderSlack) return 2;
    for (int i = LeftCol; i < ColCount() && Col(i).Left <= client.right; ++i)
      if (std::abs(p.x - (Col(i).Left + Col(i).Width)) <= kBorderSlack) return 2;
    return 6;
  }
  return 0;
}

// Returns an absolute column, the one before the first that starts right of the point. With
// columns 1 to 3 starting at 40, 100 and 180, x = 120 gives 2; a point past the last start gives
// the last column.
int VGridex::GetColOnMouse(TPoint& point) {
  for (int i = LeftCol; i < ColCount(); ++i)
    if (Col(i).Left > point.x) return i - 1;
  return ColCount() - 1;
}

uint VGridex::GetRowOnMouse(TPoint& point) {
  // With a header of 20 and rows of 18, y = 75 gives 55 / 18 + 1 = 4, a screen row counted from 1.
  const int64_t row = (point.y - HeaderHeight) / std::max<int>(1, RowHeight) + 1;
  // Limits the answer to full screen rows that hold data, so a click in the empty space below
  // picks the last one.
  const int64_t last = std::min<int64_t>(ScreenRows, static_cast<int64_t>(RowCount) - TopRow + 1);
  return static_cast<uint>(std::max<int64_t>(1, std::min(row, last)));
}

void VGridex::SelectCellOnPoint(TPoint& point) {
  const int col = std::max(1, GetColOnMouse(point) - LeftCol + 1);
  const uint row = GetRowOnMouse(point);
  // Skipping an unchanged cell avoids repainting on small mouse moves and keeps MoveCurrent's rule
  // that the target differs.
  if (col == CurCol && row == CurRow) return;
  if (Selecting) InvertArea(TPoint(SelStartCol, SelStartRow), TPoint(SelEndCol, SelEndRow));
  MoveCurrent(row, col);
  if (Selecting) EndSelection(AbsRow(), AbsCol());
}

void VGridex::DrawSizePlank(int state, TPoint& point) {
  if (state < 1 || state > 3) return;
  // The bar is drawn by XOR, so drawing the old rectangle again removes it. An empty PlankRect
  // means that no bar is on screen.
  if (!PlankRect.IsEmpty()) DrawRopLine(PlankRect);
  TRect bar = ClientRect();
  if (state == 1) {
    bar.left = point.x;
    bar.right = point.x + kPlankWidth;
  } else {
    bar.top = point.y;
    bar.bottom = point.y + kPlankWidth;
  }
  DrawRopLine(bar);
  PlankRect = bar;
}

void VGridex::EvLButtonDown(uint modKeys, TPoint& point) {
  if (!RowCount) return;
  SetFocus();
  if (Editor) {
    Editor->PostMessage(WM_CLOSE);
    return;
  }
  const uint kind = DragState ? 0 : GetMouseLogicPosition(point) & 0xFFFF;
  // Capture keeps moves and the release coming to the grid when the pointer leaves it during a
  // drag.
  SetCapture();
  switch (kind) {
    case 1: DataFieldLBDown(modKeys, point); break;
    case 5: IndexFieldLBDown(modKeys, point); break;
    case 6: HeaderFieldLBDown(modKeys, point); break;
    case 2: {
      DragState = 1;
      // Column 0 is the answer when its own border was hit; otherwise the loop looks for the
      // column whose right border is near.
      ResizedCol = 0;
      if (std::abs(point.x - (Col(0).Left + Col(0).Width)) > kBorderSlack)
        for (int i = LeftCol; i < ColCount(); ++i)
          if (std::abs(point.x - (Col(i).Left + Col(i).Width)) <= kBorderSlack) {
            ResizedCol = static_cast<int16_t>(i);
            break;
          }
      DrawSizePlank(1, point);
      break;
    }
    case 3: DragState = 2; DrawSizePlank(2, point); break;
    case 4: DragState = 3; DrawSizePlank(3, point); break;
    default: TWindow::EvLButtonDown(modKeys, point); break;
  }
}

void VGridex::EvMouseMove(uint modKeys, TPoint& point) {
  // During a drag the area under the pointer does not matter: kind is 0, so control falls to the
  // DragState switch.
  const uint kind = DragState ? 0 : GetMouseLogicPosition(point) & 0xFFFF;
  const auto cursor = [](LPCWSTR id) { ::SetCursor(::LoadCursorW(nullptr, id)); };
  switch (kind) {
    case 1:
      cursor(IDC_ARROW);
      if ((modKeys & MK_LBUTTON) && RowCount) SelectCellOnPoint(point);
      DefaultProcessing();
      return;
    case 2: cursor(IDC_SIZEWE); DefaultProcessing(); return;
    case 3: case 4: cursor(IDC_SIZENS); DefaultProcessing(); return;
    case 5: case 6: cursor(IDC_ARROW); DefaultProcessing(); return;
  }
  switch (DragState) {
    case 1:
      // Too narrow a width leaves the bar at its last allowed place, and EvLButtonUp takes the
      // size from there.
      if (point.x - Col(ResizedCol).Left > Col(ResizedCol).MinWidth) DrawSizePlank(1, point);
      break;
    case 2:
      if (point.y > kMinDragHeight) DrawSizePlank(2, point);
      break;
    case 3:
      if (point.y - HeaderHeight > kMinDragHeight) DrawSizePlank(3, point);
      break;
    default:
      cursor(IDC_ARROW);
  }
}

void VGridex::EvLButtonUp(uint, TPoint&) {
  if (!RowCount) return;
  if (Editor) {
    Editor->PostMessage(WM_CLOSE);
    return;
  }
  ReleaseCapture();
  switch (DragState) {
    case 1:
      // The new width runs from the column's left edge to the bar: left 100 and bar at 180 give
      // 80.
      ChangeColSize(ResizedCol, PlankRect.left - Col(ResizedCol).Left);
      Invalidate();
      break;
    case 2:
    case 3:
      if (DragState == 2)
        HeaderHeight = static_cast<int16_t>(PlankRect.top + 1);
      else
        SetRowHeight(PlankRect.top - HeaderHeight + 1);
      CalcScreenRows();
      // Higher rows or a higher header leave room for fewer rows, so the current row must be
      // brought back on screen.
      CurRow = std::max<uint>(1, std::min(CurRow, ScreenRows));
      Invalidate();
      break;
  }
  DragState = 0;
  // The next drag must start without an old bar, or DrawSizePlank would XOR a stale rectangle onto
  // the window.
  PlankRect.SetNull();
  DefaultProcessing();
}

void VGridex::EvLButtonDblClk(uint modKeys, TPoint& point) {
  if (!RowCount) return;
  if (Editor) {
    Editor->PostMessage(WM_CLOSE);
    return;
  }
  switch (GetMouseLogicPosition(point) & 0xFFFF) {
    case 1: DataFieldLBDblClk(modKeys, point); break;
    case 5: IndexFieldLBDblClk(modKeys, point); break;
    case 6: HeaderFieldLBDblClk(modKeys, point); break;
  }
  DefaultProcessing();
}

// ---- Selection ----

void VGridex::StartSelection(uint row, int col) {
  SelStartCol = SelEndCol = col;
  SelStartRow = SelEndRow = row;
}

void VGridex::EndSelection(uint row, int col) {
  SelEndCol = col;
  SelEndRow = row;
  // Pulls the start along when the end lies before it, so start never exceeds end, as IsSelection
  // and InvertArea need.
  if (col < SelStartCol) SelStartCol = col;
  if (SelEndRow < SelStartRow) SelStartRow = SelEndRow;
  if (Selecting) InvertArea(TPoint(SelStartCol, SelStartRow), TPoint(SelEndCol, SelEndRow));
}

void VGridex::ResetSelection(int redraw) {
  // The cells are repainted first, while the bounds still tell which ones were selected.
  if (redraw) DrawSelectionArea(0);
  // Zero stands for no selection: data rows and columns count from 1, so IsSelection then matches
  // none of them.
  SelStartCol = SelEndCol = 0;
  SelStartRow = SelEndRow = 0;
}

int VGridex::IsSelection(uint row, int col) {
  return SelStartRow <= row && row <= SelEndRow && SelStartCol <= col && col <= SelEndCol;
}

void VGridex::DrawSelectionArea(int show) {
  const int startCol = SelStartCol, endCol = SelEndCol;
  const uint startRow = SelStartRow, endRow = SelEndRow;
  if (!startRow && !endRow) return;
  // Clearing the bounds while painting makes IsSelection false, so the cells come out unselected.
  // The saved copies drive the loop and are put back at the end.
  if (!show) ResetSelection(0);
  TClientDC dc(HWindow);
  const uint lastRow = std::min<uint>(endRow, TopRow + ScreenRows + 1);
  const int lastCol = std::min(endCol, LeftCol + ScreenCols + 1);
  // Only selected cells in or just beyond the shown part are painted, and the current cell is left
  // out to keep its active look.
  for (uint row = std::max(startRow, TopRow); row <= lastRow; ++row)
    for (int col = std::max(startCol, LeftCol); col <= lastCol; ++col)
      if (row != AbsRow() || col != AbsCol())
        PaintDataAsNormal(dc, row - TopRow + 1, col - LeftCol + 1);
  SelStartCol = startCol;
  SelEndCol = endCol;
  SelStartRow = startRow;
  SelEndRow = endRow;
}

// Takes absolute cells, column in x and row in y, cuts them to about the shown part and inverts
// that rectangle. A second call with the same bounds and scroll position undoes the first.
void VGridex::InvertArea(TPoint start, TPoint end) {
  const int firstCol = std::max<int>(start.x, LeftCol);
  const uint firstRow = std::max<uint>(static_cast<uint>(start.y), TopRow);
  int lastCol = end.x > LeftCol + ScreenCols ? LeftCol + ScreenCols + 1 : end.x;
  lastCol = std::min(lastCol, ColCount() - 1);
  const uint endRow = static_cast<uint>(end.y);
  const uint lastRow = endRow > TopRow + ScreenRows ? TopRow + ScreenRows + 1 : endRow;
  // A selection wholly outside the shown part, or one without a valid column, inverts nothing.
  if (lastCol < firstCol || lastRow < firstRow || firstCol < 1) return;
  // With TopRow 10, a header of 20 and rows of 18, first row 12 starts at 2 * 18 + 20 = 56.
  const int top = static_cast<int>(firstRow - TopRow) * RowHeight + HeaderHeight;
  const TRect area(Col(firstCol).Left, top, Col(lastCol).Left + Col(lastCol).Width,
                   top + static_cast<int>(lastRow - firstRow + 1) * RowHeight);
  TClientDC dc(HWindow);
  dc.InvertRect(area);
}

// ---- Size ----

void VGridex::EvSize(uint sizeType, TSize& size) {
  TWindow::EvSize(sizeType, size);
  if (!ColCount()) return;
  CalcScreenRows();
  CalcScreenCols();
  const int space = ClientRect().right - Col(0).Left - Col(0).Width;
  bool narrowed = false;
  for (int i = 1; i < ColCount(); ++i)
    if (Col(i).Width >= space && Col(i).MinWidth < space && Col(i).Width != space) {
      Col(i).SetSize(space);
      narrowed = true;
    }
  CalcColsLeftPoint();
  // The first count used the old widths, so it is repeated once a column has shrunk.
  if (narrowed) CalcScreenCols();
  if (!(CurRow < ScreenRows && CurCol < ScreenCols)) {
    TClientDC dc(HWindow);
    // The old place loses its active look before CurRow and CurCol are cut to the new screen
    // counts.
    PaintDataAsNormal(dc, CurRow, CurCol);
    CurRow = std::max<uint>(1, std::min(CurRow, ScreenRows));
    CurCol = std::max(1, std::min(CurCol, ScreenCols));
    PaintDataAsActive(dc, CurRow, CurCol);
  }
  SetThumb();
}
