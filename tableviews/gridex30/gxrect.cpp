/*
 * Packs a table of cell texts into bytes, reads it back, and moves those bytes through a file.
 * Saving packs the whole table in memory and then writes that pack as one record. Loading goes the
 * other way, checking the file size, the record, the item count and the class of each item. Rows
 * and Cols stay zero until a read has passed these checks.
 */
#include "gxrect.h"

#include <cstring>

#include "a_file16.h"
#include "a_pack.h"
#include "a_pack_record.h"

VRectStringTable::VRectStringTable() : ATVector<AString>(1), Rows(0), Cols(0) {}

VRectStringTable::VRectStringTable(unsigned rows, unsigned cols)
    : ATVector<AString>(1), Rows(static_cast<uint16_t>(rows)), Cols(static_cast<uint16_t>(cols)) {
  // A table of 2 rows and 3 columns gets six separate empty texts, so cells can be filled in any
  // order.
  for (unsigned i = 0; i < rows * cols; ++i) Add(new AString);
}

void VRectStringTable::Pack(APack* pack) const {
  const unsigned char size[4] = {static_cast<unsigned char>(Rows), static_cast<unsigned char>(Rows >> 8),
                                 static_cast<unsigned char>(Cols), static_cast<unsigned char>(Cols >> 8)};
  pack->Write(size, 4);
  AVector::Pack(pack);
}

void VRectStringTable::UnPack(APack* pack) {
  RemoveAll();
  Rows = Cols = 0;
  SetValid(1);
  unsigned char size[4];
  if (!pack || !pack->Read(size, 4)) {
    SetValid(0);
    return;
  }
  AVector::UnPack(pack);
  const unsigned rows = size[0] | size[1] << 8, cols = size[2] | size[3] << 8;
  // 2 rows and 3 columns need exactly 6 items. The largest product, 65,535 x 65,535, still fits 32
  // bits, so it cannot wrap round to a matching count.
  bool sound = IsValid() && static_cast<unsigned>(Count()) == rows * cols;
  for (int i = 0; sound && i < Count(); ++i)
    sound = items[i] && items[i]->GetClassId() == kIdString && dynamic_cast<AString*>(items[i]);
  if (!sound) {
    RemoveAll();
    SetValid(0);
    return;
  }
  Rows = static_cast<uint16_t>(rows);
  Cols = static_cast<uint16_t>(cols);
}

// The indices are not checked, and `buffer` needs room for kRectCellChars + 1 bytes, the last for
// the closing zero.
void VRectStringTable::CopyCell(unsigned row, unsigned col, char* buffer) const {
  const auto* text = static_cast<const AString*>(items[row * Cols + col]);
  const unsigned n = text->Len() < kRectCellChars ? text->Len() : kRectCellChars;
  if (n) std::memcpy(buffer, text->Val(), n);
  buffer[n] = 0;
}

bool SaveRectFile(const char* path, const VRectStringTable& table) {
  AMemPack pack;
  table.Pack(&pack);
  AFile16 file(path);
  if (file.Create() != AFile16::kOk || file.Open() != AFile16::kOk) return false;
  pack.Save(&file);
  const bool whole = file.Size(0) == static_cast<long>(pack.Length()) + kMemPackRecordExtra;
  // Close stands first so that the file is closed even when the size was wrong.
  return file.Close() == AFile16::kOk && whole;
}

bool LoadRectFile(const char* path, VRectStringTable& table) {
  table.RemoveAll();
  table.Rows = table.Cols = 0;
  AFile16 file(path);
  if (file.Open() != AFile16::kOk) return false;
  const long size = file.Size(1);
  AMemPack pack;
  if (size >= 0 && size <= kRectMaxFileBytes) pack.Load(&file, kRectMaxFileBytes - kMemPackRecordExtra);
  const bool loaded = size >= 0 && size <= kRectMaxFileBytes && pack.IsValid();
  file.Close();
  if (!loaded) return false;
  pack.ResetRead();
  table.UnPack(&pack);
  return table.IsValid();
}

#if defined(_WIN32)
template class __declspec(dllexport) ATVector<AString>;
#else
template class ATVector<AString>;
#endif
