// Loading and unloading docmodel.dll: the maker is registered at load and gone after
// unload, with no call into the unloaded library.
#include <gtest/gtest.h>

#include <windows.h>

#include <vector>

#include "a_pack.h"

namespace {

using Bytes = std::vector<unsigned char>;

AObject* Make(int id, const Bytes& body) {
  AObjectPack pack;
  pack.SetPackClassId(id);
  pack.Write(body.data(), static_cast<long>(body.size()));
  return MAKEAOBJECT(&pack);
}

Bytes Repack(const AObject& object) {
  AMemPack out;
  object.Pack(&out);
  const auto* p = reinterpret_cast<const unsigned char*>(out.GetData());
  return Bytes(p, p + out.Length());
}

TEST(DocModelLoad, MakerLivesAsLongAsTheLibrary) {
  struct Case {
    int id;
    Bytes body;
  };
  std::vector<Case> cases = {
      {1011, {3, 0, 4, 0}},
      {1012, {1, 0, 2, 0, 3, 0, 4, 0}},
      {1013, {9, 8, 7, 1, 0, 'x', 0, 0, 5, 0, 0, 0}},
      {1200, {7, 0, 3, 0, 'r', 'u', 'n', 0, 0}},  // event 7, its script text, flags
      {1201, {1, 0, 7, 0, 0, 0, 1, 0, 1, 0, 'v'}},  // one event, no members, one property
  };
  HMODULE library = LoadLibraryW(L"docmodel.dll");
  ASSERT_NE(library, nullptr);
  for (const Case& c : cases) {
    AObject* object = Make(c.id, c.body);
    ASSERT_NE(object, nullptr) << c.id;
    EXPECT_EQ(object->GetClassId(), c.id);
    EXPECT_EQ(Repack(*object), c.body) << c.id;
    delete object;  // while its code is still loaded
  }
  ASSERT_TRUE(FreeLibrary(library));
  ASSERT_EQ(GetModuleHandleW(L"docmodel.dll"), nullptr);
  for (const Case& c : cases) EXPECT_EQ(Make(c.id, c.body), nullptr) << c.id;
}

}  // namespace
