#include "formstore.h"

#include <memory>
#include <vector>

#include "DWH/a_dwh.h"
#include "troublelog.h"
#include "vform.h"

namespace {

constexpr char kModule[] = "VIEWMAN.CPP";

// Closes the file whatever way the store ends.
struct OpenLibrary {
  explicit OpenLibrary(ADWH& dwh) : dwh(dwh), open(dwh.Open("") == 0) {}
  ~OpenLibrary() {
    if (open) dwh.Close();
  }
  ADWH& dwh;
  bool open;
};

bool MakeLibrary(const char* path, const char* storageName) {
  if (AFile16::FileExists(path)) return true;
  ADWH dwh(path);
  if (!dwh.IsValid()) return false;
  OpenLibrary file(dwh);
  return file.open && dwh.AddStorage(storageName) != 0;
}

// Ids of the stored forms named `name`; false when an object cannot be loaded.
bool FormsNamed(ADataStorage& storage, const AString& name, std::vector<long>& ids) {
  for (AStorageIterator it(&storage); it; it.Next()) {
    std::unique_ptr<AObject> object(storage.GetAObject(it.Current()));
    if (!object) return false;
    auto* form = dynamic_cast<VFormInfo*>(object.get());
    if (form && form->Name == name) ids.push_back(it.Current());
  }
  return true;
}

}  // namespace

int StoreReceivedForm(VFormInfo* form, const char* path, const char* storageName) {
  if (!form || !path || !storageName || !MakeLibrary(path, storageName)) return 0;
  ADWH dwh(path);
  OpenLibrary file(dwh);
  if (!file.open) return 0;
  ADataStorage* storage = dwh.GetStorage(storageName);
  if (!storage) {
    dwh.AddStorage(storageName);
    storage = dwh.GetStorage(storageName);
  }
  if (!storage) {
    AERROR(kModule, 1467, 1);
    return 0;
  }
  std::vector<long> older;
  if (!FormsNamed(*storage, form->Name, older)) {
    InternalLogicWarning("Can't load object", 1484, kModule);
    return 0;
  }
  // The grants go with the record, so a reused block never shows the flags it held before.
  long id = storage->AddAObject(form, static_cast<uint32_t>(form->GetScriptGrants()));
  if (id <= 0) return 0;
  for (long old : older) storage->DeleteObject(old);
  return 1;
}
