// Bytes as the client's document database: records of a 32-bit length and bytes, the
// first written as "DOCUMENT.DWH" and the next as its index files "000.idx", "001.idx" ...
// The core opens the file (the protected seeds with their key), loads or rebuilds the
// tree, sorts and lists every folder, restores in both modes, stores the tree and closes.
// Bytes that start with "RECV" are received mail for a new database instead: records as
// above, each 'D' (document) or 'L' (letter) | uint8 sender length | sender | 6-byte
// envelope id | document stream, 'O' | folder owner address, or 'R' | receipt stream.
// Each placed document gets a stored sent copy that later receipts of it reach; every
// stored document must then hold no grants and no linked file outside the link folder.
// Whatever the bytes, nothing crashes or leaks; faults end in the internal error channel.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "../client/documents/tests/doc_test_host.h"
#include "DWH/a_dwh.h"
#include "cplace.h"
#include "dbman.h"
#include "docreceive.h"
#include "receipt.h"
#include "vdoc.h"
#include "vform.h"
#include "vlink.h"
#include "vlinkfile.h"
#include "vpage.h"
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

constexpr char kReceiveMode[] = "RECV";

// The records of the receive mode, each a view into the input.
std::vector<std::pair<const uint8_t*, size_t>> Records(const uint8_t* data, size_t size) {
  std::vector<std::pair<const uint8_t*, size_t>> records;
  for (size_t at = 0; at + 4 <= size;) {
    const size_t length = data[at] | data[at + 1] << 8 | data[at + 2] << 16 | size_t(data[at + 3]) << 24;
    at += 4;
    if (length > size - at) break;
    records.push_back({data + at, length});
    at += length;
  }
  return records;
}

void PlaceDocument(const uint8_t* data, size_t size, int letter) {
  if (size < 1 || size < 1 + size_t(data[0]) + 6) return;
  const std::string sender(reinterpret_cast<const char*>(data + 1), data[0]);
  const char* envelope = reinterpret_cast<const char*>(data + 1 + data[0]);
  const size_t at = 1 + size_t(data[0]) + 6;
  AMemPack in;
  if (size > at) in.Write(data + at, static_cast<long>(size - at));
  auto document = std::make_unique<VDocInfo>();
  document->UnPack(&in);
  if (!document->IsValid()) return;
  CFolder* folder = ReceivedDocumentFolder(sender.c_str(), letter);
  if (!folder || !StoreReceivedDocument(folder, document.get(), envelope)) return;
  document->State |= kStateHistory;
  DBMan->CreateDocument("sent", PlaceTree.Root, document.get());
  PlaceTree.MakeHiWay();
}

void ApplyReceiptRecord(const uint8_t* data, size_t size) {
  AMemPack in;
  if (size) in.Write(data, static_cast<long>(size));
  VDocReceipt receipt;
  receipt.UnPack(&in);
  if (receipt.IsValid()) ApplyReceipt(receipt);
}

void AddOwnerFolder(const uint8_t* data, size_t size) {
  auto* folder = new CFolder("owned", PlaceTree.Root);
  PlaceTree.Root->SubFolders.Add(folder);
  folder->Owners.Add("owner", std::string(reinterpret_cast<const char*>(data), size).c_str());
  PlaceTree.MakeHiWay();
}

// What a received document must be once stored: without grants, its links kept home.
void CheckStored() {
  for (CPlace* place : PlaceTree.HiWay) {
    if (!place->IsDocument() || (place->Flags & kPlaceSentCopy)) continue;
    std::unique_ptr<VDocInfo> stored(DBMan->LoadDocument(static_cast<CDocument*>(place), 1));
    if (!stored->Form) continue;
    if (stored->Form->GetScriptGrants()) std::abort();
    for (int p = 0; p < stored->Form->PageCount(); ++p)
      for (int i = 0; i < stored->Form->Page(p)->ElemCount(); ++i)
        if (auto* link = dynamic_cast<VLinkedFileInfo*>(stored->Form->Page(p)->Elem(i)))
          if (link->Path.Len() && !IsLinkFolderFile(link->Path.Val())) std::abort();
  }
}

void Receive(const uint8_t* data, size_t size) {
  std::filesystem::remove_all(kFolder);
  std::filesystem::create_directories(kFolder);
  DBMan = new CDBMan(kFolder);
  if (!DBMan->Login()) return;
  PlaceTree.BuildSystemFolders();
  for (auto [record, length] : Records(data, size)) {
    if (!length) continue;
    if (record[0] == 'D' || record[0] == 'L') PlaceDocument(record + 1, length - 1, record[0] == 'L');
    else if (record[0] == 'R') ApplyReceiptRecord(record + 1, length - 1);
    else if (record[0] == 'O') AddOwnerFolder(record + 1, length - 1);
  }
  CheckStored();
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
  const bool receiving = size >= 4 && std::memcmp(data, kReceiveMode, 4) == 0;
  if (!receiving) WriteFiles(data, size);
  try {
    if (receiving) Receive(data + 4, size - 4);
    else Work();
  } catch (const CDocStop&) {
  }
  PlaceTree.FreeTree();
  delete DBMan;
  DBMan = nullptr;
  return 0;
}
