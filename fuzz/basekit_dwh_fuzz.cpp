// Bytes used as a storage file: attached, opened with an empty and with a wrong key,
// walked (storages, objects, the trash), every object read, a report written, every index
// rebuilt and removed, and closed. Whatever the bytes, nothing crashes, leaks or allocates
// beyond the file, and a neighbouring file that is no index keeps every byte.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "basekit.h"
#include "platform_capture.h"

namespace {

const char kNeighbour[] = "fuzz.nbr";
const char kNeighbourBytes[] = "a neighbouring file, no index";

void WriteNeighbour() {
  AFile16 file(kNeighbour, 0);
  file.Create();
  file.Open();
  file.Put(kNeighbourBytes, sizeof kNeighbourBytes);
}

bool NeighbourWhole() {
  AFile16 file(kNeighbour, 0);
  char bytes[sizeof kNeighbourBytes + 1] = {};
  return file.Open() == 0 && file.Size(0) == sizeof kNeighbourBytes &&
         file.Get(0, bytes, sizeof kNeighbourBytes) == sizeof kNeighbourBytes &&
         std::memcmp(bytes, kNeighbourBytes, sizeof kNeighbourBytes) == 0;
}

// Rebuilds, then removes (file and all) every index of a list.
template <class Rebuild, class Remove>
void RebuildAndRemove(ADLList* list, Rebuild rebuild, Remove remove) {
  std::vector<AIndex*> indexes;
  for (ADLListIterator it(list); it; it.Next())
    if (auto* index = dynamic_cast<AIndex*>(it.Current())) indexes.push_back(index);
  for (AIndex* index : indexes) rebuild(index);
  for (AIndex* index : indexes) remove(index);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ACapturePlatform quiet;  // no boxes on standard error
  const char* name = "fuzz.dwh";
  WriteNeighbour();
  for (const char* key : {"", "wrong"}) {
    {
      AFile16 file(name, 0);
      file.Create();
      file.Open();
      if (size) file.Put(data, static_cast<long>(size));
    }
    ADWH dwh(name);
    if (dwh.Open(key) == 0) {
      for (ADWHIterator it(&dwh); it; it.Next()) {
        ADataStorage* storage = it.Current();
        for (AStorageIterator objects(storage); objects; objects.Next())
          delete storage->GetAObject(objects.Current());
        storage->CheckObjectCount();
        storage->FindObjectId(4);
        delete storage->GetUserObject();
        storage->MakeReportFile("fuzz.txt");
        RebuildAndRemove(
            &storage->Indexes, [&](AIndex* index) { storage->Reindex(index); },
            [&](AIndex* index) { storage->RemoveIndex(index); });
      }
      RebuildAndRemove(
          dwh.PublicIndexes(), [&](AIndex* index) { dwh.PublicReindex(index); },
          [&](AIndex* index) { dwh.RemovePublicIndex(index); });
      if (ADataStorage* trash = dwh.GetStorage("Trash")) {
        for (AStorageIterator objects(trash); objects; objects.Next())
          delete trash->GetAObject(objects.Current());
        delete dwh.GetTrashFreeBlock(1);
      }
      dwh.Close();
    }
  }
  if (!NeighbourWhole()) std::abort();
  AFile16::DeleteFile(name);
  AFile16::DeleteFile("fuzz.txt");
  AFile16::DeleteFile(kNeighbour);
  return 0;
}
