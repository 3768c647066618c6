// Moving places, the trash flag over whole subtrees, deleting for good and emptying the
// trash, each checked again after the tree is stored and loaded.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "docs_fixture.h"
#include "placemove.h"

namespace {

// Checks moving and deleting on a small tree of two nested folders with one document each, both in
// memory and in the database files. SetUp builds the tree, the tests call the move and destroy
// functions, and Reopen then replaces the tree with what was stored. Pointers taken before a
// Reopen are therefore out of date, and places are looked up again by name with Find and Doc.
// Content loads a document's text to show that the stored object went along with its place.
CFolder* NewFolder(const char* name, CFolder* owner) {
  auto* folder = new CFolder(name, owner);
  owner->SubFolders.Insert(0, folder);
  return folder;
}

// Looks only at the files directly in the directory, and takes the extension in either case.
int IndexFiles(const std::filesystem::path& folder) {
  int n = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    if (entry.path().extension() == ".idx" || entry.path().extension() == ".IDX") ++n;
  return n;
}

}  // namespace

class PlaceMoveTest : public DocsTest {
 protected:
  void SetUp() override {
    DocsTest::SetUp();
    OpenBase();
    // Work / A (a1) / B (b1)
    a = NewFolder("A", Work());
    b = NewFolder("B", a);
    Add(a, "a1", "one");
    Add(b, "b1", "two");
    // Find and Doc search the place list, so it is rebuilt once the folders have been linked in by
    // hand.
    PlaceTree.MakeHiWay();
  }
  static CFolder* Find(const char* name) { return PlaceTree.FindFolderByName(name); }
  static CDocument* Doc(const char* name) { return PlaceTree.FindDocumentByName(name); }
  std::string Content(const char* name) {
    std::unique_ptr<VDocInfo> document(DBMan->LoadDocument(Doc(name), 1));
    return document->Description.Val();
  }

  CFolder* a = nullptr;
  CFolder* b = nullptr;
};

TEST_F(PlaceMoveTest, RefusedMoves) {
  struct Case {
    // The target folder comes first and the moved place second: {b, a} would put A into its own
    // child, while {Work(), b} lifts B out of A by one level and is allowed.
    CFolder* folder;
    CPlace* place;
    int want;
  } cases[] = {
      {Work(), PlaceTree.Trash, kMoveSystemPlace}, {a, a, kMoveOntoItself},
      {Work(), a, kMoveIntoOwner},                 {b, a, kMoveIntoSubtree},
      {a, Doc("a1"), kMoveIntoOwner},              {PlaceTree.Trash, a, kMoveAllowed},
      {Work(), b, kMoveAllowed},
  };
  for (const Case& c : cases) EXPECT_EQ(CheckMove(c.folder, c.place), c.want) << c.place->Name.Val();
  // A document stands for the folder it lies in, and a folder for itself.
  EXPECT_EQ(MoveTargetFolder(Doc("b1")), b);
  EXPECT_EQ(MoveTargetFolder(a), a);
}

TEST_F(PlaceMoveTest, SubtreeIsCollectedFolderFirst) {
  std::vector<CPlace*> list{Work()};
  // Without clearing, the four places are appended to the one already there, which makes 5; with
  // true the list is emptied first. The result is the number collected in both cases, not the
  // list's length.
  EXPECT_EQ(CollectSubtree(a, list, false), 4);
  EXPECT_EQ(list.size(), 5u);
  EXPECT_EQ(CollectSubtree(a, list, true), 4);
  std::vector<CPlace*> want{a, Doc("a1"), b, Doc("b1")};
  EXPECT_EQ(list, want);
}

TEST_F(PlaceMoveTest, FolderIntoTrashAndBackCarriesTheFlagEverywhere) {
  // A marked place deep in the subtree shows that the move takes the mark off everywhere, not just
  // on the folder that was moved.
  Doc("b1")->Flags |= kPlaceMarked;
  MoveStoredPlace(PlaceTree.Trash, a);
  Reopen();
  // The reopened tree consists of new objects, so the member must be fetched again before it is
  // moved back.
  a = Find("A");
  ASSERT_EQ(a->Owner, PlaceTree.Trash);
  EXPECT_EQ(PlaceTree.Trash->SubFolders.Count(), 1);
  for (CPlace* place : {static_cast<CPlace*>(a), static_cast<CPlace*>(Find("B")),
                        static_cast<CPlace*>(Doc("a1")), static_cast<CPlace*>(Doc("b1"))}) {
    EXPECT_TRUE(place->Flags & kPlaceInTrash) << place->Name.Val();
    EXPECT_FALSE(place->Flags & kPlaceMarked) << place->Name.Val();
  }
  EXPECT_EQ(Content("b1"), "two");

  MoveStoredPlace(Work(), a);
  Reopen();
  EXPECT_EQ(Find("A")->Owner, Work());
  for (const char* name : {"a1", "b1"}) EXPECT_FALSE(Doc(name)->Flags & kPlaceInTrash) << name;
  EXPECT_FALSE(Find("B")->Flags & kPlaceInTrash);
}

TEST_F(PlaceMoveTest, DocumentMovesWithItsStoredObject) {
  MoveStoredPlace(b, Doc("a1"));
  Reopen();
  EXPECT_EQ(Doc("a1")->Owner, Find("B"));
  EXPECT_EQ(Names(Find("B")), (std::vector<std::string>{"a1", "b1"}));
  EXPECT_TRUE(Names(Find("A")).empty());
  EXPECT_EQ(Content("a1"), "one");
  // Into a folder below the trash counts as the trash.
  CFolder* inner = NewFolder("T", PlaceTree.Trash);
  // The test sets no trash flag on "T", so the document's flag has to come from where the folder
  // lies.
  MoveStoredPlace(inner, Doc("a1"));
  EXPECT_TRUE(Doc("a1")->Flags & kPlaceInTrash);
}

TEST_F(PlaceMoveTest, DestroyedFolderTakesItsOwnStorageAndIndex) {
  const std::filesystem::path dir = NativePath(storage);
  const int indexes = IndexFiles(dir);
  DestroyStoredPlace(a);
  // Each folder has an index file of its own, so destroying A together with the B inside it
  // removes two.
  EXPECT_EQ(IndexFiles(dir), indexes - 2);
  EXPECT_EQ(DBMan->GetStorageByName("folder-A", 0), nullptr);
  EXPECT_EQ(DBMan->GetStorageByName("folder-B", 0), nullptr);
  Reopen();
  EXPECT_EQ(Find("A"), nullptr);
  EXPECT_EQ(Doc("b1"), nullptr);
  EXPECT_EQ(Work()->SubFolders.Count(), 0);
}

TEST_F(PlaceMoveTest, DestroyedDocumentLeavesItsFolder) {
  Add(a, "a2", "second");
  DestroyStoredPlace(Doc("a1"));
  Reopen();
  EXPECT_EQ(Names(Find("A")), std::vector<std::string>{"a2"});
  // The count comes from the folder's storage, so the document must be gone from there as well as
  // from the tree.
  EXPECT_EQ(Find("A")->GetStorage()->CheckObjectCount(), 1u);
}

TEST_F(PlaceMoveTest, EmptyingTheTrashDeletesEverythingBelowIt) {
  // With nothing in the trash there is nothing to delete, and the result says so.
  EXPECT_FALSE(EmptyStoredTrash());
  const std::filesystem::path dir = NativePath(storage);
  const int indexes = IndexFiles(dir);
  MoveStoredPlace(PlaceTree.Trash, a);
  Add(PlaceTree.Trash, "t1");
  EXPECT_TRUE(EmptyStoredTrash());
  EXPECT_EQ(IndexFiles(dir), indexes - 2);
  Reopen();
  EXPECT_EQ(PlaceTree.Trash->SubFolders.Count(), 0);
  EXPECT_EQ(PlaceTree.Trash->Documents.Count(), 0);
  // The trash loses its contents but keeps its own storage, which stays usable with no objects in
  // it.
  EXPECT_EQ(PlaceTree.Trash->GetStorage()->CheckObjectCount(), 0u);
  EXPECT_EQ(Doc("a1"), nullptr);
}
