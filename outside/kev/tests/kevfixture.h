#pragma once
// Tables for the KEV tests and the update files made from them.
#include <string>
#include <vector>

#include "a_file16.h"
#include "a_pack.h"
#include "kev.h"
#include "platform_capture.h"

namespace kevtest {

// Captures the boxes of the store and of the settings record; the library key stays set.
inline std::string LibraryKey() {
  char key[32] = {};
  APlatform::Current().ReadSetting("Q7Papyrix", "PapyrixLibraryKey", key, sizeof key);
  return key;
}
struct QuietPlatform : ACapturePlatform {
  QuietPlatform() { settings["PapyrixLibraryKey"] = LibraryKey(); }
};

inline VKevTable Table(const std::string& name, const std::vector<std::string>& fields,
                       const std::vector<std::vector<std::string>>& rows) {
  VKevTable t;
  t.Descriptor.Name = name;
  t.Descriptor.Fields = fields;
  for (const auto& texts : rows) {
    VKevRecord r;
    r.Texts = texts;
    t.Rows.push_back(r);
  }
  return t;
}

inline std::string Packed(const AObject& object) {
  AMemPack pack;
  object.Pack(&pack);
  return std::string(pack.GetData() ? pack.GetData() : "", pack.Length());
}

// The update file of a set of tables: one memory-pack record.
inline void WriteUpdate(const char* name, const VKev& kev) {
  AMemPack pack;
  kev.Pack(&pack);
  AFile16 file(name, 0);
  file.Create();
  file.Open();
  pack.Save(&file);
}

inline void WriteBytes(const char* name, const std::string& bytes) {
  AFile16 file(name, 0);
  file.Create();
  file.Open();
  if (!bytes.empty()) file.Put(bytes.data(), static_cast<long>(bytes.size()));
}

inline std::string ReadBytes(const char* name) {
  AFile16 file(name, 1);
  if (!file.IsOpen()) return std::string();
  long size = file.Size(0);
  std::string bytes(size > 0 ? static_cast<size_t>(size) : 0, '\0');
  if (size > 0) file.Get(0, bytes.data(), size);
  return bytes;
}

inline VKev Set(const std::vector<VKevTable>& tables) {
  VKev kev;
  kev.Tables = tables;
  return kev;
}

}  // namespace kevtest
