#pragma once
// The grid window: a header row, a row-number column and data cells whose texts come only
// from the data hooks of a subclass. Rows count from 1, column 0 holds the row numbers;
// the hooks always get absolute rows and columns. Rows are 32-bit throughout.
#include <cstdint>

#include "gridex30.h"
#include "gxedit.h"
#include "owlwindow.h"

class VODBCDSN;

enum : uint {
  UWM_SCROLLUP = 1134,
  UWM_SCROLLDOWN = 1135,
  UWM_SCROLLLEFT = 1136,
  UWM_SCROLLRIGHT = 1137,
};

// While the left button is held, posts one scroll message a poll towards the pointer when
// it is outside the client area; it never scrolls the window itself.
class GRIDEX30_API VMyScroller : public TScroller {
 public:
  VMyScroller(TWindow* window, int xUnit, int yUnit, long xRange, long yRange);
  void AutoScroll() override;
};

inline constexpr int kGridBufferBytes = 255;

class GRIDEX30_API VGridex : public TWindow {
 public:
  explicit VGridex(TWindow* parent);
  ~VGridex() override;

  // ---- Data hooks: the subclass's store. Answers are ignored. ----
  virtual int DBPutCell(char* text, uint row, uint col);
  virtual int DBGetCell(char* buffer, uint row, uint col);  // at most 254 characters
  virtual uint DBGetRows();
  virtual void DBInitCols();  // appends the data columns after the row-number column
  virtual void InitIndexField();
  virtual int PaintHeader(TDC& dc, int col, int spare, int fill);
  virtual int PaintIndex(TDC& dc, int screenRow, int style, int fill);
  virtual void DrawFieldText(TDC& dc, uint row, uint col, TRect& rect, const char* text);
  virtual void ActivateEditor();
  virtual void DataFieldLBDown(uint modKeys, TPoint& point);
  virtual void IndexFieldLBDown(uint modKeys, TPoint& point);
  virtual void HeaderFieldLBDown(uint modKeys, TPoint& point);
  virtual void DataFieldLBDblClk(uint modKeys, TPoint& point);
  virtual void IndexFieldLBDblClk(uint modKeys, TPoint& point);
  virtual void HeaderFieldLBDblClk(uint modKeys, TPoint& point);
  virtual void EnterPressed();
  virtual void ChangeColSize(int col, int width);

  bool CanClose() override;

  void Refresh();
  void SetFocus();
  void CalcColsLeftPoint();
  void CalcScreenCols();
  void CalcScreenRows();

  // ---- Painting ----
  void PaintHeaderField(TDC& dc);
  void PaintIndexField(TDC& dc);
  void PaintDataField(TDC& dc, TRect& paintRect);
  int PaintData(TDC& dc, uint screenRow, int screenCol, int active, int normal);
  int PaintDataAsNormal(TDC& dc, uint screenRow, int screenCol) {
    return PaintData(dc, screenRow, screenCol, 0, 1);
  }
  int PaintDataAsActive(TDC& dc, uint screenRow, int screenCol) {
    return PaintData(dc, screenRow, screenCol, 1, 1);
  }
  void PaintDataRow(TDC& dc, uint screenRow);
  void PaintBlankHeader(TDC& dc, int col, int fill);
  void PaintBlankIndex(TDC& dc, int screenRow, int fill);
  void PaintBlankData(TDC& dc, uint row, int col, int fill);
  // Styles: 0 raised, 1 sunken.
  void Frame(TDC& dc, TRect& rect, int style);
  void FillFrame(TDC& dc, TRect& rect, int style, TColor color);
  void Fill(TDC& dc, TRect& rect, TColor color);
  // Styles: 1 focus rectangle, 2 raised, 3 sunken, 4 filled with a focus rectangle.
  void DrawSelectionRect(TDC& dc, TRect& rect, TColor& color, int style);
  void DrawRealDotLine(TDC& dc, TPoint& p1, TPoint& p2);
  void DrawBorderLine(TDC& dc, TRect& rect);
  void DrawSizePlank(int state, TPoint& point);
  void DrawRopLine(TRect& rect);  // XOR with the pattern brush: twice restores the picture

  // ---- Moves and scrolling ----
  void VLineUp();
  void VLineDown();
  void VPageUp();
  void VPageDown();
  void VTop();
  void VBottom();
  void HLineUp();
  void HLineDown();
  void HTop();
  void HPageUp() {}
  void HPageDown() {}
  void HBottom() {}
  void ScrollTable(TDC& dc, int horizontal, int rows);

  // ---- Mouse ----
  // The kind of the position: 1 data, 2 a column border in the header, 3 the header's lower
  // border, 4 the first row's lower border, 5 row numbers, 6 header, 0 elsewhere.
  uint32_t GetMouseLogicPosition(TPoint& point);
  void SelectCellOnPoint(TPoint& point);
  int GetColOnMouse(TPoint& point);
  uint GetRowOnMouse(TPoint& point);

  // ---- Selection, in absolute rows and columns ----
  void StartSelection(uint row, int col);
  void EndSelection(uint row, int col);
  void ResetSelection(int redraw);
  int IsSelection(uint row, int col);
  void DrawSelectionArea(int show);
  void InvertArea(TPoint start, TPoint end);  // x column, y row

  // ---- Clipboard and export ----
  // Ctrl+Insert: the selection as a block of the registered format, else the current cell
  // as text. Shift+Insert: a block or a text at the current cell.
  void CopyToClipboard();
  void PasteFromClipboard();
  // All rows into a new table of a data source the user picks.
  void DBExport();
  void FillDSNStructs(VODBCDSN& dsn);
  int CreateTable(VODBCDSN& dsn);
  int MoveDataToDSN(VODBCDSN& dsn);

  // The id of "zuxa_rectangle_table", set by each block copy; 0 before the first.
  static uint16_t CLIP_FORMAT;

  // Stored forms hold nothing of the grid.
  void Pack(APack*) const {}
  void UnPack(APack*) {}

  // Row heights are kept at least 1.
  void SetRowHeight(int height);
  int GetRowHeight() const { return RowHeight; }
  // Makes a new font from the record; it replaces the old one.
  void SetDataFont(const VLogFont& font);
  void SetHeaderFont(const VLogFont& font);
  void SetIndexFont(const VLogFont& font);

  VEdit* GetEditor() const { return Editor; }
  uint AbsRow() const { return CurRow + TopRow - 1; }
  int AbsCol() const { return CurCol + LeftCol - 1; }

 protected:
  void Paint(TDC& dc, bool erase, TRect& rect) override;
  void SetupWindow() override;

  void EvSetFocus(HWND hWndLostFocus);
  void EvKillFocus(HWND hWndGetFocus);
  HBRUSH EvCtlColor(HDC dc, HWND hWndChild, uint ctlType);
  void EvKeyDown(uint key, uint repeatCount, uint flags);
  void EvKeyUp(uint key, uint repeatCount, uint flags);
  void EvChar(uint key, uint repeatCount, uint flags);
  void EvVScroll(uint scrollCode, uint thumbPos, HWND hWndCtl);
  void EvHScroll(uint scrollCode, uint thumbPos, HWND hWndCtl);
  void EvLButtonDown(uint modKeys, TPoint& point);
  void EvLButtonUp(uint modKeys, TPoint& point);
  void EvLButtonDblClk(uint modKeys, TPoint& point);
  void EvMouseMove(uint modKeys, TPoint& point);
  void EvSize(uint sizeType, TSize& size);
  LRESULT UwmScrollUp(WPARAM, LPARAM);
  LRESULT UwmScrollDown(WPARAM, LPARAM);
  LRESULT UwmScrollLeft(WPARAM, LPARAM);
  LRESULT UwmScrollRight(WPARAM, LPARAM);
  LRESULT UwmEditCloseOk(WPARAM, LPARAM);
  LRESULT UwmEditCloseCancel(WPARAM, LPARAM);
  LRESULT EvDestroyClipboard(WPARAM, LPARAM);

  void OptimizeColWidth(int col);
  int ColCount() const { return Columns.Count(); }
  VViewCol& Col(int col);  // 0 <= col < ColCount()

  ATVector<VViewCol> Columns;  // owning; column 0 holds the row numbers
  int CurCol;                  // screen column of the current cell, from 1
  uint CurRow;                 // screen row of the current cell, from 1
  int LeftCol;                 // first data column shown
  uint TopRow;                 // first row shown
  uint RowCount;               // last answer of DBGetRows
  int16_t ReadOnly;
  int16_t RowHeight;
  int16_t HeaderHeight;
  uint ScreenRows;  // whole rows below the header
  int ScreenCols;   // columns that fit, the row-number column and a partly shown one included
  TPen* LightPen;
  TPen* ShadowPen;
  TPen* GridPen;
  char CellBuf[kGridBufferBytes];
  char EditBuf[kGridBufferBytes];
  VEdit* Editor;
  int SelStartCol, SelEndCol;   // all four 0: no selection
  uint SelStartRow, SelEndRow;
  int16_t Selecting;
  uint16_t DragState;  // 0 none, 1 column width, 2 header height, 3 row height
  int16_t ResizedCol;
  TBrush* PatternBrush;
  TRect PlankRect;
  int16_t CellStyle;
  uint8_t GridLines;  // 0x01 lines between rows, 0x02 lines between columns
  TBrush* HighlightBrush;
  int16_t HasFocus;
  TFont* DataFont;
  TFont* HeaderFont;
  TFont* IndexFont;
  VLogFont DataFontRec;
  VLogFont HeaderFontRec;
  VLogFont IndexFontRec;
  HBRUSH EditorBrush;

 private:
  void LoadLayout();  // the columns, the row count, the row and header heights
  void GetCell(char* buffer, uint row, uint col);  // DBGetCell, the buffer always ended
  TRect CellRect(uint row, int col);               // absolute row, absolute column
  void MoveCurrent(uint screenRow, int screenCol);
  void PaintIndexCell(TDC& dc, int screenRow, int style, int fill, TColor text);
  void DrawCellLines(TDC& dc, const TRect& cell);
  void XorPattern(TDC& dc, const TRect& rect);
  TColor SelectionFill(uint row, int col, TColor normal);
  TRect ClientRect() const;
  void SetThumb();
  void SetScrollerRange();
  void Navigate(uint key);
  void ScrollStep(void (VGridex::*move)());
  void RepaintRowsAndData();
  void RepaintHeaderAndData();
  void ForgetEditor();
  void DiscardKeyDowns(HWND window);
  void CopyBlock();
  void CopyText();
  bool PasteBlock(HANDLE block);
  bool PasteText(HANDLE block);
  void ExportToDSN(VODBCDSN& dsn);

  char ClipFile[MAX_PATH];  // the temporary file of the block this grid put on the clipboard

  DECLARE_RESPONSE_TABLE(VGridex);
};
