// Block descriptors, the block primitives of the storage file, finding room, the trash and
// the chain operations every move of an object is made of.
#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "DWH/a_dwh.h"
#include "DWH/dwh_format.h"
#include "DWH/dwh_keys.h"
#include "a_internal.h"
#include "platform.h"

// Keeps blocks in the storage file, each a descriptor followed by a record inside a room of set
// capacity, with the file offset of the block as its id. NewRoom finds a place in the trash chain
// or at the end of the file, SaveDataBlock fills it, and AddExistsDataBlock hangs it at the head
// of a storage's chain. To move an object, ExcludeBlock takes it off one chain before
// MoveDataBlock puts it on another. These steps share length_, the known end of the file, against
// which ids and capacities are checked before data is read.
#define A_MODULE "DWH\\A_DWH"

using namespace dwh;

namespace {
// Data bytes a block read takes beyond the record head at most; how many it takes is
// guessed from the last record read.
constexpr uint32_t kReadAhead = 8192;
}  // namespace

// --- ABlockDescriptor

int32_t ABlockDescriptor::Instances = 0;

// Self and Owner start at zero, so a new descriptor fails IsValid until both are set.
ABlockDescriptor::ABlockDescriptor()
    : Self(0), Owner(0), Next(0), Prev(0), Reserved(0), Capacity(0), UserData(0),
      UserFlags(0), ClassId(0) {
  SetClassId(kIdBlockDescriptor);
  ++Instances;
}

// A copy is one more living object and is counted; assignment makes none and leaves Instances
// alone.
ABlockDescriptor::ABlockDescriptor(const ABlockDescriptor& other)
    : AObject(other), Self(other.Self), Owner(other.Owner), Next(other.Next),
      Prev(other.Prev), Reserved(other.Reserved), Capacity(other.Capacity), Time(other.Time),
      UserData(other.UserData), UserFlags(other.UserFlags), ClassId(other.ClassId) {
  ++Instances;
}

ABlockDescriptor& ABlockDescriptor::operator=(const ABlockDescriptor& other) {
  if (this == &other) return *this;
  AObject::operator=(other);
  Self = other.Self;
  Owner = other.Owner;
  Next = other.Next;
  Prev = other.Prev;
  Reserved = other.Reserved;
  Capacity = other.Capacity;
  Time = other.Time;
  UserData = other.UserData;
  UserFlags = other.UserFlags;
  ClassId = other.ClassId;
  return *this;
}

ABlockDescriptor::~ABlockDescriptor() { --Instances; }

// A room just laid at the end of the file has no Owner yet, so it counts as invalid, in memory and
// when read back, until its caller sets Owner and saves it.
int ABlockDescriptor::IsValid() const { return AObject::IsValid() && Self != 0 && Owner != 0; }

// Eleven fields of four bytes, 44 in all: Capacity is field 5 and lands at offset 20, the check
// word at offset 40. FromBytes reads by the same offsets, so the order here is the file format.
void ABlockDescriptor::ToBytes(unsigned char* out) const {
  const uint32_t fields[11] = {Self,     Owner,    Next,      Prev,    Reserved, Capacity,
                               Time.Seconds(), UserData, UserFlags, ClassId, kCheck};
  for (int i = 0; i < 11; ++i) Put32(out + 4 * i, fields[i]);
}

// Takes the fields as they come; ReadDescriptor and LoadDataBlock judge afterwards whether they
// make sense.
void ABlockDescriptor::FromBytes(const unsigned char* in) {
  Self = Get32(in);
  Owner = Get32(in + 4);
  Next = Get32(in + 8);
  Prev = Get32(in + 12);
  Reserved = Get32(in + 16);
  Capacity = Get32(in + 20);
  Time = ATime(static_cast<long>(Get32(in + 24)));
  UserData = Get32(in + 28);
  UserFlags = Get32(in + 32);
  ClassId = Get32(in + 36);
}

// Writes at the file's current position, so the caller seeks first. A null file or a short write
// gives 0.
int ABlockDescriptor::Write(AFile16* file) const {
  unsigned char bytes[kDescriptorSize];
  ToBytes(bytes);
  return file && file->Put(bytes, kDescriptorSize) == static_cast<long>(kDescriptorSize);
}

int ABlockDescriptor::Read(AFile16* file) {
  unsigned char bytes[kDescriptorSize] = {};
  if (!file || file->Get(bytes, kDescriptorSize) != static_cast<long>(kDescriptorSize)) {
    // Clearing these two makes IsValid fail, so a short read cannot pass for a block; the other
    // fields keep their old values.
    Self = Owner = 0;
    return 0;
  }
  FromBytes(bytes);
  return 1;
}

void ABlockDescriptor::Save(AFile16* file) const {
  if (!IsValid()) {
    A_REPORT(A_MODULE, kBadDescriptor);
    return;
  }
  Write(file);
}

// There is no result to return, so after a short read the caller learns of it through IsValid.
void ABlockDescriptor::Load(AFile16* file, long) { Read(file); }

// --- Block primitives of ADWH

uint32_t ADWH::MostBlocks() const { return length_ / kBlockExtra + 1; }

// The gate in front of file work. The caller picks the code for a closed file; MoveDataBlock, for
// one, asks for kDamagedBlock.
int ADWH::Usable(int notOpenCode) {
  if (!AObject::IsValid()) {
    SETLASTERROR(kNotValid, "");
    return kNotValid;
  }
  if (!IsOpen()) {
    SETLASTERROR(notOpenCode, "");
    return notOpenCode;
  }
  return kOk;
}

// Puts the modified mark into the header before the first change is written; later calls return at
// once until Close clears the mark.
int ADWH::MarkModified() {
  if (Flags & kFlagModified) return kOk;
  // Set before SaveDWH, which packs Flags as they stand. If the write fails the mark is taken
  // back, so the next change tries again.
  Flags |= kFlagModified;
  int result = SaveDWH(file_);
  if (result) Flags &= ~kFlagModified;
  return result;
}

// A block stores its own offset in Self, so an id that points into the middle of some record is
// found out by the comparison below. An id out of range leaves out untouched.
int ADWH::ReadDescriptor(uint32_t id, ABlockDescriptor* out) {
  // The sum is made in 64 bits: in 32 bits an id of 0xFFFFFFF0 plus 44 would wrap to 28 and pass
  // the test.
  if (id < kFirstBlock || uint64_t(id) + kDescriptorSize > length_) {
    SETLASTERROR(id < kFirstBlock ? kDamagedBlock : kCannotSeek, "");
    return id < kFirstBlock ? kDamagedBlock : kCannotSeek;
  }
  unsigned char bytes[kDescriptorSize];
  if (file_->ReadAt(static_cast<long>(id), bytes, kDescriptorSize) !=
      static_cast<long>(kDescriptorSize)) {
    out->Self = out->Owner = 0;
    SETLASTERROR(kDamagedBlock, "");
    return kDamagedBlock;
  }
  out->FromBytes(bytes);
  // The whole room must lie in the file, so no later read trusts a length past its end.
  if (!out->IsValid() || out->Self != id ||
      uint64_t(id) + kBlockExtra + out->Capacity > length_) {
    SETLASTERROR(kDamagedBlock, "");
    return kDamagedBlock;
  }
  return kOk;
}

// The caller owns the result. Null means the file is not usable or the block failed the checks of
// ReadDescriptor, and the last error says which.
ABlockDescriptor* ADWH::GetBlockDescriptor(long id) {
  if (Usable(kNotOpen)) return nullptr;
  auto block = std::make_unique<ABlockDescriptor>();
  if (ReadDescriptor(static_cast<uint32_t>(id), block.get())) return nullptr;
  RESETLASTERROR();
  return block.release();
}

// Overwrites a descriptor only where a valid one already stands in the file. A freshly laid room
// has no owner there, so its record must go through SaveDataBlock before this can succeed.
int ADWH::UpdateBlockDescriptor(ABlockDescriptor* block) {
  if (int result = Usable(kNotOpen)) return result;
  if (!block) return kDamagedBlock;
  ABlockDescriptor stored;
  if (int result = ReadDescriptor(block->Self, &stored)) return result;
  return WriteDescriptor(block);
}

// Writes without looking at what is there, for callers that have just read the block. The record
// behind the descriptor stays as it is.
int ADWH::WriteDescriptor(const ABlockDescriptor* block) {
  unsigned char bytes[kDescriptorSize];
  block->ToBytes(bytes);
  if (file_->WriteAt(static_cast<long>(block->Self), bytes, kDescriptorSize) !=
      static_cast<long>(kDescriptorSize)) {
    SETLASTERROR(kObjectNotWritten, "");
    return kObjectNotWritten;
  }
  return kOk;
}

// Works in place. Writing and reading both call it, so the format relies on a second pass over the
// same run of bytes giving the plain data back.
void ADWH::Scramble(char* data, uint32_t length) const {
  ENCRYPTDATA(data, static_cast<long>(length), const_cast<KeyInfo*>(&Key));
}

// The record is a class id of two bytes, the length, a check word, the data and two more check
// words. The length must not exceed Capacity, or the write would run into the next block;
// SaveStorage compares the two before it saves in place.
int ADWH::WriteRecord(ABlockDescriptor* block, int16_t classId, const char* data,
                      uint32_t length, bool wholeRoom) {
  // Descriptor and record go in one write, so a block is never half described. A whole
  // room is the filler record with this record laid over its start, byte for byte what
  // laying the room and then writing the record would leave.
  std::vector<unsigned char> bytes(kBlockExtra + (wholeRoom ? block->Capacity : length));
  if (wholeRoom) {
    unsigned char* filler = bytes.data() + kDescriptorSize;
    // Two bytes of 0xFF read back as class id -1. The data of the filler is the zeros the vector
    // starts with.
    filler[0] = filler[1] = 0xFF;
    Put32(filler + 2, block->Capacity);
    Put32(filler + 6, kCheck);
    if (Scrambled()) Scramble(reinterpret_cast<char*>(filler + 10), block->Capacity);
    Put32(filler + 10 + block->Capacity, kCheck);
    Put32(filler + 14 + block->Capacity, kCheck);
  }
  block->ToBytes(bytes.data());
  unsigned char* record = bytes.data() + kDescriptorSize;
  // Low byte first, as LoadDataBlock joins them: 0x0102 is stored as 02 01.
  record[0] = static_cast<unsigned char>(classId & 0xFF);
  record[1] = static_cast<unsigned char>((classId >> 8) & 0xFF);
  Put32(record + 2, length);
  Put32(record + 6, kCheck);
  // An empty record may come with a null data pointer, which memcpy must not be given.
  if (length) std::memcpy(record + 10, data, length);
  // Done on the copy, so the caller's data stays plain.
  if (Scrambled()) Scramble(reinterpret_cast<char*>(record + 10), length);
  Put32(record + 10 + length, kCheck);
  Put32(record + 14 + length, kCheck);
  long wrote = file_->WriteAt(static_cast<long>(block->Self), bytes.data(),
                              static_cast<long>(bytes.size()));
  // Even a write cut short may have made the file longer, so length_ follows what arrived: a block
  // at 1000 with 300 bytes written ends at 1300. A negative result counts as nothing.
  uint64_t end = uint64_t(block->Self) + (wrote > 0 ? static_cast<uint64_t>(wrote) : 0);
  if (end > length_) length_ = static_cast<uint32_t>(end);
  if (wrote != static_cast<long>(bytes.size())) {
    SETLASTERROR(kObjectNotWritten, "");
    return kObjectNotWritten;
  }
  return kOk;
}

// Owner must be set before this call, as IsValid asks for it. A null pack is stored as an empty
// record.
int ADWH::SaveDataBlock(ABlockDescriptor* block, AMemPack* pack) {
  if (int result = Usable(kNotOpen)) return result;
  if (!block || !block->IsValid()) {
    A_REPORT(A_MODULE, kBadDescriptor);
    SETLASTERROR(kBadDescriptor, "");
    return kBadDescriptor;
  }
  // A plain AMemPack carries no class id, so its record is marked kNoClass.
  auto* objectPack = dynamic_cast<AObjectPack*>(pack);
  int16_t classId = objectPack ? static_cast<int16_t>(objectPack->GetPackClassId()) : kNoClass;
  if (int result = WriteRecord(block, classId, pack ? pack->GetData() : nullptr,
                               pack ? pack->Length() : 0))
    return result;
  RESETLASTERROR();
  return kOk;
}

// Needs only Self in the block; the other fields are filled from the file. The pack is not touched
// until descriptor, head and length have passed, so damage found up to there leaves its old
// content.
int ADWH::LoadDataBlock(ABlockDescriptor* block, AMemPack* pack) {
  if (int result = Usable(kNotOpen)) return result;
  if (!block || !pack) return kDamagedBlock;
  // Kept apart because FromBytes overwrites Self, and the two are compared afterwards.
  uint32_t id = block->Self;
  if (id < kFirstBlock || uint64_t(id) + kDescriptorSize > length_) {
    SETLASTERROR(id < kFirstBlock ? kDamagedBlock : kCannotSeek, "");
    return id < kFirstBlock ? kDamagedBlock : kCannotSeek;
  }
  auto damaged = [] {
    SETLASTERROR(kDamagedBlock, "");
    return kDamagedBlock;
  };
  // Descriptor, record head and as much data as the last record held, in one read; what
  // is missing then follows in further reads.
  constexpr uint32_t kHead = kDescriptorSize + 10;
  unsigned char bytes[kHead + kReadAhead];
  // After a record of 500 bytes the hint is 628, so this asks for 44 + 10 + 628 = 682 bytes.
  uint32_t ask = kHead + (readHint_ < kReadAhead ? readHint_ : kReadAhead);
  // Cannot go below zero, since the test above has shown that the descriptor ends within length_.
  if (ask > length_ - id) ask = length_ - id;
  uint32_t have = 0;
  // Asks for up to ask bytes but is content with need, so short reads are repeated only while
  // something required is missing. Both needs used here fit the buffer.
  auto fill = [&](uint32_t need) {
    if (ask < need) ask = need;
    while (have < need) {
      long got = file_->ReadAt(static_cast<long>(id + have), bytes + have,
                               static_cast<long>(ask - have));
      if (got <= 0) return false;
      have += static_cast<uint32_t>(got);
    }
    return true;
  };
  if (!fill(kDescriptorSize)) {
    block->Self = block->Owner = 0;
    return damaged();
  }
  block->FromBytes(bytes);
  // The whole room must lie in the file, so no later read trusts a length past its end.
  if (!block->IsValid() || block->Self != id ||
      uint64_t(id) + kBlockExtra + block->Capacity > length_)
    return damaged();
  if (!fill(kHead)) return damaged();
  const unsigned char* head = bytes + kDescriptorSize;
  uint32_t length = Get32(head + 2);
  if (length > block->Capacity) {
    // Read as a pack record again, which reports the damaged block.
    AObjectPack read;
    long at = static_cast<long>(id + kDescriptorSize);
    if (file_->Seek(at, 0) == at) read.Load(file_, static_cast<long>(block->Capacity));
    return damaged();
  }
  // Records near in a walk tend to be near in size; the slack spares most second reads.
  readHint_ = length + 128;
  // The read may have run past this record, so the share is capped: with 682 bytes read, 628 lie
  // behind the head, and a record of 100 takes just 100 of them.
  uint32_t here = have - kHead < length ? have - kHead : length;
  pack->ResetWrite();
  pack->ResetRead();
  if (here && !pack->Write(bytes + kHead, static_cast<long>(here))) return damaged();
  if (here < length) {
    // At most Capacity bytes, as length was checked against it, and the room was shown to lie
    // within the file.
    std::vector<char> rest(length - here);
    uint32_t at = id + kHead + here;
    for (uint32_t got = 0; got < rest.size();) {
      long n = file_->ReadAt(static_cast<long>(at + got), rest.data() + got,
                             static_cast<long>(rest.size() - got));
      if (n <= 0) return damaged();
      got += static_cast<uint32_t>(n);
    }
    if (!pack->Write(rest.data(), static_cast<long>(rest.size()))) return damaged();
  }
  if (auto* objectPack = dynamic_cast<AObjectPack*>(pack))
    objectPack->SetPackClassId(static_cast<int16_t>(head[0] | head[1] << 8));
  // Waits until both parts are joined, because WriteRecord scrambled the data as one run.
  if (Scrambled() && pack->Length())
    Scramble(const_cast<char*>(pack->GetData()), pack->Length());
  RESETLASTERROR();
  return kOk;
}

// --- Room

ABlockDescriptor* ADWH::GetFreeDescriptor(long size, int trashAllowed) {
  bool fresh = false;
  ABlockDescriptor* block = NewRoom(size, trashAllowed, &fresh);
  if (!block || !fresh) return block;
  // The room: the descriptor as it stands (no owner yet) and a filler of zeros.
  std::vector<char> zeros(block->Capacity, 0);
  uint32_t before = length_;
  if (WriteRecord(block, kNoClass, zeros.data(), block->Capacity)) {
    // A room that did not reach the file is not handed out: no record could be read back.
    delete block;
    // Bytes of the failed write may remain in the file. Going back and then up to the real size
    // makes the next room start behind them.
    length_ = before;
    long now = file_->Size(1);
    if (now > static_cast<long>(length_)) length_ = static_cast<uint32_t>(now);
    return nullptr;
  }
  return block;
}

// Chooses a place but writes nothing. When fresh is set, the caller has to lay the room before
// asking for another, or both would get the same offset.
ABlockDescriptor* ADWH::NewRoom(long size, int trashAllowed, bool* fresh) {
  *fresh = false;
  if (Usable(kNotOpen)) return nullptr;
  // Keeps the end of the file within a signed 32-bit offset. A negative size is refused first, as
  // the cast would turn it into a huge one.
  if (size < 0 || uint64_t(size) + Reserve + kBlockExtra + length_ > 0x7FFFFFFFu) return nullptr;
  if (trashAllowed) {
    if (ABlockDescriptor* reused = GetTrashFreeBlock(size)) return reused;
  }
  auto block = std::make_unique<ABlockDescriptor>();
  block->Self = length_;
  // Reserve is room to grow, so a record can get a little longer without moving.
  block->Capacity = static_cast<uint32_t>(size) + Reserve;
  // A shortage is only shown to the user; the room is still returned, and the write that lays it
  // decides.
  if (AFile16::DiskFree() < block->Capacity + kBlockExtra) {
    // "Ощущается нехватка места на жестком диске. Закончите текущий сеанс работы и продолжите
    // после высвобождения достаточного дискового пространства." / "Внимание!"
    APlatform::Current().ShowMessage(
        "\xCE\xF9\xF3\xF9\xE0\xE5\xF2\xF1\xFF \xED\xE5\xF5\xE2\xE0\xF2\xEA\xE0 \xEC\xE5\xF1\xF2"
        "\xE0 \xED\xE0 \xE6\xE5\xF1\xF2\xEA\xEE\xEC \xE4\xE8\xF1\xEA\xE5. \xC7\xE0\xEA\xEE\xED"
        "\xF7\xE8\xF2\xE5 \xF2\xE5\xEA\xF3\xF9\xE8\xE9 \xF1\xE5\xE0\xED\xF1 \xF0\xE0\xE1\xEE"
        "\xF2\xFB \xE8 \xEF\xF0\xEE\xE4\xEE\xEB\xE6\xE8\xF2\xE5 \xEF\xEE\xF1\xEB\xE5 \xE2\xFB"
        "\xF1\xE2\xEE\xE1\xEE\xE6\xE4\xE5\xED\xE8\xFF \xE4\xEE\xF1\xF2\xE0\xF2\xEE\xF7\xED\xEE"
        "\xE3\xEE \xE4\xE8\xF1\xEA\xEE\xE2\xEE\xE3\xEE \xEF\xF0\xEE\xF1\xF2\xF0\xE0\xED\xF1\xF2"
        "\xE2\xE0.",
        "\xC2\xED\xE8\xEC\xE0\xED\xE8\xE5!");
  }
  *fresh = true;
  return block.release();
}

// Takes the first block that is large enough and hands it over whole, with its old Capacity and
// still with the trash as Owner. Null sends NewRoom to the end of the file.
ABlockDescriptor* ADWH::GetTrashFreeBlock(long size) {
  if (!trash_) {
    RepairTrash();
    return nullptr;
  }
  if (trash_->Count == 0 || trash_->Head == 0) return nullptr;
  // The smaller of the two, so neither a wrong Count nor a ring of links keeps the walk going.
  uint32_t limit = trash_->Count < MostBlocks() ? trash_->Count : MostBlocks();
  uint32_t id = trash_->Head;
  auto block = std::make_unique<ABlockDescriptor>();
  for (uint32_t step = 0; step < limit && id; ++step) {
    // A block owned by someone else may hold a living object, and reusing it would overwrite that
    // object.
    if (ReadDescriptor(id, block.get()) || block->Owner != trash_->Id) {
      A_REPORT(A_MODULE, kDamagedBlock);
      RepairTrash();
      return nullptr;
    }
    if (static_cast<int32_t>(block->Capacity) >= static_cast<int32_t>(size)) {
      if (trash_->ExcludeBlock(block.get())) {
        RepairTrash();
        return nullptr;
      }
      // ExcludeBlock changed Head and Count in memory only; this puts them in the file.
      SaveStorage(trash_);
      return block.release();
    }
    id = block->Next;
  }
  return nullptr;
}

// Links the block into the new chain but does not take it off the old one, so the caller has to
// unlink it first.
int ADWH::MoveDataBlock(ABlockDescriptor* block, long storageId, ADataStorage::ObjectKeys* keys) {
  if (int result = Usable(kDamagedBlock)) return result;
  if (int result = MarkModified()) return result;
  ADataStorage* target;
  if (static_cast<uint32_t>(storageId) == TrashId) {
    if (!trash_) {
      SETLASTERROR(kNotValid, "Trash storage not found");
      return kNotValid;
    }
    target = trash_;
  } else {
    target = GetStorage(storageId);
    if (!target || target == trash_) return kNoStorage;
  }
  return target->AddExistsDataBlock(block, keys);
}

// The record holds its own id, which is known only once it has a room, so it is packed once for
// its size and again with the id. The trash is not allowed as a source, as it does not exist yet.
// trash_ itself stays unset until LoadTrashInfo.
int ADWH::AddTrashStorage() {
  if (int result = Usable(kNotOpen)) return result;
  if (int result = MarkModified()) return result;
  ADataStorage trash(kTrashName);
  trash.Flags = kStorageNoIndexes;
  AObjectPack pack;
  trash.ObjectPack(&pack);
  std::unique_ptr<ABlockDescriptor> block(GetFreeDescriptor(pack.Size(), 0));
  if (!block) {
    SETLASTERROR(kNoRoom, "");
    return kNoRoom;
  }
  // kNoOwner tells the block of a storage record from the block of an object.
  block->Owner = kNoOwner;
  trash.Id = TrashId = block->Self;
  AObjectPack again;
  trash.ObjectPack(&again);
  if (int result = SaveDataBlock(block.get(), &again)) return result;
  return SaveDWH(file_);
}

// Frees the old trash object first, so earlier pointers to it end here, and trash_ stays null on
// failure.
int ADWH::LoadTrashInfo() {
  delete trash_;
  trash_ = nullptr;
  ABlockDescriptor block;
  block.Self = TrashId;
  AObjectPack pack;
  if (int result = LoadDataBlock(&block, &pack)) return result;
  if (!pack.IsValid() || pack.GetPackClassId() != kIdDataStorage || block.Owner != kNoOwner)
    return kBadTrash;
  auto trash = std::make_unique<ADataStorage>();
  trash->ObjectUnPack(&pack);
  if (!trash->AObject::IsValid() || trash->Id != TrashId) return kBadTrash;
  trash->Flags |= kStorageNoIndexes;
  trash->dwh_ = this;
  trash_ = trash.release();
  RESETLASTERROR();
  return kOk;
}

// --- Chains of a storage

namespace {

// Reads the block at `id`, lets `change` alter it and writes its descriptor back with
// `write`; the read has just checked it, so it is not read a second time.
template <class Change, class Write>
int Relink(ADWH* dwh, uint32_t id, Change change, Write write) {
  std::unique_ptr<ABlockDescriptor> block(dwh->GetBlockDescriptor(static_cast<long>(id)));
  if (!block) {
    A_REPORT(A_MODULE, kDamagedBlock);
    return kDamagedBlock;
  }
  change(*block);
  int result = write(block.get());
  if (result) A_REPORT(A_MODULE, result);
  return result;
}

}  // namespace

// Puts the block in front: with head 500, adding 900 gives 900.Next = 500, 500.Prev = 900 and Head
// = 900. The block must already stand in the file with a valid descriptor.
int ADataStorage::AddExistsDataBlock(ABlockDescriptor* block, ObjectKeys* keys) {
  if (!dwh_ || !block) return kNotValid;
  auto write = [this](const ABlockDescriptor* b) { return dwh_->WriteDescriptor(b); };
  uint32_t self = block->Self;
  block->Owner = Id;
  // With Count at zero the chain is empty whatever Head says, so an old Head is not linked.
  block->Next = Count ? Head : 0;
  block->Prev = 0;
  block->Reserved = 0;
  // The block first, so a walk from the head never meets a block that points elsewhere.
  if (int result = dwh_->UpdateBlockDescriptor(block)) {
    A_REPORT(A_MODULE, result);
    SetValid(0);
    return result;
  }
  if (Count && Head) {
    if (int result = Relink(dwh_, Head, [self](ABlockDescriptor& b) { b.Prev = self; }, write))
      return result;
  }
  // Changed after both links are written, so a failure above leaves Head and Count as they were.
  Head = self;
  ++Count;
  if (KeepsIndexes()) {
    ObjectKeys own(this, static_cast<long>(self), nullptr);
    AddMovedKeys(keys ? keys : &own);
  }
  if (int result = dwh_->SaveStorage(this)) {
    A_REPORT(A_MODULE, result);
    return result;
  }
  return kOk;
}

// Joins the neighbours: taking 500 out of 900, 500, 300 gives 900.Next = 300 and 300.Prev = 900.
// Head and Count change in memory only, and the caller saves the storage.
int ADataStorage::ExcludeBlock(ABlockDescriptor* block) {
  if (!dwh_ || !block) return kNotValid;
  auto write = [this](const ABlockDescriptor* b) { return dwh_->WriteDescriptor(b); };
  uint32_t next = block->Next, prev = block->Prev;
  if (prev) {
    if (int result = Relink(dwh_, prev, [next](ABlockDescriptor& b) { b.Next = next; }, write))
      return result;
  } else {
    Head = next;
  }
  if (next) {
    if (int result = Relink(dwh_, next, [prev](ABlockDescriptor& b) { b.Prev = prev; }, write))
      return result;
  }
  // Cleared in memory; the file keeps the old links until the caller writes this descriptor.
  block->Prev = block->Next = 0;
  if (Count) --Count;
  RESETLASTERROR();
  return kOk;
}

// Exchanges the places of two blocks in the chain by changing links; their records stay where they
// are. Gives 1 if either cannot be read or belongs elsewhere.
int ADataStorage::SwapToObject(long first, long second) {
  if (!dwh_) return 1;
  std::unique_ptr<ABlockDescriptor> a(dwh_->GetBlockDescriptor(first));
  std::unique_ptr<ABlockDescriptor> b(dwh_->GetBlockDescriptor(second));
  if (!a || !b || a->Owner != Id || b->Owner != Id) return 1;
  if (a->Self == b->Self) return kOk;
  // Puts neighbours in chain order, so the code below has just one such case to handle.
  if (b->Next == a->Self) std::swap(a, b);
  // Every descriptor the exchange touches, changed in memory first; a failed write puts
  // the ones already written back, so the chain stays whole.
  std::map<uint32_t, ABlockDescriptor> changed;
  for (uint32_t id : {a->Prev, a->Next, b->Prev, b->Next}) {
    // Ends of the chain and the two blocks themselves are left out, and a neighbour shared by both
    // is read once.
    if (!id || id == a->Self || id == b->Self || changed.count(id)) continue;
    std::unique_ptr<ABlockDescriptor> d(dwh_->GetBlockDescriptor(static_cast<long>(id)));
    if (!d) {
      A_REPORT(A_MODULE, kDamagedBlock);
      return kDamagedBlock;
    }
    changed[id] = *d;
  }
  changed[a->Self] = *a;
  changed[b->Self] = *b;
  std::map<uint32_t, ABlockDescriptor> original = changed;
  // References into a std::map stay good while other entries are looked up or added.
  ABlockDescriptor& x = changed[a->Self];
  ABlockDescriptor& y = changed[b->Self];
  uint32_t head = Head;
  if (x.Next == y.Self) {
    // Neighbours: x then y becomes y then x.
    uint32_t before = x.Prev, after = y.Next;
    if (before) changed[before].Next = y.Self; else head = y.Self;
    if (after) changed[after].Prev = x.Self;
    y.Prev = before;
    y.Next = x.Self;
    x.Prev = y.Self;
    x.Next = after;
  } else {
    // For x, c, y the shared c gets Next = x here and Prev = y below, which gives y, c, x.
    std::swap(x.Prev, y.Prev);
    for (ABlockDescriptor* d : {&x, &y}) {
      if (d->Prev) changed[d->Prev].Next = d->Self; else head = d->Self;
    }
    std::swap(x.Next, y.Next);
    for (ABlockDescriptor* d : {&x, &y}) {
      if (d->Next) changed[d->Next].Prev = d->Self;
    }
  }
  std::vector<uint32_t> written;
  for (auto& [id, d] : changed) {
    // Noted before the write, so a descriptor written only in part is put back too.
    written.push_back(id);
    if (int result = dwh_->UpdateBlockDescriptor(&d)) {
      for (uint32_t back : written) dwh_->UpdateBlockDescriptor(&original[back]);
      A_REPORT(A_MODULE, result);
      return result;
    }
  }
  // A new head is saved at once, so a finished exchange survives whatever comes next.
  if (Head != head) {
    Head = head;
    if (int result = Update()) return result;
  }
  return kOk;
}

// Moves the object one place along Next, towards the older end, since new blocks enter at Head.
// The last object stays where it is and gives kOk.
int ADataStorage::UpObject(long id) {
  if (!dwh_) return 1;
  std::unique_ptr<ABlockDescriptor> q(dwh_->GetBlockDescriptor(id));
  if (!q || q->Owner != Id) return 1;
  if (!q->Next) return kOk;
  std::unique_ptr<ABlockDescriptor> n(dwh_->GetBlockDescriptor(q->Next));
  if (!n || n->Owner != Id) return kOk;
  if (int result = SwapToObject(id, static_cast<long>(n->Self))) return result;
  return Update();
}
