// Named storages: their objects, records, walks and the text report.
#include <cstdio>
#include <cstring>
#include <memory>

#include "DWH/a_dwh.h"
#include "DWH/dwh_format.h"
#include "DWH/dwh_keys.h"
#include "a_internal.h"

#define A_MODULE "DWH\\A_DWH"

using namespace dwh;

namespace {
constexpr uint32_t kKeptReadPack = 1u << 20;  // bytes of data the reused read pack may keep
}  // namespace

int32_t ADataStorage::Instances = 0;
int32_t AStorageIterator::Instances = 0;

// WorkDescriptor is owned and must not be left null: the methods that set its Self for a read do
// not test it, so whatever deletes it has to put another in its place.
ADataStorage::ADataStorage() : WorkDescriptor(new ABlockDescriptor) {
  SetClassId(kIdDataStorage);
  ++Instances;
}

ADataStorage::ADataStorage(const char* name) : ADataStorage() { Name = name ? name : ""; }

ADataStorage::~ADataStorage() {
  delete WorkDescriptor;
  delete readPack_;
  --Instances;
}

int ADataStorage::IsValid() const { return AObject::IsValid() && dwh_ && Id != 0; }

void ADataStorage::Pack(APack* pack) const {
  Name.Pack(pack);
  // The order is the record's layout: UnPack takes the same eleven values back by index, so a
  // change here has to be made there too.
  const uint32_t fields[11] = {Id,    Head, Flags, NextStorage, PrevStorage, Count,
                               FirstTime.Seconds(), SecondTime.Seconds(), Reserved1,
                               Reserved2, IndexBlock};
  for (uint32_t field : fields) pack->WriteLong(static_cast<long>(field));
  UserObject.Pack(pack);
}

void ADataStorage::UnPack(APack* pack) {
  if (!pack) {
    SetValid(0);
    return;
  }
  // Everything is read into locals and taken over only when whole, so a short or damaged record
  // marks the object invalid but leaves its earlier values as they were.
  AString name;
  name.UnPack(pack);
  uint32_t fields[11] = {};
  bool whole = name.IsValid();
  for (uint32_t& field : fields) whole = whole && Read32(pack, field);
  AObjectPack user;
  if (whole) user.UnPack(pack);
  if (!whole || !user.IsValid()) {
    SetValid(0);
    return;
  }
  Name = name;
  uint32_t* targets[6] = {&Id, &Head, &Flags, &NextStorage, &PrevStorage, &Count};
  for (int i = 0; i < 6; ++i) *targets[i] = fields[i];
  FirstTime = ATime(static_cast<long>(fields[6]));
  SecondTime = ATime(static_cast<long>(fields[7]));
  Reserved1 = fields[8];
  Reserved2 = fields[9];
  IndexBlock = fields[10];
  UserObject = user;
}

// Call before a change: the changed flag is saved ahead of the change itself, and later calls
// return at once while it is set. If the save fails the flag is dropped again, so the next change
// tries anew.
int ADataStorage::MarkChange() {
  if (!dwh_ || !Id) {
    SETLASTERROR(kNotValid, "");
    return kNotValid;
  }
  if (Flags & kStorageChanged) return kOk;
  Flags |= kStorageChanged;
  int result = dwh_->SaveStorage(this);
  if (result) Flags &= ~kStorageChanged;
  return result;
}

// Nonzero means failure. WorkDescriptor is shared scratch, so each call replaces what an earlier
// one left there.
int ADataStorage::LoadWork(long id) {
  if (!dwh_) return kNotValid;
  return dwh_->ReadDescriptor(static_cast<uint32_t>(id), WorkDescriptor);
}

// --- Objects

long ADataStorage::AddAObject(AObject* object) {
  if (!object) return 0;
  AObjectPack pack;
  object->ObjectPack(&pack);
  long id = AddFlaggedPack(&pack, nullptr);
  // The object is already stored here, so a failed index step does not take the id back; the
  // caller learns of it from last error.
  if (id && KeepsIndexes()) {
    int result = AddObjectToPublicIndexes(id, object);
    // The private call stands first in the condition so that it runs even when the public one
    // failed.
    if (AddObjectToPrivateIndexes(id, object) || result) SETLASTERROR(kIndexFailed, "");
  }
  return id;
}

long ADataStorage::AddAObject(AObject* object, uint32_t userFlags) {
  if (!object) return 0;
  AObjectPack pack;
  object->ObjectPack(&pack);
  long id = AddFlaggedPack(&pack, &userFlags);
  if (id && KeepsIndexes()) {
    int result = AddObjectToPublicIndexes(id, object);
    if (AddObjectToPrivateIndexes(id, object) || result) SETLASTERROR(kIndexFailed, "");
  }
  return id;
}

namespace {

// "Ошибка - не могу получить запись из хранилища документов!" / "Внимание"
void ShowUnreadableHead() {
  APlatform::Current().ShowMessage(
      "\xCE\xF8\xE8\xE1\xEA\xE0 - \xED\xE5 \xEC\xEE\xE3\xF3 \xEF\xEE\xEB\xF3\xF7\xE8\xF2\xFC "
      "\xE7\xE0\xEF\xE8\xF1\xFC \xE8\xE7 \xF5\xF0\xE0\xED\xE8\xEB\xE8\xF9\xE0 \xE4\xEE\xEA\xF3"
      "\xEC\xE5\xED\xF2\xEE\xE2!",
      "\xC2\xED\xE8\xEC\xE0\xED\xE8\xE5");
}

// "Ошибка - не могу обновить запись в хранилище документов!" / "Внимание"
void ShowUnwritableHead() {
  APlatform::Current().ShowMessage(
      "\xCE\xF8\xE8\xE1\xEA\xE0 - \xED\xE5 \xEC\xEE\xE3\xF3 \xEE\xE1\xED\xEE\xE2\xE8\xF2\xFC "
      "\xE7\xE0\xEF\xE8\xF1\xFC \xE2 \xF5\xF0\xE0\xED\xE8\xEB\xE8\xF9\xE5 \xE4\xEE\xEA\xF3\xEC"
      "\xE5\xED\xF2\xEE\xE2!",
      "\xC2\xED\xE8\xEC\xE0\xED\xE8\xE5");
}

}  // namespace

long ADataStorage::AddObjectPack(AObjectPack* pack) { return AddFlaggedPack(pack, nullptr); }

// Puts the object at the head of the chain and returns its block id, or 0. With Head 500 and a new
// block 900, block 900 is written with Next 500 and Prev 0, then 500 is rewritten with Prev 900,
// and last Head becomes 900 and Count goes up. Until that last step a walk still starts at 500, so
// a failed write leaves Head and Count as they were.
long ADataStorage::AddFlaggedPack(AObjectPack* pack, const uint32_t* userFlags) {
  if (!pack || !dwh_) return 0;
  if (MarkChange()) return 0;
  delete WorkDescriptor;
  // A new block's room goes to the file in the same write as its first record.
  bool fresh = false;
  WorkDescriptor = dwh_->NewRoom(pack->Size(), 1, &fresh);
  if (!WorkDescriptor) {
    WorkDescriptor = new ABlockDescriptor;
    A_REPORT(A_MODULE, kNoRoom);
    SETLASTERROR(kNoRoom, "");
    return 0;
  }
  ABlockDescriptor* block = WorkDescriptor;
  block->Owner = Id;
  // Narrowed to 16 bits and sign-extended, so a class id of 8001 hex is kept as FFFF8001;
  // FindObjectId compares as signed 32-bit values to match.
  block->ClassId = static_cast<uint32_t>(static_cast<int32_t>(
      static_cast<int16_t>(pack->GetPackClassId())));
  block->Prev = 0;
  block->Reserved = 0;
  if (userFlags) block->UserFlags = *userFlags;
  bool empty = Count == 0 || Head == 0;
  block->Next = empty ? 0 : Head;
  std::unique_ptr<ABlockDescriptor> oldHead;
  if (!empty) {
    // An unreadable head refuses the add: the old chain is never given up.
    oldHead.reset(dwh_->GetBlockDescriptor(static_cast<long>(Head)));
    if (!oldHead) {
      A_REPORT(A_MODULE, kDamagedBlock);
      ShowUnreadableHead();
      SETLASTERROR(kDamagedBlock, "");
      return 0;
    }
  }
  // The new block is written before the old head points back to it.
  int written = fresh ? dwh_->WriteRecord(block, static_cast<int16_t>(pack->GetPackClassId()),
                                          pack->GetData(), pack->Length(), true)
                      : dwh_->SaveDataBlock(block, pack);
  if (written) {
    if (fresh) {
      // The failed write may have lengthened the file, so the known length is taken from the file
      // again; a negative size leaves it alone.
      long size = dwh_->file_->Size(1);
      if (size >= 0) dwh_->length_ = static_cast<uint32_t>(size);
    }
    A_REPORT(A_MODULE, empty ? kNotFound : kObjectNotWritten);
    return 0;
  }
  if (oldHead) {
    // The old head was read and checked above, in this same add.
    oldHead->Prev = block->Self;
    if (dwh_->WriteDescriptor(oldHead.get())) {
      A_REPORT(A_MODULE, kNotFound);
      ShowUnwritableHead();
      SETLASTERROR(kNotFound, "");
      return 0;
    }
  }
  ++Count;
  Head = block->Self;
  // With CacheCount above 0 the new Head and Count stay in memory for now. When the save fails the
  // id is still returned, because the block is already linked; last error tells the difference.
  if (CacheCount <= 0) {
    if (dwh_->SaveStorage(this)) {
      A_REPORT(A_MODULE, kRecordNotSaved);
      SETLASTERROR(kRecordNotSaved, "");
      return static_cast<long>(block->Self);
    }
  }
  RESETLASTERROR();
  return static_cast<long>(block->Self);
}

int ADataStorage::GetObjectPack(long id, AObjectPack* pack) {
  if (!dwh_ || !pack) return kNotValid;
  WorkDescriptor->Self = static_cast<uint32_t>(id);
  int result = dwh_->LoadDataBlock(WorkDescriptor, pack);
  if (result) A_REPORT(A_MODULE, kNotFound);
  return result;
}

AObject* ADataStorage::GetAObject(long id) {
  if (!dwh_) return nullptr;
  std::unique_ptr<AObjectPack> own;
  AObjectPack* pack;
  // Set while a maker is still reading the shared pack, so a nested call gets a pack of its own
  // instead of overwriting that one.
  if (readBusy_) {
    own = std::make_unique<AObjectPack>();
    pack = own.get();
  } else {
    if (!readPack_ || !readPack_->IsValid()) {
      delete readPack_;
      readPack_ = new AObjectPack;
    }
    pack = readPack_;
  }
  WorkDescriptor->Self = static_cast<uint32_t>(id);
  if (int result = dwh_->LoadDataBlock(WorkDescriptor, pack)) {
    A_REPORT(A_MODULE, result);
    return nullptr;
  }
  RESETLASTERROR();
  pack->ResetRead();
  if (own) return MAKEAOBJECT(pack);
  // A maker may report (and so throw) or read from this storage while the pack is in use.
  struct Busy {
    ADataStorage* storage;
    explicit Busy(ADataStorage* s) : storage(s) { storage->readBusy_ = true; }
    ~Busy() {
      storage->readBusy_ = false;
      // A buffer grown for one large object is not kept.
      if (storage->readPack_->Length() > kKeptReadPack) {
        delete storage->readPack_;
        storage->readPack_ = nullptr;
      }
    }
  } busy(this);
  // The result is made before busy is destroyed, so the pack outlives the maker's reading of it,
  // also when the maker throws.
  return MAKEAOBJECT(pack);
}

long ADataStorage::ReplaceObject(long id, AObject* object) { return FlaggedReplace(id, object, nullptr); }

long ADataStorage::ReplaceObject(long id, AObject* object, uint32_t userFlags) {
  return FlaggedReplace(id, object, &userFlags);
}

// Returns the id the object has afterwards: the same when the new pack fits the block's Capacity,
// a new one when it had to move, 0 on failure. Callers have to go on with the returned id.
long ADataStorage::FlaggedReplace(long id, AObject* object, const uint32_t* userFlags) {
  if (!object || !dwh_) return 0;
  if (MarkChange()) return 0;
  // The old object is rebuilt only for the keys it leaves in indexes.
  const bool keyed = KeepsIndexes() && (Indexes.Count() || dwh_->publicIndexes_.Count());
  std::unique_ptr<AObject> old(keyed ? GetAObject(id) : nullptr);
  // Without the old object its keys could not be found and taken out, so the replacement is
  // refused before the object's block is touched.
  if (keyed && !old) {
    A_REPORT(A_MODULE, kIndexFailed);
    return 0;
  }
  std::unique_ptr<ABlockDescriptor> block(dwh_->GetBlockDescriptor(id));
  if (!block) return 0;
  AObjectPack pack;
  object->ObjectPack(&pack);
  uint32_t classId =
      static_cast<uint32_t>(static_cast<int32_t>(static_cast<int16_t>(pack.GetPackClassId())));
  long result = static_cast<long>(block->Self);
  if (pack.Size() <= static_cast<long>(block->Capacity)) {
    block->ClassId = classId;
    if (userFlags) block->UserFlags = *userFlags;
    // The block keeps its place in the chain, so neither its neighbours nor the storage record
    // need a write.
    if (dwh_->SaveDataBlock(block.get(), &pack)) return 0;
  } else {
    // Moving relinks the storage's own chain, so the block must belong to it.
    if (block->Owner != Id) {
      SETLASTERROR(kNotFound, "");
      return 0;
    }
    // The replacement is written complete with both links before a neighbour points to it. Moving
    // 300, which stands between 500 and 200, to 900: 900 is saved with Prev 500 and Next 200, then
    // 500 gets Next 900, 200 gets Prev 900, and 300 goes to the trash last.
    std::unique_ptr<ABlockDescriptor> moved(dwh_->GetFreeDescriptor(pack.Size(), 1));
    if (!moved) return 0;
    moved->Next = block->Next;
    moved->Prev = block->Prev;
    moved->Owner = Id;
    moved->ClassId = classId;
    if (userFlags) moved->UserFlags = *userFlags;
    if (dwh_->SaveDataBlock(moved.get(), &pack)) return 0;
    uint32_t self = moved->Self;
    result = static_cast<long>(self);
    if (block->Prev) {
      std::unique_ptr<ABlockDescriptor> prev(dwh_->GetBlockDescriptor(block->Prev));
      if (!prev) return 0;
      prev->Next = self;
      if (dwh_->UpdateBlockDescriptor(prev.get())) return 0;
    } else {
      Head = self;
      if (Update()) return 0;
    }
    if (block->Next) {
      std::unique_ptr<ABlockDescriptor> next(dwh_->GetBlockDescriptor(block->Next));
      if (!next) return 0;
      next->Prev = self;
      if (dwh_->UpdateBlockDescriptor(next.get())) return 0;
    }
    if (dwh_->MoveDataBlock(block.get(), dwh_->TrashId)) return 0;
  }
  if (keyed) {
    // The object is stored either way; a failed index step leaves last error 1.
    int failed = ReplaceObjectInPublicIndexes(id, old.get(), result, object);
    if (ReplaceObjectInPrivateIndexes(id, old.get(), result, object) || failed) {
      A_REPORT(A_MODULE, kIndexFailed);
      SETLASTERROR(kIndexFailed, "");
      return result;
    }
  }
  RESETLASTERROR();
  return result;
}

int ADataStorage::MoveObject(long id, long storageId) { return MoveObject(id, storageId, nullptr); }

// The order is fixed: check the block and the target, take the keys out, unlink the block here,
// then join it to the target. keyGuess is only handed on to ObjectKeys.
int ADataStorage::MoveObject(long id, long storageId, const char* keyGuess) {
  if (!dwh_) return kNotValid;
  if (int result = MarkChange()) return result;
  std::unique_ptr<ABlockDescriptor> block(dwh_->GetBlockDescriptor(id));
  if (!block || block->Owner != Id) {
    A_REPORT(A_MODULE, kDamagedBlock);
    SETLASTERROR(kDamagedBlock, "");
    return kDamagedBlock;
  }
  // The target is looked up before the block leaves this chain, so a wrong id moves nothing.
  uint32_t target = static_cast<uint32_t>(storageId);
  if (target != dwh_->TrashId) {
    ADataStorage* to = dwh_->GetStorage(storageId);
    if (!to || to == dwh_->trash_) {
      SETLASTERROR(kNoStorage, "");
      return kNoStorage;
    }
  }
  // The keys go first; a refused move puts back every key it took out. Moving between
  // ordinary storages keeps the id, so the public keys stay.
  ObjectKeys objectKeys(this, id, keyGuess);
  std::unique_ptr<KeysOut> keys;
  if (KeepsIndexes()) {
    keys = std::make_unique<KeysOut>(this, &objectKeys, target == dwh_->TrashId);
    if (keys->result) {
      SETLASTERROR(keys->result, "");
      return keys->result;
    }
  }
  // Last error is set after Undo, so the code of the refusal is the one the caller sees.
  auto refuse = [&](int result) {
    A_REPORT(A_MODULE, result);
    if (keys) keys->Undo();
    SETLASTERROR(result, "");
    return result;
  };
  if (int result = ExcludeBlock(block.get())) return refuse(result);
  // This storage's record is saved before the block joins another chain, so a walk
  // from this storage's head never runs into the other chain.
  if (CacheCount <= 0) {
    if (int result = Update()) return refuse(result);
  }
  // The keys known from the source serve the target's indexes too.
  if (int result = dwh_->MoveDataBlock(block.get(), storageId, &objectKeys)) return refuse(result);
  RESETLASTERROR();
  return kOk;
}

// A delete is a move to the trash, which takes the public keys out as well as the private ones. An
// empty storage is refused first, with its own code.
int ADataStorage::DeleteObject(long id) {
  if (Count == 0) {
    A_REPORT(A_MODULE, kEmptyStorage);
    SETLASTERROR(kEmptyStorage, "");
    return kEmptyStorage;
  }
  if (!dwh_) return kNotValid;
  if (int result = MarkChange()) return result;
  int result = MoveObject(id, static_cast<long>(dwh_->TrashId));
  if (result) {
    A_REPORT(A_MODULE, result);
    SETLASTERROR(result, "");
    return result;
  }
  RESETLASTERROR();
  return kOk;
}

int ADataStorage::RemoveAllObjects() {
  if (!dwh_) return kNotValid;
  if (int result = MarkChange()) return result;
  uint32_t trash = dwh_->TrashId, count = Count, head = Head;
  // The emptied record goes first: a walk from it never meets a block in the trash.
  Count = 0;
  Head = 0;
  if (int result = Update()) {
    Count = count;
    Head = head;
    A_REPORT(A_MODULE, result);
    return result;
  }
  // The smaller of Count and MostBlocks bounds the loop, so a chain that runs back into itself
  // still ends.
  uint32_t limit = count < dwh_->MostBlocks() ? count : dwh_->MostBlocks();
  uint32_t id = head;
  for (uint32_t step = 0; step < limit && id; ++step) {
    std::unique_ptr<ABlockDescriptor> block(dwh_->GetBlockDescriptor(id));
    if (!block || block->Owner != Id) {
      A_REPORT(A_MODULE, kRemoveAllFailed);
      SETLASTERROR(kRemoveAllFailed, "");
      return kRemoveAllFailed;
    }
    // The blocks are reused, so their public keys go as a delete's would.
    if (KeepsIndexes() && dwh_->publicIndexes_.Count()) {
      std::unique_ptr<AObject> object(GetAObject(id));
      if (object) DeleteObjectFromPublicIndexes(id, object.get());
    }
    // Taken before MoveDataBlock, which puts the block into the trash's chain.
    id = block->Next;
    if (int result = dwh_->MoveDataBlock(block.get(), static_cast<long>(trash))) {
      A_REPORT(A_MODULE, result);
      SetValid(0);
      return result;
    }
  }
  // The private indexes are renewed whole instead of key by key, as no object is left in this
  // storage; a failure here is reported but does not change the result.
  for (ADLListIterator it(&Indexes); it; it.Next()) {
    auto* index = dynamic_cast<AIndex*>(it.Current());
    if (!index) break;
    if (int result = dwh_->RenewIndexFile(index)) A_REPORT(A_MODULE, result);
  }
  RESETLASTERROR();
  return kOk;
}

int ADataStorage::DeleteFromDWH() {
  if (!dwh_) return kNotValid;
  // Indexes and objects go before the storage itself, so a failure while emptying returns without
  // RemoveStorage having been called.
  RemoveAllIndexes();
  if (int result = RemoveAllObjects()) {
    A_REPORT(A_MODULE, result);
    return result;
  }
  if (int result = dwh_->RemoveStorage(this)) {
    A_REPORT(A_MODULE, result);
    return result;
  }
  RESETLASTERROR();
  return kOk;
}

// The walk starts at Head, where new objects are put, so of several objects with this class the
// one nearest the head is returned; 0 means none was reached.
long ADataStorage::FindObjectId(long classId) {
  for (AStorageIterator it(this); it; it.Next()) {
    if (static_cast<int32_t>(it.CurrentDescriptor()->ClassId) == static_cast<int32_t>(classId))
      return it.Current();
  }
  return 0;
}

// Counts by walking the links. The iterator stops after Count blocks, so the result cannot exceed
// Count; a smaller one means the walk ended early, for instance at a block that could not be read
// or belongs to another storage.
uint32_t ADataStorage::CheckObjectCount() {
  uint32_t count = 0;
  for (AStorageIterator it(this); it; it.Next()) ++count;
  return count;
}

int ADataStorage::Update() {
  if (!dwh_) return kNotValid;
  return dwh_->SaveStorage(this);
}

int ADataStorage::CashStorage(int on) {
  if (on) {
    ++CacheCount;
    return kOk;
  }
  if (--CacheCount < 0) {
    CacheCount = 0;
    return Update();
  }
  return kOk;
}

// 0 is also the answer for an unreadable block, so it cannot be told from a stored 0 by the value
// alone.
long ADataStorage::GetObjectUserData(long id) {
  return LoadWork(id) ? 0 : static_cast<long>(WorkDescriptor->UserData);
}

long ADataStorage::GetObjectUserFlags(long id) {
  return LoadWork(id) ? 0 : static_cast<long>(WorkDescriptor->UserFlags);
}

// The descriptor is always read afresh: one held from earlier may carry stale links.
int ADataStorage::SetObjectUserData(long id, long value) {
  if (LoadWork(id)) return 1;
  WorkDescriptor->UserData = static_cast<uint32_t>(value);
  return dwh_->UpdateBlockDescriptor(WorkDescriptor);
}

int ADataStorage::SetObjectUserFlags(long id, long value) {
  if (LoadWork(id)) return 1;
  WorkDescriptor->UserFlags = static_cast<uint32_t>(value);
  return dwh_->UpdateBlockDescriptor(WorkDescriptor);
}

// Changes memory only; the object goes out when the storage record is next packed. A null object
// leaves the fresh empty pack.
int ADataStorage::SetUserObject(AObject* object) {
  UserObject = AObjectPack();
  if (object) object->ObjectPack(&UserObject);
  return kOk;
}

AObject* ADataStorage::GetUserObject() {
  if (UserObject.GetPackClassId() < 0) return nullptr;
  // Reading a copy leaves the stored pack's read position alone, so each call starts from the
  // beginning.
  AObjectPack copy(UserObject);
  copy.ResetRead();
  return MAKEAOBJECT(&copy);
}

void ADataStorage::MakeReportFile(const char* path) {
  AFile16 report(path, 0);
  if (report.Create() || report.Open()) return;
  char line[256];
  const char* tail = ", Total blocks: %d \r\n";
  char rest[64];
  // The tail is measured first so that an overlong name is cut and the count is kept. For Count 12
  // the tail has 21 characters, leaving the name 255 - 21 = 234 of the buffer.
  int restLength = std::snprintf(rest, sizeof rest, tail, static_cast<int>(Count));
  int room = static_cast<int>(sizeof line) - 1 - restLength;
  int nameLength = static_cast<int>(Name.Len()) < room ? static_cast<int>(Name.Len()) : room;
  int n = std::snprintf(line, sizeof line, "%.*s%s", nameLength, Name.Val() ? Name.Val() : "",
                        rest);
  report.Put(line, n);
  unsigned long number = 0;
  for (AStorageIterator it(this); it; it.Next()) {
    const ABlockDescriptor* d = it.CurrentDescriptor();
    n = std::snprintf(line, sizeof line, "[%04lu]    Self:%08lu, Next:%08lu, Prev:%08lu\r\n",
                      ++number, static_cast<unsigned long>(d->Self),
                      static_cast<unsigned long>(d->Next), static_cast<unsigned long>(d->Prev));
    report.Put(line, n);
  }
  report.Close();
}

// --- AStorageIterator

AStorageIterator::AStorageIterator(ADataStorage* storage) : storage_(storage) {
  ++Instances;
  Restart();
}

AStorageIterator::~AStorageIterator() {
  delete current_;
  --Instances;
}

void AStorageIterator::Restart() {
  delete current_;
  current_ = nullptr;
  steps_ = 0;
  if (!storage_ || !storage_->File() || storage_->Count == 0 || storage_->Head == 0) return;
  steps_ = 1;
  current_ = storage_->File()->GetBlockDescriptor(static_cast<long>(storage_->Head));
  // A walk never leaves its own chain.
  if (current_ && current_->Owner != storage_->Id) {
    delete current_;
    current_ = nullptr;
  }
}

// Once the walk has ended, by the last link, the step limit or a refused block, current_ is null,
// and only Restart brings the iterator back.
long AStorageIterator::Next() {
  if (!current_) return 0;
  // Taken before the descriptor is deleted; it is the link as read on arrival at this block, so a
  // later relinking is not seen.
  uint32_t next = current_->Next;
  delete current_;
  current_ = nullptr;
  if (!next) return 0;
  ++steps_;
  ADWH* dwh = storage_->File();
  // Bounds a chain that loops: with Count 3 the third block is step 3, and a further link makes
  // step 4, which is reported and ends the walk.
  uint32_t limit = storage_->Count < dwh->MostBlocks() ? storage_->Count : dwh->MostBlocks();
  if (steps_ > limit) {
    A_REPORT(A_MODULE, kTooManySteps);
    return 0;
  }
  current_ = dwh->GetBlockDescriptor(static_cast<long>(next));
  if (current_ && current_->Owner != storage_->Id) {
    delete current_;
    current_ = nullptr;
  }
  return current_ ? static_cast<long>(current_->Self) : 0;
}

long AStorageIterator::Prev() {
  if (!current_) return 0;
  uint32_t prev = current_->Prev;
  delete current_;
  current_ = nullptr;
  if (!prev) return 0;
  current_ = storage_->File()->GetBlockDescriptor(static_cast<long>(prev));
  if (current_ && current_->Owner != storage_->Id) {
    delete current_;
    current_ = nullptr;
  }
  return current_ ? static_cast<long>(current_->Self) : 0;
}

long AStorageIterator::Current() const {
  return current_ ? static_cast<long>(current_->Self) : 0;
}
// Served from the descriptor in hand, so a value set through the storage after the walk got here
// is not seen.
long AStorageIterator::CurrentUserData() const {
  return current_ ? static_cast<long>(current_->UserData) : 0;
}
long AStorageIterator::CurrentUserFlags() const {
  return current_ ? static_cast<long>(current_->UserFlags) : 0;
}
