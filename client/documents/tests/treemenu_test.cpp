// The place menu in a real explorer, read back while it is open: its items owner-drawn and
// enabled by the place, the command going to the place it was opened on, the selected
// place current again when it closes; the item's status text, and the commands enabled.
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "explorer_fixture.h"
#include "ownermenu.h"
#include "user_input.h"

namespace {

// The ids of the items, 0 for a separator.
std::vector<unsigned> IdsOf(HMENU menu) {
  std::vector<unsigned> ids;
  for (int i = 0; i < ::GetMenuItemCount(menu); ++i)
    ids.push_back((::GetMenuState(menu, UINT(i), MF_BYPOSITION) & MF_SEPARATOR) ? 0 : ::GetMenuItemID(menu, i));
  return ids;
}

// The commands whose items are grey.
std::vector<unsigned> GreyOf(HMENU menu) {
  std::vector<unsigned> ids;
  for (int i = 0; i < ::GetMenuItemCount(menu); ++i) {
    const UINT state = ::GetMenuState(menu, UINT(i), MF_BYPOSITION);
    if (!(state & MF_SEPARATOR) && (state & MF_GRAYED)) ids.push_back(::GetMenuItemID(menu, i));
  }
  return ids;
}

bool AllOwnerDrawn(HMENU menu) {
  for (int i = 0; i < ::GetMenuItemCount(menu); ++i) {
    const UINT state = ::GetMenuState(menu, UINT(i), MF_BYPOSITION);
    if (!(state & MF_SEPARATOR) && !(state & MF_OWNERDRAW)) return false;
  }
  return true;
}

// What runs once inside the menu's own loop when the popup shows: the popup and its menu.
std::function<void(HWND, HMENU)>& WhileOpen() {
  static std::function<void(HWND, HMENU)> action;
  return action;
}

// The watch for the popup and the guard that ends a menu a missed click left open: thread
// timers, ended with the test so that none of them acts on a later test's menu.
UINT_PTR& WatchTimer() {
  static UINT_PTR id = 0;
  return id;
}
UINT_PTR& GuardTimer() {
  static UINT_PTR id = 0;
  return id;
}
void EndTimer(UINT_PTR& id) {
  if (id) ::KillTimer(nullptr, id);
  id = 0;
}

void WatchForTheMenu(std::function<void(HWND, HMENU)> action) {
  WhileOpen() = std::move(action);
  EndTimer(WatchTimer());
  WatchTimer() = ::SetTimer(nullptr, 0, 40, [](HWND, UINT, UINT_PTR, DWORD) {
    HWND popup = boxtest::FindVisible(L"#32768");
    if (!popup) return;
    EndTimer(WatchTimer());
    auto action = std::move(WhileOpen());
    WhileOpen() = nullptr;
    if (action) action(popup, HMENU(::SendMessageW(popup, MN_GETHMENU, 0, 0)));
  });
}

// A click on the item of the open menu, as the user makes it.
void ClickItem(HMENU menu, unsigned id) {
  for (int i = 0; i < ::GetMenuItemCount(menu); ++i) {
    if (::GetMenuItemID(menu, i) != id) continue;
    RECT rect{};
    ::GetMenuItemRect(nullptr, menu, UINT(i), &rect);
    const POINT centre{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    MouseAt(0, centre);
    MouseAt(MOUSEEVENTF_LEFTDOWN, centre);
    MouseAt(MOUSEEVENTF_LEFTUP, centre);
    // A click that missed leaves the menu open: it is closed, and the test fails.
    EndTimer(GuardTimer());
    GuardTimer() = ::SetTimer(nullptr, 0, 2000, [](HWND, UINT, UINT_PTR, DWORD) {
      EndTimer(GuardTimer());
      ::EndMenu();
    });
    return;
  }
  ADD_FAILURE() << "no item " << id;
  ::EndMenu();
}

class Probe : public TCommandEnabler {
 public:
  explicit Probe(unsigned id) : TCommandEnabler(id) {}
  void SetText(const char*) override {}
  void SetCheck(int) override {}
};

}  // namespace

class TreeMenuTest : public ExplorerTest {
 protected:
  // The explorer in the main window whose menus are owner-drawn and measured, as the
  // program's start makes them.
  void Open() {
    ExplorerTest::Open();
    LoadMenuBitmaps();
    MakeOwnerDrawMenus(main->HWindow);
    ::AppendMenuW(::GetMenu(main->HWindow), MF_OWNERDRAW, kMeasureAllCommand, nullptr);
    ::DrawMenuBar(main->HWindow);
    ::RedrawWindow(main->HWindow, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
    PumpFor(30);
    ASSERT_GT(MenuItem(FindMenuItem(kCmProperties))->width, 0) << "measured";
  }
  void TearDown() override {
    EndTimer(WatchTimer());
    EndTimer(GuardTimer());
    WhileOpen() = nullptr;
    ExplorerTest::TearDown();
    FreeMenuBitmaps();
  }
  POINT ScreenPointOf(CPlace* place) {
    POINT at{place->Left + 30 - tree->Scroller->XPos * 20, (place->Top + place->Bottom) / 2 -
                                                               int(tree->Scroller->YPos) * CPlace::RowHeight};
    ::ClientToScreen(tree->HWindow, &at);
    return at;
  }
  TPoint ClientPointOf(CPlace* place) {
    POINT at = ScreenPointOf(place);
    ::ScreenToClient(tree->HWindow, &at);
    return TPoint(at.x, at.y);
  }
  // The tree's answer for the command with the command place and marks as they are.
  bool Enabled(unsigned id) {
    Probe probe(id);
    EXPECT_TRUE(tree->RouteCommandEnable(probe)) << id;
    return probe.GetEnabled();
  }
};

TEST_F(TreeMenuTest, TheRightButtonOpensThePlacesMenuWhoseCommandGoesToThatPlace) {
  Open();
  CDocument* b = AddFillable(Work(), "b");
  CDocument* a = AddFillable(Work(), "a");
  tree->SelectPlace(a, 0);
  Repaint();
  std::vector<unsigned> items;
  bool ownerDrawn = false, busy = false;
  CPlace *currentWhileOpen = nullptr, *currentAfterSecondClick = nullptr;
  WatchForTheMenu([&](HWND, HMENU menu) {
    items = IdsOf(menu);
    ownerDrawn = AllOwnerDrawn(menu);
    busy = tree->MenuBusy();
    currentWhileOpen = tree->Current();
    // A right click while the menu is open does nothing.
    TPoint other = ClientPointOf(a);
    tree->SendMessage(WM_RBUTTONDOWN, 0, MAKELPARAM(other.x, other.y));
    currentAfterSecondClick = tree->Current();
    ClickItem(menu, kCmMark);
  });
  const POINT at = ScreenPointOf(b);
  MouseAt(0, at);
  MouseAt(MOUSEEVENTF_RIGHTDOWN, at);
  MouseAt(MOUSEEVENTF_RIGHTUP, at);
  ASSERT_TRUE(PumpUntil([&] { return b->Flags & kPlaceMarked; })) << "the command reached the tree";
  const std::vector<unsigned> expected = {3209, kCmNewDocument, 0, kCmMark, kCmDelete, kCmRename,
                                          0, kCmProperties};
  EXPECT_EQ(items, expected) << "a document's items, then Properties";
  EXPECT_TRUE(ownerDrawn);
  EXPECT_TRUE(busy);
  EXPECT_EQ(currentWhileOpen, b);
  EXPECT_EQ(currentAfterSecondClick, b);
  EXPECT_FALSE(a->Flags & kPlaceMarked);
  EXPECT_FALSE(tree->MenuBusy());
  EXPECT_EQ(tree->Current(), a) << "the selected place is current again";
  EXPECT_EQ(tree->Selected(), a);
}

TEST_F(TreeMenuTest, ShiftF10OpensAtTheRowAndF10AtTheCursor) {
  Open();
  auto* locked = new CFolder("locked", Work());
  Work()->SubFolders.Insert(0, locked);
  locked->Flags |= kPlaceUndeletable;
  PlaceTree.MakeHiWay();
  tree->SelectPlace(locked, 0);
  Repaint();
  RECT opened{};
  std::vector<unsigned> items, grey;
  auto watch = [&] {
    WatchForTheMenu([&](HWND popup, HMENU menu) {
      ::GetWindowRect(popup, &opened);
      items = IdsOf(menu);
      grey = GreyOf(menu);
      ::EndMenu();
    });
  };
  watch();
  BYTE state[256] = {};
  ::GetKeyboardState(state);
  state[VK_SHIFT] = 0x80;
  ::SetKeyboardState(state);
  tree->SendMessage(WM_SYSKEYDOWN, VK_F10, 1);
  state[VK_SHIFT] = 0;
  ::SetKeyboardState(state);
  POINT corner{locked->Left - tree->Scroller->XPos * 20,
               locked->Bottom - int(tree->Scroller->YPos) * CPlace::RowHeight};
  ::ClientToScreen(tree->HWindow, &corner);
  EXPECT_EQ(opened.left, corner.x);
  EXPECT_EQ(opened.top, corner.y);
  const std::vector<unsigned> expected = {kCmNewFolder, kCmNewDocument, kCmClearFolder, 0, kCmMark,
                                          kCmDelete, kCmRename, 0, kCmProperties};
  EXPECT_EQ(items, expected);
  EXPECT_EQ(grey, std::vector<unsigned>{kCmDelete}) << "a folder that cannot be deleted";

  opened = {};
  const POINT cursor{300, 300};
  ::SetCursorPos(cursor.x, cursor.y);
  watch();
  tree->SendMessage(WM_KEYDOWN, VK_F10, 1);
  EXPECT_NEAR((opened.left + opened.right) / 2, cursor.x, 2) << "centred at the cursor";
  EXPECT_EQ(opened.top, cursor.y);
  EXPECT_FALSE(tree->MenuBusy());
}

TEST_F(TreeMenuTest, AnItemUnderTheCursorShowsItsHelpInTheStatusBar) {
  Open();
  ASSERT_NE(StatBar, nullptr);
  HMENU menu = ::CreatePopupMenu();
  tree->SendMessage(WM_MENUSELECT, MAKEWPARAM(kCmDelete, MF_OWNERDRAW), LPARAM(menu));
  const std::string help = win::LoadText(::GetModuleHandleW(nullptr), kCmDelete);
  ASSERT_FALSE(help.empty());
  EXPECT_EQ(StatBar->TextGadget()->GetText(), help);
  ::DestroyMenu(menu);
}

TEST_F(TreeMenuTest, TheCommandsTheCurrentPlaceOffers) {
  Open();
  CDocument* doc = AddFillable(Work(), "doc");
  tree->SelectPlace(doc, 0);
  EXPECT_FALSE(Enabled(3213)) << "nothing marked";
  EXPECT_TRUE(Enabled(kCmRename));
  EXPECT_TRUE(Enabled(kCmDuplicate));
  EXPECT_TRUE(Enabled(kCmDelete));
  doc->Flags |= kPlaceMarked | kPlaceCopy;
  EXPECT_TRUE(Enabled(3213));
  EXPECT_FALSE(Enabled(kCmRename)) << "a copy keeps its name";
  tree->SelectPlace(Work(), 0);
  EXPECT_FALSE(Enabled(kCmDuplicate)) << "only documents";
  tree->SelectPlace(PlaceTree.Trash, 0);
  EXPECT_FALSE(Enabled(kCmNewDocument));
  EXPECT_FALSE(Enabled(kCmEmptyTrash)) << "an empty trash";
  EXPECT_FALSE(Enabled(kCmDelete));
  tree->DeletePlace(doc, 0, 0);
  EXPECT_TRUE(Enabled(kCmEmptyTrash));
  for (unsigned id : {3204u, 3212u, 3213u, 3234u, 3250u, 3251u})
    EXPECT_TRUE(tree->RouteCommand(id)) << id << " is taken";
}

TEST_F(TreeMenuTest, APlaceRemovedWhileItsMenuIsOpenTakesNoCommand) {
  Open();
  CDocument* gone = AddFillable(Work(), "gone");
  CDocument* kept = AddFillable(Work(), "kept");
  tree->SelectPlace(kept, 0);
  Repaint();
  WatchForTheMenu([&](HWND, HMENU menu) {
    tree->DestroyPlace(gone);  // as another explorer would
    ClickItem(menu, kCmMark);
  });
  const TPoint at = ClientPointOf(gone);
  tree->SendMessage(WM_RBUTTONDOWN, 0, MAKELPARAM(at.x, at.y));
  PumpFor(100);
  ASSERT_FALSE(CPlaceTree::IsPlaceAlive(gone));  // retired: kept until the tree is freed
  EXPECT_FALSE(gone->Flags & kPlaceMarked);
  EXPECT_EQ(PlaceTree.CountMarked(), 0);
  EXPECT_EQ(tree->Current(), kept);
}
