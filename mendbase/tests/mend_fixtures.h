#pragma once
// Storage files for the repair tests: sound, with wrong recorded counts, with damaged
// storage records, protected, and cut in their header or id record.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "basekit.h"
#include "file_helpers.h"
#include "textbound.h"

namespace mendtest {

// Code page 1251 from the UTF-8 of the source.
inline std::string W(const char* utf8) { return cp::Cp1251FromUtf8(utf8); }

// One storage of a fixture: its name, the objects its chain holds and the count its
// record states (the object count when negative).
struct StorageSpec {
  std::string name;
  int objects;
  long recorded = -1;
};

// Makes the file with the storages in order and answers their ids by name.
inline std::map<std::string, long> MakeStore(const char* name, const std::vector<StorageSpec>& specs) {
  std::map<std::string, long> ids;
  RemoveFile(name);
  ADWH dwh(name);
  if (dwh.Open("")) return ids;
  for (const StorageSpec& spec : specs) {
    long id = dwh.AddStorage(spec.name.c_str());
    ADataStorage* storage = dwh.GetStorage(id);
    if (!storage) return {};
    for (int i = 0; i < spec.objects; ++i) {
      AString text((spec.name + " object " + std::to_string(i)).c_str());
      storage->AddAObject(&text);
    }
    if (spec.recorded >= 0) {
      storage->Count = static_cast<uint32_t>(spec.recorded);
      storage->Update();
    }
    ids[spec.name] = id;
  }
  dwh.Close();
  return ids;
}

// The record counts of the storages with these ids, as the file holds them.
inline std::map<long, uint32_t> RecordedCounts(const char* name, const std::vector<long>& ids) {
  std::map<long, uint32_t> counts;
  ADWH dwh(name);
  dwh.Open("");
  dwh.MakeValid(1);
  for (long id : ids)
    if (ADataStorage* storage = dwh.GetStorage(id)) counts[id] = storage->Count;
  dwh.Close();
  return counts;
}

// Makes the record of the block at `id` unloadable (a foreign class id); its descriptor
// stays whole.
inline void DamageRecord(const char* name, long id) {
  std::vector<uint8_t> bytes = ReadWhole(name);
  bytes[static_cast<size_t>(id) + 44] = 0x77;
  bytes[static_cast<size_t>(id) + 45] = 0x77;
  WriteWhole(name, bytes);
}

// Gives the file a key; false without the library key setting.
inline bool Protect(const char* name, const char* key) {
  if (!KeyInfo::HasLibraryKey()) return false;
  ADWH dwh(name);
  if (dwh.Open("")) return false;
  KeyInfo info;
  info.SetKey(key);
  int result = dwh.SetSecurity(&info);
  dwh.Close();
  return result == 0;
}

// Overwrites one byte: offset 10 lies in the file's signature, 33 in the header's length.
inline void Poke(const char* name, size_t at, uint8_t value) {
  std::vector<uint8_t> bytes = ReadWhole(name);
  bytes[at] = value;
  WriteWhole(name, bytes);
}

}  // namespace mendtest
