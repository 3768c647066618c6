#pragma once
// The reference tables ("KEV"): sets of named tables of texts, their stream form
// (kev_format.h), the merge of an update file into the public directory storage, and
// (Windows) the script functions GetISField, OpenISL and OpenISC over that storage.
// Texts are code page 1251; names compare without regard to case.
#include <cstdint>
#include <string>
#include <vector>

#include "a_object.h"
#include "kev_format.h"

#if defined(_WIN32)
#  if defined(kev_EXPORTS)
#    define KEV_API __declspec(dllexport)
#  else
#    define KEV_API __declspec(dllimport)
#  endif
#else
#  define KEV_API
#endif

class APack;

// A read that fails leaves each object empty and not valid (IsValid 0); a read that
// succeeds leaves it valid.
class KEV_API VKevDescriptor : public AObject {
 public:
  VKevDescriptor();
  void Pack(APack* pack) const override;
  void UnPack(APack* pack) override;
  // The field's index from 0, or -1.
  int FieldIndex(const char* name) const;

  std::string Name;
  std::vector<std::string> Fields;
};

class KEV_API VKevRecord : public AObject {
 public:
  VKevRecord();
  void Pack(APack* pack) const override;
  void UnPack(APack* pack) override;

  std::vector<std::string> Texts;
};

class KEV_API VKevTable : public AObject {
 public:
  VKevTable();
  void Pack(APack* pack) const override;
  void UnPack(APack* pack) override;
  // The text of a row (from 1) and field (from 0); empty where there is none.
  std::string Text(long row, int field) const;

  VKevDescriptor Descriptor;
  std::vector<VKevRecord> Rows;
};

class KEV_API VKev : public AObject {
 public:
  VKev();
  void Pack(APack* pack) const override;
  void UnPack(APack* pack) override;
  VKevTable* Find(const char* name);
  const VKevTable* Find(const char* name) const;

  std::vector<VKevTable> Tables;
};

// Whether two names are the same, letters compared without regard to case (1251).
KEV_API bool KevSameName(const std::string& a, const std::string& b);

// Codes of the storage functions.
enum : int {
  kKevOk = 0,
  kKevNoUpdate = 1,       // the update file cannot be read
  kKevBadUpdate = 2,      // the update file is cut, damaged or not a set of tables
  kKevBadStorage = 3,     // the storage file cannot be opened or holds damaged tables
  kKevWriteFailed = 4,    // the merged file could not be written or put in place
};

// Every table of the storage file; a missing file holds none (kKevOk).
KEV_API int LoadKevStorage(const char* storagePath, VKev& out);

extern "C" {
// Merges the update file into the storage file (made when missing): a table replaces
// the stored one of its name, others are added. All or nothing: any answer but 0
// leaves the storage file as it was.
KEV_API int ApplyKevUpdate(const char* updateFile, const char* storagePath);
}
