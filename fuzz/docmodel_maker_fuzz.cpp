// Arbitrary object packs rebuilt through MAKEAOBJECT with the data model's maker and the
// grid columns' maker registered: the first two bytes choose the class id among the
// maker's, the rest is the body. A rebuilt valid object packs again to a body of the same
// length that rebuilds; two round trips give the same bytes, since a stored list comes
// back reversed.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "a_pack.h"
#include "../docmodel/tests/dm_test_grid.h"
#include "platform_capture.h"
#include "vdecor.h"

namespace {

std::unique_ptr<AObject> Rebuild(int id, const void* body, size_t size) {
  AObjectPack pack;
  pack.SetPackClassId(id);
  if (size) pack.Write(body, static_cast<long>(size));
  return std::unique_ptr<AObject>(MAKEAOBJECT(&pack));
}

// The object rebuilt from a pack of a valid one, which must be valid too.
std::unique_ptr<AObject> Repacked(int id, AMemPack& pack) {
  std::unique_ptr<AObject> object = Rebuild(id, pack.GetData(), pack.Length());
  if (!object || !object->IsValid()) std::abort();
  return object;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ACapturePlatform quiet;
  // The data model's maker, and the grid columns' as the client registers it.
  static const int registered = (RegisterTestGridMaker(), DOCMODELEXTERNALREGISTER());
  (void)registered;
  if (size < 2) return 0;
  const int id = 1000 + (data[0] | data[1] << 8) % 210;
  std::unique_ptr<AObject> object = Rebuild(id, data + 2, size - 2);
  if (!object || !object->IsValid()) return 0;
  if (object->GetClassId() != id) std::abort();
  AMemPack first;
  object->Pack(&first);
  std::unique_ptr<AObject> again = Repacked(id, first);
  AMemPack second;
  again->Pack(&second);
  if (first.Length() != second.Length()) std::abort();
  std::unique_ptr<AObject> third = Repacked(id, second);
  AMemPack last;
  third->Pack(&last);
  if (first.Length() != last.Length() ||
      (first.Length() && std::memcmp(first.GetData(), last.GetData(), first.Length()) != 0))
    std::abort();
  return 0;
}
