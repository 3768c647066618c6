// Changing a storage file's key: every chained block is re-scrambled into a copy beside
// the file, and the copy replaces the file in one step once it is whole, so a failure or a
// kill leaves the old file with its old key.
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "DWH/a_dwh.h"
#include "DWH/dwh_format.h"
#include "a_internal.h"

#define A_MODULE "DWH\\A_DWH"

using namespace dwh;

namespace {

// The blocks a key change rescrambles, from the file as it stands: the public index list,
// each storage's record, index list and objects, then the trash's record and blocks.
// A block that cannot be read ends its chain's part of the list.
std::vector<uint32_t> ChainedBlocks(ADWH* dwh, ADataStorage* trash) {
  std::vector<uint32_t> ids;
  if (dwh->PublicIndexBlock) ids.push_back(dwh->PublicIndexBlock);
  auto storage = [&](ADataStorage* s) {
    ids.push_back(s->Id);
    if (s->IndexBlock) ids.push_back(s->IndexBlock);
    for (AStorageIterator it(s); it; it.Next()) ids.push_back(static_cast<uint32_t>(it.Current()));
  };
  for (ADWHIterator it(dwh); it; it.Next()) storage(it.Current());
  if (trash) storage(trash);
  return ids;
}

}  // namespace

int ADWH::ReEncryptIn(AFile16* file, KeyInfo* oldKey, KeyInfo* newKey, uint32_t id) {
  if (id < kFirstBlock || uint64_t(id) + kBlockExtra > length_) return kDamagedBlock;
  if (file->Seek(static_cast<long>(id), 0) != static_cast<long>(id)) return kCannotSeek;
  unsigned char head[kDescriptorSize + 10];
  if (file->Get(head, sizeof head) != static_cast<long>(sizeof head)) return kCannotSeek;
  ABlockDescriptor block;
  block.FromBytes(head);
  uint32_t length = Get32(head + kDescriptorSize + 2);
  // Damage is skipped; a failing file call stops the change.
  if (!block.IsValid() || block.Self != id ||
      uint64_t(id) + kBlockExtra + block.Capacity > length_ || length > block.Capacity)
    return kDamagedBlock;
  std::vector<char> data(length);
  if (length && file->Get(data.data(), static_cast<long>(length)) != static_cast<long>(length))
    return kCannotSeek;
  if (oldKey && oldKey->Key[0]) DECRYPTDATA(data.data(), static_cast<long>(length), oldKey);
  if (newKey && newKey->Key[0]) ENCRYPTDATA(data.data(), static_cast<long>(length), newKey);
  long at = static_cast<long>(id + kDescriptorSize + 10);
  if (file->Seek(at, 0) != at) return kCannotSeek;
  if (length && file->Put(data.data(), static_cast<long>(length)) != static_cast<long>(length))
    return kObjectNotWritten;
  return kOk;
}

int ADWH::ReEncryptBlock(KeyInfo* oldKey, KeyInfo* newKey, long id) {
  if (int result = Usable(kNotOpen)) return result;
  int result = ReEncryptIn(file_, oldKey, newKey, static_cast<uint32_t>(id));
  if (result) SETLASTERROR(result, "");
  return result;
}

int ADWH::CopyFileTo(const char* copy) {
  AFile16 out(copy, 0);
  if (out.Create()) return kCannotCreate;
  if (out.Open()) return kCannotOpen;
  std::vector<char> buffer(1 << 16);
  for (uint32_t at = 0; at < length_;) {
    long part = static_cast<long>(length_ - at < buffer.size() ? length_ - at : buffer.size());
    if (file_->Seek(static_cast<long>(at), 0) != static_cast<long>(at) ||
        file_->Get(buffer.data(), part) != part)
      return kCannotSeek;
    if (out.Put(buffer.data(), part) != part) return kObjectNotWritten;
    at += static_cast<uint32_t>(part);
  }
  return out.Close() ? kCannotClose : kOk;
}

int ADWH::SetSecurity(KeyInfo* key) {
  if (int result = Usable(kNotOpen)) return result;
  if (!key) return kNotValid;
  if (int result = MarkModified()) return result;
  // The blocks are listed twice: a file call failing during a walk shortens one list only,
  // and a key change must not leave a chained block behind under the old key.
  std::vector<uint32_t> ids = ChainedBlocks(this, trash_);
  if (ChainedBlocks(this, trash_) != ids) {
    SETLASTERROR(kCannotSeek, "");
    return kCannotSeek;
  }
  std::string copy = std::string(path_->Val()) + "~";
  KeyInfo oldKey(Key);
  uint32_t oldFlags = Flags;
  AFile16* open = nullptr;  // the copy while it is open: Windows deletes no open file
  auto fail = [&](int result) {
    if (open) open->Close();
    Key = oldKey;
    Flags = oldFlags;
    AFile16::DeleteFile(copy.c_str());
    SETLASTERROR(result, "");
    return result;
  };
  if (int result = CopyFileTo(copy.c_str())) return fail(result);
  {
    AFile16 out(copy.c_str(), 0);
    if (out.Open()) return fail(kCannotOpen);
    open = &out;
    for (uint32_t id : ids) {
      int result = ReEncryptIn(&out, &oldKey, key, id);
      if (result && result != kDamagedBlock) return fail(result);
    }
    Key = *key;
    if (Key.Key[0])
      Flags |= kFlagEnciphered;
    else
      Flags &= ~kFlagEnciphered;
    if (int result = SaveDWH(&out)) return fail(result);
    open = nullptr;
    if (out.Close()) return fail(kCannotClose);
  }
  // The one step that makes the new key the file's.
  if (file_->Close()) return fail(kCannotClose);
  bool replaced = AFile16::ReplaceFile(copy.c_str(), path_->Val()) != 0;
  if (file_->Open()) {
    SETLASTERROR(kCannotOpen, "");
    return kCannotOpen;
  }
  if (!replaced) return fail(kCannotCreate);
  RESETLASTERROR();
  return kOk;
}
