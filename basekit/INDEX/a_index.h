#pragma once
// Index objects: one index file of key texts with 32-bit values (object ids), and an
// iterator over it in key order. Results: 0 done, 1 refused or not found, 101 not open,
// 106 the file failed on reading or is damaged, 107 it failed on writing, and the file
// errors of AFile16 for opening and creating.
#include <cstdint>

#include "INDEX/bplus.h"
#include "a_file16.h"
#include "a_object.h"
#include "a_str.h"
#include "basekit_api.h"

enum : int16_t { kIdIndex = 200, kIdIndexIterator = 201 };

class BASEKIT_API AIndex : public AObject {
 public:
  enum : int { kNotOpen = 101, kReadFailed = 106, kWriteFailed = 107 };

  AIndex();
  AIndex(const char* fileName, int duplicates);
  ~AIndex() override;
  AIndex(const AIndex&) = delete;
  AIndex& operator=(const AIndex&) = delete;

  // Packed: Name, KeyField, KeyParam, the file name (strings), Duplicates, Order (16 bits).
  void Pack(APack* pack) const override;
  // Attaches the file to the stored name without opening it.
  void UnPack(APack* pack) override;

  int CreateNew();  // a new empty index file; left closed
  int Open();       // 0 at once when already open: the tree in memory stays
  int Close();
  int IsOpen() const { return file_.IsOpen(); }
  int AddKey(const char* key, long value);
  int DeleteKey(const char* key, long value);
  int FindKey(const char* key);  // moves the current position; 0

  AFile16* File() { return &file_; }
  TREE* Tree() { return &tree_; }

  AString Name;
  AString KeyField;
  AString KeyParam;
  int16_t Duplicates = 0;
  int16_t Order = 1;  // 1 ascending, 2 descending

  static int32_t Instances;

 private:
  friend class AIndexIterator;
  // The key as stored: inverted in a descending index, cut at 998 bytes.
  void Prepare(ENTRY* entry, const char* key, long value) const;
  // The code of a fault the tree met.
  int Faulted() const;

  AFile16 file_;
  TREE tree_;
};

class BASEKIT_API AIndexIterator : public AObject {
 public:
  AIndexIterator();
  explicit AIndexIterator(AIndex* index);  // not owned; positioned on the first entry
  ~AIndexIterator() override;

  // 0 on an entry; 1 off the end (the iterator is then not valid), or a file error.
  int First();
  int Last();
  int Next();
  int Prev();
  long Current() const;            // the entry's value, 0 when not valid
  const char* CurrentKey() const;  // the key as stored, null when not valid
  operator int() const { return IsValid(); }

  static int32_t Instances;

 private:
  int Step(int (*go)(TREE*), int (*step)(ENTRY*, TREE*), bool open);

  AIndex* index_;
  ENTRY entry_;
};

extern "C" {
// Rebuilds AIndex (200) and AIndexIterator (201); other ids give null.
BASEKIT_API AObject* IOBJECTMAKER(AObjectPack* pack);
}
