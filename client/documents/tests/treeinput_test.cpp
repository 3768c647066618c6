// Tree input in a real explorer: keys with the thread's key states, marks, and drops
// through the drag manager's messages, each marked place put to the target's rules.
#include <windows.h>

#include <gtest/gtest.h>

#include "explorer_fixture.h"
#include "movetexts.h"

class TreeInputTest : public ExplorerTest {
 protected:
  void SetUp() override {
    ExplorerTest::SetUp();
    Options->ConfirmDel = 0;
  }
  // A key as the keyboard sends it, with Shift or Ctrl held in the thread's key state.
  void Key(UINT key, int held = 0) {
    BYTE state[256] = {};
    ::GetKeyboardState(state);
    state[VK_SHIFT] = held == VK_SHIFT ? 0x80 : 0;
    state[VK_CONTROL] = held == VK_CONTROL ? 0x80 : 0;
    ::SetKeyboardState(state);
    tree->SendMessage(WM_KEYDOWN, key, 1);
    state[VK_SHIFT] = state[VK_CONTROL] = 0;
    ::SetKeyboardState(state);
  }
  CFolder* Folder(const char* name) {
    auto* folder = new CFolder(name, Work());
    Work()->SubFolders.Insert(0, folder);
    PlaceTree.MakeHiWay();
    return folder;
  }
};

TEST_F(TreeInputTest, KeysMoveMarkAndDelete) {
  Open();
  CDocument* c = AddFillable(Work(), "c");
  CDocument* b = AddFillable(Work(), "b");
  CDocument* a = AddFillable(Work(), "a");
  DBMan->SortFolderDocuments(Work());
  tree->SelectPlace(a, 0);
  Repaint();
  Key(VK_INSERT);
  EXPECT_TRUE(a->Flags & kPlaceMarked);
  EXPECT_EQ(tree->Current(), b);
  EXPECT_EQ(tree->Selected(), b);
  Key(VK_DOWN, VK_SHIFT);
  EXPECT_TRUE(b->Flags & kPlaceMarked);
  EXPECT_TRUE(c->Flags & kPlaceMarked);
  EXPECT_EQ(tree->Current(), c);
  tree->SendMessage(WM_COMMAND, kCmUnmarkAll);
  EXPECT_EQ(PlaceTree.CountMarked(), 0);
  Key(VK_UP);
  EXPECT_EQ(tree->Current(), b);
  EXPECT_FALSE(b->Flags & kPlaceMarked);
  Key(VK_DELETE);
  EXPECT_EQ(b->Owner, PlaceTree.Trash);
  EXPECT_EQ(tree->Current(), c);
  Key(VK_LEFT);
  EXPECT_EQ(tree->Current(), Work());
  tree->SendMessage(WM_COMMAND, kCmMarkFolder);
  EXPECT_TRUE((a->Flags & kPlaceMarked) && (c->Flags & kPlaceMarked));
  tree->SendMessage(WM_COMMAND, kCmUnmarkFolder);
  EXPECT_EQ(PlaceTree.CountMarked(), 0);
}

TEST_F(TreeInputTest, ADropOfMarkedPlacesAsksTheTargetAboutEach) {
  Open();
  CFolder* keep = Folder("keep");
  CFolder* drop = Folder("drop");
  CDocument* doc = AddFillable(Work(), "doc");
  keep->Flags |= kPlaceMarked | kPlaceUndeletable;
  drop->Flags |= kPlaceMarked;
  doc->Flags |= kPlaceMarked;
  tree->SelectPlace(Work(), 0);
  tree->SetCurrent(PlaceTree.Trash);
  CDragInfo info;
  info.X = 5000, info.Y = 5000;  // no place there: the current one is the target
  info.Dragged = drop;
  EXPECT_EQ(tree->SendMessage(KD_Drop, 0, LPARAM(&info)), 0);
  EXPECT_EQ(keep->Owner, Work()) << "the trash refuses a protected folder";
  EXPECT_EQ(drop->Owner, PlaceTree.Trash);
  EXPECT_EQ(doc->Owner, PlaceTree.Trash);
  EXPECT_TRUE(doc->Flags & kPlaceInTrash);
  EXPECT_EQ(PlaceTree.CountMarked(), 0);
  // Hook 107 was asked for each move into the trash, as a deletion.
  int deletions = 0;
  for (const auto& hook : icons.hooks) deletions += hook.first == 107;
  EXPECT_EQ(deletions, 2);
  // Dragging back into the work folder clears the trash flag.
  tree->SetCurrent(Work());
  info.Dragged = doc;
  tree->SendMessage(KD_Drop, 0, LPARAM(&info));
  EXPECT_EQ(doc->Owner, Work());
  EXPECT_FALSE(doc->Flags & kPlaceInTrash);
}

TEST_F(TreeInputTest, ADragOverTakesItsPointFromTheDragRecord) {
  Open();
  CFolder* doc = Folder("target");
  tree->SelectPlace(doc, 0);  // opens the path to it
  tree->SelectPlace(Work(), 0);
  Repaint();
  ASSERT_GT(doc->Bottom, doc->Top) << "painted";
  CDragInfo info;
  info.X = int16_t(doc->Left + 1), info.Y = int16_t(doc->Top + 1);
  EXPECT_EQ(reinterpret_cast<CPlace*>(tree->SendMessage(KD_DragOver, 0, LPARAM(&info))), doc);
  EXPECT_EQ(tree->Current(), doc);
  info.X = 5000, info.Y = 5000;  // no place there: the selected one becomes current
  EXPECT_EQ(reinterpret_cast<CPlace*>(tree->SendMessage(KD_DragOver, 0, LPARAM(&info))), Work());
  EXPECT_EQ(tree->SendMessage(KD_DragCancel, 0, LPARAM(&info)), 0);
  EXPECT_EQ(tree->Current(), Work());
}

TEST_F(TreeInputTest, F11WithoutAModuleTellsHowToNameOne) {
  Open();
  tree->SelectPlace(Work(), 0);
  Key(VK_F11);
  ASSERT_FALSE(icons.boxes.empty());
  EXPECT_EQ(icons.boxes.back().text, kNoF11Module);
}
