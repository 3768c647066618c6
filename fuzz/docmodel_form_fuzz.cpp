// Arbitrary bytes as the body of a form's object pack, rebuilt through MAKEAOBJECT with
// the data model's maker and the grid columns' registered. Whatever is read, the form has
// a page to work on; a valid form packs to bytes that rebuild to the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "a_pack.h"
#include "../docmodel/tests/dm_test_grid.h"
#include "platform_capture.h"
#include "vform.h"

namespace {

std::unique_ptr<VFormInfo> Rebuild(const void* body, size_t size) {
  AObjectPack pack;
  pack.SetPackClassId(kIdFormInfo);
  if (size) pack.Write(body, static_cast<long>(size));
  AObject* made = MAKEAOBJECT(&pack);
  if (!made) std::abort();  // the maker knows forms
  return std::unique_ptr<VFormInfo>(static_cast<VFormInfo*>(made));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ACapturePlatform quiet;
  // The data model's maker, and the grid columns' as the client registers it.
  static const int registered = (RegisterTestGridMaker(), DOCMODELEXTERNALREGISTER());
  (void)registered;
  std::unique_ptr<VFormInfo> form = Rebuild(data, size);
  if (form->PageCount() < 1 || !form->Current()) std::abort();
  form->DeletePage();  // no page operation reaches outside the list
  if (!form->IsValid()) return 0;
  AMemPack first;
  form->Pack(&first);
  std::unique_ptr<VFormInfo> again = Rebuild(first.GetData(), first.Length());
  if (!again->IsValid()) std::abort();
  AMemPack second;
  again->Pack(&second);
  if (first.Length() != second.Length() ||
      std::memcmp(first.GetData(), second.GetData(), first.Length()) != 0)
    std::abort();
  return 0;
}
