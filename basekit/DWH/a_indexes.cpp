// The private indexes of storages and the public indexes of a storage file: their stored
// lists, their files beside the storage file, and keeping them in step with the objects.
#include <map>
#include <memory>
#include <string>

#include "DWH/a_dwh.h"
#include "DWH/dwh_format.h"
#include "DWH/dwh_keys.h"
#include "a_internal.h"
#include "plainname.h"

// Key changes run over an ADLList of indexes: EachIndex calls ObjectKeys, which works out the
// object's key, opens the index, adds or deletes that key with the object's id and closes it
// again, while Replace does both halves in one opening. A rebuild instead empties the index file,
// opens it once and adds a key for each object walked. Storages and the storage file share these
// helpers and differ in the list they pass, Indexes or publicIndexes_. An index must go through
// AdoptIndex before its file is touched, because that attaches it beside the storage file and
// records the name to be written back. The lists themselves are saved as packed blocks, whose ids
// are kept in IndexBlock and PublicIndexBlock.
#define A_MODULE "DWH\\A_DWH"

using namespace dwh;

// Needed because an adopted index's file object holds the path beside the storage file, not the
// text read from the list. Entries are keyed by pointer, so an entry must go when its index does,
// or a later index at the same address would find it.
struct ADWH::IndexNames {
  std::map<const AIndex*, std::string> stored;  // the file name as the list holds it
};

namespace {

// Turns a null string value into "", so the result can go to std::string and to comparisons,
// neither of which takes null.
const char* Text(const AString& s) { return s.Val() ? s.Val() : ""; }

// Works on the unsigned value, since a plain char from 0x80 up may be negative. For example 'a'
// (0x61) gives 'A' (0x41), and 0xE0 gives 0xC0.
char UpperName(char c) {
  unsigned char u = static_cast<unsigned char>(c);
  if ((u >= 'a' && u <= 'z') || u >= 0xE0) return static_cast<char>(u - 0x20);  // Latin, code page 1251
  return c;
}

// Ignores case because Windows file names do: an index named as the storage file in other letter
// case would still open that same file.
bool SameFileName(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (UpperName(a[i]) != UpperName(b[i])) return false;
  return true;
}

// The colon counts as a separator too, so "C:names.idx" gives "names.idx". A name that ends in a
// separator gives "".
std::string LastComponent(const std::string& name) {
  size_t cut = name.find_last_of("\\/:");
  return cut == std::string::npos ? name : name.substr(cut + 1);
}

// The last component of a stored name, in the storage file's folder; "" when it is no
// plain file name (a device, say) or names the storage file itself, so that opening the
// index fails.
std::string SafeIndexPath(const std::string& stored, const char* storagePath) {
  // With the stored name "..\other\names.idx" and the storage file "D:\data\main.dwh", last is
  // "names.idx" and the result "D:\data\names.idx". The stored folder plays no part.
  std::string last = LastComponent(stored);
  std::string folder = storagePath ? storagePath : "";
  if (!arc::PlainName(last) || SameFileName(last, LastComponent(folder))) return "";
  size_t end = folder.find_last_of("\\/:");
  // The separator stays on the folder, so the name can be appended directly. A storage path
  // without a folder gives the bare name, which is relative to the current directory.
  folder = end == std::string::npos ? "" : folder.substr(0, end + 1);
  return folder + last;
}

// Gives null both at the end of the list and for an object that is not an index, so callers check
// it before use.
AIndex* IndexAt(ADLListIterator& it) { return dynamic_cast<AIndex*>(it.Current()); }

// Opens an index emptied for a rebuild (renewed, the result of that): 0, or the failure, reported.
int BeginRebuild(int renewed, AIndex* index) {
  int result = renewed;
  if (!result) result = index->Open();
  if (result) A_REPORT(A_MODULE, result);
  return result;
}

// Adds the key of every object of the storage to the open index: 0, or the failure.
int AddObjectKeys(ADataStorage* storage, AIndex* index) {
  int result = 0;
  for (AStorageIterator it(storage); it && !result; it.Next()) {
    long id = it.Current();
    std::unique_ptr<AObject> object(storage->GetAObject(id));
    // An object that can't be rebuilt ends the whole rebuild, as the index would otherwise lack it
    // unnoticed. The cast compares the low 32 bits, so an id of -1 is caught whatever the width of
    // long.
    if (!object || id == 0 || static_cast<uint32_t>(id) == 0xFFFFFFFFu) return kIndexFailed;
    AString key;
    // A non-zero CreateKey means the object has no key for this field. It is passed over and the
    // rebuild goes on.
    if (object->CreateKey(&key, Text(index->KeyField), Text(index->KeyParam)) == 0)
      result = index->AddKey(Text(key), id);
  }
  return result;
}

// Closes a rebuilt index: the rebuild's failure, else the close's, reported.
int EndRebuild(AIndex* index, int result) {
  // Close runs even after a failed rebuild, so the index isn't left open. The earlier failure wins
  // over the close's.
  int closed = index->Close();
  if (!result && closed) result = kIndexFailed;
  if (result) A_REPORT(A_MODULE, result);
  return result;
}

// Runs `step` on each index of the list, in list order, up to the first failure, whose
// code is returned; `done` counts the indexes changed.
template <typename Step>
int EachIndex(ADLList* list, Step step, int* done) {
  int count = 0;
  for (ADLListIterator it(list); it; it.Next()) {
    AIndex* index = IndexAt(it);
    if (!index) break;
    if (int result = step(index)) {
      A_REPORT(A_MODULE, result);
      if (done) *done = count;
      return result;
    }
    ++count;
  }
  if (done) *done = count;
  return kOk;
}

// Takes (add false) or puts the object's keys in the indexes of the list.
int ApplyKeys(ADLList* list, ADataStorage::ObjectKeys* keys, bool add, int* done) {
  return EachIndex(
      list, [&](AIndex* index) { return add ? keys->PutIn(index) : keys->TakeOut(index); }, done);
}

// For a caller that already has the object: the keys come from it directly and nothing is read
// from the storage. The object must outlive the call, and stays the caller's.
int ApplyKeys(ADLList* list, long id, AObject* object, bool add, int* done) {
  ADataStorage::ObjectKeys keys(object, id);
  return ApplyKeys(list, &keys, add, done);
}

// Puts back the keys ApplyKeys took out of the first `done` indexes.
void UndoKeys(ADLList* list, ADataStorage::ObjectKeys* keys, int done) {
  // Relies on the list having the same order as when the keys were taken, since done counts from
  // its start. PutIn's result is not looked at, so the failure that led here remains the one
  // reported.
  for (ADLListIterator it(list); it && done > 0; it.Next(), --done) {
    AIndex* index = IndexAt(it);
    if (!index) break;
    keys->PutIn(index);
  }
}

// Either object may be null: without the old one a key is only added, without the new one only
// deleted. The same holds when CreateKey gives no key for one of them. The first failure ends the
// walk, and indexes already handled keep their change.
int Replace(ADLList* list, long oldId, AObject* oldObject, long newId, AObject* newObject) {
  for (ADLListIterator it(list); it; it.Next()) {
    AIndex* index = IndexAt(it);
    if (!index) break;
    int result = index->Open();
    AString key;
    if (!result && oldObject &&
        oldObject->CreateKey(&key, Text(index->KeyField), Text(index->KeyParam)) == 0)
      result = index->DeleteKey(Text(key), oldId);
    AString newKey;
    if (!result && newObject &&
        newObject->CreateKey(&newKey, Text(index->KeyField), Text(index->KeyParam)) == 0)
      result = index->AddKey(Text(newKey), newId);
    // Closed whatever happened before, and the close's code counts only when the steps before it
    // succeeded.
    int closed = index->Close();
    if (!result) result = closed;
    if (result) {
      A_REPORT(A_MODULE, result);
      return result;
    }
  }
  return kOk;
}

// A null name is looked up as "". The index found still belongs to the list.
AIndex* Find(ADLList* list, const char* name) {
  for (ADLListIterator it(list); it; it.Next()) {
    AIndex* index = IndexAt(it);
    if (index && index->Name == (name ? name : "")) return index;
  }
  return nullptr;
}

// Compares addresses only and doesn't read the index.
bool Holds(ADLList* list, AIndex* index) {
  for (ADLListIterator it(list); it; it.Next())
    if (it.Current() == index) return true;
  return false;
}

}  // namespace

// --- File names and stored lists (ADWH)

void ADWH::AdoptIndex(AIndex* index) {
  // The name is copied before AttachTo, which replaces the one it was read from.
  std::string stored = index->File()->GetFileName() ? index->File()->GetFileName() : "";
  indexNames_->stored[index] = stored;
  index->File()->AttachTo(SafeIndexPath(stored, path_ ? path_->Val() : "").c_str(), 0);
}

void ADWH::ForgetIndex(AIndex* index) { indexNames_->stored.erase(index); }

// IndexNames is complete only here, so both its creation and its deletion have to be in this file
// for the map to be built and destroyed properly.
ADWH::IndexNames* ADWH::MakeIndexNames() { return new IndexNames; }
void ADWH::FreeIndexNames(IndexNames* names) { delete names; }

void ADWH::ForgetAllIndexes() {
  // The names go first, while the list can still supply the pointers they are keyed by.
  for (ADLListIterator it(&publicIndexes_); it; it.Next())
    ForgetIndex(dynamic_cast<AIndex*>(it.Current()));
  publicIndexes_.RemoveAll();
}

int ADWH::PackIndexList(ADLList* list, AObjectPack* pack) {
  // Packed with the names as they were given or read, then put back beside the file.
  for (ADLListIterator it(list); it; it.Next()) {
    AIndex* index = IndexAt(it);
    if (!index || index->IsOpen()) continue;
    auto stored = indexNames_->stored.find(index);
    // The stored text is attached just for the packing. For example an index read as
    // "old\names.idx" is packed under that name, though it works on the file beside the storage
    // file.
    if (stored != indexNames_->stored.end()) index->File()->AttachTo(stored->second.c_str(), 0);
  }
  list->Pack(pack);
  for (ADLListIterator it(list); it; it.Next()) {
    AIndex* index = IndexAt(it);
    // AdoptIndex reads back the name attached above, so it records the same text again and
    // restores the working path.
    if (index && !index->IsOpen() && indexNames_->stored.count(index)) AdoptIndex(index);
  }
  pack->SetPackClassId(kNoClass);
  return kOk;
}

int ADWH::SaveIndexList(ADLList* list, uint32_t* block) {
  AObjectPack pack;
  PackIndexList(list, &pack);
  std::unique_ptr<ABlockDescriptor> room(GetFreeDescriptor(pack.Size(), 0));
  if (!room) {
    A_REPORT(A_MODULE, kNoRoom);
    SETLASTERROR(kNoRoom, "");
    return kNoRoom;
  }
  // The block holds a list, not an object of some storage, so no storage is named as its owner.
  room->Owner = kNoOwner;
  if (int result = SaveDataBlock(room.get(), &pack)) {
    A_REPORT(A_MODULE, result);
    return result;
  }
  *block = room->Self;
  return kOk;
}

int ADWH::LoadIndexList(ADLList* list, uint32_t block) {
  // Block 0 means that no list was ever saved, which is an empty list and not an error.
  if (!block) return kOk;
  ABlockDescriptor descriptor;
  descriptor.Self = block;
  AObjectPack pack;
  if (int result = LoadDataBlock(&descriptor, &pack)) return result;
  pack.ResetRead();
  ADLList read;
  read.UnPack(&pack);
  // Only index objects are kept; anything else in a hostile list is dropped.
  while (read.Count()) {
    ADLListIterator it(&read);
    AObject* object = it.Current();
    // Taken out without being deleted, since the object either moves to the caller's list or is
    // deleted below. The iterator is made anew on each pass because the removal changes the list
    // under it.
    read.Remove(object, 0);
    if (auto* index = dynamic_cast<AIndex*>(object)) {
      list->Add(index);
      AdoptIndex(index);
    } else {
      delete object;
    }
  }
  // Checked after the transfer, so indexes read before the damage are already in the caller's list
  // when kNotFound is returned.
  if (!read.AObject::IsValid()) return kNotFound;
  return kOk;
}

int ADWH::IndexFileReplaceable(AIndex* index) {
  const char* name = index->File()->GetFileName();
  // An index that is open has already had its file accepted, and an absent file has nothing to
  // lose.
  if (!name || !*name || index->IsOpen() || !AFile16::FileExists(name)) return kOk;
  AFile16 probe(name, 0);
  if (int result = probe.Open()) return result;
  long size = probe.Size(0);
  probe.Close();
  // An empty file would fail as an index, so it is let through before the index's own Open is used
  // as the test of the contents.
  if (size == 0) return kOk;
  int result = index->Open();
  int closed = index->Close();
  return result ? result : closed;
}

int ADWH::RenewIndexFile(AIndex* index) {
  // Must come before the check, which accepts an open index without looking at its file.
  index->Close();
  if (int result = IndexFileReplaceable(index)) return result;
  return index->CreateNew();
}

// A file that is already absent counts as deleted. One that has contents but doesn't open as an
// index is left alone, and the open error is returned.
int ADWH::DeleteIndexFile(AIndex* index) {
  if (int result = IndexFileReplaceable(index)) return result;
  const char* name = index->File()->GetFileName();
  if (name && *name && AFile16::FileExists(name) && !AFile16::DeleteFile(name))
    return AFile16::kCannotDelete;
  return kOk;
}

// --- Public indexes

int ADWH::LoadIndexes() { return LoadIndexList(&publicIndexes_, PublicIndexBlock); }

int ADWH::SaveIndexes() {
  if (int result = Usable(kNotOpen)) return result;
  uint32_t block = 0;
  if (int result = SaveIndexList(&publicIndexes_, &block)) return result;
  // Set only once the list is in the file, so a failed save leaves the header field naming the
  // previous list. SaveDWH then writes the new id to the header.
  PublicIndexBlock = block;
  return SaveDWH(file_);
}

AIndex* ADWH::FindPublicIndex(const char* name) { return Find(&publicIndexes_, name); }

int ADWH::AddPublicIndex(AIndex* index) {
  if (!index) return kNotValid;
  if (FindPublicIndex(Text(index->Name))) {
    // The index is owned from here on even when refused, so after kIndexExists the caller must not
    // use its pointer again.
    delete index;
    SETLASTERROR(kIndexExists, "");
    return kIndexExists;
  }
  publicIndexes_.Add(index);
  // Has to come before RenewIndexFile, or the file would be created under the name the caller gave
  // and not beside the storage file. If a later step fails, the index stays in the list.
  AdoptIndex(index);
  if (int result = RenewIndexFile(index)) return result;
  if (int result = SaveIndexes()) return result;
  return PublicReindex(index);
}

int ADWH::RemovePublicIndex(AIndex* index) {
  if (!index) return kNotFound;
  if (index->IsOpen()) {
    SETLASTERROR(kIndexOpen, "");
    return kIndexOpen;
  }
  if (int result = DeleteIndexFile(index)) {
    SETLASTERROR(result, "");
    return result;
  }
  if (!Holds(&publicIndexes_, index)) {
    SETLASTERROR(kNotFound, "");
    return kNotFound;
  }
  publicIndexes_.Remove(index, 1);
  ForgetIndex(index);
  return SaveIndexes();
}

// Public indexes cover all storages, so one opened index collects the keys of each storage in
// turn. The first failure stops both walks, and EndRebuild still closes the index.
int ADWH::PublicReindex(AIndex* index) {
  if (!index) return kIndexFailed;
  int result = BeginRebuild(RenewIndexFile(index), index);
  if (result) return result;
  for (ADWHIterator storages(this); storages && !result; storages.Next())
    result = AddObjectKeys(storages.Current(), index);
  return EndRebuild(index, result);
}

// --- Private indexes

int ADataStorage::LoadIndexes() {
  if (!dwh_) return kNotValid;
  return dwh_->LoadIndexList(&Indexes, IndexBlock);
}

int ADataStorage::SaveIndexes() {
  if (!dwh_) return kNotValid;
  uint32_t block = 0;
  // IndexBlock changes only after the list has been written, so on a failure the storage goes on
  // naming its former list.
  if (int result = dwh_->SaveIndexList(&Indexes, &block)) return result;
  IndexBlock = block;
  // Saved at once, so the file never names a list that lacks an index it holds.
  return Update();
}

AIndex* ADataStorage::FindIndex(const char* name) { return Find(&Indexes, name); }

// Takes ownership when the index is added, and deletes it when its name is taken. On kNotValid it
// remains the caller's. The steps run in the order of AddPublicIndex, with the storage's own list
// and record in place of the file's.
int ADataStorage::AddIndex(AIndex* index) {
  if (!index || !dwh_) return kNotValid;
  if (FindIndex(Text(index->Name))) {
    delete index;
    SETLASTERROR(kIndexExists, "");
    return kIndexExists;
  }
  Indexes.Add(index);
  dwh_->AdoptIndex(index);
  if (int result = dwh_->RenewIndexFile(index)) return result;
  if (int result = SaveIndexes()) return result;
  return Reindex(index);
}

int ADataStorage::RemoveIndex(AIndex* index) {
  if (!index || !dwh_) return kNotFound;
  if (index->IsOpen()) {
    SETLASTERROR(kIndexOpen, "");
    return kIndexOpen;
  }
  if (int result = dwh_->DeleteIndexFile(index)) {
    SETLASTERROR(result, "");
    return result;
  }
  if (!Holds(&Indexes, index)) {
    SETLASTERROR(kNotFound, "");
    return kNotFound;
  }
  Indexes.Remove(index, 1);
  dwh_->ForgetIndex(index);
  return SaveIndexes();
}

int ADataStorage::Reindex(AIndex* index) {
  if (!index || !dwh_) return kIndexFailed;
  // The renewal closes and empties the file before BeginRebuild opens it, so no old key survives
  // into the new index.
  if (int result = BeginRebuild(dwh_->RenewIndexFile(index), index)) return result;
  return EndRebuild(index, AddObjectKeys(this, index));
}

int ADataStorage::RemoveAllIndexes() {
  while (Indexes.Count()) {
    ADLListIterator it(&Indexes);
    AObject* object = it.Current();
    if (auto* index = dynamic_cast<AIndex*>(object)) {
      index->Close();
      if (dwh_) {
        // A file that can't be deleted only sets the last error. The index is dropped all the
        // same, so the loop ends and the result is kOk.
        if (int result = dwh_->DeleteIndexFile(index)) SETLASTERROR(result, "");
        dwh_->ForgetIndex(index);
      }
    }
    Indexes.Remove(object, 1);
  }
  // The stored list is not rewritten here and IndexBlock keeps its value, so a caller that keeps
  // the storage must save the indexes itself.
  return kOk;
}

int ADataStorage::AddObjectToPublicIndexes(long id, AObject* object) {
  if (!dwh_ || !object) return kOk;
  return ApplyKeys(&dwh_->publicIndexes_, id, object, true, nullptr);
}

int ADataStorage::AddObjectToPrivateIndexes(long id, AObject* object) {
  if (!object) return kOk;
  // Failures in private indexes are folded into kIndexFailed, while the public counterparts return
  // the index's own code. The code itself has by then been reported in EachIndex.
  return ApplyKeys(&Indexes, id, object, true, nullptr) ? kIndexFailed : kOk;
}

int ADataStorage::DeleteObjectFromPublicIndexes(long id, AObject* object) {
  if (!dwh_ || !object) return kOk;
  return ApplyKeys(&dwh_->publicIndexes_, id, object, false, nullptr);
}

int ADataStorage::DeleteObjectFromPrivateIndexes(long id, AObject* object) {
  if (!object) return kOk;
  return ApplyKeys(&Indexes, id, object, false, nullptr) ? kIndexFailed : kOk;
}

int ADataStorage::ReplaceObjectInPublicIndexes(long oldId, AObject* oldObject, long newId,
                                               AObject* newObject) {
  if (!dwh_) return kOk;
  return Replace(&dwh_->publicIndexes_, oldId, oldObject, newId, newObject);
}

int ADataStorage::ReplaceObjectInPrivateIndexes(long oldId, AObject* oldObject, long newId,
                                                AObject* newObject) {
  return Replace(&Indexes, oldId, oldObject, newId, newObject) ? kIndexFailed : kOk;
}

// Takes the object's keys out of the public (when it goes to the trash) and private
// indexes; on a failure, or when `undo` is called later, puts back what was taken.
ADataStorage::KeysOut::KeysOut(ADataStorage* storage, ObjectKeys* keys, bool publicToo)
    : storage_(storage), keys_(keys) {
  if (publicToo) {
    result = ApplyKeys(&storage->dwh_->publicIndexes_, keys, false, &public_);
    if (result) {
      Undo();
      return;
    }
  }
  // If the third private index fails, private_ is 2, and Undo restores those two together with the
  // public indexes emptied of the key before.
  result = ApplyKeys(&storage->Indexes, keys, false, &private_);
  if (result) Undo();
}

void ADataStorage::KeysOut::Undo() {
  UndoKeys(&storage_->dwh_->publicIndexes_, keys_, public_);
  UndoKeys(&storage_->Indexes, keys_, private_);
  // Clearing the counts makes a second Undo do nothing, so no key is put back twice.
  public_ = private_ = 0;
}

// Adds under the id that keys was made with, so the moved object must still be found at that id.
// Keys already worked out when they were taken from the old storage are used again without a new
// read.
int ADataStorage::AddMovedKeys(ObjectKeys* keys) {
  return ApplyKeys(&Indexes, keys, true, nullptr) ? kIndexFailed : kOk;
}

// --- One object's keys

ADataStorage::ObjectKeys::ObjectKeys(ADataStorage* storage, long id, const char* guess)
    : storage_(storage), id_(id), guess_(guess) {}

// Setting tried_ keeps Key from rebuilding the object, which this form couldn't do as it is given
// no storage. A null object therefore gives kNotFound for a key not yet known.
ADataStorage::ObjectKeys::ObjectKeys(AObject* object, long id)
    : id_(id), object_(object), tried_(true) {}

// Two indexes with the same field and parameter get the same key from an object, so one remembered
// key serves both, whatever the indexes are called.
const ADataStorage::ObjectKeys::Known* ADataStorage::ObjectKeys::Find(const AIndex* index) const {
  for (const Known& known : known_)
    if (known.field == Text(index->KeyField) && known.param == Text(index->KeyParam))
      return &known;
  return nullptr;
}

// The absence of a key is remembered as well, so CreateKey isn't asked again for it. The first
// entry for a field and parameter stands.
void ADataStorage::ObjectKeys::Remember(const AIndex* index, const char* key, bool none) {
  if (!Find(index)) known_.push_back({Text(index->KeyField), Text(index->KeyParam), key, none});
}

int ADataStorage::ObjectKeys::Key(AIndex* index, AString* key) {
  if (const Known* known = Find(index)) {
    if (known->none) return kNone;
    *key = known->key.c_str();
    return kOk;
  }
  if (!tried_) {
    // Set before the read, so an object that can't be rebuilt is tried once and later calls go
    // straight to kNotFound.
    tried_ = true;
    rebuilt_.reset(storage_->GetAObject(id_));
    object_ = rebuilt_.get();
  }
  if (!object_) return kNotFound;
  if (object_->CreateKey(key, Text(index->KeyField), Text(index->KeyParam))) {
    Remember(index, "", true);
    return kNone;
  }
  Remember(index, Text(*key), false);
  return kOk;
}

int ADataStorage::ObjectKeys::Apply(AIndex* index, bool add) {
  AString key;
  int result = Key(index, &key);
  // No key means the object was never in this index, so there is nothing to add or delete and the
  // file isn't opened.
  if (result == kNone) return kOk;
  if (result) return result;
  result = index->Open();
  if (!result) result = add ? index->AddKey(Text(key), id_) : index->DeleteKey(Text(key), id_);
  int closed = index->Close();
  return result ? result : closed;
}

int ADataStorage::ObjectKeys::TakeOut(AIndex* index) {
  // The guess is the key when the index holds it for this object; a refused delete says
  // it does not, and the object's own key is taken instead.
  constexpr int kNotHeld = 1;
  // A key already known makes the guess needless. If Open fails here, control falls to Apply,
  // which opens the index again and returns its failure.
  if (guess_ && !Find(index) && !index->Open()) {
    int result = index->DeleteKey(guess_, id_);
    int closed = index->Close();
    if (result == kOk) {
      // Remembered so that PutIn, whether for an undo or for another index on the same field and
      // parameter, uses the guess without rebuilding the object.
      Remember(index, guess_, false);
      return closed;
    }
    // Only the refusal moves on to the object's own key. Another code is a real failure of the
    // index and would not be cured by a second key.
    if (result != kNotHeld) return result;
  }
  return Apply(index, false);
}

int ADataStorage::ObjectKeys::PutIn(AIndex* index) { return Apply(index, true); }
