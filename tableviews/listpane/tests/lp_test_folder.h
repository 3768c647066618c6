#pragma once
// A folder of the document database made by a test: one storage of documents (and, when
// asked, of foreign objects) in a storage file of the test's folder, optionally with the
// sort index "First".
#include <string>
#include <vector>

#include "DWH/a_dwh.h"
#include "INDEX/a_index.h"
#include "a_file16.h"
#include "lpbuffer.h"
#include "vdoc.h"
#include "vfields.h"
#include "vdecor.h"
#include "vform.h"

// A stored object of another program: a storage file may hold anything.
class TForeignObject : public AObject {
 public:
  static constexpr int16_t kId = 3977;
  TForeignObject() { SetClassId(kId); ++Live; }
  ~TForeignObject() override { --Live; }
  void Pack(APack* pack) const override { Text.Pack(pack); }
  void UnPack(APack* pack) override { Text.UnPack(pack); }
  AString Text = "foreign";
  static int Live;
};

AObject* ForeignMaker(AObjectPack* pack);

class TFolder {
 public:
  static constexpr char kFile[] = "folder.dwh";
  static constexpr char kIndexFile[] = "FOLDER.IDX";

  // The makers of documents and of the foreign class are registered while it lives.
  TFolder();
  ~TFolder();  // closes and removes the files
  TFolder(const TFolder&) = delete;
  TFolder& operator=(const TFolder&) = delete;

  // A document named `name` with description `description` whose form has one page with
  // one edit field of each given name.
  long AddDocument(const std::string& name, const std::string& description = "",
                   const std::vector<std::string>& fields = {});
  long AddForeign();
  // The index "First" keyed on the field, in that order (1 ascending, 2 descending).
  void AddSortIndex(const char* keyField, int order = 1);
  // Closes the file (the client's own open), e.g. before cutting it.
  void Close();

  ADWH* Dwh = nullptr;
  long StorageId = 0;
  ADataStorage* Storage = nullptr;
};

// The cells of column `col` of the buffer's rows, and the row ids.
std::vector<std::string> Column(const VDocStorageBuffer& buffer, int col);
std::vector<long> RowIds(const VDocStorageBuffer& buffer);
// A view over the given field names, one column each.
VRightViewInfo* ViewOf(const std::vector<std::string>& fields);
