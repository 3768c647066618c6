// The tree window's "Удалить", moves and the emptying of the trash in a real explorer: the
// refusals and their boxes, the next current place, Shift, marks, hook 107 and open views.
#include <windows.h>

#include <gtest/gtest.h>

#include "explorer_fixture.h"
#include "movetexts.h"
#include "placemove.h"

// Deletes and moves places through the tree window, then checks their owners and flags, the
// current place and the boxes shown. Questions are off by default, and a test that needs them
// turns ConfirmDel on and sets the answers before it deletes. Delete sends the menu command, which
// works on the selection or the marked places, while DeletePlace, MovePlace and EmptyTrash are
// called directly where the return value matters. The trash is shared through PlaceTree, so a
// second explorer can hold one of its documents open.
class TreeDeleteTest : public ExplorerTest {
 protected:
  void SetUp() override {
    ExplorerTest::SetUp();
    Options->ConfirmDel = 0;
  }
  void Select(CPlace* place) { tree->SelectPlace(place, 0); }
  void Delete() { tree->SendMessage(WM_COMMAND, kCmDelete); }
  // The constructor does not put the folder into its owner's list, so that is done here, and HiWay
  // is rebuilt to include it.
  CFolder* Folder(const char* name, CFolder* owner) {
    auto* folder = new CFolder(name, owner);
    owner->SubFolders.Insert(0, folder);
    PlaceTree.MakeHiWay();
    return folder;
  }
  // Compares only the beginning, since a box's text may go on after the fixed head.
  static bool Starts(const std::string& text, const char* head) { return text.rfind(head, 0) == 0; }
};

TEST_F(TreeDeleteTest, DeletedDocumentGoesToTheTrashAndTheNextOneBecomesCurrent) {
  Open();
  CDocument* c = AddFillable(Work(), "c");
  CDocument* b = AddFillable(Work(), "b");
  CDocument* a = AddFillable(Work(), "a");
  // The test relies on the order a, b, c: after b goes, c is next; after c there is none, so a;
  // after a, the folder.
  DBMan->SortFolderDocuments(Work());
  Select(b);
  Delete();
  EXPECT_EQ(b->Owner, PlaceTree.Trash);
  EXPECT_TRUE(b->Flags & kPlaceInTrash);
  EXPECT_EQ(tree->Current(), c);
  EXPECT_EQ(tree->Selected(), c);
  // The last one deleted: the one before it; then the folder itself.
  Delete();
  EXPECT_EQ(tree->Current(), a);
  Delete();
  EXPECT_EQ(tree->Current(), Work());
  EXPECT_EQ(PlaceTree.Trash->Documents.Count(), 3);
  // Deleting it again, from the trash, deletes it for good after the stronger question.
  Options->ConfirmDel = 1;
  icons.plainAnswer = IDOK;
  Select(b);
  Delete();
  ASSERT_FALSE(icons.boxes.empty());
  EXPECT_TRUE(Starts(icons.boxes.back().text, kAskDestroy));
  EXPECT_EQ(PlaceTree.Trash->Documents.Count(), 2);
  EXPECT_FALSE(CPlaceTree::IsPlaceAlive(b));
}

TEST_F(TreeDeleteTest, SystemPlacesAreRefusedAndAFullTrashOffersToEmpty) {
  Open();
  tree->DeletePlace(PlaceTree.Trash, 0, 0);
  ASSERT_EQ(icons.boxes.size(), 1u);
  EXPECT_TRUE(Starts(icons.boxes[0].text, kCannotDelete));
  EXPECT_EQ(icons.boxes[0].style, unsigned(MB_ICONEXCLAMATION));

  AddFillable(PlaceTree.Trash, "old");
  // The answers are used in this order, one for each question.
  icons.markupAnswers = {IDYES, IDYES};  // empty it, and yes to the emptying
  EXPECT_EQ(tree->DeletePlace(PlaceTree.Trash, 0, 0), 0);
  // Box 0 is the refusal from the empty trash above, so the offer is box 1 and the question about
  // emptying is box 2.
  EXPECT_NE(icons.boxes[1].text.find(kAskDeleteContents), std::string::npos);
  EXPECT_EQ(icons.boxes[2].caption, kCaptionEmptyTrash);
  EXPECT_EQ(PlaceTree.Trash->Documents.Count(), 0);
  EXPECT_EQ(tree->DeletePlace(PlaceTree.Root, 0, 0), 0);
  EXPECT_EQ(PlaceTree.Root->Owner, nullptr);
}

TEST_F(TreeDeleteTest, ShiftDeletesForGoodWithTheOrdinaryWording) {
  Open();
  CDocument* doc = AddFillable(Work(), "gone");
  Options->ConfirmDel = 1;
  icons.plainAnswer = IDOK;
  icons.shift = true;
  Select(doc);
  Delete();
  ASSERT_FALSE(icons.boxes.empty());
  EXPECT_TRUE(Starts(icons.boxes.back().text, kAskDelete));
  EXPECT_EQ(PlaceTree.Trash->Documents.Count(), 0);
  EXPECT_EQ(PlaceTree.FindDocumentByName("gone"), nullptr);
  // The document is gone from the folder's storage too, not just from the tree.
  EXPECT_EQ(Work()->GetStorage()->CheckObjectCount(), 0u);
}

TEST_F(TreeDeleteTest, MarkedPlacesEachAskHook107AndAProtectedOneStays) {
  Open();
  CFolder* keep = Folder("keep", Work());
  CFolder* drop = Folder("drop", Work());
  AddFillable(drop, "inside");
  keep->Flags |= kPlaceMarked | kPlaceUndeletable;
  drop->Flags |= kPlaceMarked;
  // The selected folder is not marked itself, yet the command acts on the two marked ones and
  // leaves it in place.
  Select(Work());
  Delete();
  EXPECT_EQ(keep->Owner, Work()) << "the protected folder is refused";
  EXPECT_EQ(drop->Owner, PlaceTree.Trash);
  // Only the folder was moved, but the document inside it carries the trash flag as well.
  EXPECT_TRUE(PlaceTree.FindDocumentByName("inside")->Flags & kPlaceInTrash);
  EXPECT_EQ(icons.steps, 2);
  // A hook that says no keeps the place silently.
  CDocument* doc = AddFillable(Work(), "vetoed");
  icons.hookAnswer = 1;
  // Counted after the earlier refusals, so an equal count below means the veto showed no box.
  const size_t boxes = icons.boxes.size();
  EXPECT_EQ(tree->DeletePlace(doc, 1, 0), 0);
  EXPECT_EQ(doc->Owner, Work());
  EXPECT_EQ(icons.boxes.size(), boxes);
  ASSERT_FALSE(icons.hooks.empty());
  EXPECT_EQ(icons.hooks.back(), (std::pair<int32_t, intptr_t>{107, intptr_t(doc->Handle)}));
}

TEST_F(TreeDeleteTest, MovesAreRefusedIntoTheirOwnSubtree) {
  Open();
  CFolder* a = Folder("A", Work());
  CFolder* b = Folder("B", a);
  // The first argument is the target. Refused are A into its own child B, A into the folder that
  // already holds it, and the trash into A; B from A up to the work folder is allowed.
  EXPECT_EQ(tree->MovePlace(b, a), 0);
  EXPECT_EQ(tree->MovePlace(Work(), a), 0);
  EXPECT_EQ(tree->MovePlace(a, PlaceTree.Trash), 0);
  EXPECT_EQ(tree->MovePlace(Work(), b), 1);
  EXPECT_EQ(b->Owner, Work());
}

TEST_F(TreeDeleteTest, AModifiedDocumentOfTheTrashOpenElsewhereStopsTheEmptying) {
  Open();
  CDocument* doc = AddFillable(Work(), "open");
  Select(doc);
  Delete();
  ASSERT_EQ(doc->Owner, PlaceTree.Trash);
  // A second explorer has it open with changes.
  viewman->OpenExplorer(nullptr);
  CTreeWindow* other = CExplorer::Last->Tree();
  ASSERT_NE(other, tree);
  other->SelectPlace(doc, 0);
  // The emptying is stopped by the explorer that holds the document, so the test first makes sure
  // it is the second one.
  ASSERT_EQ(doc->OpenIn, other);
  other->SetModified(doc, 1);
  icons.markupAnswers = {IDYES};
  EXPECT_EQ(tree->EmptyTrash(), 0);
  EXPECT_EQ(icons.boxes.back().caption, kCaptionEmptyTrash);
  // "open" is the name of the document, which the box has to mention.
  EXPECT_NE(icons.boxes.back().text.find("open"), std::string::npos);
  EXPECT_EQ(PlaceTree.Trash->Documents.Count(), 1);
  // Unchanged, the other explorer lets it go and the trash empties.
  other->SetModified(doc, 0);
  icons.markupAnswers = {IDYES};
  EXPECT_EQ(tree->EmptyTrash(), 1);
  EXPECT_EQ(PlaceTree.Trash->Documents.Count(), 0);
  // The second explorer's pane was showing the document and is empty once the document is
  // destroyed.
  EXPECT_EQ(CExplorer::Last->PaneKind(), kPaneNone);
}
