// The maker as the registry calls it, in the same process as the library.
#include <gtest/gtest.h>

#include <memory>

#include "a_pack.h"
#include "dm_test_bytes.h"
#include "scriptkit.h"
#include "vdecor.h"
#include "vgeom.h"

namespace {

// The class id travels on the pack and not in the body. The caller owns the result, which is null
// when no maker answers for the id.
std::unique_ptr<AObject> Make(int id, const Bytes& body) {
  AObjectPack pack;
  pack.SetPackClassId(id);
  Fill(pack, body);
  return std::unique_ptr<AObject>(MAKEAOBJECT(&pack));
}

class DocModelMaker : public ::testing::Test {
 protected:
  // Runs before every test; repeating it is harmless, since a second registration adds no second
  // entry.
  void SetUp() override { DOCMODELEXTERNALREGISTER(); }
};

TEST_F(DocModelMaker, RebuildsItsClassesFromPacks) {
  // Coordinates are 16-bit numbers, low byte first: 3, 0 reads as 3.
  auto point = Make(kIdPoint, {3, 0, 4, 0});
  ASSERT_NE(point, nullptr);
  EXPECT_EQ(point->GetClassId(), kIdPoint);
  EXPECT_EQ(*static_cast<VPoint*>(point.get()), VPoint(3, 4));

  auto rect = Make(kIdRect, {1, 0, 2, 0, 3, 0, 4, 0});
  ASSERT_NE(rect, nullptr);
  EXPECT_EQ(*static_cast<VRect*>(rect.get()), VRect(1, 2, 3, 4));

  // The colour bytes 9, 8, 7 read as 0x070809, lowest first; 1, 0 is the length of the name that
  // follows.
  auto decoration = Make(kIdDecoration, {9, 8, 7, 1, 0, 'x', 0, 0, 5, 0, 0, 0});
  ASSERT_NE(decoration, nullptr);
  auto* d = static_cast<VDecoration*>(decoration.get());
  EXPECT_EQ(d->Color, 0x070809u);
  EXPECT_EQ(d->Name, "x");
  EXPECT_EQ(d->Flags, 5);

  auto script = Make(kIdEventScript, {7, 0, 3, 0, 'r', 'u', 'n', 0, 0});
  ASSERT_NE(script, nullptr);
  EXPECT_EQ(script->GetClassId(), kIdEventScript);
  EXPECT_EQ(static_cast<VEventScript*>(script.get())->Script, "run");
  EXPECT_EQ(static_cast<VEventScript*>(script.get())->EventId, 7);

  auto ref = Make(kIdESRef, {0, 0, 0, 0, 1, 0, 1, 0, 'v'});
  ASSERT_NE(ref, nullptr);
  EXPECT_EQ(ref->GetClassId(), kIdESRef);
  EXPECT_EQ(static_cast<VESRef*>(ref.get())->Properties.Count(), 1);
}

TEST_F(DocModelMaker, UnknownAndInlineIdsAreNull) {
  for (int id : {int{kIdDataSource}, int{kIdMyTableSource}, 1030, 999})
    EXPECT_EQ(Make(id, {0, 0, 0, 0}), nullptr) << id;
  AObjectPack pack;
  // Calling the maker directly shows that it refuses the id itself, whatever the registry does; a
  // null pack must give null too.
  pack.SetPackClassId(kIdDataSource);
  EXPECT_EQ(DOCMODELOBJECTMAKER(&pack), nullptr);
  EXPECT_EQ(DOCMODELOBJECTMAKER(nullptr), nullptr);
}

TEST_F(DocModelMaker, ADamagedPackGivesTheObjectAsRead) {
  // Three of the eight bytes a rectangle needs: the object is still made, and only IsValid tells
  // that the read fell short.
  auto rect = Make(kIdRect, {1, 0, 2});
  ASSERT_NE(rect, nullptr);
  EXPECT_FALSE(rect->IsValid());
}

TEST_F(DocModelMaker, RegisteringTwiceKeepsOneEntry) {
  EXPECT_EQ(DOCMODELEXTERNALREGISTER(), 1);
  // One removal takes the single entry out, so nothing answers for 1012 any more. The
  // registry then remembers 1012 as unknown for good: this test runs last.
  UNREGISTEROBJECTMAKER(reinterpret_cast<void*>(&DOCMODELOBJECTMAKER));
  AObjectPack pack;
  pack.SetPackClassId(kIdRect);
  // A full body, so that null can only mean that no maker answered.
  Fill(pack, {0, 0, 0, 0, 0, 0, 0, 0});
  std::unique_ptr<AObject> none(MAKEAOBJECT(&pack));
  EXPECT_EQ(none, nullptr);
  // Puts the maker back for whatever else runs in this process.
  DOCMODELEXTERNALREGISTER();
}

}  // namespace
