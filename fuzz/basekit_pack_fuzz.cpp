// Bytes from a stored or mailed stream, read as one nested object: unpacked as an object
// pack, rebuilt through MAKEAOBJECT and packed again. Whatever the bytes, nothing reads
// past the data or leaks, and a valid rebuilt object packs to a form that rebuilds to the
// same form (twice, since a list comes back reversed).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "basekit.h"
#include "platform_capture.h"

namespace {

bool SameData(const AMemPack& a, const AMemPack& b) {
  return a.Length() == b.Length() && (a.Length() == 0 || std::memcmp(a.GetData(), b.GetData(), a.Length()) == 0);
}

AObject* Rebuild(const AObject* object, AObjectPack& pack) {
  object->ObjectPack(&pack);
  AObjectPack copy(pack);
  copy.ResetRead();
  return MAKEAOBJECT(&copy);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ACapturePlatform quiet;  // no boxes on standard error
  int objects = AObject::Instances;
  {
    AMemPack stream;
    stream.Write(data, static_cast<long>(size));
    AObjectPack pack;
    pack.UnPack(&stream);
    if (pack.IsValid()) {
      AObject* first = MAKEAOBJECT(&pack);
      if (first && first->IsValid()) {
        AObjectPack once, twice, thrice;
        AObject* second = Rebuild(first, once);
        if (!second || !second->IsValid()) std::abort();
        AObject* third = Rebuild(second, twice);
        if (!third || !third->IsValid()) std::abort();
        delete Rebuild(third, thrice);
        if (!SameData(once, thrice) || once.GetPackClassId() != thrice.GetPackClassId()) std::abort();
        delete second;
        delete third;
      }
      delete first;
    }
  }
  if (AObject::Instances != objects) std::abort();
  return 0;
}
