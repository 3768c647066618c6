// Bytes as the client's document database: records of a 32-bit length and bytes, the
// first written as "DOCUMENT.DWH" and the next as its index files "000.idx", "001.idx" ...
// The core opens the file (the protected seeds with their key), loads or rebuilds the
// tree, sorts and lists every folder, restores in both modes, stores the tree and closes.
// Whatever the bytes, nothing crashes or leaks; faults end in the internal error channel.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "../client/documents/tests/doc_test_host.h"
#include "DWH/a_dwh.h"
#include "cplace.h"
#include "dbman.h"
#include "lpformat.h"
#include "lpview.h"
#include "placetree.h"
#include "platform_capture.h"
#include "vdecor.h"

namespace {

constexpr char kFolder[] = "fuzzbase/";
constexpr int kMostIndexFiles = 16;

AObject* ViewMaker(AObjectPack* pack) {
  if (pack->GetPackClassId() != kIdRightViewInfo) return nullptr;
  auto* view = new VRightViewInfo(1);
  view->UnPack(pack);
  return view;
}

void Put(const std::string& name, const uint8_t* data, size_t size) {
  AFile16 file(name.c_str(), 0);
  file.Create();
  file.Open();
  if (size) file.Put(data, static_cast<long>(size));
}

// Writes the records as the database's files; bytes without a whole record are the file.
void WriteFiles(const uint8_t* data, size_t size) {
  std::filesystem::remove_all(kFolder);
  std::filesystem::create_directories(kFolder);
  size_t at = 0;
  for (int n = -1; n < kMostIndexFiles && at + 4 <= size; ++n) {
    const size_t length = data[at] | data[at + 1] << 8 | data[at + 2] << 16 | size_t(data[at + 3]) << 24;
    at += 4;
    if (length > size - at) break;
    char name[16];
    std::snprintf(name, sizeof name, "%03d.idx", n);
    Put(std::string(kFolder) + (n < 0 ? kDocumentFile : name), data + at, length);
    at += length;
  }
  if (at == 0) Put(std::string(kFolder) + kDocumentFile, data, size);
}

void Work() {
  DBMan = new CDBMan(kFolder);
  if (!DBMan->Login()) return;
  PlaceTree.BuildSystemFolders();
  const std::vector<CPlace*> places = PlaceTree.HiWay;
  for (CPlace* place : places) {
    if (!place->IsFolder()) continue;
    auto* folder = static_cast<CFolder*>(place);
    DBMan->SortFolderDocuments(folder);
    for (int i = 0; i < folder->Documents.Count(); ++i)
      if (folder->Document(i)->Name.Len() > 65535) std::abort();
  }
  DBMan->Restore(3);
  PlaceTree.SaveFolderTree();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ACapturePlatform quiet;
  CTestDocHost host;
  host.typed = "tiger";
  host.notClosed = 1;
  static const int registered = (DOCMODELEXTERNALREGISTER(),
                                 REGISTEROBJECTMAKER(reinterpret_cast<void*>(&MakeClientObject)),
                                 REGISTEROBJECTMAKER(reinterpret_cast<void*>(&ViewMaker)), 0);
  (void)registered;
  WriteFiles(data, size);
  try {
    Work();
  } catch (const CDocStop&) {
  }
  PlaceTree.FreeTree();
  delete DBMan;
  DBMan = nullptr;
  return 0;
}
