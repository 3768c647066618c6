/*
 * Fills a table with one text row for each document in a storage. The constructor finds the
 * storage by id, then opens the file again and walks the documents, in index order if the sort
 * index exists and in storage order otherwise. Each object is loaded, checked to be a document and
 * turned into a row with one text per field of the view.
 */
#include "lpbuffer.h"

#include <cstring>
#include <memory>

#include "DWH/a_dwh.h"
#include "INDEX/a_index.h"
#include "lpsys.h"
#include "lpview.h"
#include "vdoc.h"

void (*VDocStorageBuffer::Beep)(unsigned type) = lpsys::Beep;

VDocStorageBuffer::VDocStorageBuffer(ADWH* dwh, long storageId, VRightViewInfo* view)
    : DWH(dwh), Storage(nullptr), View(view) {
  SetClassId(kIdDocStorageBuffer);
  InitStorage(storageId);
  InitBuffer();
}

VDocStorageBuffer::~VDocStorageBuffer() = default;

// Each true result must be matched by a DWH->Close() in the caller.
bool VDocStorageBuffer::OpenFile() {
  if (!DWH) return false;
  if (DWH->Open("") == 0) return true;
  // An open that is refused when the file was not open may still have left it open.
  if (DWH->IsOpen()) DWH->Close();
  return false;
}

void VDocStorageBuffer::InitStorage(long id) {
  Storage = nullptr;
  if (!OpenFile()) return;
  Storage = DWH->GetStorage(id);
  DWH->Close();
}

// Without a storage the old rows stay; if the file can't be opened, the table is left empty.
void VDocStorageBuffer::InitBuffer() {
  if (!Storage) return;
  Table.ClearRows();
  if (!OpenFile()) return;
  if (Storage->FindIndex(kSortIndexName))
    AddIndexed();
  else
    AddAll();
  DWH->Close();
}

void VDocStorageBuffer::AddIndexed() {
  AIndex* index = Storage->FindIndex(kSortIndexName);
  // An index that someone else holds open stays open for them.
  const bool opened = !index->IsOpen() && index->Open() == 0;
  int count = 0;
  for (AIndexIterator it(index); it;) {
    AddLoaded(it.Current());
    it.Next();
    // The test comes after the entry is handled, so a limit of 3 would stop after the fourth
    // entry. Entries that AddLoaded skips count too.
    if (++count > kIndexedRowLimit) {
      Beep(2);
      break;
    }
  }
  if (opened) index->Close();
}

void VDocStorageBuffer::AddAll() {
  for (AStorageIterator it(Storage); it; it.Next()) AddLoaded(it.Current());
}

// The loaded object lives only for this call; the row keeps just its texts and id. Objects that
// fail to load or aren't documents are skipped silently.
void VDocStorageBuffer::AddLoaded(long id) {
  std::unique_ptr<AObject> object(Storage->GetAObject(id));
  if (!object || object->GetClassId() != kIdDocInfo) return;
  if (auto* document = dynamic_cast<VDocInfo*>(object.get())) AddNewObject(document, id);
}

void VDocStorageBuffer::AddNewObject(VDocInfo* document, long id) {
  const int n = View ? View->Fields.Count() : 0;
  auto* row = new VTblRow(static_cast<unsigned>(n));
  row->RowId = static_cast<int32_t>(id);
  char text[256];
  for (int i = 0; i < n; ++i) {
    // Clearing the text each time keeps a field the document doesn't fill from showing the
    // previous column's value.
    text[0] = 0;
    document->GetFieldByName(View->Fields[static_cast<short>(i)].FieldName.Val(), text, 255);
    text[sizeof text - 1] = 0;
    row->SetText(static_cast<unsigned>(i), text);
  }
  Table.AddRow(row);
}

void VDocStorageBuffer::GetSortField(char* out, unsigned size) {
  if (!out || !size) return;
  out[0] = 0;
  AIndex* index = Storage ? Storage->FindIndex(kSortIndexName) : nullptr;
  if (!index) return;
  // strncpy adds no terminator when the name fills the space, hence the next line: with size 4,
  // "abcdef" becomes "abc".
  std::strncpy(out, index->KeyField.Val(), size - 1);
  out[size - 1] = 0;
}

// A result of 0 can mean either no sort index or an index whose Order is 0.
int VDocStorageBuffer::GetSortOrder() {
  AIndex* index = Storage ? Storage->FindIndex(kSortIndexName) : nullptr;
  return index ? index->Order : 0;
}
