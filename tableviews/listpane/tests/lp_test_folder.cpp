/*
 * Builds a throwaway document store on disk, fills it, and reads a buffer's table back as plain
 * vectors for comparing. The constructor registers the makers and deletes leftover files before it
 * opens the database and adds the one storage that the Add methods write to. The destructor closes
 * and deletes the database object before it removes the files, and unregisters ForeignMaker last.
 */
#include "lp_test_folder.h"

#include "lpview.h"

int TForeignObject::Live = 0;

AObject* ForeignMaker(AObjectPack* pack) {
  // Null for any other class id; the object's own id is the only one built here.
  if (pack->GetPackClassId() != TForeignObject::kId) return nullptr;
  auto* object = new TForeignObject;
  object->ObjectUnPack(pack);
  return object;
}

TFolder::TFolder() {
  DOCMODELEXTERNALREGISTER();
  REGISTEROBJECTMAKER(reinterpret_cast<void*>(&ForeignMaker));
  AFile16::DeleteFile(kFile);
  AFile16::DeleteFile(kIndexFile);
  Dwh = new ADWH(kFile);
  Dwh->Open("");
  StorageId = Dwh->AddStorage("Folder");
  Storage = Dwh->GetStorage(StorageId);
}

TFolder::~TFolder() {
  Close();
  delete Dwh;
  AFile16::DeleteFile(kFile);
  AFile16::DeleteFile(kIndexFile);
  UNREGISTEROBJECTMAKER(reinterpret_cast<void*>(&ForeignMaker));
}

void TFolder::Close() {
  while (Dwh->IsOpen()) Dwh->Close();
}

long TFolder::AddDocument(const std::string& name, const std::string& description,
                          const std::vector<std::string>& fields) {
  VDocInfo document;
  document.Name = name.c_str();
  document.Description = description.c_str();
  for (const std::string& f : fields) {
    auto* field = new VEditElemInfo;
    field->Name = f.c_str();
    document.Form->AddElem(field);
  }
  return Storage->AddAObject(&document);
}

long TFolder::AddForeign() {
  TForeignObject object;
  return Storage->AddAObject(&object);
}

void TFolder::AddSortIndex(const char* keyField, int order) {
  auto* index = new AIndex(kIndexFile, 1);
  index->Name = kSortIndexName;
  index->KeyField = keyField;
  index->Order = static_cast<int16_t>(order);
  Storage->AddIndex(index);
}

std::vector<std::string> Column(const VDocStorageBuffer& buffer, int col) {
  std::vector<std::string> cells;
  for (int i = 0; i < buffer.Table.GetRowsNumber(); ++i) {
    // Zeroed for each row, because GetText leaves the buffer untouched when the cell does not
    // exist; such a cell then comes back as "".
    char text[256] = {};
    buffer.Table.GetText(static_cast<unsigned>(i), static_cast<unsigned>(col), text, sizeof text);
    cells.push_back(text);
  }
  return cells;
}

std::vector<long> RowIds(const VDocStorageBuffer& buffer) {
  std::vector<long> ids;
  for (int i = 0; i < buffer.Table.GetRowsNumber(); ++i)
    ids.push_back(buffer.Table.GetRow(static_cast<unsigned>(i))->RowId);
  return ids;
}

VRightViewInfo* ViewOf(const std::vector<std::string>& fields) {
  // The preset supplies fonts, heights and grid settings; its 7 fields and columns then give way
  // to one pair per name. The caller owns the view.
  auto* view = new VRightViewInfo(kViewAsMail, 0);
  view->Fields.RemoveAll();
  view->Columns.RemoveAll();
  for (const std::string& f : fields) {
    auto* field = new VFieldColDes;
    field->FieldName = f.c_str();
    view->Fields.Add(field);
    auto* column = new VViewCol;
    column->Title = f.c_str();
    column->SetSize(100);
    view->Columns.Add(column);
  }
  return view;
}
