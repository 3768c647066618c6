// Bytes as a stored place through the client's object maker: the first byte chooses the
// class among 3001 to 3007 (3004, the stored tree, for most values), the rest is the body.
// A valid place packs again to bytes that rebuild to the same bytes; nothing crashes,
// leaks or nests past the tree's bound.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "../client/documents/tests/doc_test_host.h"
#include "a_pack.h"
#include "cplace.h"
#include "lpformat.h"
#include "lpview.h"
#include "platform_capture.h"
#include "vdecor.h"

namespace {

AObject* ViewMaker(AObjectPack* pack) {
  if (pack->GetPackClassId() != kIdRightViewInfo) return nullptr;
  auto* view = new VRightViewInfo(1);
  view->UnPack(pack);
  return view;
}

std::unique_ptr<AObject> Rebuild(int id, const void* body, size_t size) {
  AObjectPack pack;
  pack.SetPackClassId(id);
  if (size) pack.Write(body, static_cast<long>(size));
  return std::unique_ptr<AObject>(MAKEAOBJECT(&pack));
}

int Depth(const CFolder* folder) {
  int deepest = 0;
  for (int i = 0; i < folder->SubFolders.Count(); ++i) {
    int below = 1 + Depth(folder->SubFolder(i));
    if (below > deepest) deepest = below;
  }
  return deepest;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ACapturePlatform quiet;
  CTestDocHost host;
  static const int registered = (DOCMODELEXTERNALREGISTER(),
                                 REGISTEROBJECTMAKER(reinterpret_cast<void*>(&MakeClientObject)),
                                 REGISTEROBJECTMAKER(reinterpret_cast<void*>(&ViewMaker)), 0);
  (void)registered;
  if (size < 1) return 0;
  const int id = data[0] < 7 ? kIdPlace + data[0] : kIdMainFolder;
  std::unique_ptr<AObject> object = Rebuild(id, data + 1, size - 1);
  if (!object || !object->IsValid() || id == kIdPlace) return 0;
  if (object->GetClassId() != id) std::abort();
  if (IsFolderClass(id) && Depth(static_cast<CFolder*>(object.get())) > kMaxFolderDepth)
    std::abort();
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
