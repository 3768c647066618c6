#pragma once
// The read-only grid over a text table that its owner fills: no row numbers, no grid
// lines, cell texts drawn with the message-box mark-up. Built into easygrid.dll and into
// listpane.dll alike; nothing of the system makes one.
#include "gxgrid.h"
#include "lptable.h"

#if defined(easygrid_EXPORTS) || defined(listpane_EXPORTS)
#  define EASYGRID_API __declspec(dllexport)
#else
#  define EASYGRID_API __declspec(dllimport)
#endif

class EASYGRID_API VEasyTableView : public VGridex {
 public:
  explicit VEasyTableView(TWindow* parent);
  ~VEasyTableView() override;

  int DBPutCell(char* text, uint row, uint col) override;  // stores nothing
  int DBGetCell(char* buffer, uint row, uint col) override;
  uint DBGetRows() override;
  // No row numbers, one default column per title, the stock font, no lines.
  void DBInitCols() override;
  void DrawFieldText(TDC& dc, uint row, uint col, TRect& rect, const char* text) override;

  // Row and column from 0; outside the table nothing changes. Nothing is repainted.
  void SetRowText(const char* text, int row, int col);
  // Row from 1; repaints it only while it is shown.
  void UpdateRow(int row);
  // The first row (from 0) whose cell at col equals the text byte for byte; -1 if none.
  int FindRow(const char* text, int col);

  VTable Table;  // open to the owner; empty after construction
};
