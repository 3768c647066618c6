// The tree window's document commands in a real explorer: duplicates and copies as
// documents of their own, marks, and the lock on creating in the root.
#include <windows.h>

#include <gtest/gtest.h>

#include <memory>

#include "explorer_fixture.h"
#include "movetexts.h"
#include "vform.h"

// The tests run the tree window's document commands on places built under the work folder, then
// check three things: the place tree, the stored objects and the boxes recorded in icons. A
// command acts on the place selected last, so SelectPlace comes before the message is sent.
class TreeDocsTest : public ExplorerTest {
 protected:
  // The returned pointer owns the loaded object, so in a call like Stored(made)->Id it is freed at
  // the end of the statement.
  std::unique_ptr<VDocInfo> Stored(CDocument* place) {
    return std::unique_ptr<VDocInfo>(DBMan->LoadDocument(place, 1));
  }
};

TEST_F(TreeDocsTest, ADuplicateIsADocumentOfItsOwn) {
  Open();
  CDocument* original = AddFillable(Work(), "letter", "text");
  tree->SelectPlace(original, 0);
  tree->SendMessage(WM_COMMAND, kCmDuplicate);
  ASSERT_EQ(Work()->Documents.Count(), 2);
  // The command leaves the duplicate selected, which is how the test gets hold of it; the cast
  // itself checks nothing.
  auto* made = static_cast<CDocument*>(tree->Selected());
  ASSERT_NE(made, original);
  EXPECT_EQ(std::string(made->Name.Val()), "letter");
  EXPECT_FALSE(made->Ident == original->Ident);
  EXPECT_TRUE(Stored(made)->Id == made->Ident);
  // Both identifiers must lead to their own place. With a shared identifier one of the two could
  // not be found this way.
  EXPECT_EQ(PlaceTree.FindDocumentByIdent(made->Ident), made);
  EXPECT_EQ(PlaceTree.FindDocumentByIdent(original->Ident), original);
  // A folder is refused with its box.
  tree->SelectPlace(Work(), 0);
  tree->SendMessage(WM_COMMAND, kCmDuplicate);
  EXPECT_EQ(icons.boxes.back().caption, kDuplicateCaption);
}

TEST_F(TreeDocsTest, CopiesFollowTheCopyStateAndTheForm) {
  Open();
  CDocument* source = AddFillable(Work(), "plain");
  CDocument* copy = tree->CreateCopy(source);
  ASSERT_NE(copy, nullptr);
  EXPECT_TRUE(copy->Flags & kPlaceCopy);
  EXPECT_FALSE(copy->Ident == source->Ident);
  EXPECT_TRUE(Stored(copy)->Id == copy->Ident) << "the place names its stored object";
  CDocument* again = tree->CreateCopy(copy);
  ASSERT_NE(again, nullptr);
  EXPECT_TRUE(again->Ident == copy->Ident) << "a copy of a copy keeps the identifier";

  std::unique_ptr<VDocInfo> kept(NewDocument());
  // The flag is set before CreateDocument gets the object, because CreateCopy is later given only
  // the place. It turns both results of the plain case round: no copy flag, and the original's
  // identifier.
  kept->Form->Flags |= 0x1000;
  CDocument* original = DBMan->CreateDocument("kept", Work(), kept.get());
  CDocument* fromKept = tree->CreateCopy(original);
  ASSERT_NE(fromKept, nullptr);
  EXPECT_FALSE(fromKept->Flags & kPlaceCopy);
  EXPECT_TRUE(fromKept->Ident == original->Ident);

  EXPECT_EQ(tree->CreateCopy(Work()), nullptr);
  EXPECT_EQ(icons.boxes.back().text, kCopyOnlyDocument);
}

TEST_F(TreeDocsTest, ThreeMarkedDocumentsGiveThreeCopies) {
  Open();
  for (const char* name : {"a", "b", "c"}) AddFillable(Work(), name)->Flags |= kPlaceMarked;
  // The selection is the folder, yet the marked documents are copied: 3 originals and 3 copies
  // make 6, and the marks are used up.
  tree->SelectPlace(Work(), 0);
  tree->SendMessage(WM_COMMAND, kCmCopyDocument);
  EXPECT_EQ(Work()->Documents.Count(), 6);
  EXPECT_EQ(PlaceTree.CountMarked(), 0);
}

TEST_F(TreeDocsTest, TheRootRefusesNewDocumentsWhenLocked) {
  Open();
  Options->LockCreateinRoot = 1;
  CDocument* inRoot = AddFillable(PlaceTree.Root, "top");
  // The lock must hold for the root itself and for a document lying directly in it. The casts give
  // the list one element type.
  for (CPlace* place : {static_cast<CPlace*>(PlaceTree.Root), static_cast<CPlace*>(inRoot)}) {
    tree->SelectPlace(place, 0);
    const size_t boxes = icons.boxes.size();
    EXPECT_EQ(tree->CreateNewDocument(), nullptr);
    ASSERT_EQ(icons.boxes.size(), boxes + 1);
    EXPECT_EQ(icons.boxes.back().text, kLockedRoot);
  }
  // Neither pass got as far as asking the chooser for a path.
  EXPECT_TRUE(icons.chooserPaths.empty());
}

TEST_F(TreeDocsTest, TheRouteChartOpensOnADocumentWithHistoryAndTellsWhyNotOtherwise) {
  Open();
  std::unique_ptr<VDocInfo> moved(NewDocument());
  // The history entry is added before CreateDocument takes the object; the chart later works from
  // the place alone.
  moved->AddSelfToHistory();
  CDocument* withHistory = DBMan->CreateDocument("moved", Work(), moved.get());
  CDocument* without = AddFillable(Work(), "new");
  tree->SelectPlace(withHistory, 0);
  tree->SendMessage(WM_COMMAND, kCmShowRoute);
  // Stops here on an empty list, because back() on it would be undefined.
  ASSERT_FALSE(shown.empty());
  // "История документа", closed by the answerer with its default button.
  EXPECT_EQ(shown.back(), "\xC8\xF1\xF2\xEE\xF0\xE8\xFF \xE4\xEE\xEA\xF3\xEC\xE5\xED\xF2\xE0");
  tree->SelectPlace(without, 0);
  tree->SendMessage(WM_COMMAND, kCmShowRoute);
  EXPECT_EQ(icons.boxes.back().text, kRouteEmpty);
  tree->SelectPlace(Work(), 0);
  tree->SendMessage(WM_COMMAND, kCmShowRoute);
  EXPECT_EQ(icons.boxes.back().text, kRouteOnlyDocument);
}
