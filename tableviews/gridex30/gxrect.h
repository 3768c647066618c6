#pragma once
// The block of cells that copy and paste carry between grids, and its temporary file.
//   packed table:    uint16 rows, uint16 columns, then the vector form: uint16 item count
//                    (rows x columns), uint16 growth step (1), each text an object pack
//                    of class 4 (AString); item (row x columns + column), both from 0
//   temporary file:  one memory-pack record: uint32 length L, uint32 check, L bytes of
//                    the packed table, uint32 check
#include <cstdint>

#include "a_str.h"
#include "a_vector.h"
#include "gridex30_api.h"

// The longest cell text that paste hands to DBPutCell.
inline constexpr unsigned kRectCellChars = 254;
// The most texts a table holds: what a packed vector may announce.
inline constexpr unsigned kRectMaxItems = kVectorMaxPacked;
// The largest file the format can describe: 65,535 texts of 254 characters.
inline constexpr long kRectMaxFileBytes = 12 + 8 + 65535L * (6 + 2 + kRectCellChars);

class GRIDEX30_API VRectStringTable : public ATVector<AString> {
 public:
  VRectStringTable();
  // rows x cols empty texts; the caller keeps the product within kRectMaxItems.
  VRectStringTable(unsigned rows, unsigned cols);

  void Pack(APack* pack) const override;
  // Valid only when the stream holds rows x columns items, all texts.
  void UnPack(APack* pack) override;

  // The text of a cell (from 0) into `buffer`, cut to kRectCellChars and ended.
  void CopyCell(unsigned row, unsigned col, char* buffer) const;
  AString& Cell(unsigned row, unsigned col) { return (*this)[static_cast<short>(row * Cols + col)]; }

  uint16_t Rows;
  uint16_t Cols;
};

// The table as the file's one record, replacing what the file held; false when the file
// cannot be written whole.
GRIDEX30_API bool SaveRectFile(const char* path, const VRectStringTable& table);
// Reads the file as untrusted input: a file above kRectMaxFileBytes is refused unread,
// the record must be whole and the table valid. False leaves `table` empty.
GRIDEX30_API bool LoadRectFile(const char* path, VRectStringTable& table);
