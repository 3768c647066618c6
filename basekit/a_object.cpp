#include "a_object.h"

#include <cstdlib>
#include <memory>

#include "DWH/a_dwh.h"
#include "DWH/a_key.h"
#include "INDEX/a_index.h"
#include "a_date.h"
#include "a_internal.h"
#include "a_pack.h"
#include "a_str.h"
#include "a_uid.h"
#include "a_vector.h"

#define A_MODULE "A_OBJECT"

int16_t AObject::Instances = 0;

AObject::AObject() : classId(kIdObject), valid(1), destroyed(0) { ++Instances; }

AObject::AObject(const AObject& other) : classId(other.classId), valid(other.valid), destroyed(0) {
  ++Instances;
}

AObject& AObject::operator=(const AObject& other) {
  classId = other.classId;
  valid = other.valid;
  return *this;
}

AObject::~AObject() {
  if (destroyed != 0) A_REPORT(A_MODULE, 1);
  --Instances;
  ++destroyed;
}

int AObject::IsValid() const { return valid; }
int AObject::GetClassId() const { return classId; }
void AObject::Pack(APack*) const {}
void AObject::UnPack(APack*) {}
void AObject::Save(AFile16*) const {}
void AObject::Load(AFile16*, long) {}
int AObject::CreateKey(AString*, const char*, const char*) { return kNoKey; }

void AObject::ObjectPack(AObjectPack* pack) const {
  pack->SetPackClassId(GetClassId());
  Pack(pack);
}

void AObject::ObjectUnPack(AObjectPack* pack) {
  classId = static_cast<int16_t>(pack->GetPackClassId());
  UnPack(pack);
}

AEasyPtr::AEasyPtr(void* pointer) : pointer_(pointer) { classId = kIdEasyPtr; }

// --- The maker registry and its cache

namespace {

ADLList* registry = nullptr;
AObjectMaker* cache = nullptr;  // kClassIdCount entries, indexed by class id
int depth = 0;
bool refused = false;

// Makers of the library's own storage and index classes, asked after the registered
// ones and before the default maker.
const AObjectMaker builtInMakers[] = {DWHOBJECTMAKER, IOBJECTMAKER};

}  // namespace

void ALoadMakers() { ALLOCOBJECTMAKER(); }

void AUnloadMakers() {
  if (registry) FREEOBJECTMAKER();
  std::free(cache);
  cache = nullptr;
}

bool ANestingRefused() { return refused; }

extern "C" AObject* MAKEAOBJECT(AObjectPack* pack) {
  if (!pack) return nullptr;
  if (!cache) {
    cache = static_cast<AObjectMaker*>(std::calloc(kClassIdCount, sizeof(AObjectMaker)));
    if (!cache) {
      A_REPORT(A_MODULE, 2);
      return nullptr;
    }
  }
  int id = pack->GetPackClassId();
  if (id < 0 || id >= kClassIdCount) return nullptr;
  if (depth == 0) refused = false;
  if (depth >= kMaxNesting) {
    refused = true;
    return nullptr;
  }
  struct Level {
    Level() { ++depth; }
    ~Level() { --depth; }
  } level;

  if (cache[id]) return cache[id](pack);

  if (registry) {
    for (ADLListIterator it(registry); it; it.Next()) {
      auto maker = reinterpret_cast<AObjectMaker>(static_cast<AEasyPtr*>(it.Current())->Get());
      if (AObject* object = maker(pack)) {
        cache[id] = maker;
        return object;
      }
    }
  }
  for (AObjectMaker maker : builtInMakers) {
    if (!maker) continue;
    if (AObject* object = maker(pack)) {
      cache[id] = maker;
      return object;
    }
  }
  // Remembered even when it answers null: an id that no maker knew stays unknown.
  cache[id] = DEFAULTOBJECTMAKER;
  return DEFAULTOBJECTMAKER(pack);
}

extern "C" void REGISTEROBJECTMAKER(void* maker) {
  if (!registry) {
    A_REPORT(A_MODULE, 1);
    return;
  }
  for (ADLListIterator it(registry); it; it.Next())
    if (static_cast<AEasyPtr*>(it.Current())->Get() == maker) return;
  registry->Add(new AEasyPtr(maker));
}

extern "C" void UNREGISTEROBJECTMAKER(void* maker) {
  if (!registry) {
    A_REPORT(A_MODULE, 1);
    return;
  }
  for (ADLListIterator it(registry); it; it.Next()) {
    AObject* entry = it.Current();
    if (static_cast<AEasyPtr*>(entry)->Get() == maker) {
      registry->Remove(entry, 1);
      break;
    }
  }
  // The maker's library may be unloaded next: forget every class id it answered for.
  if (cache) {
    for (int id = 0; id < kClassIdCount; ++id)
      if (reinterpret_cast<void*>(cache[id]) == maker) cache[id] = nullptr;
  }
}

extern "C" void ALLOCOBJECTMAKER() {
  if (registry) {
    A_REPORT(A_MODULE, 1);
    return;
  }
  registry = new ADLList;
}

extern "C" void FREEOBJECTMAKER() {
  if (!registry) {
    A_REPORT(A_MODULE, 1);
    return;
  }
  delete registry;
  registry = nullptr;
}

extern "C" AObject* DEFAULTOBJECTMAKER(AObjectPack* pack) {
  if (!pack) return nullptr;
  AObject* object = nullptr;
  switch (pack->GetPackClassId()) {
    case kIdObject: object = new AObject; break;
    case kIdPack: object = new APack; break;
    case kIdMemPack: object = new AMemPack; break;
    case kIdObjectPack: object = new AObjectPack; break;
    case kIdString: object = new AString; break;
    case kIdDLList: object = new ADLList; break;
    case kIdDate: object = new ADate; break;
    case kIdTime: object = new ATime; break;
    case kIdVector: object = new AVector(1, 1); break;
    case kIdCRC32: object = new ACRC32; break;
    case kIdStack: object = new AStack; break;
    case kIdUniqueIdent: object = new AUniqueIdent; break;
    case kIdKeyInfo: object = new KeyInfo; break;
    case kIdTypedVector:
      // A typed vector is always read into an existing one by its owner.
      A_REPORT(A_MODULE, 13);
      return nullptr;
    default: return nullptr;
  }
  // Owned until unpacked: at error level 3 a report inside UnPack throws.
  std::unique_ptr<AObject> owned(object);
  owned->ObjectUnPack(pack);
  return owned.release();
}

#if !defined(_WIN32)
// The native library is static: these take the place of the DLL's load and unload.
__attribute__((constructor)) static void ALoadLibrary() {
  INITLASTERROR();  // before anything else of the library runs
  ALoadMakers();
  KeyInfo::LoadLibraryKey();
}
__attribute__((destructor)) static void AUnloadLibrary() { AUnloadMakers(); }
#endif
