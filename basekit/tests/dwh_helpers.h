#pragma once
// Helpers of the object-store tests: a fixed clock, reading a storage file's blocks back
// from its bytes, and string objects as payloads.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "DWH/a_dwh.h"
#include "file_helpers.h"

struct Block {
  uint32_t self, owner, next, prev, capacity;
  int16_t recordClass;
  uint32_t length;  // data bytes of the record
  bool operator==(const Block& o) const {
    return self == o.self && owner == o.owner && next == o.next && prev == o.prev &&
           capacity == o.capacity && recordClass == o.recordClass && length == o.length;
  }
};

inline uint32_t At32(const std::vector<uint8_t>& b, size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | uint32_t(b[at + 3]) << 24;
}

// Every block of the file in file order, walking the rooms from offset 98.
inline std::vector<Block> Blocks(const char* name) {
  std::vector<uint8_t> b = ReadWhole(name);
  std::vector<Block> blocks;
  size_t at = 98;
  while (at + 62 <= b.size()) {
    Block k{At32(b, at), At32(b, at + 4), At32(b, at + 8), At32(b, at + 12), At32(b, at + 20),
            int16_t(b[at + 44] | b[at + 45] << 8), At32(b, at + 46)};
    blocks.push_back(k);
    at += 62 + k.capacity;
  }
  return blocks;
}

struct Header {
  uint32_t firstStorage, flags, trashId, publicIndexBlock, userData, userFlags;
  uint16_t storageCount;
};

inline Header ReadHeader(const char* name) {
  std::vector<uint8_t> b = ReadWhole(name);
  Header h{};
  if (b.size() < 98) return h;
  h.firstStorage = At32(b, 41);
  h.flags = At32(b, 49);
  h.storageCount = uint16_t(b[53] | b[54] << 8);
  h.trashId = At32(b, 55);
  h.publicIndexBlock = At32(b, 59);
  h.userData = At32(b, 86);
  h.userFlags = At32(b, 90);
  return h;
}

inline std::string TextOf(AObject* object) {
  auto* s = dynamic_cast<AString*>(object);
  std::string text = s ? std::string(s->Len() ? s->Val() : "", s->Len()) : std::string("<none>");
  delete object;
  return text;
}

inline long AddText(ADataStorage* storage, const std::string& text) {
  if (!storage) return 0;
  AString s(text.c_str());
  return storage->AddAObject(&s);
}

// The ids of a storage's forward walk.
inline std::vector<long> Walk(ADataStorage* storage) {
  std::vector<long> ids;
  for (AStorageIterator it(storage); it; it.Next()) ids.push_back(it.Current());
  return ids;
}

inline std::vector<std::string> StorageNames(ADWH* dwh) {
  std::vector<std::string> names;
  for (ADWHIterator it(dwh); it; it.Next()) names.push_back(it.Current()->Name.Val() ? it.Current()->Name.Val() : "");
  return names;
}
