// The storage file: header, opening and closing, the storage chain, the object maker.
#include <cstring>
#include <memory>
#include <vector>

#include "DWH/a_dwh.h"
#include "DWH/dwh_format.h"
#include "a_internal.h"

// Manages the storage file as a whole: its header, its counted opening and closing, and the chain
// of storages. CreateNew leaves a finished file closed, so Open has to come before storage work;
// it reads header, key, trash and indexes and then sets the open mark, which the last Close clears
// after saving the storages. Storages are loaded on demand into storages_, which keeps them, so
// the same id leads to the same object. Their chain is stored twice, in the block descriptors and
// in the storage records, and a change has to reach both.
#define A_MODULE "DWH\\A_DWH"

using namespace dwh;

int32_t ADWH::Instances = 0;
int32_t ADWHIterator::Instances = 0;

// Has no path and no file, which is enough to check a signature or to be filled from a pack. The
// other constructor runs this one first.
ADWH::ADWH() : Reserve(kReserve), indexNames_(MakeIndexNames()) {
  SetClassId(kIdDWH);
  ++Instances;
}

// Reads the header of an existing file or makes a new file, and closes it again, so Open is still
// needed. Failure shows in the validity of the object; a null path counts as an empty one.
ADWH::ADWH(const char* path) : ADWH() {
  path_ = new AString(path ? path : "");
  file_ = new AFile16(path_->Val(), 0);
  if (AFile16::FileExists(path_->Val())) {
    if (file_->Open()) {
      SetValid(0);
      return;
    }
    length_ = static_cast<uint32_t>(file_->Size(1) > 0 ? file_->Size(1) : 0);
    if (ReadDWH(file_)) {
      A_REPORT(A_MODULE, kNotValid);
      SETLASTERROR(kNotValid, "");
      SetValid(0);
    }
    file_->Close();
  } else {
    CreateNew();
  }
}

ADWH::~ADWH() {
  if (IsOpen()) {
    // Makes the next Close the last one, however many opens are still counted. It has to run
    // before the lists are emptied, because it saves the storages in them.
    OpenCount = 1;
    Close();
  }
  delete trash_;
  storages_.RemoveAll();
  publicIndexes_.RemoveAll();
  FreeIndexNames(indexNames_);
  delete file_;
  delete path_;
  --Instances;
}

// --- Header

void ADWH::Pack(APack* pack) const {
  pack->WriteLong(static_cast<long>(FirstStorage));
  pack->WriteLong(static_cast<long>(Reserved));
  pack->WriteLong(static_cast<long>(Flags));
  pack->WriteInt(StorageCount);
  pack->WriteLong(static_cast<long>(TrashId));
  pack->WriteLong(static_cast<long>(PublicIndexBlock));
  Key.Pack(pack);
  pack->WriteLong(static_cast<long>(FirstTime.Seconds()));
  pack->WriteLong(static_cast<long>(SecondTime.Seconds()));
  pack->WriteLong(static_cast<long>(UserData));
  pack->WriteLong(static_cast<long>(UserFlags));
}

// Reads into locals and copies them over only when everything arrived and the key is valid, so a
// short pack changes no header field and just makes the object invalid.
void ADWH::UnPack(APack* pack) {
  uint32_t first, reserved, flags, trash, index, t1, t2, data, flagsUser;
  uint16_t count;
  KeyInfo key;
  bool whole = pack && Read32(pack, first) && Read32(pack, reserved) && Read32(pack, flags) &&
               Read16(pack, count) && Read32(pack, trash) && Read32(pack, index);
  if (whole) {
    // UnPack of the key returns nothing, so the distance the read position moved tells whether the
    // whole key was there.
    uint32_t before = pack->GetReadPos();
    key.UnPack(pack);
    whole = pack->GetReadPos() == before + kKeySize && Read32(pack, t1) && Read32(pack, t2) &&
            Read32(pack, data) && Read32(pack, flagsUser);
  }
  if (!whole || !key.AObject::IsValid()) {
    // Without the library key setting the key record cannot be read (last error 60).
    if (whole) {
      SetValid(0);
      return;
    }
    SETLASTERROR(kUnreadable, "");
    SetValid(0);
    return;
  }
  FirstStorage = first;
  Reserved = reserved;
  Flags = flags;
  StorageCount = count;
  TrashId = trash;
  PublicIndexBlock = index;
  Key = key;
  FirstTime = ATime(static_cast<long>(t1));
  SecondTime = ATime(static_cast<long>(t2));
  UserData = data;
  UserFlags = flagsUser;
  SetValid(1);
}

namespace {

// Data length and check word come first, then a string with a length of two bytes in front, then
// the closing check word at bytes 29 to 32.
void IdRecord(unsigned char* out) {
  Put32(out, 2 + kSignatureLength);
  Put32(out + 4, kCheck);
  out[8] = static_cast<unsigned char>(kSignatureLength);
  out[9] = 0;
  std::memcpy(out + 10, kSignature, kSignatureLength);
  Put32(out + 29, kCheck);
}

}  // namespace

// Writes at the current position; SaveDWH, in contrast, goes to the start of the file by itself.
int ADWH::SaveDWHId(AFile16* file) {
  unsigned char bytes[kIdRecordSize];
  IdRecord(bytes);
  return file && file->Put(bytes, kIdRecordSize) == static_cast<long>(kIdRecordSize)
             ? kOk
             : kHeaderNotWritten;
}

// Reads from the current position, so the file must stand at its start. What is compared is the
// data length, then the length and text of the signature.
int ADWH::CheckDWHId(AFile16* file) {
  unsigned char bytes[kIdRecordSize];
  if (!file || file->Get(bytes, 8) != 8) return kUnreadable;
  // Judged after eight bytes, so a short file of another kind is reported as a wrong signature and
  // not as unreadable.
  if (Get32(bytes) != 2 + kSignatureLength) return kBadSignature;
  if (file->Get(bytes + 8, kIdRecordSize - 8) != static_cast<long>(kIdRecordSize - 8))
    return kUnreadable;
  unsigned char expected[kIdRecordSize];
  IdRecord(expected);
  return std::memcmp(bytes + 8, expected + 8, 2 + kSignatureLength) ? kBadSignature : kOk;
}

// Writes the fields as they stand in memory, so flags and ids have to be set before the call.
int ADWH::SaveDWH(AFile16* file) {
  if (!file || !file->IsOpen()) {
    SETLASTERROR(kNotOpen, "");
    return kNotOpen;
  }
  AMemPack fields;
  Pack(&fields);
  // Found out before the seek, so the header already in the file stays as it was.
  if (fields.Length() != kHeaderDataLength) {
    // The key record could not be packed: the library key setting is missing.
    return kHeaderNotWritten;
  }
  // Id and header records in one write.
  unsigned char bytes[kFirstBlock];
  IdRecord(bytes);
  unsigned char* header = bytes + kIdRecordSize;
  Put32(header, kHeaderDataLength);
  Put32(header + 4, kCheck);
  std::memcpy(header + 8, fields.GetData(), kHeaderDataLength);
  Put32(header + 8 + kHeaderDataLength, kCheck);
  if (file->Seek(0, 0) != 0) {
    SETLASTERROR(kCannotSeek, "");
    return kCannotSeek;
  }
  long wrote = file->Put(bytes, kFirstBlock);
  // In a new file this lifts length_ from 0 to kFirstBlock, which is where NewRoom then places the
  // first block.
  if (file == file_ && wrote > 0 && static_cast<uint32_t>(wrote) > length_) length_ = wrote;
  if (wrote != static_cast<long>(kFirstBlock)) {
    SETLASTERROR(kHeaderNotWritten, "");
    return kHeaderNotWritten;
  }
  RESETLASTERROR();
  return kOk;
}

// Expects the file at its start, as CheckDWHId reads on from the current position and the header
// record follows directly.
int ADWH::ReadDWH(AFile16* file) {
  int result = CheckDWHId(file);
  if (result) {
    SETLASTERROR(result, "");
    SetValid(0);
    return result;
  }
  unsigned char header[kHeaderRecordSize];
  if (file->Get(header, kHeaderRecordSize) != static_cast<long>(kHeaderRecordSize) ||
      Get32(header) != kHeaderDataLength) {
    A_REPORT(A_MODULE, kUnreadable);
    SETLASTERROR(kUnreadable, "");
    SetValid(0);
    return kUnreadable;
  }
  AMemPack fields;
  // Skips the data length and the check word in front of the fields.
  fields.Write(header + 8, kHeaderDataLength);
  UnPack(&fields);
  // UnPack has no result; it reports through the validity of the object.
  if (!AObject::IsValid()) return kUnreadable;
  RESETLASTERROR();
  return kOk;
}

// --- Making, opening and closing

int ADWH::CheckFile(const char* path) {
  if (!AFile16::FileExists(path)) return kNoFile;
  AFile16 file(path, 0);
  if (file.Open()) return kCannotOpen;
  ADWH probe;
  return probe.CheckDWHId(&file);
}

// The header goes first to claim the start of the file, then the trash, then the empty index list.
// The header is written again at the end, because only then are the ids of those two blocks known.
int ADWH::CreateNew() {
  if (!file_) return kNotValid;
  if (IsOpen() && file_->Close()) {
    SetValid(0);
    return kCannotClose;
  }
  OpenCount = 0;
  if (file_->Create()) {
    SetValid(0);
    return kCannotCreate;
  }
  if (file_->Open()) {
    SetValid(0);
    return kCannotOpen;
  }
  length_ = 0;
  StorageCount = 0;
  FirstStorage = 0;
  Flags = 0;
  TrashId = 0;
  PublicIndexBlock = 0;
  // Needed before the steps below, since AddTrashStorage goes through Usable, which refuses an
  // invalid object.
  SetValid(1);
  delete trash_;
  trash_ = nullptr;
  int result = SaveDWH(file_);
  if (!result) result = AddTrashStorage();
  if (!result) {
    // The list of public indexes, empty.
    ForgetAllIndexes();
    uint32_t block = 0;
    result = SaveIndexList(&publicIndexes_, &block);
    PublicIndexBlock = block;
  }
  // Making the trash has set the modified mark, and a finished new file must not carry it.
  Flags &= ~(kFlagOpen | kFlagModified);
  if (!result) result = SaveDWH(file_);
  if (result) {
    SETLASTERROR(result, "");
    SetValid(0);
    file_->Close();
    return result;
  }
  if (file_->Close()) {
    SetValid(0);
    return kCannotClose;
  }
  RESETLASTERROR();
  return kOk;
}

// Opens are counted, and each needs its own Close. A null key text is treated as an empty one.
int ADWH::Open(const char* keyText) {
  if (!file_) return kNotValid;
  if (IsOpen() && (Flags & kFlagOpen) && OpenCount > 0) {
    // Nothing is read again; the storages in memory stay the ones in use.
    ++OpenCount;
    return kOk;
  }
  if (!AFile16::FileExists(path_->Val())) {
    A_REPORT(A_MODULE, kNoFile);
    return kNoFile;
  }
  if (CheckFile(path_->Val())) return kBadSignature;
  if (IsOpen()) {
    ++OpenCount;
    return kOk;
  }
  if (file_->Open()) return kCannotOpen;
  ++OpenCount;
  // Taken afresh, since the file may have grown since the constructor looked at it, and block
  // reads are checked against length_.
  long size = file_->Size(1);
  length_ = size > 0 ? static_cast<uint32_t>(size) : 0;
  if (ReadDWH(file_)) {
    A_REPORT(A_MODULE, kNotValid);
    SETLASTERROR(kNotValid, "");
    SetValid(0);
    return kNotValid;
  }
  // The key is checked before anything is written, so a refused open changes no byte.
  if (Scrambled() && !CHECKKEY(&Key, keyText ? keyText : "")) {
    // The object stays valid here, so Open can be called again with another key text.
    file_->Close();
    --OpenCount;
    SETLASTERROR(kWrongKey, "");
    return kWrongKey;
  }
  if (LoadTrashInfo()) {
    A_REPORT(A_MODULE, kNotFound);
    SETLASTERROR(kNotFound, "");
    SetValid(0);
    return kNotFound;
  }
  ForgetAllIndexes();
  if (int result = LoadIndexes()) {
    A_REPORT(A_MODULE, result);
    SETLASTERROR(kNotFound, "");
    SetValid(0);
    return result;
  }
  // The open mark is written only once everything is read, so a failed open changes no byte.
  Flags |= kFlagOpen;
  if (SaveDWH(file_)) {
    SETLASTERROR(kHeaderNotWritten, "");
    return kHeaderNotWritten;
  }
  RESETLASTERROR();
  return kOk;
}

// Undoes one Open: with a count of 2 it goes to 1 and returns kOk, and the next call does the
// work. The first error is kept and returned, but the remaining steps still run.
int ADWH::Close() {
  if (!IsOpen()) return kNotOpen;
  if (OpenCount > 0) --OpenCount;
  if (OpenCount > 0) return kOk;
  int first = kOk;
  // An invalid object may hold fields that do not match the file, so it is closed without being
  // written back.
  if (AObject::IsValid()) {
    // The iterator also loads storages that were not in memory yet, so the walk covers the whole
    // chain.
    for (ADWHIterator it(this); it; it.Next()) {
      ADataStorage* storage = it.Current();
      // Cleared before saving, so the stored record does not carry the mark.
      storage->Flags &= ~kStorageChanged;
      int result = SaveStorage(storage);
      if (result && !first) first = result;
    }
    // Has to follow the loop, because SaveStorage sets the modified mark again.
    Flags &= ~(kFlagOpen | kFlagModified);
    int result = SaveDWH(file_);
    if (result && !first) first = result;
  }
  if (file_->Close()) {
    if (!first) first = kCannotClose;
  }
  if (first) SETLASTERROR(first, "");
  return first;
}

// --- Storages

ADataStorage* ADWH::FindLoaded(uint32_t id) {
  for (ADLListIterator it(&storages_); it; it.Next()) {
    auto* storage = static_cast<ADataStorage*>(it.Current());
    if (storage->Id == id && storage->dwh_ == this) return storage;
  }
  return nullptr;
}

// Accepts a block only if it holds a storage record, has no owner and names its own offset as Id;
// otherwise an object's id could be taken for a storage.
ADataStorage* ADWH::LoadStorage(uint32_t id) {
  ABlockDescriptor block;
  block.Self = id;
  AObjectPack pack;
  if (LoadDataBlock(&block, &pack)) return nullptr;
  if (!pack.IsValid() || pack.GetPackClassId() != kIdDataStorage || block.Owner != kNoOwner) {
    SETLASTERROR(kNotFound, "");
    return nullptr;
  }
  auto storage = std::make_unique<ADataStorage>();
  pack.ResetRead();
  storage->ObjectUnPack(&pack);
  if (!storage->AObject::IsValid() || storage->Id != id) {
    SETLASTERROR(kNotFound, "");
    return nullptr;
  }
  // Ordinary storages keep indexes; LoadTrashInfo sets this same flag for the trash.
  storage->Flags &= ~kStorageNoIndexes;
  storage->dwh_ = this;
  ADataStorage* result = storage.release();
  storages_.Add(result);
  // Failed indexes are reported, but the storage is still returned, so its objects can be reached.
  if (int failed = result->LoadIndexes()) A_REPORT(A_MODULE, failed);
  return result;
}

// Returns the new id, or 0 on failure. The storage is not deleted here in either case, as the list
// already has it.
long ADWH::AddStorage(const char* name) {
  if (!AObject::IsValid()) {
    SETLASTERROR(kNotValid, "");
    return 0;
  }
  auto* storage = new ADataStorage(name);
  if (AddStorage(storage)) return 0;
  return static_cast<long>(storage->Id);
}

// Takes the storage over even when it fails, so the caller must not delete it. The new one goes in
// front: with 800 first and the new block at 1500, 1500 points on to 800, 800 back to 1500, and
// FirstStorage becomes 1500.
int ADWH::AddStorage(ADataStorage* storage) {
  if (!storage) return kNotValid;
  // Owned from here on; one that could not be added stays unnamed by any id.
  storages_.Add(storage);
  // Hides it from lookups by id and name until the work below is done.
  storage->Id = 0;
  storage->dwh_ = nullptr;
  if (int result = Usable(kNotOpen)) return result;
  if (int result = MarkModified()) return result;
  AObjectPack pack;
  storage->ObjectPack(&pack);
  std::unique_ptr<ABlockDescriptor> block(GetFreeDescriptor(pack.Size(), 1));
  if (!block) {
    SETLASTERROR(kNoRoom, "");
    return kNoRoom;
  }
  block->Owner = kNoOwner;
  block->Next = block->Prev = 0;
  uint32_t id = block->Self;
  ADataStorage* first = nullptr;
  std::unique_ptr<ABlockDescriptor> firstBlock;
  if (StorageCount > 0 && FirstStorage) {
    firstBlock.reset(GetBlockDescriptor(static_cast<long>(FirstStorage)));
    first = GetStorage(static_cast<long>(FirstStorage));
    if (!firstBlock || !first) {
      SETLASTERROR(kNotFound, "");
      return kNotFound;
    }
    storage->NextStorage = FirstStorage;
    block->Next = FirstStorage;
  } else {
    storage->NextStorage = 0;
  }
  storage->PrevStorage = 0;
  storage->Id = id;
  // Packed again because Id and the links were not known when the size was measured.
  AObjectPack again;
  storage->ObjectPack(&again);
  if (int result = SaveDataBlock(block.get(), &again)) {
    storage->Id = 0;
    return result;
  }
  if (first) {
    firstBlock->Prev = id;
    first->PrevStorage = id;
    // Before SaveStorage, which reads this descriptor from the file and copies its links if the
    // record has to move.
    if (int result = UpdateBlockDescriptor(firstBlock.get())) {
      storage->Id = 0;
      return result;
    }
    if (int result = SaveStorage(first)) {
      storage->Id = 0;
      return result;
    }
  }
  // The header comes last: until it is saved the file's chain still begins at the old first
  // storage, so a failed write needs only these fields put back.
  uint32_t oldFirst = FirstStorage;
  FirstStorage = id;
  ++StorageCount;
  if (int result = SaveDWH(file_)) {
    FirstStorage = oldFirst;
    --StorageCount;
    storage->Id = 0;
    return result;
  }
  storage->dwh_ = this;
  RESETLASTERROR();
  return kOk;
}

// Looks at the trash, then at the storages in memory, and then walks the chain, loading what it
// meets. A null name is treated as an empty one.
ADataStorage* ADWH::GetStorage(const char* name) {
  if (!AObject::IsValid()) {
    SETLASTERROR(kNotValid, "");
    return nullptr;
  }
  if (!trash_) {
    A_REPORT(A_MODULE, kNotValid);
    SETLASTERROR(kNotValid, "Trash storage not found");
    return nullptr;
  }
  if (!name) name = "";
  if (trash_->Name == name) return trash_;
  for (ADLListIterator it(&storages_); it; it.Next()) {
    auto* storage = static_cast<ADataStorage*>(it.Current());
    if (storage->Id && storage->dwh_ == this && storage->Name == name) return storage;
  }
  uint32_t limit = StorageCount < MostBlocks() ? StorageCount : MostBlocks();
  uint32_t id = FirstStorage;
  for (uint32_t step = 0; step < limit && id; ++step) {
    ADataStorage* storage = GetStorage(static_cast<long>(id));
    // An unreadable link ends the search, and the name is reported as not found.
    if (!storage || storage == trash_) break;
    if (storage->Name == name) {
      RESETLASTERROR();
      return storage;
    }
    id = storage->NextStorage;
  }
  SETLASTERROR(kNotFound, "");
  return nullptr;
}

// The object stays with the ADWH and is not the caller's to delete. Zero marks the end of a chain
// and gives null without setting an error.
ADataStorage* ADWH::GetStorage(long id) {
  if (!AObject::IsValid()) {
    SETLASTERROR(kNotValid, "");
    return nullptr;
  }
  if (id == 0) return nullptr;
  if (static_cast<uint32_t>(id) == TrashId) {
    if (!trash_) SETLASTERROR(kNotValid, "Trash storage not found");
    return trash_;
  }
  // Memory comes before the file, so changes not saved yet are seen and no second object appears
  // for the same id.
  if (ADataStorage* loaded = FindLoaded(static_cast<uint32_t>(id))) {
    RESETLASTERROR();
    return loaded;
  }
  // With the file closed, storages already loaded can still be found.
  if (!IsOpen()) return nullptr;
  return LoadStorage(static_cast<uint32_t>(id));
}

// Saves in place while the record fits its block. Otherwise the record moves, and since its id is
// its offset, the objects' owners, both neighbours and perhaps the header must learn the new id.
int ADWH::SaveStorage(ADataStorage* storage) {
  if (int result = Usable(kNotOpen)) return result;
  if (!storage || !storage->Id) return kNotValid;
  if (int result = MarkModified()) return result;
  AObjectPack pack;
  storage->ObjectPack(&pack);
  std::unique_ptr<ABlockDescriptor> block(GetBlockDescriptor(static_cast<long>(storage->Id)));
  if (!block) return kDamagedBlock;
  // With a capacity of 200, a record of 180 stays and one of 220 moves.
  if (pack.Size() <= static_cast<long>(block->Capacity)) {
    if (int result = SaveDataBlock(block.get(), &pack)) return result;
    RESETLASTERROR();
    return kOk;
  }
  // The record outgrew its block: it moves, and its objects and neighbours follow.
  if (storage == trash_) return kNoRoom;
  // May take a block from the trash and so call SaveStorage for the trash; that ends there, as the
  // trash is never moved.
  std::unique_ptr<ABlockDescriptor> moved(GetFreeDescriptor(pack.Size(), 1));
  if (!moved) {
    SETLASTERROR(kNoRoom, "");
    return kNoRoom;
  }
  uint32_t oldId = storage->Id, newId = moved->Self;
  moved->Owner = kNoOwner;
  moved->Next = block->Next;
  moved->Prev = block->Prev;
  // Set before packing, because LoadStorage refuses a record whose Id differs from its offset.
  storage->Id = newId;
  AObjectPack again;
  storage->ObjectPack(&again);
  if (int result = SaveDataBlock(moved.get(), &again)) {
    storage->Id = oldId;
    return result;
  }
  // Until the chain names the new block, a failure puts the objects' owners back.
  std::vector<uint32_t> done;
  // The old record still stands untouched in its block, so giving the objects their old owner and
  // the storage its old Id is enough to go back.
  auto undo = [&](int result) {
    for (uint32_t objectId : done) {
      std::unique_ptr<ABlockDescriptor> object(GetBlockDescriptor(static_cast<long>(objectId)));
      if (!object) continue;
      object->Owner = oldId;
      UpdateBlockDescriptor(object.get());
    }
    storage->Id = oldId;
    return result;
  };
  uint32_t limit = storage->Count < MostBlocks() ? storage->Count : MostBlocks();
  uint32_t id = storage->Head;
  for (uint32_t step = 0; step < limit && id; ++step) {
    std::unique_ptr<ABlockDescriptor> object(GetBlockDescriptor(static_cast<long>(id)));
    // The new owner is accepted too, so a block already changed is not taken for a foreign one.
    if (!object || (object->Owner != oldId && object->Owner != newId)) return undo(kDamagedBlock);
    object->Owner = newId;
    done.push_back(id);  // a write cut short may still have reached the owner field
    if (int result = UpdateBlockDescriptor(object.get())) return undo(result);
    id = object->Next;
  }
  if (storage->PrevStorage) {
    ADataStorage* prev = GetStorage(static_cast<long>(storage->PrevStorage));
    std::unique_ptr<ABlockDescriptor> prevBlock(
        GetBlockDescriptor(static_cast<long>(storage->PrevStorage)));
    if (!prevBlock) return undo(kDamagedBlock);
    if (!prev) return undo(kNoStorage);
    // The neighbour's descriptor is written before its record, as SaveStorage starts from the
    // descriptor in the file.
    prevBlock->Next = newId;
    if (int result = UpdateBlockDescriptor(prevBlock.get())) return undo(result);
    prev->NextStorage = newId;
    if (int result = SaveStorage(prev)) return result;
  } else {
    FirstStorage = newId;
    if (int result = SaveDWH(file_)) {
      FirstStorage = oldId;
      return undo(result);
    }
  }
  if (storage->NextStorage) {
    ADataStorage* next = GetStorage(static_cast<long>(storage->NextStorage));
    std::unique_ptr<ABlockDescriptor> nextBlock(
        GetBlockDescriptor(static_cast<long>(storage->NextStorage)));
    if (!nextBlock) return kDamagedBlock;
    if (!next) return kNoStorage;
    next->PrevStorage = newId;
    nextBlock->Prev = newId;
    if (int result = UpdateBlockDescriptor(nextBlock.get())) return result;
    if (int result = SaveStorage(next)) return result;
  }
  // The old block is given up last, after the chain has stopped using it.
  block->Next = block->Prev = 0;
  if (int result = MoveDataBlock(block.get(), static_cast<long>(TrashId))) return result;
  RESETLASTERROR();
  return kOk;
}

// Joins the neighbours around the storage and sends the block of its record to the trash. The
// trash itself is refused. The object stays in memory with Id 0, so pointers to it remain but
// lookups no longer find it.
int ADWH::RemoveStorage(ADataStorage* storage) {
  if (int result = Usable(kDamagedBlock)) return result;
  if (!storage || !storage->Id || storage == trash_) return kNoStorage;
  if (int result = MarkModified()) return result;
  uint32_t next = storage->NextStorage, prev = storage->PrevStorage;
  bool headerDone = false;
  if (prev) {
    ADataStorage* before = GetStorage(static_cast<long>(prev));
    std::unique_ptr<ABlockDescriptor> block(GetBlockDescriptor(static_cast<long>(prev)));
    if (!block) return kDamagedBlock;
    if (!before) return kNoStorage;
    before->NextStorage = next;
    block->Next = next;
    // Descriptor first, then record: SaveStorage reads the descriptor back and would otherwise
    // carry the old link on.
    if (int result = UpdateBlockDescriptor(block.get())) return result;
    if (int result = SaveStorage(before)) return result;
  } else {
    // The header passes it by before its record goes to the trash.
    FirstStorage = next;
    if (StorageCount) --StorageCount;
    // The count went into the header together with the new first storage, so it must not be
    // lowered a second time at the end.
    headerDone = true;
    if (int result = SaveDWH(file_)) return result;
  }
  if (next) {
    ADataStorage* after = GetStorage(static_cast<long>(next));
    std::unique_ptr<ABlockDescriptor> block(GetBlockDescriptor(static_cast<long>(next)));
    if (!block) return kDamagedBlock;
    if (!after) return kNoStorage;
    after->PrevStorage = prev;
    block->Prev = prev;
    if (int result = UpdateBlockDescriptor(block.get())) return result;
    if (int result = SaveStorage(after)) return result;
  }
  std::unique_ptr<ABlockDescriptor> record(GetBlockDescriptor(static_cast<long>(storage->Id)));
  if (!record) return kDamagedBlock;
  record->Next = record->Prev = 0;
  // No longer handed out, whatever follows.
  storage->Id = 0;
  storage->dwh_ = nullptr;
  if (int result = MoveDataBlock(record.get(), static_cast<long>(TrashId))) return result;
  if (!headerDone && StorageCount) --StorageCount;
  return SaveDWH(file_);
}

// The Owner of an object's block is the id of its storage. A block with kNoOwner holds a storage
// record itself and gives null.
ADataStorage* ADWH::GetStoragePerObject(long objectId) {
  std::unique_ptr<ABlockDescriptor> block(GetBlockDescriptor(objectId));
  if (!block || block->Owner == kNoOwner) {
    A_REPORT(A_MODULE, kIndexFailed);
    return nullptr;
  }
  return GetStorage(static_cast<long>(block->Owner));
}

// Keeps a packed copy, so the caller's object stays its own and later changes to it are not seen.
// Null leaves an empty pack, which clears the earlier object.
int ADWH::SetUserObject(AObject* object) {
  userObject_ = AObjectPack();
  if (object) object->ObjectPack(&userObject_);
  return kOk;
}

AObject* ADWH::GetUserObject() {
  if (userObject_.GetPackClassId() < 0) return nullptr;
  // Read from a copy, so the kept pack can be unpacked again on the next call.
  AObjectPack copy(userObject_);
  copy.ResetRead();
  return MAKEAOBJECT(&copy);
}

// Changes memory only; the flag reaches the file with the next SaveDWH.
void ADWH::SetOptimalFill(int on) {
  if (on)
    Flags |= kFlagOptimalFill;
  else
    Flags &= ~kFlagOptimalFill;
}

// --- ADWHIterator

ADWHIterator::ADWHIterator(ADWH* dwh) : dwh_(dwh) {
  ++Instances;
  Restart();
}

void ADWHIterator::Restart() {
  // The first storage counts as step one, so with MostBlocks at 11 a walk shows at most 11
  // storages.
  steps_ = 1;
  current_ = dwh_ && dwh_->FirstStorage ? dwh_->GetStorage(static_cast<long>(dwh_->FirstStorage))
                                        : nullptr;
  if (current_ == dwh_->trash_) current_ = nullptr;
}

ADataStorage* ADWHIterator::Next() {
  if (!current_) return nullptr;
  uint32_t id = current_->NextStorage;
  current_ = nullptr;
  // Ends the walk at the end of the chain, or when links that form a ring have used up the steps.
  if (!id || ++steps_ > dwh_->MostBlocks()) return nullptr;
  current_ = dwh_->GetStorage(static_cast<long>(id));
  if (current_ == dwh_->trash_) current_ = nullptr;
  return current_;
}

// Stepping back past the first storage gives null, and from there neither Next nor Prev leads on;
// Restart does.
ADataStorage* ADWHIterator::Prev() {
  if (!current_) return nullptr;
  uint32_t id = current_->PrevStorage;
  current_ = id ? dwh_->GetStorage(static_cast<long>(id)) : nullptr;
  if (current_ == dwh_->trash_) current_ = nullptr;
  return current_;
}

// --- Object maker

extern "C" AObject* DWHOBJECTMAKER(AObjectPack* pack) {
  if (!pack) return nullptr;
  std::unique_ptr<AObject> object;
  switch (pack->GetPackClassId()) {
    case kIdCRC32: object.reset(new ACRC32); break;
    case kIdBlockDescriptor: object.reset(new ABlockDescriptor); break;
    case kIdDataStorage: object.reset(new ADataStorage); break;
    case kIdDWH: object.reset(new ADWH); break;
    default: return nullptr;
  }
  object->ObjectUnPack(pack);
  return object.release();
}
