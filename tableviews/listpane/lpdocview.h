#pragma once
// The table of a folder in the right pane: a read-only grid over a document storage
// buffer whose columns, fonts and heights come from the folder's view. It tells its
// parent which row to open (UWM_OPENDOCUMENT) and that the user sorted (UWM_VIEWSORTED),
// and writes the user's layout back into the view, which the parent stores.
#include "gxgrid.h"
#include "lpbuffer.h"
#include "lpids.h"
#include "lpview.h"

class LISTPANE_API VDocumentTableView : public VGridex {
 public:
  // Owns the buffer from here on; its view is changed in place.
  VDocumentTableView(TWindow* parent, VDocStorageBuffer* buffer);
  ~VDocumentTableView() override;

  bool CanClose() override;
  // The grid's column widths, row and header heights and row-number width into the view.
  void UpdateRightViewInfo();
  // The field name of the view's field description i (from 0); empty when there is none.
  const char* GetColName(int i);

  int DBGetCell(char* buffer, uint row, uint col) override;
  int DBPutCell(char* text, uint row, uint col) override;  // stores nothing
  uint DBGetRows() override;
  void DBInitCols() override;
  int PaintHeader(TDC& dc, int col, int spare, int fill) override;
  void HeaderFieldLBDown(uint modKeys, TPoint& point) override;
  void DataFieldLBDblClk(uint modKeys, TPoint& point) override;
  void IndexFieldLBDblClk(uint modKeys, TPoint& point) override;
  void HeaderFieldLBDblClk(uint modKeys, TPoint& point) override;
  void EnterPressed() override;

  // Sorts the folder by the field of absolute column col: mode 2 descending, else
  // ascending. A folder without the index "First" is not sorted.
  void SortByCol(int col, int mode);
  void InitIndex() {}

  void CmRightViewDesigner();
  VDocStorageBuffer* Buffer() const { return buffer_; }

 protected:
  void SetupWindow() override;

  void EvLButtonDown(uint modKeys, TPoint& point);
  void EvRButtonDown(uint modKeys, TPoint& point);
  void CmCopyToClipboard();
  void CmSort();
  void CmOptimizeColSize();
  void CmColProp();
  void CmDBExport();
  LRESULT UwmRefresh(WPARAM, LPARAM);
  LRESULT UwmTab(WPARAM, LPARAM);

 private:
  VRightViewInfo& View() const { return *buffer_->View; }
  void RebuildRows();
  void PostToParent(uint msg, LPARAM lParam);
  void DrawSortMark(TDC& dc, int right);

  VDocStorageBuffer* buffer_;  // owned

  DECLARE_RESPONSE_TABLE(VDocumentTableView);
};
