#pragma once
// One stored object's index keys while they are taken out of indexes and put into others;
// internal to basekit.
#include <memory>
#include <string>
#include <vector>

#include "DWH/a_dwh.h"

// A guess (a place's name, say) is the object's key for an index that holds the guess for
// it; for any other index the object is rebuilt, once, unless it was given. A key once known
// serves every index of the same key field and parameter.
class ADataStorage::ObjectKeys {
 public:
  ObjectKeys(ADataStorage* storage, long id, const char* guess);
  ObjectKeys(AObject* object, long id);  // the object is the caller's
  // Takes the object's key out of the index; 0 also when the object gives none there.
  int TakeOut(AIndex* index);
  // Puts the object's key into the index; 0 also when the object gives none there.
  int PutIn(AIndex* index);

 private:
  enum : int { kNone = -1 };
  struct Known {
    std::string field, param, key;
    bool none;
  };
  // 0 with `key` set, kNone when the object gives no key, kNotFound when it does not rebuild.
  int Key(AIndex* index, AString* key);
  int Apply(AIndex* index, bool add);
  const Known* Find(const AIndex* index) const;
  void Remember(const AIndex* index, const char* key, bool none);

  ADataStorage* storage_ = nullptr;
  long id_;
  const char* guess_ = nullptr;
  AObject* object_ = nullptr;
  std::unique_ptr<AObject> rebuilt_;
  bool tried_ = false;
  std::vector<Known> known_;
};
