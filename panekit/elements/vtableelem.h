#pragma once
// The table field (kind 6): the grid window over the info's cell store and column views.
// Names, widths and the row and header heights live in the grid while the window exists
// and reach the info at UpdateInfo. A fixed table has no scroll bars, its rows share the
// window's height and its header is drawn by the field.
#include <cstdint>

#include "gxgrid.h"
#include "owl.h"
#include "panekit_api.h"
#include "vdocelem.h"
#include "vfieldwindow.h"

class VFormWindow;
class VTableInfo;

class PANEKIT_API VTableElem : public VDocElem, public VGridex {
 public:
  // `info` is a VTableInfo.
  VTableElem(VFormWindow* canvas, VDocElemInfo* info);
  static VDocElem* Make(VFormWindow* canvas, VDocElemInfo* info);

  // ---- Grid hooks ----
  int DBPutCell(char* text, uint row, uint col) override;
  // At most the grid's buffer, cut and ended.
  int DBGetCell(char* buffer, uint row, uint col) override;
  uint DBGetRows() override;
  void DBInitCols() override;
  int PaintHeader(TDC& dc, int col, int spare, int fill) override;
  void EnterPressed() override {}
  void ChangeColSize(int col, int width) override;

  // ---- Field ----
  TWindow* GetWindowPtr() override { return this; }
  void SetNewSize(const VRect& rect) override;
  VDrawTool* CreateDrawTool() override;
  VRect GetDocElemRect() override;
  void SetValue(void*) override {}
  void GetValue(void*) override {}
  int SetProp(const char* id, void* value) override;
  int GetProp(const char* id, void* out) override;
  VFormInfo* CreatePropInfo() override;
  void ValIsChanged() override;
  void Recreate() override;
  void SetReadOnly() override { ReadOnly = 1; }
  void UpdateInfo() override;
  void FillVESRef(VESRef* ref) override;
  VBaseContext* CreateContext() override;
  int SetPropeties(TWindow*) { return 0; }

  void SetupWindow() override;
  bool CanClose() override;

  void SetupFromInfo(int position);
  void SetFocus() { VGridex::SetFocus(); }
  VTableInfo* Table() const;
  bool Fixed() const;
  // The current cell's text on the clipboard as Unicode; a box when the clipboard is busy.
  void CopyCell();
  int SelectionStyle() const { return CellStyle; }

  // ---- Script members ----
  // The info stores the cell; with auto-update on a shown cell is painted again.
  void SetCell(VRTType& row, VRTType& col, VRTType& text);
  void GetCell(VRTType& row, VRTType& col, VRTType& result);
  void GetCurrentRow(VRTType& out) { out.SetNumber(AbsRow()); }
  void GetCurrentCol(VRTType& out) { out.SetNumber(AbsCol()); }
  // Rows ordered by a column's texts, ascending for an order above 0; shown again.
  void SortRows(VRTType& col, VRTType& order);

  void CmChangeColName();
  void CmTblSort();
  void CmCopyToClipboard() { CopyToClipboard(); }
  void CmPasteFromClipboard() { PasteFromClipboard(); }
  void CmExport() { DBExport(); }

 protected:
  void EvKeyDown(uint key, uint repeat, uint flags);
  void EvKeyUp(uint key, uint repeat, uint flags);
  void EvChar(uint key, uint repeat, uint flags);
  void EvLButtonDown(uint keys, TPoint& point);
  void EvLButtonUp(uint keys, TPoint& point);
  void EvLButtonDblClk(uint keys, TPoint& point);
  void EvMouseMove(uint keys, TPoint& point);
  void EvRButtonDown(uint keys, TPoint& point);
  void EvRButtonUp(uint, TPoint&) { pk::FireThenDefault(*this, *this, Life, 0x3B); }
  void EvRButtonDblClk(uint, TPoint&) { pk::FireThenDefault(*this, *this, Life, 0x3C); }
  void EvTimer(uint) { pk::FireThenDefault(*this, *this, Life, 0x3D); }
  void EvSetFocus(HWND lost);
  void EvKillFocus(HWND gets);
  void EvPaint();
  int EvCreate(CREATESTRUCTW& create);
  bool EvNcCreate(CREATESTRUCTW& create);
  void EvDestroy();
  void EvNcDestroy();
  void EvClose();

 private:
  // The fixed table's rows share the height below the header; nothing without rows.
  void FitRows();
  // Sets colours (1 to 6 in record order) of every data column.
  void SetDataColors(uint32_t color, int first, int last);
  void ShowPopupMenu(TPoint point);

  pk::VFieldLife Life;
  DECLARE_RESPONSE_TABLE(VTableElem);
};
