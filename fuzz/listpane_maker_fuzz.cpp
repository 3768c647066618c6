// Arbitrary bytes as a packed object of the right-pane classes, rebuilt through
// MAKEAOBJECT with the client's maker for them: the first byte chooses the class id
// (1300 to 1303), the rest is the body. Whatever reads whole packs again to a body that
// reads whole and packs to the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "../tableviews/listpane/tests/lp_test_maker.h"
#include "platform_capture.h"

namespace {

std::unique_ptr<AObject> Rebuild(int id, const void* body, size_t size) {
  AObjectPack pack;
  pack.SetPackClassId(id);
  if (size) pack.Write(body, static_cast<long>(size));
  return std::unique_ptr<AObject>(MAKEAOBJECT(&pack));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ACapturePlatform quiet;
  RegisterTestListMakers();
  if (size < 1) return 0;
  const int id = kIdTblRow + data[0] % 4;
  std::unique_ptr<AObject> object = Rebuild(id, data + 1, size - 1);
  if (!object) std::abort();
  if (!object->IsValid()) return 0;
  AMemPack first;
  object->Pack(&first);
  std::unique_ptr<AObject> again = Rebuild(id, first.GetData(), first.Length());
  if (!again || !again->IsValid()) std::abort();
  AMemPack second;
  again->Pack(&second);
  if (first.Length() != second.Length() ||
      (first.Length() && std::memcmp(first.GetData(), second.GetData(), first.Length()) != 0))
    std::abort();
  return 0;
}
