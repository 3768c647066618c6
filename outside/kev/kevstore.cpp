// The public directory storage: one storage file of the object store whose storage
// "KEV" holds one object per table. An update is merged into a copy beside the file,
// which replaces the file only once it is whole.
#include <string>
#include <vector>

#include "DWH/a_dwh.h"
#include "a_file16.h"
#include "a_pack.h"
#include "a_pack_record.h"
#include "kev.h"

namespace {

// No error boxes while a file from outside is read or written: the answer says it.
class QuietErrors {
 public:
  QuietErrors() : level_(GETERRORLEVEL()) { SETERRORLEVEL(0); }
  ~QuietErrors() { SETERRORLEVEL(level_); }
  QuietErrors(const QuietErrors&) = delete;
  QuietErrors& operator=(const QuietErrors&) = delete;

 private:
  int level_;
};

bool ReadWholeFile(const char* name, std::vector<char>& bytes) {
  AFile16 file(name, 0);
  if (!AFile16::FileExists(name) || file.Open() || !file.IsOpen()) return false;
  long size = file.Size(0);
  if (size < 0) return false;
  bytes.assign(static_cast<size_t>(size), '\0');
  return size == 0 || file.Get(0, bytes.data(), size) == size;
}

bool WriteWholeFile(const char* name, const std::vector<char>& bytes) {
  AFile16 file(name, 0);
  if (file.Create() || file.Open()) return false;
  long size = static_cast<long>(bytes.size());
  bool ok = size == 0 || file.Put(bytes.data(), size) == size;
  return file.Close() == 0 && ok;
}

// The update file: exactly one memory-pack record holding a whole set of tables.
int ReadUpdate(const char* name, VKev& update) {
  std::vector<char> bytes;
  if (!name || !ReadWholeFile(name, bytes)) return kKevNoUpdate;
  if (bytes.size() < static_cast<size_t>(kMemPackRecordExtra)) return kKevBadUpdate;
  const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
  uint32_t length = b[0] | b[1] << 8 | b[2] << 16 | uint32_t(b[3]) << 24;
  if (uint64_t(length) + kMemPackRecordExtra != bytes.size()) return kKevBadUpdate;
  AMemPack pack;
  if (length && !pack.Write(bytes.data() + 8, static_cast<long>(length))) return kKevBadUpdate;
  update.UnPack(&pack);
  return update.IsValid() && pack.Remaining() == 0 ? kKevOk : kKevBadUpdate;
}

// Ids of the storage's table objects with their tables, in chain order.
bool ReadTables(ADataStorage* storage, std::vector<std::pair<long, VKevTable>>& tables) {
  for (AStorageIterator it(storage); it; it.Next()) {
    AObjectPack pack;
    if (storage->GetObjectPack(it.Current(), &pack) || pack.GetPackClassId() != kIdKevTable)
      return false;
    VKevTable table;
    table.UnPack(&pack);
    if (!table.IsValid()) return false;
    tables.emplace_back(it.Current(), std::move(table));
  }
  return true;
}

// The store rebuilds a replaced object through the makers; the client registers its own
// for these classes, and this one serves while a merge runs.
AObject* MakeKev(AObjectPack* pack) {
  AObject* object = nullptr;
  switch (pack ? pack->GetPackClassId() : -1) {
    case kIdKev: object = new VKev; break;
    case kIdKevDescriptor: object = new VKevDescriptor; break;
    case kIdKevRecord: object = new VKevRecord; break;
    case kIdKevTable: object = new VKevTable; break;
    default: return nullptr;
  }
  object->UnPack(pack);
  return object;
}

class MakerWhileMerging {
 public:
  MakerWhileMerging() { REGISTEROBJECTMAKER(reinterpret_cast<void*>(&MakeKev)); }
  ~MakerWhileMerging() { UNREGISTEROBJECTMAKER(reinterpret_cast<void*>(&MakeKev)); }
  MakerWhileMerging(const MakerWhileMerging&) = delete;
  MakerWhileMerging& operator=(const MakerWhileMerging&) = delete;
};

int Merge(const char* copy, const VKev& update, bool fresh) {
  MakerWhileMerging maker;
  ADWH dwh(copy);  // made when missing
  if (dwh.Open("")) return fresh ? kKevWriteFailed : kKevBadStorage;
  ADataStorage* storage = dwh.GetStorage(kKevStorageName);
  if (!storage && dwh.AddStorage(kKevStorageName) > 0) storage = dwh.GetStorage(kKevStorageName);
  std::vector<std::pair<long, VKevTable>> stored;
  int result = !storage ? kKevWriteFailed : ReadTables(storage, stored) ? kKevOk : kKevBadStorage;
  for (const VKevTable& table : update.Tables) {
    if (result) break;
    long id = 0;
    for (const auto& [storedId, storedTable] : stored)
      if (KevSameName(storedTable.Descriptor.Name, table.Descriptor.Name)) id = storedId;
    auto* object = const_cast<VKevTable*>(&table);
    if ((id ? storage->ReplaceObject(id, object) : storage->AddAObject(object)) <= 0)
      result = kKevWriteFailed;
  }
  if (dwh.Close() && !result) result = kKevWriteFailed;
  return result;
}

}  // namespace

int LoadKevStorage(const char* storagePath, VKev& out) {
  QuietErrors quiet;
  out.Tables.clear();
  if (!storagePath || !AFile16::FileExists(storagePath)) return kKevOk;
  ADWH dwh(storagePath);
  if (dwh.Open("")) return kKevBadStorage;
  std::vector<std::pair<long, VKevTable>> stored;
  ADataStorage* storage = dwh.GetStorage(kKevStorageName);
  bool ok = !storage || ReadTables(storage, stored);
  dwh.Close();
  if (!ok) return kKevBadStorage;
  for (auto& entry : stored) out.Tables.push_back(std::move(entry.second));
  return kKevOk;
}

extern "C" int ApplyKevUpdate(const char* updateFile, const char* storagePath) {
  QuietErrors quiet;
  VKev update;
  int result = ReadUpdate(updateFile, update);
  if (result) return result;
  if (!storagePath || !*storagePath) return kKevBadStorage;
  std::string copy = std::string(storagePath) + ".upd";
  AFile16::DeleteFile(copy.c_str());
  bool fresh = !AFile16::FileExists(storagePath);
  std::vector<char> bytes;
  if (!fresh && !ReadWholeFile(storagePath, bytes)) return kKevBadStorage;
  if (!fresh && !WriteWholeFile(copy.c_str(), bytes)) result = kKevWriteFailed;
  if (!result) result = Merge(copy.c_str(), update, fresh);
  if (!result && !AFile16::ReplaceFile(copy.c_str(), storagePath)) result = kKevWriteFailed;
  if (result) AFile16::DeleteFile(copy.c_str());
  return result;
}
