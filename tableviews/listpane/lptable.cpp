/*
 * Holds rows of owned cell strings in an owned vector and turns the whole into a stream and back.
 * A table call finds its row first and leaves the cell work to it. Reading goes top down: the
 * titles, a row count, then each row through its own UnPack, whose validity decides whether the
 * loop goes on. The instance counters rise in the constructors and fall in the destructors.
 */
#include "lptable.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "a_file16.h"
#include "lpformat.h"

int32_t VTblRow::Instances = 0;
int32_t VTable::Instances = 0;

namespace {

constexpr char kModule[] = "TBL_BUF";
constexpr int kSetTextLine = 32;
constexpr int kGetTextLine = 41;

}  // namespace

// --- VTblRow

VTblRow::VTblRow() : Cells(1), RowId(0) {
  classId = kIdTblRow;
  ++Instances;
}

VTblRow::VTblRow(unsigned n) : VTblRow() { InitRow(n); }

VTblRow::~VTblRow() { --Instances; }

// Cells are appended: n = 3 on a row of 2 gives 5. A refused cell is freed and ends the filling
// early.
void VTblRow::InitRow(unsigned n) {
  RowId = 0;
  for (unsigned i = 0; i < n; ++i) {
    auto* cell = new AString;
    if (Cells.Add(cell) != kVectorOk) {
      delete cell;
      return;
    }
  }
}

void VTblRow::SetText(unsigned i, const char* text) {
  if (i >= static_cast<unsigned>(Cells.Count())) {
    AERROR(kModule, kSetTextLine, kVectorRange);
    return;
  }
  Cells[static_cast<short>(i)] = text ? text : "";
}

void VTblRow::GetText(unsigned i, char* buffer, unsigned size) const {
  if (i >= static_cast<unsigned>(Cells.Count())) {
    AERROR(kModule, kGetTextLine, kVectorRange);
    return;
  }
  if (!buffer || !size) return;
  const auto* cell = static_cast<const AString*>(Cells.AVector::operator[](static_cast<short>(i)));
  // One byte is kept for the terminator: 10 characters into a buffer of 4 give n = 3.
  const unsigned n = std::min(cell->Len(), size - 1);
  std::memcpy(buffer, cell->Val(), n);
  buffer[n] = '\0';
}

void VTblRow::Pack(APack* pack) const {
  if (!pack) return;
  lp::Write32(pack, RowId);
  Cells.Pack(pack);
}

void VTblRow::UnPack(APack* pack) {
  bool clean = true;
  // The chain stops at the first failed read, so a cut row id leaves the cells as they were.
  const bool whole = pack && pack->IsValid() && lp::Read32(pack, RowId) &&
                     lp::ReadVector<AString>(pack, Cells, clean);
  SetValid(whole && clean);
}

template class ATVector<AString>;

// --- VTable

VTable::VTable() : Titles(1), rows_(1, 1) {
  classId = kIdTable;
  ++Instances;
}

VTable::~VTable() { --Instances; }

int VTable::AddRow(VTblRow* row) {
  const int code = rows_.Add(row);
  if (code != kVectorOk) delete row;
  return code;
}

int VTable::InsertRow(VTblRow* row, int pos) {
  // Checked while still an int: cast to short, 65536 would become 0 and insert at the front.
  const int code = pos < 0 || pos > kVectorMaxItems ? kVectorRange
                                                     : rows_.Insert(static_cast<short>(pos), row);
  if (code != kVectorOk) delete row;
  return code;
}

VTblRow* VTable::GetRow(unsigned i) const {
  // Too large an index becomes -1, since the cast would turn 65537 into row 1.
  const short index = i > static_cast<unsigned>(kVectorMaxItems) ? -1 : static_cast<short>(i);
  return static_cast<VTblRow*>(rows_[index]);
}

void VTable::SetText(unsigned row, unsigned col, const char* text) {
  if (VTblRow* r = GetRow(row)) r->SetText(col, text);
}

void VTable::GetText(unsigned row, unsigned col, char* buffer, int size) const {
  if (size < 0) return;
  if (const VTblRow* r = GetRow(row)) r->GetText(col, buffer, static_cast<unsigned>(size));
}

void VTable::Pack(APack* pack) const {
  if (!pack) return;
  Titles.Pack(pack);
  lp::Write16(pack, rows_.Count());
  for (int i = 0; i < rows_.Count(); ++i)
    static_cast<const VTblRow*>(rows_[static_cast<short>(i)])->Pack(pack);
}

void VTable::UnPack(APack* pack) {
  bool clean = true;
  int16_t n = 0;
  if (!pack || !pack->IsValid() || !lp::ReadVector<AString>(pack, Titles, clean) ||
      !lp::Read16(pack, n) || n < 0) {
    SetValid(0);
    return;
  }
  // A new row's empty cells would be replaced by the stored ones at once, so none are made.
  // The first row that does not read whole and clean ends the read.
  bool whole = true;
  for (int i = 0; i < n && whole; ++i) {
    auto row = std::make_unique<VTblRow>();
    row->UnPack(pack);
    // release() passes the row to AddRow, which deletes it on refusal; an invalid row stays with
    // the unique_ptr and is freed there.
    whole = row->IsValid() && AddRow(row.release()) == kVectorOk;
  }
  SetValid(whole && clean);
}
