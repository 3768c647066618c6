// What each class of place allows: the command filter up the tree, the trash's missing
// clear command, and the drag and drop rules of every class.
#include <gtest/gtest.h>

#include "docs_fixture.h"

// Asks places of different classes and depths what they allow and compares the answers with
// tables. SetUp adds a receipts folder below the root and a plain folder inside the inbox, the
// receipts and the trash, so each rule can be seen both on the special folder and on an ordinary
// one beneath it. The tree is changed in memory only; no test reopens the base.
class PlaceRulesTest : public DocsTest {
 protected:
  void SetUp() override {
    DocsTest::SetUp();
    OpenBase();
    root = PlaceTree.Root;
    receipts = new CReceiptorsFolder("R", root);
    root->SubFolders.Add(receipts);
    inner = Sub(PlaceTree.InBox, "in");
    underReceipts = Sub(receipts, "r");
    inTrash = Sub(PlaceTree.Trash, "t");
    // Sub links the folder in directly and does not go through a move, so the flag is set by hand.
    inTrash->Flags |= kPlaceInTrash;
    PlaceTree.MakeHiWay();
  }
  static CFolder* Sub(CFolder* owner, const char* name) {
    auto* folder = new CFolder(name, owner);
    owner->SubFolders.Add(folder);
    return folder;
  }
  CMainFolder* root = nullptr;
  CFolder* receipts = nullptr;
  CFolder *inner = nullptr, *underReceipts = nullptr, *inTrash = nullptr;
};

TEST_F(PlaceRulesTest, TheFilterHighestInTheTreeHasTheLastWord) {
  struct Case {
    CPlace* place;
    int newDocument, newFolder;
  } cases[] = {
      {Work(), 1, 1},          {PlaceTree.InBox, 0, 1}, {inner, 0, 1},
      {PlaceTree.Mail, 0, 1},  {PlaceTree.Trash, 0, 0}, {inTrash, 0, 0},
      {receipts, 0, 0},        {underReceipts, 0, 0},   {root, 1, 1},
  };
  // The command starts as allowed (1) and is passed up through the owners. The plain folder "in"
  // refuses a new document only because the inbox above it does, and rename gets through
  // everywhere.
  for (const Case& c : cases) {
    EXPECT_EQ(c.place->FilterCommandUpwards(kCmNewDocument, 1), c.newDocument) << c.place->Name.Val();
    EXPECT_EQ(c.place->FilterCommandUpwards(kCmNewFolder, 1), c.newFolder) << c.place->Name.Val();
    EXPECT_EQ(c.place->FilterCommandUpwards(kCmRename, 1), 1) << c.place->Name.Val();
  }
  EXPECT_EQ(PlaceTree.Trash->IsCommandAllowed(kCmClearFolder), 0);
  EXPECT_EQ(PlaceTree.Trash->IsCommandAllowed(kCmEmptyTrash), 1);
  EXPECT_EQ(Work()->IsCommandAllowed(kCmClearFolder), 1);
}

TEST_F(PlaceRulesTest, DragAndDropByClass) {
  CDocument* document = Add(Work(), "doc");
  CDocument* incoming = Add(inner, "in-doc");
  CFolder* undeletable = Sub(Work(), "keep");
  undeletable->Flags |= kPlaceUndeletable;
  // The third field is the place being dragged: an ordinary folder in one, an undeletable one in
  // the other.
  CDragInfo folder{0, 0, Work(), nullptr}, locked{0, 0, undeletable, nullptr};
  struct Case {
    CPlace* place;
    int canDrag, feedback, canDrop, accept;
  } cases[] = {
      {root, 0, 1, 1, 1},         {Work(), 1, 1, 1, 1},          {document, 1, 1, 1, 1},
      {PlaceTree.InBox, 1, 1, 0, 0}, {inner, 1, 1, 0, 1},        {incoming, 1, 1, 0, 1},
      {receipts, 0, 0, 0, 0},     {underReceipts, 1, 1, 0, 1},   {inTrash, 1, 1, 0, 1},
      {PlaceTree.Trash, 1, 1, 1, 1},
  };
  // AcceptDrop and CanDrop may differ: "in" accepts as an ordinary folder, yet CanDrop gives 0 for
  // it below the inbox.
  for (const Case& c : cases) {
    EXPECT_EQ(c.place->CanDrag(), c.canDrag) << c.place->Name.Val();
    EXPECT_EQ(c.place->DropFeedback(&folder), c.feedback) << c.place->Name.Val();
    EXPECT_EQ(c.place->CanDrop(&folder), c.canDrop) << c.place->Name.Val();
    EXPECT_EQ(c.place->AcceptDrop(&folder), c.accept) << c.place->Name.Val();
  }
  EXPECT_EQ(PlaceTree.Trash->CanDrop(&locked), 0) << "what may not be deleted stays out of the trash";
  EXPECT_EQ(Work()->CanDrop(&locked), 1);
}
