#pragma once
// The text table of the right pane and of the read-only grid: column titles and rows of
// cell texts, each row standing for one document. Rows and columns count from 0.
#include <cstdint>

#include "a_str.h"
#include "a_vector.h"
#include "listpane_api.h"

#if defined(_WIN32) && (defined(listpane_EXPORTS) || defined(easygrid_EXPORTS))
// The library exports the vector's table and type; users instantiate its inline members.
extern template class __declspec(dllexport) ATVector<AString>;
#endif

class LISTPANE_API VTblRow : public AObject {
 public:
  VTblRow();
  explicit VTblRow(unsigned n);  // n empty cells
  ~VTblRow() override;

  // Row id := 0, and n empty cells after those present.
  void InitRow(unsigned n);
  // A cell that does not exist is reported (TBL_BUF, code 10) and nothing is stored.
  void SetText(unsigned i, const char* text);
  // At most size - 1 characters, always terminated; a cell that does not exist is
  // reported (TBL_BUF, code 10) and the buffer stays untouched.
  void GetText(unsigned i, char* buffer, unsigned size) const;

  void Pack(APack* pack) const override;
  // Reads the row id, then replaces the cells. A cut stream keeps what was read whole;
  // cells of another class are dropped. Either leaves the row not valid.
  void UnPack(APack* pack) override;

  ATVector<AString> Cells;  // owned, one per column
  int32_t RowId;            // object id of the document; 0 for a new row

  static int32_t Instances;
};

class LISTPANE_API VTable : public AObject {
 public:
  VTable();
  ~VTable() override;

  // The table owns the row from the call on; a row the vector refuses is deleted and
  // the vector's code answered (0 when taken).
  int AddRow(VTblRow* row);
  int InsertRow(VTblRow* row, int pos);  // before row pos
  // Null, after the vector's report, for a row that does not exist.
  VTblRow* GetRow(unsigned i) const;
  // On row `row`; nothing happens when it does not exist.
  void SetText(unsigned row, unsigned col, const char* text);
  void GetText(unsigned row, unsigned col, char* buffer, int size) const;
  int GetRowsNumber() const { return rows_.Count(); }
  void ClearRows() { rows_.RemoveAll(); }  // the titles stay

  void Pack(APack* pack) const override;
  // Replaces the titles, then adds the stored rows behind those held. A negative row
  // count reads no rows, a count beyond the stream reads what it holds; the first row
  // that is cut or holds a foreign cell ends the read, the rows before it kept. Any of
  // these, or a foreign title (dropped), leaves the table not valid.
  void UnPack(APack* pack) override;

  ATVector<AString> Titles;  // owned, open to the owner

  static int32_t Instances;

 private:
  AVector rows_;  // of VTblRow, owned
};
