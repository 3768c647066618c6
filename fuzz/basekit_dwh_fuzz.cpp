// Bytes used as a storage file: attached, opened with an empty and with a wrong key,
// walked (storages, objects, the trash), every object read, a report written, and closed.
// Whatever the bytes, nothing crashes, leaks or allocates beyond the file.
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "basekit.h"
#include "platform_capture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ACapturePlatform quiet;  // no boxes on standard error
  const char* name = "fuzz.dwh";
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
      }
      if (ADataStorage* trash = dwh.GetStorage("Trash")) {
        for (AStorageIterator objects(trash); objects; objects.Next())
          delete trash->GetAObject(objects.Current());
        delete dwh.GetTrashFreeBlock(1);
      }
      dwh.Close();
    }
  }
  AFile16::DeleteFile(name);
  AFile16::DeleteFile("fuzz.txt");
  return 0;
}
