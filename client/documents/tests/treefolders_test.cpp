// The tree window's folder commands in a real explorer: new folders and their proposals,
// renaming with its hooks, clearing with its hooks and Shift, and storing titles.
#include <windows.h>

#include <gtest/gtest.h>

#include <memory>

#include "explorer_fixture.h"
#include "movetexts.h"

namespace {

// "Отчет12", "Отчет13", "Архив", "Архив2", "Дела", "Дела2"
constexpr char kReport12[] = "\xCE\xF2\xF7\xE5\xF2" "12", kReport13[] = "\xCE\xF2\xF7\xE5\xF2" "13";
// The digit stands in a literal of its own because a hex escape takes every hex digit that
// follows, so an unsplit "\xE2" "2" would be read as one number.
constexpr char kArchive[] = "\xC0\xF0\xF5\xE8\xE2", kArchive2[] = "\xC0\xF0\xF5\xE8\xE2" "2";
constexpr char kAffairs[] = "\xC4\xE5\xEB\xE0", kAffairs2[] = "\xC4\xE5\xEB\xE0" "2";

}  // namespace

// The tests answer the explorer's questions through icons: typedName is the text for the input
// box, inputAnswer its button and hookAnswer the reply of the hooks. These values stay until
// changed, so a test that sets one for a single step has to put it back. Commands act on the
// selected place, and results are read from the place tree and from the hooks and boxes that icons
// recorded.
class TreeFoldersTest : public ExplorerTest {
 protected:
  void Command(int id) { tree->SendMessage(WM_COMMAND, id); }
  // The proposal of the next new folder, read from the input box's starting buffer.
  std::string NextProposal() {
    // Answer 2 cancels the box, so no folder is made while the proposal is still recorded. The 1
    // set afterwards lets the next command accept its name again.
    icons.inputAnswer = 2;
    Command(kCmNewFolder);
    icons.inputAnswer = 1;
    return icons.inputs.back().text;
  }
};

TEST_F(TreeFoldersTest, NewFolderProposalsFollowTheNamesGiven) {
  Open();
  tree->SelectPlace(Work(), 0);
  EXPECT_EQ(NextProposal(), std::string(kNewFolderStem) + "1");
  struct Case {
    const char* typed;
    // A number at the end is raised by one, 12 to 13, and a name without a number gets a 2.
    const char* next;
  } cases[] = {{kReport12, kReport13}, {kArchive, kArchive2}};
  for (const Case& c : cases) {
    tree->SelectPlace(Work(), 0);
    icons.typedName = c.typed;
    Command(kCmNewFolder);
    CFolder* made = PlaceTree.FindFolderByName(c.typed);
    ASSERT_NE(made, nullptr) << c.typed;
    EXPECT_EQ(made->Owner, Work());
    // A new folder goes in front of its neighbours, and it becomes the current place.
    EXPECT_EQ(Work()->SubFolder(0), made);
    EXPECT_EQ(tree->Current(), made);
    EXPECT_TRUE(made->Flags & kPlaceExpanded);
    EXPECT_EQ(icons.hooks.back(), (std::pair<int32_t, intptr_t>{101, intptr_t(made->Handle)}));
    // Making the folder moved the current place into it, so the work folder is selected again
    // before asking for the next proposal.
    tree->SelectPlace(Work(), 0);
    EXPECT_EQ(NextProposal(), c.next) << c.typed;
  }
  // Renaming a folder makes its new name the stem.
  tree->SelectPlace(PlaceTree.FindFolderByName(kArchive), 0);
  icons.typedName = kAffairs;
  Command(kCmRename);
  EXPECT_NE(PlaceTree.FindFolderByName(kAffairs), nullptr);
  EXPECT_EQ(NextProposal(), kAffairs2);
  // An empty name makes nothing.
  icons.typedName = "";
  // Counted just before the command, so the folders made above don't matter.
  const int folders = PlaceTree.CountFolders();
  Command(kCmNewFolder);
  EXPECT_EQ(PlaceTree.CountFolders(), folders);
  EXPECT_EQ(icons.boxes.back().text, "empty name");
}

TEST_F(TreeFoldersTest, OnlyAnAliveFolderOfTheNameIsFound) {
  Open();
  // A document with the wanted name comes first, to show that the search by name passes over it.
  CDocument* doc = AddFillable(Work(), "same");
  tree->SelectPlace(Work(), 0);
  CFolder* folder = tree->CreateFolder("same", nullptr, 0);
  ASSERT_NE(folder, nullptr);
  EXPECT_NE(static_cast<CPlace*>(folder), static_cast<CPlace*>(doc));
  EXPECT_TRUE(folder->IsFolder());
  // With 0 as the last argument an existing folder of the name is handed back; with 1 it is not.
  EXPECT_EQ(tree->CreateFolder("same", nullptr, 0), folder);
  EXPECT_NE(tree->CreateFolder("same", nullptr, 1), folder);
}

TEST_F(TreeFoldersTest, RenameFiresBothHooksAndStoresTheDocumentTitle) {
  Open();
  CDocument* doc = AddFillable(Work(), "before");
  tree->SelectPlace(doc, 0);
  icons.typedName = "after";
  Command(kCmRename);
  EXPECT_EQ(std::string(doc->Name.Val()), "after");
  // Loaded afresh from the store, so this shows that the title was saved and not only changed on
  // the place.
  std::unique_ptr<VDocInfo> stored(DBMan->LoadDocument(doc, 1));
  EXPECT_EQ(std::string(stored->Name.Val()), "after");
  // The next line indexes the second hook from the end, which needs at least two.
  ASSERT_GE(icons.hooks.size(), 2u);
  EXPECT_EQ(icons.hooks[icons.hooks.size() - 2].first, 109);
  EXPECT_EQ(icons.hooks.back().first, 110);
  // A vetoing hook keeps the name, and 110 still follows.
  icons.hookAnswer = 1;
  icons.typedName = "vetoed";
  Command(kCmRename);
  EXPECT_EQ(std::string(doc->Name.Val()), "after");
  EXPECT_EQ(icons.hooks.back().first, 110);
  // A copy keeps its name with its box.
  icons.hookAnswer = 0;
  // The hook no longer vetoes at this point, so the copy flag alone keeps the name.
  doc->Flags |= kPlaceCopy;
  Command(kCmRename);
  EXPECT_EQ(icons.boxes.back().text, kCopyKeepsName);
  EXPECT_EQ(std::string(doc->Name.Val()), "after");
}

TEST_F(TreeFoldersTest, ClearingMovesToTheTrashOrDeletesForGood) {
  Open();
  auto* folder = new CFolder("full", Work());
  Work()->SubFolders.Insert(0, folder);
  auto* sub = new CFolder("sub", folder);
  folder->SubFolders.Insert(0, sub);
  AddFillable(folder, "d1");
  AddFillable(folder, "d2");
  // Called once the folders and documents put in by hand are all in place, and before the tree
  // window works on them.
  PlaceTree.MakeHiWay();
  tree->SelectPlace(folder, 0);
  // 0x10 takes the documents only: both go to the trash and the subfolder stays.
  tree->ClearPlaces(folder, 0x10);
  EXPECT_EQ(folder->Documents.Count(), 0);
  EXPECT_EQ(folder->SubFolders.Count(), 1);
  EXPECT_EQ(PlaceTree.Trash->Documents.Count(), 2);
  // 0x20 takes the subfolders, and kDeleteForGood keeps them out of the trash.
  tree->ClearPlaces(folder, 0x20 | kDeleteForGood);
  EXPECT_EQ(folder->SubFolders.Count(), 0);
  EXPECT_EQ(PlaceTree.Trash->SubFolders.Count(), 0);
  // The folder behind this pointer is gone, so the pointer is only handed to the check and never
  // followed.
  EXPECT_FALSE(CPlaceTree::IsPlaceAlive(sub));
  // Hook 105 vetoes silently; 106 follows a clearing.
  icons.hookAnswer = 1;
  AddFillable(folder, "d3");
  EXPECT_EQ(tree->ClearFolder(folder, 0x10), 0);
  EXPECT_EQ(folder->Documents.Count(), 1);
  // 105 is the last event here, so a vetoed clearing sends no 106, unlike renaming, where 110
  // follows even a veto.
  EXPECT_EQ(icons.hooks.back().first, 105);
  icons.hookAnswer = 0;
  EXPECT_EQ(tree->ClearFolder(folder, 0x10), 1);
  EXPECT_EQ(icons.hooks.back(), (std::pair<int32_t, intptr_t>{106, intptr_t(folder->Handle)}));
}
