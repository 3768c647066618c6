#pragma once
// The root of every stored object, its class ids and the registry of object makers.
#include <cstdint>

#include "basekit_api.h"

class APack;
class AObjectPack;
class AFile16;
class AString;

// Result of CreateKey for a class that makes no index key.
inline constexpr int kNoKey = 200;
// Class ids lie below this; the maker cache has one entry for each.
inline constexpr int kClassIdCount = 4100;

// Class ids of the library's own classes.
enum : int16_t {
  kIdObject = 0,
  kIdPack = 1,
  kIdMemPack = 2,
  kIdObjectPack = 3,
  kIdString = 4,
  kIdDLList = 5,
  kIdDate = 6,
  kIdTime = 7,
  kIdVector = 8,
  kIdCRC32 = 9,
  kIdEasyPtr = 10,
  kIdDLListIterator = 11,
  kIdStack = 12,
  kIdUniqueIdent = 13,
  kIdTypedVector = 14,
  kIdKeyInfo = 20,
};

class BASEKIT_API AObject {
 public:
  AObject();
  AObject(const AObject& other);
  AObject& operator=(const AObject& other);
  // The virtual slots keep this order in every derived class: objects made in one module
  // are used and deleted in another.
  virtual ~AObject();
  virtual int IsValid() const;
  virtual int GetClassId() const;
  virtual void Pack(APack* pack) const;
  virtual void UnPack(APack* pack);
  virtual void Save(AFile16* file) const;
  virtual void Load(AFile16* file, long maxLength);
  // Builds the object's index key; kNoKey when the class makes none.
  virtual int CreateKey(AString* key, const char* field, const char* extra);

  // The pack's carried class id becomes this object's id, then Pack.
  void ObjectPack(AObjectPack* pack) const;
  // This object's id becomes the pack's carried id, then UnPack.
  void ObjectUnPack(AObjectPack* pack);

  // Live AObjects, for leak checks.
  static int16_t Instances;

 protected:
  void SetClassId(int id) { classId = static_cast<int16_t>(id); }
  void SetValid(int on) { valid = on ? 1 : 0; }

  int16_t classId;
  int16_t valid;
  int16_t destroyed;  // non-zero once destroyed: catches a second destruction
};

// One pointer to a function or an object; the entry type of the maker registry.
class BASEKIT_API AEasyPtr : public AObject {
 public:
  explicit AEasyPtr(void* pointer = nullptr);
  void* Get() const { return pointer_; }
  void Set(void* pointer) { pointer_ = pointer; }

 private:
  void* pointer_;
};

// A maker answers a new object rebuilt from the pack when it knows the pack's class id,
// else null. The caller owns the object.
typedef AObject* (*AObjectMaker)(AObjectPack* pack);

extern "C" {
BASEKIT_API AObject* MAKEAOBJECT(AObjectPack* pack);
BASEKIT_API void REGISTEROBJECTMAKER(void* maker);
BASEKIT_API void UNREGISTEROBJECTMAKER(void* maker);
BASEKIT_API void ALLOCOBJECTMAKER();
BASEKIT_API void FREEOBJECTMAKER();
BASEKIT_API AObject* DEFAULTOBJECTMAKER(AObjectPack* pack);
}

// Objects nest inside objects' streams; past this depth MAKEAOBJECT answers null and the
// container being read becomes not valid. Real forms nest a handful of levels.
inline constexpr int kMaxNesting = 64;
// True while a MAKEAOBJECT has been refused for depth since the outermost call began.
BASEKIT_API bool ANestingRefused();
