// Bytes used as a reference-table update: applied to a copy of a storage with two
// tables (which keeps every byte unless the update is whole), and unpacked as an object
// of each class. Nothing crashes, leaks or allocates beyond the data.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "a_file16.h"
#include "a_pack.h"
#include "kev.h"
#include "platform_capture.h"

namespace {

std::vector<char> Whole(const char* name) {
  AFile16 file(name, 1);
  long size = file.IsOpen() ? file.Size(0) : 0;
  std::vector<char> bytes(size > 0 ? static_cast<size_t>(size) : 0);
  if (size > 0) file.Get(0, bytes.data(), size);
  return bytes;
}

void Put(const char* name, const void* data, size_t size) {
  AFile16 file(name, 0);
  file.Create();
  file.Open();
  if (size) file.Put(data, static_cast<long>(size));
}

// The fixture storage, made once: tables "City" and "Unit".
const std::vector<char>& Fixture() {
  static std::vector<char> bytes = [] {
    VKev kev;
    for (const char* name : {"City", "Unit"}) {
      VKevTable t;
      t.Descriptor.Name = name;
      t.Descriptor.Fields = {"Code", "Name"};
      t.Rows.resize(2);
      t.Rows[0].Texts = {"1", "one"};
      t.Rows[1].Texts = {"2", "two"};
      kev.Tables.push_back(t);
    }
    AMemPack pack;
    kev.Pack(&pack);
    AFile16 file("seed.kev", 0);
    file.Create();
    file.Open();
    pack.Save(&file);
    file.Close();
    AFile16::DeleteFile("fixture.dwh");
    if (ApplyKevUpdate("seed.kev", "fixture.dwh")) std::abort();
    return Whole("fixture.dwh");
  }();
  return bytes;
}

template <class T>
void UnPackAs(const uint8_t* data, size_t size) {
  AMemPack pack;
  if (size) pack.Write(data, static_cast<long>(size));
  T object;
  object.UnPack(&pack);
  if (!object.IsValid()) {
    AMemPack again;
    object.Pack(&again);  // a refused read leaves an empty object that still packs
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<char>& fixture = Fixture();
  ACapturePlatform quiet;
  quiet.settings["PapyrixLibraryKey"] = std::getenv("PapyrixLibraryKey") ? std::getenv("PapyrixLibraryKey") : "";
  Put("copy.dwh", fixture.data(), fixture.size());
  Put("update.kev", data, size);
  if (ApplyKevUpdate("update.kev", "copy.dwh") != 0 && Whole("copy.dwh") != fixture) std::abort();
  UnPackAs<VKev>(data, size);
  UnPackAs<VKevTable>(data, size);
  UnPackAs<VKevDescriptor>(data, size);
  UnPackAs<VKevRecord>(data, size);
  return 0;
}
