/*
 * Opens the client's document database file and keeps the tree's places in step with the objects
 * stored in it. A place's object id and its folder's storage together locate a document. The
 * constructor opens the file, but one that wants a key stays closed until Login succeeds, and both
 * paths end by finding the system storage. Documents pass through AddObject, ReplaceObject and
 * LoadDocument, which carry the form's script grants in the stored block's flags and not in the
 * document's own stream. Failed storage and object calls go to DocHost->Error with this module's
 * name and a number.
 */
#include "dbman.h"

#include <exception>
#include <memory>
#include <unordered_map>
#include <vector>

#include "DWH/a_dwh.h"
#include "a_file16.h"
#include "cplace.h"
#include "dochost.h"
#include "doctexts.h"
#include "placetree.h"
#include "vdoc.h"
#include "vform.h"
#include "vglobal.h"

CDBMan* DBMan = nullptr;

namespace {

constexpr char kModule[] = "DBMAN.CPP";
// These numbers identify the failing call in DocHost->Error. They are constants that do not follow
// the position of the code, so moving code must not change them.
enum : int {
  kLineOpen = 72,
  kLineFindRoot = 137,
  kLineRootMissing = 140,
  kLineCreateStorage = 222,
  kLineStorageById = 246,
  kLineStorageByName = 257,
  kLineAdd = 267,
  kLineReplace = 276,
  kLineDeleteLoad = 284,
  kLineDelete = 291,
  kLineLoad = 543,
  kLineTitleOwner = 778,
  kLineMove = 857,
  kLineDeleteStorage = 1251,
};
constexpr int kWrongKey = 59;
constexpr unsigned kStopIcon = 16;
constexpr unsigned kGrantBits = kGrantAll;

// Null for a null object or one of another class. The result is the same object, so ownership does
// not change.
VDocInfo* AsDocument(AObject* object) {
  return object && object->GetClassId() == kIdDocInfo ? static_cast<VDocInfo*>(object) : nullptr;
}

// The document must have a form; callers check this first.
uint32_t Grants(VDocInfo* document) { return document->Form->GetScriptGrants() & kGrantBits; }

// True when the id names a block of the storage's own chain: a deleted object is still
// readable by id from the trash, and a damaged tree may name another folder's object.
bool Holds(ADataStorage* storage, uint32_t id) {
  if (!id) return false;
  // The descriptor belongs to the caller, so the pointer frees it on return.
  std::unique_ptr<ABlockDescriptor> block(
      storage->File()->GetBlockDescriptor(static_cast<long>(id)));
  return block && block->Owner == storage->Id;
}

}  // namespace

CDBMan::CDBMan(const char* storageFolder) {
  DocHost->DebugStatus(kOpeningText);
  // A null argument selects the global storage path. A separator is appended when missing, because
  // file names are joined to folder_ directly.
  folder_ = storageFolder ? storageFolder : GETGLOBAL()->StoragePath.Val();
  if (!folder_.empty() && folder_.back() != '\\' && folder_.back() != '/') folder_ += '\\';
  const std::string path = folder_ + kDocumentFile;
  SETERRORLEVEL(0);
  if (!AFile16::FileExists(path.c_str())) MakeNewFile(path);
  File = new ADWH(path.c_str());
  // A host whose error leaves by an exception gets no half-made database.
  struct Guard {
    ADWH*& file;
    ~Guard() {
      // A constructor that throws never gets its destructor run, so without this guard the ADWH
      // object would leak. On a normal return nothing is in flight and the file is kept.
      if (std::uncaught_exceptions()) {
        delete file;
        file = nullptr;
      }
    }
  } guard{File};
  int result = File->Open("");
  SETERRORLEVEL(2);
  if (result == kWrongKey) return;  // the file stays closed until Login
  if (result) DocHost->Error(kLineOpen, kModule, -1);
  FindSystemStorage();
}

void CDBMan::MakeNewFile(const std::string& path) {
  // Made beside the file and put in its place when whole, so that a kill while it is
  // made leaves no file that cannot open.
  const std::string made = path + ".new";
  // Clears what an earlier interrupted making may have left under this name.
  AFile16::DeleteFile(made.c_str());
  { ADWH file(made.c_str()); }
  // The braces above end the ADWH object's life first, so it no longer exists when its file is
  // renamed.
  AFile16::RenameFile(made.c_str(), path.c_str());
}

CDBMan::~CDBMan() {
  if (File && File->IsOpen()) File->Close();
  delete File;
}

// Looks the storage up, creates it when absent and looks again, since CreateStorage returns an id
// and not the storage object.
void CDBMan::FindSystemStorage() {
  SystemStorage = File->GetStorage(kSystemStorage);
  if (!SystemStorage) {
    if (!CreateStorage(kSystemStorage)) DocHost->Error(kLineFindRoot, kModule);
    SystemStorage = File->GetStorage(kSystemStorage);
  }
  if (!SystemStorage) DocHost->Error(kLineRootMissing, kModule);
}

bool CDBMan::IsEnciphered() const { return (File->Flags & 0x01000000u) != 0; }

// Returns 1 at once when there is nothing to unlock, 0 when the prompt is declined, which leaves
// the file as it was, and otherwise the prompt's own answer.
int CDBMan::Login() {
  if (!IsEnciphered() || (File->IsOpen() && SystemStorage)) return 1;
  DocHost->CloseSplash();
  // The refused open left the file's key record in File->Key; the prompt checks the
  // typed text against it, and only an accepted text opens the file.
  int answer = DocHost->AskPassword(&File->Key, kLoginPrompt);
  if (!answer) return 0;
  SETERRORLEVEL(0);
  int result = File->Open(File->Key.Key);
  SETERRORLEVEL(2);
  if (result) {
    DocHost->Error(kLineOpen, kModule, -1);
  }
  FindSystemStorage();
  return answer;
}

// Returns the dialog's answer only when SetSecurity reports 0; a cancelled dialog and a failed key
// change both give 0.
int CDBMan::SetPassword() {
  KeyInfo key;
  int changed = DocHost->ChangePassword(&key, &File->Key);
  if (!changed) return 0;
  DocHost->Pump();
  DocHost->BeginWait(kRekeyWait);
  int result = File->SetSecurity(&key);
  DocHost->EndWait();
  return result == 0 ? changed : 0;
}

int CDBMan::UpdateLockMenuItem() {
  int enciphered = IsEnciphered() ? 1 : 0;
  DocHost->SetLockMenuItem(enciphered);
  return enciphered;
}

AIndex* CDBMan::NewFirstIndex() {
  std::string pattern = folder_ + kIndexPattern;
  // GetUniqueFile writes the name it finds over the pattern, so it needs a writable,
  // zero-terminated copy.
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back(0);
  if (!AFile16::GetUniqueFile(name.data())) return nullptr;
  auto* index = new AIndex(name.data(), 1);
  index->Name = kIndexName;
  index->KeyField = kCaptionDocName;
  index->Order = 1;
  return index;
}

// Returns the storage's existing index or adds a new one, not opened; null when neither works.
AIndex* CDBMan::FirstIndex(ADataStorage* storage) {
  if (AIndex* index = storage->FindIndex(kIndexName)) return index;
  AIndex* index = NewFirstIndex();
  if (!index) return nullptr;
  // The storage owns the index once it is in its list, whatever AddIndex answers.
  if (storage->AddIndex(index)) {
    // A failed AddIndex may still have listed the index. It is therefore looked up and removed
    // through the storage, as deleting it here could free it twice.
    AIndex* added = storage->FindIndex(kIndexName);
    if (added) storage->RemoveIndex(added);
    return nullptr;
  }
  return storage->FindIndex(kIndexName);
}

// Open answers 0 on success. An index that fails to open is dropped and replaced once; a second
// failure gives null. The caller must close the index it receives.
AIndex* CDBMan::OpenFirstIndex(ADataStorage* storage) {
  AIndex* index = FirstIndex(storage);
  if (index && !index->Open()) return index;
  if (index) DropIndex(storage, index);
  index = FirstIndex(storage);
  return index && !index->Open() ? index : nullptr;
}

// When RemoveIndex reports a failure, the whole list is cleared only if it holds a single index,
// so that no other index is lost with this one.
void CDBMan::DropIndex(ADataStorage* storage, AIndex* index) {
  index->Close();
  // A file that is no sound index is never deleted: it keeps its bytes under its name and
  // leaves the storage's list, and a new index under a new name takes its place.
  if (storage->RemoveIndex(index) && storage->Indexes.Count() == 1) storage->RemoveAllIndexes();
}

long CDBMan::CreateStorage(const char* name) {
  long id = File->AddStorage(name);
  if (!id) DocHost->Error(kLineCreateStorage, kModule);
  ADataStorage* storage = File->GetStorage(id);
  if (!storage) DocHost->Error(kLineCreateStorage, kModule);
  // The result is ignored: a storage without this index is still usable, and OpenFirstIndex tries
  // again to make it.
  FirstIndex(storage);
  return id;
}

ADataStorage* CDBMan::GetStorageById(long id, int mustExist) {
  // Id 0 means no storage and is not looked up.
  ADataStorage* storage = id ? File->GetStorage(id) : nullptr;
  if (!storage && mustExist) DocHost->Error(kLineStorageById, kModule);
  return storage;
}

ADataStorage* CDBMan::GetStorageByName(const char* name, int mustExist) {
  ADataStorage* storage = File->GetStorage(name);
  if (!storage && mustExist) DocHost->Error(kLineStorageByName, kModule);
  return storage;
}

bool CDBMan::IsFolderStorage(const ADataStorage* storage) const {
  return storage && storage != SystemStorage && storage->Id != File->TrashId;
}

// A document's block carries its form's grants, written with its record.
long CDBMan::AddObject(ADataStorage* storage, AObject* object) {
  VDocInfo* document = AsDocument(object);
  long id = document && document->Form ? storage->AddAObject(object, Grants(document))
                                       : storage->AddAObject(object);
  if (!id) DocHost->Error(kLineAdd, kModule);
  return id;
}

// Callers must keep the returned id as the object's id, as StoreDocumentTitle does.
long CDBMan::ReplaceObject(ADataStorage* storage, long id, AObject* object) {
  VDocInfo* document = AsDocument(object);
  long result = document && document->Form ? storage->ReplaceObject(id, object, Grants(document))
                                           : storage->ReplaceObject(id, object);
  if (!result) DocHost->Error(kLineReplace, kModule);
  return result;
}

// The caller owns the result. A place without an owner, an id its storage does not hold, or an
// object of another class yields null; mustExist also reports it.
VDocInfo* CDBMan::LoadDocument(CDocument* place, int mustExist) {
  VDocInfo* document = nullptr;
  if (CFolder* folder = place->Owner) {
    ADataStorage* storage = folder->GetStorage();
    std::unique_ptr<AObject> object(
        Holds(storage, place->ObjectId) ? storage->GetAObject(place->ObjectId) : nullptr);
    document = AsDocument(object.get());
    if (document) {
      // Only a real document leaves the smart pointer; an object of another class is freed at the
      // end of the block.
      object.release();
      if (document->Form)
        document->Form->SetScriptGrants(
            static_cast<unsigned>(storage->GetObjectUserFlags(place->ObjectId)) & kGrantBits);
    }
  }
  if (!document && mustExist) {
    DocHost->DocumentDamaged();
    DocHost->Error(kLineLoad, kModule);
  }
  return document;
}

void CDBMan::UpdateNodeFlags(CDocument* place, const VDocInfo* document) {
  // Bits inside kDerivedMask survive and all others are cleared, then rebuilt from the document. A
  // copy on a query form ends with kPlaceCopy, kPlaceQuery and kPlaceQueryCopy.
  place->Flags &= kDerivedMask;
  const bool copy = (document->State & kStateCopy) != 0;
  const bool query = document->Form && (document->Form->Flags & kFormQuery);
  if (copy) place->Flags |= kPlaceCopy;
  if (document->State & kStateHistory) place->Flags |= kPlaceSentCopy;
  if (query) place->Flags |= kPlaceQuery;
  if (query && copy) place->Flags |= kPlaceQueryCopy;
}

void CDBMan::UpdateNodeFromDocument(CDocument* place) {
  std::unique_ptr<VDocInfo> document(LoadDocument(place, 1));
  place->Ident = document->Id;
  UpdateNodeFlags(place, document.get());
}

// Puts the places in index order by swapping. With ids 7, 3, 9 and index order 9, 7, 3, the first
// swap gives 9, 3, 7 and the second 9, 7, 3. Without a usable index the order stays as it is.
void CDBMan::SortFolderDocuments(CFolder* folder) {
  AIndex* index = OpenFirstIndex(folder->GetStorage());
  if (!index) return;
  // Where each object id's places stand; kept in step with the swaps, so that every
  // entry finds the first place with its id at or after k, as a scan from k would.
  std::unordered_map<uint32_t, std::vector<int>> where;
  const int count = folder->Documents.Count();
  where.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) where[folder->Document(i)->ObjectId].push_back(i);
  int k = 0;
  for (AIndexIterator it(index); it && k < count; it.Next(), ++k) {
    auto found = where.find(static_cast<uint32_t>(it.Current()));
    // An entry with no place here still uses up position k, because the loop header advances both.
    if (found == where.end()) continue;
    int i = -1;
    for (int at : found->second)
      if (at >= k && (i < 0 || at < i)) i = at;
    if (i < 0 || i == k) continue;
    // The displaced place has a different id, or i would equal k. Its id is already in the map, so
    // the lookup inserts nothing and found stays valid.
    CDocument* displaced = folder->Document(k);
    for (int& at : where[displaced->ObjectId])
      if (at == k) at = i;
    for (int& at : found->second)
      if (at == i) {
        at = k;
        break;
      }
    folder->Documents.Swap(static_cast<short>(i), static_cast<short>(k));
  }
  index->Close();
}

// Returns 1 when the place's title was stored, 0 when it was refused. A document passed in stays
// the caller's; otherwise one is loaded and freed here.
int CDBMan::StoreDocumentTitle(CDocument* place, VDocInfo* loaded) {
  if (!place->Owner) DocHost->Error(kLineTitleOwner, kModule);
  std::unique_ptr<VDocInfo> own(loaded ? nullptr : LoadDocument(place, 1));
  VDocInfo* document = loaded ? loaded : own.get();
  // A description not set in this run was never read into the place: keep the stored one.
  if (!place->DescriptionLoaded) place->SetDescription(document->Description.Val());
  const char* word = nullptr;
  // A document with history keeps its stored title: a changed name or description is reverted in
  // the place and nothing is written. If both differ, the message mentions the name.
  if (document->History.Count()) {
    if (place->Name != document->Name)
      word = kRoutedName;
    else if (place->Description != document->Description)
      word = kRoutedDescription;
  }
  if (word) {
    place->Name = document->Name;
    place->SetDescription(document->Description.Val());
    AString text(kRoutedStart);
    text += word;
    text += kRoutedEnd;
    DocHost->MarkupBox(text.Val(), kAttentionMark, kStopIcon);
    return 0;
  }
  document->Name = place->Name;
  document->Description = place->Description;
  place->ObjectId = static_cast<uint32_t>(
      ReplaceObject(place->Owner->GetStorage(), static_cast<long>(place->ObjectId), document));
  return 1;
}

// The document remains the caller's.
CDocument* CDBMan::CreateDocument(const char* name, CFolder* folder, VDocInfo* document) {
  auto* place = new CDocument(name, folder);
  folder->Documents.Insert(0, place);
  document->Name = name;
  place->ObjectId = static_cast<uint32_t>(AddObject(folder->GetStorage(), document));
  // Reads the stored object back, so the place's identity and flags come from what was written.
  UpdateNodeFromDocument(place);
  // A nonzero hook answer gives null although the place is already in the folder and the document
  // stored, so null does not mean that nothing was made.
  if (DocHost->Hook(100, static_cast<intptr_t>(place->Handle), 0)) return nullptr;
  return place;
}

// Moves only the stored object. The place's owner and the folders' vectors are not touched here.
void CDBMan::MoveDocument(CFolder* target, CDocument* place) {
  ADataStorage* from = place->Owner->GetStorage();
  // The place's name is the document's key in "First" unless a rename is not yet stored.
  if (from->MoveObject(static_cast<long>(place->ObjectId),
                       static_cast<long>(target->GetStorage()->Id), place->Name.Val()))
    DocHost->Error(kLineMove, kModule);
}

// The folder must be the place's owner, since loading goes through the owner and deletion through
// the folder argument. The place itself is not removed.
void CDBMan::DeleteDocument(CFolder* folder, CDocument* place) {
  std::unique_ptr<VDocInfo> document(LoadDocument(place, 0));
  if (!document) DocHost->Error(kLineDeleteLoad, kModule);
  if (folder != PlaceTree.AutoSave) document->PreDelete();
  // The loaded copy is freed before its stored object is deleted.
  document.reset();
  if (folder->GetStorage()->DeleteObject(static_cast<long>(place->ObjectId)))
    DocHost->Error(kLineDelete, kModule);
}

void CDBMan::DeleteFolderDocuments(CFolder* folder) {
  // The loop leaves the places in the vector, so indexes stay valid; they are retired together
  // afterwards.
  for (int i = 0; i < folder->Documents.Count(); ++i) {
    CDocument* place = folder->Document(i);
    AString text(kDeletingDocument);
    text += place->Name;
    DocHost->BeginWait(text.Val());
    DeleteDocument(folder, place);
    DocHost->EndWait();
  }
  PlaceTree.RetireDocuments(folder);
}

void CDBMan::DeleteFolderStorage(CFolder* folder) {
  // Documents go first, while the storage still exists, because each must be loaded for its
  // PreDelete.
  if (folder->Documents.Count()) DeleteFolderDocuments(folder);
  AString text(kDeletingFolder);
  text += folder->Name;
  DocHost->BeginWait(text.Val());
  DocHost->DebugStatus("DeleteFromDWH");
  if (folder->GetStorage()->DeleteFromDWH()) DocHost->Error(kLineDeleteStorage, kModule);
  // Keeps the folder from holding a pointer to the deleted storage.
  folder->Storage = nullptr;
  DocHost->DebugStatus("DeleteFromDWH done");
  DocHost->EndWait();
}
