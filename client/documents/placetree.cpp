/*
 * Owns the tree of folders and documents and finds places in it. BuildSystemFolders loads,
 * recovers or newly builds the tree under Root, and MakeHiWay flattens it into HiWay, the list
 * that the lookups scan from the front. After a change to the folders' lists, MakeHiWay must run
 * again before the lookups see it. Retired places are flagged and kept until FreeTree.
 * SaveFolderTree writes the whole tree as one object into the system storage.
 */
#include "placetree.h"

#include <ctime>
#include <deque>
#include <memory>
#include <string>
#include <unordered_set>
#include <utility>

#include "DWH/a_dwh.h"
#include "dbman.h"
#include "dochost.h"
#include "doctexts.h"

CPlaceTree PlaceTree;

namespace {

constexpr char kLoadModule[] = "TREEWIN2.CPP";
constexpr char kListModule[] = "TREEWIN1.CPP";
constexpr int kLineTreeDamaged = 1630, kLineHiWay = 212;
constexpr unsigned kExclamation = 0x30;
constexpr uint32_t kTreeReserve = 0x1FFFF;

// The file's reserve for new blocks, widened while this lives.
class WideReserve {
 public:
  WideReserve(ADWH* file, uint32_t reserve) : file_(file), old_(file->Reserve) {
    file->Reserve = reserve;
  }
  // The destructor puts the old reserve back even when the write in between throws.
  ~WideReserve() { file_->Reserve = old_; }
  WideReserve(const WideReserve&) = delete;
  WideReserve& operator=(const WideReserve&) = delete;

 private:
  ADWH* file_;
  uint32_t old_;
};

bool Alive(const CPlace* place) { return CPlaceTree::IsPlaceAlive(place); }

}  // namespace

CPlaceTree::~CPlaceTree() { FreeTree(); }

// The owner is tested too, so direct children of a removed folder count as gone without being
// flagged themselves. The test goes one level up, no further.
bool CPlaceTree::IsPlaceAlive(const CPlace* place) {
  return place && !(place->Flags & kPlaceRemoved) &&
         !(place->Owner && (place->Owner->Flags & kPlaceRemoved));
}

// --- The place list

void CPlaceTree::MakeHiWay() {
  try {
    HiWay.clear();
    std::vector<CPlace*> documents;
    std::vector<CFolder*> folders;
    // Breadth first, with the root at depth 0. A folder at depth 32 is still listed with its
    // documents, but its subfolders are not followed.
    std::deque<std::pair<CFolder*, int>> queue;
    if (Root) queue.emplace_back(Root, 0);
    while (!queue.empty()) {
      auto [folder, depth] = queue.front();
      queue.pop_front();
      folders.push_back(folder);
      if (depth < kMaxFolderDepth)
        for (int i = 0; i < folder->SubFolders.Count(); ++i)
          queue.emplace_back(folder->SubFolder(i), depth + 1);
      for (int i = 0; i < folder->Documents.Count(); ++i) documents.push_back(folder->Document(i));
    }
    for (CFolder* folder : folders) folder->SetContentBits();
    // Documents come before folders, so a root holding folder A with document d gives d, root, A.
    // A name shared by a document and a folder therefore finds the document first.
    HiWay = std::move(documents);
    HiWay.insert(HiWay.end(), folders.begin(), folders.end());
  } catch (...) {
    DocHost->PlainBox("Exception in MakeHiWay...", "Exception", 0x10);
    DocHost->Error(kLineHiWay, kListModule);
  }
}

// There is no test for removed places here, because the autosave folder and a switched-off mail
// folder carry that flag and must still be found. If two folders had the same bit, the later one
// in the list would win.
void CPlaceTree::FindSystemFolders() {
  Trash = InBox = Mail = AutoSave = nullptr;
  for (CPlace* place : HiWay) {
    if (!place->IsFolder()) continue;
    auto* folder = static_cast<CFolder*>(place);
    if (folder->Flags & kPlaceTrash) Trash = folder;
    if (folder->Flags & kPlaceAutoSave) AutoSave = folder;
    if (folder->Flags & kPlaceInBox) InBox = folder;
    if (folder->Flags & kPlaceMail) Mail = folder;
  }
}

// --- Lookups

CPlace* CPlaceTree::FindFirst(bool (*test)(const CPlace*, const void*), const void* arg) const {
  // The argument travels as an untyped pointer because the tests are plain functions without
  // captures. It may point at a caller's local, as it is used during this call only.
  for (CPlace* place : HiWay)
    if (test(place, arg)) return place;
  return nullptr;
}

CPlace* CPlaceTree::FindPlace(CPlace* place) const {
  // The argument is compared and never dereferenced, so a pointer that may be out of date can be
  // checked here; only a place found in the list is read.
  return FindFirst([](const CPlace* p, const void* a) { return p == a && Alive(p); }, place);
}

CPlace* CPlaceTree::FindPlaceByHandle(uint32_t handle) const {
  return FindFirst(
      [](const CPlace* p, const void* a) {
        return Alive(p) && p->Handle == *static_cast<const uint32_t*>(a);
      },
      &handle);
}

CPlace* CPlaceTree::FindPlaceByFlags(uint32_t bits) const {
  return FindFirst(
      [](const CPlace* p, const void* a) {
        const uint32_t b = *static_cast<const uint32_t*>(a);
        // All the given bits must be set; with 0 the first living place matches.
        return Alive(p) && (p->Flags & b) == b;
      },
      &bits);
}

CPlace* CPlaceTree::FindPlaceByName(const char* name) const {
  return FindFirst([](const CPlace* p,
                      const void* a) { return Alive(p) && p->Name == static_cast<const char*>(a); },
                   name);
}

CDocument* CPlaceTree::FindDocumentByName(const char* name) const {
  return static_cast<CDocument*>(FindFirst(
      [](const CPlace* p, const void* a) {
        return Alive(p) && p->IsDocument() && p->Name == static_cast<const char*>(a);
      },
      name));
}

namespace {

struct IdentQuery {
  const AUniqueIdent* ident;
  uint32_t without;  // flags the document must not carry
  uint32_t with;     // flags it must carry
};

// One test serves three lookups: FindOriginalByIdent refuses documents with kPlaceCopy,
// FindSentCopyByIdent demands kPlaceSentCopy, and FindDocumentByIdent sets both masks to 0 and so
// ignores the flags.
bool MatchesIdent(const CPlace* p, const void* a) {
  const auto* q = static_cast<const IdentQuery*>(a);
  if (!Alive(p) || !p->IsDocument()) return false;
  const auto* document = static_cast<const CDocument*>(p);
  return !(p->Flags & q->without) && (p->Flags & q->with) == q->with &&
         document->Ident == *q->ident;
}

}  // namespace

CDocument* CPlaceTree::FindDocumentByIdent(const AUniqueIdent& ident) const {
  IdentQuery query{&ident, 0, 0};
  return static_cast<CDocument*>(FindFirst(MatchesIdent, &query));
}

CDocument* CPlaceTree::FindOriginalByIdent(const AUniqueIdent& ident) const {
  IdentQuery query{&ident, kPlaceCopy, 0};
  return static_cast<CDocument*>(FindFirst(MatchesIdent, &query));
}

CDocument* CPlaceTree::FindSentCopyByIdent(const AUniqueIdent& ident) const {
  IdentQuery query{&ident, 0, kPlaceSentCopy};
  return static_cast<CDocument*>(FindFirst(MatchesIdent, &query));
}

CDocument* CPlaceTree::FindDocumentInFolder(const AUniqueIdent& ident,
                                            const CFolder* folder) const {
  // Removed places are not skipped, so this also finds documents in the autosave folder, whose
  // removed flag hides them from the lookups that test Alive.
  for (CPlace* place : HiWay)
    if (place->IsDocument() && place->Owner == folder &&
        static_cast<CDocument*>(place)->Ident == ident)
      return static_cast<CDocument*>(place);
  return nullptr;
}

CFolder* CPlaceTree::FindFolderByName(const char* name) const {
  for (CPlace* place : HiWay)
    if (place->IsFolder() && place->Name == name) return static_cast<CFolder*>(place);
  return nullptr;
}

CFolder* CPlaceTree::FindFolderBySender(const char* senderAddress) const {
  // Both sides are normalized before the comparison. When several folders list the sender as an
  // owner, the one nearest the root wins, since HiWay holds folders breadth first.
  const AString sender = PKNormalAddress(senderAddress);
  for (CPlace* place : HiWay) {
    // A folder in the trash would lose what is filed into it at the next emptying.
    if (!Alive(place) || !place->IsFolder() || (place->Flags & kPlaceInTrash)) continue;
    auto* folder = static_cast<CFolder*>(place);
    for (int i = 0; i < folder->Owners.Count(); ++i) {
      PKAddressInfo info;
      folder->Owners.GetInfo(&info, i);
      if (PKNormalAddress(info.Address.Val()) == sender) return folder;
    }
  }
  return nullptr;
}

int CPlaceTree::CountMarked() const {
  int marked = 0;
  for (CPlace* place : HiWay)
    if (Alive(place) && (place->Flags & kPlaceMarked)) ++marked;
  return marked;
}

// Counts the root and the hidden or removed folders in the list as well: a newly built tree gives
// 6, the root and its five system and work folders.
int CPlaceTree::CountFolders() const {
  int folders = 0;
  for (CPlace* place : HiWay)
    if (place->IsFolder()) ++folders;
  return folders;
}

CPlace* CPlaceTree::PlaceAtPoint(int x, int y) {
  for (CPlace* place : HiWay) {
    if (!Alive(place) || !(place->Flags & kPlaceShown)) continue;
    // The right and bottom edges are outside, so touching rows never both match. With Left 10 and
    // Right 50, x = 14 hits and leaves HitOffset 4, while x = 50 misses.
    if (x >= place->Left && x < place->Right && y >= place->Top && y < place->Bottom) {
      place->HitOffset = x - place->Left;
      return place;
    }
  }
  return nullptr;
}

CPlace* CPlaceTree::FindPlaceAbove(CPlace* place, int rowHeight) const {
  if (place == Root) return place;
  CPlace* last = place;
  for (CPlace* p : HiWay) {
    if (!Alive(p) || !(p->Flags & kPlaceShown)) continue;
    // Rows are matched by their exact top: from Top 40 with a row height of 20, the place with Top
    // 20 is wanted. Tops must therefore come from the same layout.
    if (p->Top == place->Top - rowHeight) return p;
    last = p;
  }
  return last;
}

CPlace* CPlaceTree::FindPlaceBelow(CPlace* place, int rowHeight, const CPlace* lastPainted) const {
  if (place == lastPainted) return place;
  CPlace* last = place;
  for (CPlace* p : HiWay) {
    if (!Alive(p) || !(p->Flags & kPlaceShown)) continue;
    if (p->Top == place->Top + rowHeight) return p;
    last = p;
  }
  return last;
}

// --- Retired places

void CPlaceTree::Retire(CPlace* place) {
  // Flagged instead of deleted, so pointers still held elsewhere can be tested with IsPlaceAlive.
  // The caller must also take the place out of its owner's list, as FreeTree frees the tree and
  // the retired places separately.
  place->Flags |= kPlaceRemoved;
  retired_.push_back(place);
}

void CPlaceTree::RetireDocuments(CFolder* folder) {
  for (int i = 0; i < folder->Documents.Count(); ++i) Retire(folder->Document(i));
  folder->Documents.RemoveAll();
}

void CPlaceTree::RetireSubFolders(CFolder* folder) {
  // Only the direct subfolders are retired; their own documents and subfolders stay in their
  // lists.
  for (int i = 0; i < folder->SubFolders.Count(); ++i) Retire(folder->SubFolder(i));
  folder->SubFolders.RemoveAll();
}

void CPlaceTree::FreeTree() {
  // The list and the shortcuts are emptied first, as they point into the tree without owning it. A
  // second call finds nothing left to free.
  HiWay.clear();
  Trash = InBox = Mail = AutoSave = nullptr;
  delete Root;
  Root = nullptr;
  for (CPlace* place : retired_) delete place;
  retired_.clear();
}

// --- Loading, first build and storing

CMainFolder* CPlaceTree::BuildNewTree() {
  // Each folder joins the root as soon as it is made, so that a fault frees them all.
  std::unique_ptr<CMainFolder> root(new CMainFolder(DocHost->Caption(), nullptr));
  AString description(kRootDescription);
  description += kDefaultCaption;
  root->Description = description;
  root->Flags |= kPlaceExpanded;
  auto add = [&](CFolder* folder, const char* text) {
    root->SubFolders.Add(folder);
    folder->Description = text;
    return folder;
  };
  add(new CFolder(kWorkFolder, root.get()), kWorkDescription);
  add(new CInBoxFolder(kInBoxFolder, root.get()), kInBoxDescription);
  CFolder* mail = add(new CInBoxFolder(kMailFolder, root.get()), kMailDescription);
  // The mail folder shares the incoming folder's class and rules but swaps its bit, 0x40202000
  // becoming 0x40208000. With both bits, FindSystemFolders would take it for InBox, being later in
  // the list.
  mail->Flags = (mail->Flags | kPlaceMail) & ~kPlaceInBox;
  // Without mail reception the folder stays in the tree and is stored, but is hidden and passed
  // over by lookups that test Alive.
  if (!DocHost->ReceiveMail()) mail->Flags |= kPlaceHidden | kPlaceRemoved;
  add(new CTrashFolder(kTrashFolder, root.get()), kTrashDescription);
  CFolder* autosave = add(new CFolder(kAutoSaveFolder, root.get()), kAutoSaveDescription);
  // The number combines the system, removed, hidden and undeletable flags: the folder is kept in
  // the tree but counts as not alive.
  autosave->Flags |= kPlaceAutoSave | 0x44280000u;
  root->RefreshIcon();
  return root.release();
}

namespace {

bool IsFolderStorageName(const AString& name) {
  // The terminating null is not part of the stem. A name equal to the stem passes and gives a
  // recovered folder with an empty name.
  const size_t stem = sizeof kStorageStem - 1;
  return name.Len() >= stem && std::string(name.Val(), stem) == kStorageStem;
}

}  // namespace

CMainFolder* CPlaceTree::RecoverTree() {
  DocHost->Warning(kLineTreeDamaged, kLoadModule);
  DocHost->PlainBox(kTreeDamaged, kAttention, kExclamation);
  // The storages are gathered before any folder is rebuilt, so the iteration over the file has
  // ended by then. The recovered folders all go directly under a new root, as their former nesting
  // is not known here.
  std::vector<ADataStorage*> found;
  for (ADWHIterator it(DBMan->File); it; it.Next()) {
    ADataStorage* storage = it.Current();
    if (DBMan->IsFolderStorage(storage) && IsFolderStorageName(storage->Name))
      found.push_back(storage);
  }
  std::unique_ptr<CMainFolder> root(BuildNewTree());
  int seen = 1;
  for (ADataStorage* storage : found) {
    auto* folder = new CFolder;
    folder->Kind = kKindFolder;
    folder->ReservedWord = 1;
    folder->Created = folder->LastAccess = static_cast<uint32_t>(std::time(nullptr));
    folder->Name = storage->Name.Val() + (sizeof kStorageStem - 1);
    folder->Description = kFolderDescription;
    // The new folder takes over the existing storage, from which RebuildFolderPlaces then restores
    // its places.
    folder->StorageId = storage->Id;
    folder->Owner = root.get();
    root->SubFolders.Add(folder);
    DBMan->RebuildFolderPlaces(folder, seen);
    folder->RefreshIcon();
  }
  root->RefreshIcon();
  return root.release();
}

// Null means a file with neither a tree nor folder storages, which the caller fills with a new
// tree. A stored tree that is unreadable, invalid or of another class leads to recovery, as do
// folder storages without a tree.
CMainFolder* CPlaceTree::LoadFolderTree() {
  ADataStorage* storage = DBMan->SystemStorage;
  long id = storage->FindObjectId(kIdMainFolder);
  if (id) {
    std::unique_ptr<AObject> object(storage->GetAObject(id));
    if (object && object->GetClassId() == kIdMainFolder && object->IsValid())
      return static_cast<CMainFolder*>(object.release());
  } else {
    bool storages = false;
    for (ADWHIterator it(DBMan->File); it && !storages; it.Next())
      storages = DBMan->IsFolderStorage(it.Current()) && IsFolderStorageName(it.Current()->Name);
    if (!storages) return nullptr;
  }
  // SaveFolderTree writes Root, so the recovered tree is put there for the save and then handed to
  // the caller. Root must be null on entry, as it is after FreeTree.
  Root = RecoverTree();
  SaveFolderTree();
  CMainFolder* root = Root;
  Root = nullptr;
  return root;
}

void CPlaceTree::ForgetSharedStorages() {
  std::unordered_set<uint32_t> used;
  for (CPlace* place : HiWay) {
    if (!place->IsFolder()) continue;
    auto* folder = static_cast<CFolder*>(place);
    // The first folder in list order keeps a shared storage: of two with id 7, the second gets 0.
    // Otherwise deleting one folder for good would delete the storage the other still uses. An id
    // of 0 means no storage and may repeat.
    if (folder->StorageId && !used.insert(folder->StorageId).second) {
      folder->StorageId = 0;
      folder->Storage = nullptr;
    }
  }
}

void CPlaceTree::BuildSystemFolders() {
  // The old tree goes first, since Root is overwritten next. ForgetSharedStorages and
  // FindSystemFolders both read HiWay, so they must follow MakeHiWay.
  FreeTree();
  Root = LoadFolderTree();
  if (!Root) {
    Root = BuildNewTree();
    // Only a new tree is saved here; LoadFolderTree has already saved a recovered one.
    SaveFolderTree();
  }
  Root->Owner = nullptr;
  MakeHiWay();
  ForgetSharedStorages();
  FindSystemFolders();
  if (Trash) Trash->Flags &= ~kPlaceExpanded;
  MakeHiWay();
}

void CPlaceTree::SaveFolderTree() {
  if (!Root) return;
  ADataStorage* storage = DBMan->SystemStorage;
  if (long id = storage->FindObjectId(kIdMainFolder)) {
    DBMan->ReplaceObject(storage, id, Root);
    return;
  }
  // Without a stored tree the system storage is emptied and its header reset before the first tree
  // is added.
  if (storage->RemoveAllObjects()) {
    storage->Count = 0;
    storage->Head = 0;
    storage->Update();
  }
  // The first tree gets room to grow in place as folders and documents come.
  WideReserve wide(DBMan->File, kTreeReserve);
  DBMan->AddObject(storage, Root);
}
