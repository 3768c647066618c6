#pragma once
// The table field and its cell store.
//
//   cell record:   uint16 column | counted string text
//   row record:    uint16 row number | vector of cells (class id 1004)
//   table record:  field record (vpage.h) | vector of rows (class id 1005) | vector of
//                  grid columns (class id 1101, gridex30.h) | uint16 current column,
//                  current row, left column, top row | int16 grid lines | 50-byte data,
//                  header and row-number fonts | int16 row height, header height,
//                  row-number width
// Rows and columns count from 1; the store keeps rows and cells in the order they were
// first written. The store's bounds are not stored.
#include <cstdint>
#include <utility>
#include <vector>

#include "a_vector.h"
#include "gridex30.h"
#include "vpage.h"

// The typed vector with unchecked reads, for the store's own walks over its rows and cells.
template <class T>
class VStoreVector : public ATVector<T> {
 public:
  explicit VStoreVector(int autoDelete) : ATVector<T>(autoDelete) {}
  // i lies within 0 to Count() - 1.
  T& At(int i) const { return *static_cast<T*>(this->items[i]); }
};

// An abstract source of text cells.
class DOCMODEL_API VDataSource : public AObject {
 public:
  VDataSource();
  ~VDataSource() override;
  virtual unsigned GetRows();
  virtual unsigned GetCols();
  // The cell's text cut to size - 1 characters and terminated.
  virtual void GetCell(char* buffer, unsigned row, unsigned col, unsigned size);
  virtual void PutCell(const char* text, unsigned row, unsigned col);
  // Needs room for two characters.
  virtual void GetColName(char* buffer, unsigned col);
};

class DOCMODEL_API VTableCell : public AObject {
 public:
  VTableCell();
  VTableCell(unsigned col, const char* text);
  ~VTableCell() override;
  void Pack(APack* pack) const override;
  // A short record keeps what was read and leaves the cell not valid.
  void UnPack(APack* pack) override;

  uint16_t Col;
  AString Text;

  static int32_t Instances;
};

#if defined(_WIN32) && defined(docmodel_EXPORTS)
// The library exports the vector's table and type; users instantiate its inline members.
extern template class __declspec(dllexport) ATVector<VTableCell>;
#endif

class DOCMODEL_API VTableRow : public AObject {
 public:
  // The maker's rows are numbered 0xFFFF until they are read.
  explicit VTableRow(unsigned row = 0xFFFF);
  ~VTableRow() override;
  void Pack(APack* pack) const override;
  // Cells of another class are dropped; a short record leaves the row not valid.
  void UnPack(APack* pack) override;

  // The first cell of that column, null when none.
  VTableCell* FindCell(unsigned col);

  uint16_t Row;
  VStoreVector<VTableCell> Cells;  // owned, in the order first written

  static int32_t Instances;
};

#if defined(_WIN32) && defined(docmodel_EXPORTS)
// The library exports the vector's table and type; users instantiate its inline members.
extern template class __declspec(dllexport) ATVector<VTableRow>;
#endif

// The cell store of a table field. Rows and their numbers change through these
// operations only (or RowsChanged is called after): the store keeps an index of them.
class DOCMODEL_API VMyTableSource : public VDataSource {
 public:
  VMyTableSource(int cols, int rows);
  ~VMyTableSource() override;

  // Only the rows are stored.
  void Pack(APack* pack) const override;
  // Rows of another class are dropped; a short record leaves the store not valid.
  void UnPack(APack* pack) override;

  unsigned GetRows() override;
  unsigned GetCols() override;
  // The first row with that number, then its first cell with that column; the empty
  // text when there is none.
  void GetCell(char* buffer, unsigned row, unsigned col, unsigned size) override;
  // Past the bounds: a warning beep and nothing stored. An empty or one-blank text
  // removes an existing cell (its row stays) and is stored in a new one.
  void PutCell(const char* text, unsigned row, unsigned col) override;
  // "A" for 1 to "Z" for 26: the character 64 + col.
  void GetColName(char* buffer, unsigned col) override;

  // Exchanges the numbers of the rows that carry them; nothing when either is missing.
  void SwapRow(int row1, int row2);
  // New bounds; -1 keeps one.
  void Restrict(int cols, int rows);
  // Numbers the rows 1 to n in store order, then gives the numbers so that the rows in
  // number order are stably sorted by the bytes of column col's texts: ascending when
  // order > 0, else descending. Texts are compared on their first 1023 characters.
  void SortByCol(unsigned col, int order);
  // Hands `visit` each cell that GetCell answers within the bounds, in store order, or
  // by row and then column number when `ordered`; stops when `visit` answers false.
  template <class Visit>
  void VisitShownCells(bool ordered, Visit visit);
  VTableRow* FindRow(unsigned row);
  void RowsChanged() { indexed_ = false; }

  VStoreVector<VTableRow> Rows;  // owned, in the order first written
  int16_t ColBound;
  int16_t RowBound;

 private:
  void BuildIndex();
  // Row numbers and the store position of the first row with each, by number.
  std::vector<std::pair<uint16_t, int>> index_;
  bool indexed_ = false;
  std::vector<char> seen_;                // by column, while a row is visited
  std::vector<const VTableCell*> row_;    // the shown cells of one row
};

class TFont;

// Bits of VTableInfo::GridLines.
inline constexpr int16_t kGridRows = 0x01;      // lines between rows
inline constexpr int16_t kGridCols = 0x02;      // lines between columns
inline constexpr int16_t kGridNoScroll = 0x04;  // the field window drops its scroll bars
inline constexpr uint32_t kTableStyle = 0x54300000;
inline constexpr int kTableCols = 26;
inline constexpr int kTableRows = 1024;
inline constexpr int kCellBufferSize = 255;

class DOCMODEL_API VTableInfo : public VDocElemInfo {
 public:
  VTableInfo();
  // x and y from the first corner, width and height to the second, as given.
  VTableInfo(VPoint topLeft, VPoint bottomRight);
  ~VTableInfo() override;

  void Pack(APack* pack) const override;
  // Reads into the store, columns and settings; a row height of 0 becomes 12. A short
  // or damaged record keeps what was read and leaves the field not valid.
  void UnPack(APack* pack) override;

  // The common drawing objects, then the three fonts from their records.
  void SetupInfo() override;
  // After the common properties "value" is taken and changes nothing.
  int SetVRTProp(const char* name, VRTType& value) override;
  int GetVRTProp(const char* name, VRTType& out) override;
  // The frame, the header, the row numbers, the grid lines and the cells that fit the
  // field's rectangle, clipped to it.
  void Print(TDC& dc, int measure, TRect& used) override;
  // "[ Q7:Таблица ]".
  void GetStringValue(char* out, unsigned size) override;
  // 1 when a shown cell's text contains `text`; exact 0 compares in capitals.
  int SearchString(const char* text, int exact) override;
  // The shown non-empty texts by row and column, each followed by a comma, while they fit.
  void GetContentsAsString(char* out, unsigned size) override;
  void AddStyleBits(uint32_t& style) override;

  void SetCell(const char* text, unsigned row, unsigned col) { Cells.PutCell(text, row, col); }
  void GetCell(char* buffer, unsigned row, unsigned col, unsigned size) {
    Cells.GetCell(buffer, row, col, size);
  }
  // The script members: row and column numbers cut to whole numbers from 0 to 65,535;
  // any other value, or a text that is no string, changes nothing.
  void SetCell(VRTType& row, VRTType& col, VRTType& text);
  // The cell's text, at most 255 characters; nothing is read for a bad row or column.
  void GetCell(VRTType& row, VRTType& col, VRTType& result);
  void SortByCol(int col, int order) { Cells.SortByCol(static_cast<unsigned>(col), order); }

  VMyTableSource Cells;
  ATVector<VViewCol> Columns;  // owned, one per data column
  uint16_t CurCol;
  uint16_t CurRow;
  uint16_t LeftCol;
  uint16_t TopRow;
  uint16_t RowCount;  // set by Print
  int16_t GridLines;
  char CellBuffer[kCellBufferSize];
  int16_t RowHeight;
  int16_t HeaderHeight;
  int16_t RowNumWidth;
  uint16_t PrintedRows;  // set by Print
  uint16_t PrintedCols;  // set by Print: the row-number column and the whole columns
  TFont* DataFont;       // owned, made by SetupInfo
  TFont* HeaderFont;
  TFont* RowNumFont;
  VLogFont DataLogFont;
  VLogFont HeaderLogFont;
  VLogFont RowNumLogFont;

  static int32_t Instances;

 private:
  void SetDefaults();
  void DeleteFonts();
};

// The height of one blank in the font; natively, where there are no fonts, the font
// description's own height.
DOCMODEL_API int BlankHeight(const VLogFont& font);
