/*
 * Builds the folders and documents of the place tree, converts them to and from their packed form
 * and derives their icons from kind, flags and contents. MakeClientObject picks the class by the
 * packed class id and calls UnPack; a folder's UnPack also takes in its subfolders and documents,
 * checks them and makes itself their owner. An invalid child makes its folder invalid, so one bad
 * place fails the levels above it as well. Constructors with a name make new places, for a folder
 * together with its storage, so DBMan and DocHost must be ready by then.
 */
#include "cplace.h"

#include <ctime>
#include <memory>

#include "a_pack.h"
#include "dbman.h"
#include "dochost.h"
#include "doctexts.h"
#include "placepack.h"
#include "placetree.h"

namespace {

constexpr char kModule[] = "CPLACE.CPP";
constexpr int kLinePack = 389, kLineUnPack = 395, kLineNoStorage = 445;
constexpr int kLineLostStorage = 470, kLineBadKind = 723, kLineNoIcon = 839;

// Icons of the icon library.
enum : uint16_t {
  kIconMain = 3610,
  kIconMainOpen = 3611,
  kIconInBoxFull = 3612,
  kIconInBoxEmpty = 3613,
  kIconDocument = 3614,
  kIconCopy = 3617,
  kIconFolder = 3619,
  kIconKind8 = 3627,
  kIconKind4 = 3628,
  kIconQueryCopy = 3630,
  kIconTrash = 3642,
  kIconReceipts = 3654,
  kIconSentCopy = 3663,
  kIconQuery = 3664,
};

uint32_t Now() { return static_cast<uint32_t>(std::time(nullptr)); }

// How deep the folder being unpacked lies below the outermost one.
int unpackDepth = 0;

}  // namespace

// Null until the program sets it; SetIcon uses it unchecked, so it must be set before a place is
// named or unpacked.
CDocHost* DocHost = nullptr;
// The first place gets handle 1. Pack does not write handles, so they identify a place only within
// one run.
uint32_t CPlace::LastHandle = 0;

// --- CPlace

CPlace::CPlace() : Handle(++LastHandle) { SetClassId(kIdPlace); }

CPlace::~CPlace() = default;

// A bare place has no packed form; the call is only reported, and documents and folders override
// it.
void CPlace::Pack(APack*) const { DocHost->Warning(kLinePack, kModule); }

void CPlace::UnPack(APack*) { DocHost->Warning(kLineUnPack, kModule); }

void CPlace::SetIcon(uint16_t id) {
  IconId = id;
  Icon = DocHost->Icon(id);
}

// Starts at the owner, so a place is not its own ancestor. The step limit ends the walk even if
// the owner links form a ring.
CPlace* CPlace::HasAncestor(CPlace* place) const {
  int steps = 0;
  for (CFolder* up = Owner; up && steps <= kMaxFolderDepth + 1; up = up->Owner, ++steps)
    if (up == place) return place;
  return nullptr;
}

// Returns the nearest match, and one shared bit is enough. The equality test matters for bits 0,
// which finds a folder without any flags.
CFolder* CPlace::FindAncestorByFlags(uint32_t bits) const {
  int steps = 0;
  for (CFolder* up = Owner; up && steps <= kMaxFolderDepth + 1; up = up->Owner, ++steps)
    if (up->Flags == bits || (up->Flags & bits)) return up;
  return nullptr;
}

// --- CDocument

CDocument::CDocument() {
  SetClassId(kIdDocument);
  Kind = kKindDocument;
}

CDocument::CDocument(const char* name, CFolder* owner) : CDocument() {
  Owner = owner;
  Name = name;
  RefreshIcon();
}

void CDocument::SetDescription(const char* text) {
  Description = text;
  // Tells an empty description from one not loaded yet; Pack does not write the text.
  DescriptionLoaded = true;
}

// The order and widths here are the stored format, and UnPack must read them alike. Owner is not
// written; the folder sets it again in Adopt.
void CDocument::Pack(APack* pack) const {
  Name.Pack(pack);
  place::Write16(pack, Kind);
  place::Write32(pack, Flags);
  place::Write32(pack, ObjectId);
  Ident.Pack(pack);
  place::Write32(pack, LastAccess);
}

void CDocument::UnPack(APack* pack) {
  bool whole = place::ReadString(pack, Name) && place::Read16(pack, Kind) &&
               place::Read32(pack, Flags) && place::Read32(pack, ObjectId) &&
               place::ReadIdent(pack, Ident) && place::Read32(pack, LastAccess);
  // Kinds 4 and 8 have icons below but are refused when read. The icon is chosen only for a valid
  // document, since an unknown kind would raise an error there.
  SetValid(whole && Kind == kKindDocument);
  if (IsValid()) RefreshIcon();
}

void CDocument::RefreshIcon() {
  uint16_t id = 0;
  switch (Kind) {
    case kKindDocument:
      // The first matching bit wins: a document with both the sent copy and the copy bit gets icon
      // 3663, not 3617.
      id = (Flags & kPlaceSentCopy)    ? kIconSentCopy
           : (Flags & kPlaceQueryCopy) ? kIconQueryCopy
           : (Flags & kPlaceQuery)     ? kIconQuery
           : (Flags & kPlaceCopy)      ? kIconCopy
                                       : kIconDocument;
      break;
    case 4:
      id = kIconKind4;
      break;
    case 8:
      id = kIconKind8;
      break;
    default:
      DocHost->Error(kLineBadKind, kModule);
  }
  SetIcon(id);
  if (!Icon) {
    // Keeps IconId from naming an icon that was not found.
    IconId = 0;
    DocHost->Warning(kLineNoIcon, kModule);
  }
}

// --- CFolder

CFolder::CFolder() : Views(1), SubFolders(0), Documents(0) {
  SetClassId(kIdFolder);
  Kind = kKindFolder;
  AddDefaultView();
}

CFolder::CFolder(const char* name, CFolder* owner) : CFolder() {
  Kind = kKindFolder;
  ReservedWord = 1;
  Created = LastAccess = Now();
  Owner = owner;
  Name = name;
  Description = kFolderDescription;
  AString storage(kStorageStem);
  storage += name;
  // The storage is named by the stem followed by the folder's name; id 0 means that it could not
  // be created.
  StorageId = static_cast<uint32_t>(DBMan->CreateStorage(storage.Val()));
  if (!StorageId) DocHost->Error(kLineNoStorage, kModule);
  RefreshIcon();
}

// A folder owns its children, and deleting it frees the whole branch. A place that is to live on
// must leave the lists first.
CFolder::~CFolder() {
  for (int i = 0; i < Documents.Count(); ++i) delete Document(i);
  for (int i = 0; i < SubFolders.Count(); ++i) delete SubFolder(i);
  Documents.RemoveAll();
  SubFolders.RemoveAll();
}

void CFolder::AddClassBits(uint32_t bits, int id) {
  SetClassId(id);
  Flags |= bits;
}

void CFolder::AddDefaultView() { Views.Add(new VRightViewInfo(0, 0)); }

// Subfolders go before documents, and UnPack relies on that order.
void CFolder::Pack(APack* pack) const {
  place::Write16(pack, Kind);
  place::Write32(pack, Flags);
  place::Write16(pack, ReservedWord);
  place::Write32(pack, Created);
  place::Write32(pack, LastAccess);
  place::Write32(pack, StorageId);
  Name.Pack(pack);
  Description.Pack(pack);
  ReservedText.Pack(pack);
  Owners.Pack(pack);
  place::Write16(pack, CurrentView);
  Views.Pack(pack);
  SubFolders.Pack(pack);
  Documents.Pack(pack);
}

namespace {

// Frees what a vector of places read so far holds.
void FreePlaces(AVector& places) {
  for (int i = 0; i < places.Count(); ++i) delete places[static_cast<short>(i)];
  places.RemoveAll();
}

// Reads a vector of places; every item must be valid and of the wanted classes.
bool ReadPlaces(APack* pack, AVector& places, bool folders) {
  places.UnPack(pack);
  bool sound = places.IsValid();
  for (int i = 0; sound && i < places.Count(); ++i) {
    AObject* item = places[static_cast<short>(i)];
    int id = item->GetClassId();
    sound = item->IsValid() && (folders ? IsFolderClass(id) : id == kIdDocument);
  }
  // Frees the valid items too and empties the vector, so the folder's destructor does not delete
  // them again.
  if (!sound) FreePlaces(places);
  return sound;
}

}  // namespace

void CFolder::UnPack(APack* pack) {
  // Counts the nesting through a destructor, so the depth is right again on every return, failed
  // reads included.
  struct Level {
    Level() { ++unpackDepth; }
    ~Level() { --unpackDepth; }
  } level;
  bool whole = place::Read16(pack, Kind) && place::Read32(pack, Flags) &&
               place::Read16(pack, ReservedWord) && place::Read32(pack, Created) &&
               place::Read32(pack, LastAccess) && place::Read32(pack, StorageId) &&
               place::ReadString(pack, Name) && place::ReadString(pack, Description) &&
               place::ReadString(pack, ReservedText);
  if (whole) {
    Owners.UnPack(pack);
    whole = Owners.IsValid() && place::Read16(pack, CurrentView);
  }
  if (whole) {
    Views.UnPack(pack);
    whole = Views.IsValid();
  }
  // The root is level 1: its subfolders may reach kMaxFolderDepth levels below it.
  whole = whole && Kind == kKindFolder && unpackDepth <= kMaxFolderDepth + 1;
  // Runs only after the kind and depth checks, so a tree nested too deep is given up before its
  // next level is read.
  whole = whole && ReadPlaces(pack, SubFolders, true);
  if (whole && !ReadPlaces(pack, Documents, false)) {
    // The subfolders were already read well, but an invalid folder keeps no children.
    FreePlaces(SubFolders);
    whole = false;
  }
  SetValid(whole);
  if (!whole) return;
  // The packed form holds no owner links, so they are rebuilt here once both lists are complete.
  Adopt();
  RefreshIcon();
}

void CFolder::Adopt() {
  for (int i = 0; i < SubFolders.Count(); ++i) SubFolder(i)->Owner = this;
  for (int i = 0; i < Documents.Count(); ++i) Document(i)->Owner = this;
}

void CFolder::SetContentBits() {
  // Cleared first, so a folder that was emptied loses its bits.
  Flags &= ~(kPlaceHasSubfolders | kPlaceHasDocuments);
  if (SubFolders.Count()) Flags |= kPlaceHasSubfolders;
  if (Documents.Count()) Flags |= kPlaceHasDocuments;
}

void CFolder::RefreshIcon() {
  SetContentBits();
  // The three lowest flag bits are the offset from the first folder icon: 0 gives 3619, 5 gives
  // 3624 and 7 gives 3626, the last before kIconKind8.
  SetIcon(static_cast<uint16_t>(kIconFolder + (Flags & 7)));
}

int CFolder::CountUnreadDocuments() const {
  int unread = 0;
  for (int i = 0; i < Documents.Count(); ++i)
    if (!(Document(i)->Flags & kPlaceRead)) ++unread;
  return unread;
}

int CFolder::CountVisibleSubFolders() const {
  int visible = 0;
  for (int i = 0; i < SubFolders.Count(); ++i)
    if (!(SubFolder(i)->Flags & (kPlaceRemoved | kPlaceHidden))) ++visible;
  return visible;
}

// Looks the storage up once and caches it. If the id leads to no folder storage, an empty one is
// created and the folder's documents are retired, as their object ids belonged to the lost one. A
// call can therefore empty the document list and change StorageId, and the tree is not stored
// here.
ADataStorage* CFolder::GetStorage() {
  if (Storage) return Storage;
  ADataStorage* storage = DBMan->GetStorageById(static_cast<long>(StorageId), 0);
  if (!DBMan->IsFolderStorage(storage)) {
    // A kill between deleting a storage and storing the tree leaves such a folder.
    DocHost->Warning(kLineLostStorage, kModule);
    AString name(kStorageStem);
    name += Name;
    StorageId = static_cast<uint32_t>(DBMan->CreateStorage(name.Val()));
    PlaceTree.RetireDocuments(this);
    storage = DBMan->GetStorageById(static_cast<long>(StorageId), 1);
  }
  Storage = storage;
  return storage;
}

// Bit 0x10 deletes the documents and bit 0x20 the subfolders; 0x30 does both at each level below.
// The folder itself and its own storage remain.
void CFolder::DeleteContents(int mode) {
  if (mode & 0x10) DBMan->DeleteFolderDocuments(this);
  if (!(mode & 0x20)) return;
  for (int i = 0; i < SubFolders.Count(); ++i) {
    CFolder* sub = SubFolder(i);
    sub->DeleteContents(0x30);
    DBMan->DeleteFolderStorage(sub);
  }
  // Comes last, because the loop above still needs the subfolders to delete their storages.
  PlaceTree.RetireSubFolders(this);
}

// --- The system folder classes

CMainFolder::CMainFolder() { AddClassBits(kBitsMainFolder, kIdMainFolder); }

CMainFolder::CMainFolder(const char* name, CFolder* owner) : CFolder(name, owner) {
  AddClassBits(kBitsMainFolder, kIdMainFolder);
  // The base constructor already chose an icon, but a virtual call made there reaches CFolder's
  // version, so each system folder chooses again.
  RefreshIcon();
}

void CMainFolder::RefreshIcon() { SetIcon((Flags & kPlaceExpanded) ? kIconMainOpen : kIconMain); }

CInBoxFolder::CInBoxFolder() { AddClassBits(kBitsInBoxFolder, kIdInBoxFolder); }

CInBoxFolder::CInBoxFolder(const char* name, CFolder* owner) : CFolder(name, owner) {
  AddClassBits(kBitsInBoxFolder, kIdInBoxFolder);
  RefreshIcon();
}

void CInBoxFolder::RefreshIcon() {
  SetContentBits();
  SetIcon((Flags & (kPlaceHasSubfolders | kPlaceHasDocuments)) ? kIconInBoxFull : kIconInBoxEmpty);
}

CTrashFolder::CTrashFolder() { AddClassBits(kBitsTrashFolder, kIdTrashFolder); }

CTrashFolder::CTrashFolder(const char* name, CFolder* owner) : CFolder(name, owner) {
  AddClassBits(kBitsTrashFolder, kIdTrashFolder);
  RefreshIcon();
}

void CTrashFolder::RefreshIcon() {
  const int n = Documents.Count() + SubFolders.Count();
  // Counts direct children only: 0 gives 3642, 1 to 24 give 3643, 25 to 49 give 3644, and 50 or
  // more give 3645.
  SetIcon(static_cast<uint16_t>(kIconTrash + (n == 0 ? 0 : n < 25 ? 1 : n < 50 ? 2 : 3)));
}

CReceiptorsFolder::CReceiptorsFolder() { AddClassBits(kBitsReceiptorsFolder, kIdReceiptorsFolder); }

CReceiptorsFolder::CReceiptorsFolder(const char* name, CFolder* owner) : CFolder(name, owner) {
  AddClassBits(kBitsReceiptorsFolder, kIdReceiptorsFolder);
  RefreshIcon();
}

void CReceiptorsFolder::RefreshIcon() {
  SetIcon(static_cast<uint16_t>(kIconReceipts + (Flags & 1)));
}

// --- Tree helpers and the object maker

bool IsFolderClass(int classId) {
  // Relies on the system folders' ids being consecutive. A new folder class needs an id inside
  // this range and a case in MakeClientObject, or ReadPlaces rejects the folder holding it.
  return classId == kIdFolder || (classId >= kIdMainFolder && classId <= kIdReceiptorsFolder);
}

AObject* MakeClientObject(AObjectPack* pack) {
  std::unique_ptr<AObject> object;
  switch (pack->GetPackClassId()) {
    case kIdPlace:
      object = std::make_unique<CPlace>();
      break;
    case kIdFolder:
      object = std::make_unique<CFolder>();
      break;
    case kIdDocument:
      object = std::make_unique<CDocument>();
      break;
    case kIdMainFolder:
      object = std::make_unique<CMainFolder>();
      break;
    case kIdInBoxFolder:
      object = std::make_unique<CInBoxFolder>();
      break;
    case kIdTrashFolder:
      object = std::make_unique<CTrashFolder>();
      break;
    case kIdReceiptorsFolder:
      object = std::make_unique<CReceiptorsFolder>();
      break;
    default:
      // An unknown class id yields null before anything of the object is read.
      return nullptr;
  }
  // UnPack reports failure only through IsValid, so the caller gets an object even then and must
  // check it; the caller also owns it.
  object->UnPack(pack);
  return object.release();
}
