// The tree window's mouse in a real explorer, through real input: a click shows the place,
// Ctrl and Shift clicks mark, a double click opens a folder.
#include <windows.h>

#include <gtest/gtest.h>

#include "explorer_fixture.h"
#include "user_input.h"

class TreeMouseTest : public ExplorerTest {
 protected:
  // A click in the middle of the place's label, with the key held (0: none).
  void Click(CPlace* place, WORD held = 0, bool twice = false) {
    POINT at{place->Left + 30 - tree->Scroller->XPos * 20,
             (place->Top + place->Bottom) / 2 - int(tree->Scroller->YPos) * CPlace::RowHeight};
    ::ClientToScreen(tree->HWindow, &at);
    if (held) KeyState(held, true);
    for (int i = 0; i < (twice ? 2 : 1); ++i) {
      MouseAt(MOUSEEVENTF_LEFTDOWN, at);
      MouseAt(MOUSEEVENTF_LEFTUP, at);
    }
    if (held) KeyState(held, false);
    PumpFor(80);
  }
};

TEST_F(TreeMouseTest, AClickShowsThePlaceAndCtrlOrShiftClicksMark) {
  Open();
  CDocument* d = AddFillable(Work(), "d");
  CDocument* c = AddFillable(Work(), "c");
  CDocument* b = AddFillable(Work(), "b");
  CDocument* a = AddFillable(Work(), "a");
  tree->SelectPlace(d, 0);  // opens the folder
  tree->SelectPlace(Work(), 0);
  Repaint();
  Click(a);
  EXPECT_EQ(tree->Current(), a);
  EXPECT_EQ(tree->Selected(), a);
  EXPECT_EQ(tree->EditedPlace(), a) << "shown in the right pane";
  Click(c, VK_CONTROL);
  EXPECT_TRUE(c->Flags & kPlaceMarked);
  EXPECT_EQ(tree->Current(), a) << "Ctrl only marks";
  PumpFor(int(::GetDoubleClickTime()) + 50);  // not a double click
  Click(c, VK_CONTROL);
  EXPECT_FALSE(c->Flags & kPlaceMarked) << "a second Ctrl click unmarks";
  PumpFor(int(::GetDoubleClickTime()) + 50);
  Click(c, VK_SHIFT);
  EXPECT_TRUE((a->Flags & kPlaceMarked) && (b->Flags & kPlaceMarked) && (c->Flags & kPlaceMarked));
  EXPECT_FALSE(d->Flags & kPlaceMarked);
  EXPECT_EQ(tree->Current(), a);
}

TEST_F(TreeMouseTest, ADoubleClickOnAFolderOpensOrClosesIt) {
  Open();
  auto* outer = new CFolder("outer", Work());
  Work()->SubFolders.Insert(0, outer);
  auto* inner = new CFolder("inner", outer);
  outer->SubFolders.Insert(0, inner);
  PlaceTree.MakeHiWay();
  tree->SelectPlace(outer, 0);
  tree->SetFolderOpen(outer, 0);
  Repaint();
  Click(outer, 0, true);
  EXPECT_TRUE(outer->Flags & kPlaceExpanded);
  Repaint();
  EXPECT_TRUE(inner->Flags & kPlaceShown);
  Click(outer, 0, true);
  EXPECT_FALSE(outer->Flags & kPlaceExpanded);
}
