/*
 * Checks three object makers that turn the class id in a pack into a new object, or into null for
 * an id outside their set. A table pairs makers with accepted and refused ids, and a right-pane
 * layout then goes through packing and rebuilding.
 */
#include "objmakers.h"

#include <gtest/gtest.h>

#include <memory>

#include "gridex30.h"
#include "kev.h"
#include "listpane.h"

TEST(ObjectMakers, EachMakesItsClassesAndNothingElse) {
  struct Case {
    AObjectMaker maker;
    int id;
    bool made;
  } const cases[] = {
      {MakeGridObject, kIdAttr, true},           {MakeGridObject, kIdViewCol, true},
      {MakeGridObject, 1102, false},             {MakeRightPaneObject, 1300, true},
      {MakeRightPaneObject, 1303, true},         {MakeRightPaneObject, 1304, false},
      {MakeKevObject, kIdKev, true},             {MakeKevObject, kIdKevTable, true},
      {MakeKevObject, 4004, false},              {MakeGridObject, 1303, false},
  };
  // Id 1303 appears twice: the right-pane maker accepts it and the grid maker must refuse it.
  for (const Case& c : cases) {
    AObjectPack pack;
    pack.SetPackClassId(c.id);
    std::unique_ptr<AObject> made(c.maker(&pack));
    EXPECT_EQ(made != nullptr, c.made) << c.id;
  }
  // A right-pane layout keeps the pack's class id after rebuilding.
  VRightViewInfo view(0, 0);
  AObjectPack pack;
  view.ObjectPack(&pack);
  pack.SetPackClassId(kIdRightViewInfo);
  pack.ResetRead();
  std::unique_ptr<AObject> rebuilt(MakeRightPaneObject(&pack));
  ASSERT_NE(rebuilt, nullptr);
  EXPECT_EQ(rebuilt->GetClassId(), kIdRightViewInfo);
  EXPECT_TRUE(rebuilt->IsValid());
}
