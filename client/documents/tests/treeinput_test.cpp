// Tree input in a real explorer: keys with the thread's key states, marks, and drops
// through the drag manager's messages, each marked place put to the target's rules.
#include <windows.h>

#include <gtest/gtest.h>

#include <shlobj.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "explorer_fixture.h"
#include "movetexts.h"
#include "plugman.h"

// Input reaches the tree as window messages sent straight to it: keys through Key, drags as KD_
// messages with a CDragInfo, and shell files as WM_DROPFILES. SendMessage returns only after the
// window has handled the message, so results can be checked at once and records on the stack can
// be passed. Two places matter throughout: the selected one and the current one, which SetCurrent
// and a drag can move apart.
class TreeInputTest : public ExplorerTest {
 protected:
  void SetUp() override {
    ExplorerTest::SetUp();
    // With this at 0 the Delete key moves a place to the trash without a question the test would
    // have to answer.
    Options->ConfirmDel = 0;
  }
  // A key as the keyboard sends it, with Shift or Ctrl held in the thread's key state.
  void Key(UINT key, int held = 0) {
    // The present state is read first, so keys other than Shift and Ctrl keep theirs.
    BYTE state[256] = {};
    ::GetKeyboardState(state);
    // 0x80 is the bit for a key held down. A sent message doesn't update the key state by itself,
    // so it has to be set before the key goes out.
    state[VK_SHIFT] = held == VK_SHIFT ? 0x80 : 0;
    state[VK_CONTROL] = held == VK_CONTROL ? 0x80 : 0;
    ::SetKeyboardState(state);
    tree->SendMessage(WM_KEYDOWN, key, 1);
    // Released again at once, or the modifier would still be held for the next key.
    state[VK_SHIFT] = state[VK_CONTROL] = 0;
    ::SetKeyboardState(state);
  }
  CFolder* Folder(const char* name, CFolder* owner = nullptr) {
    if (!owner) owner = Work();
    auto* folder = new CFolder(name, owner);
    // Inserted at the front, so folders made in the order c, b, a stand as a, b, c.
    owner->SubFolders.Insert(0, folder);
    PlaceTree.MakeHiWay();
    return folder;
  }
  std::vector<std::string> SubFolderNames(CFolder* folder) {
    std::vector<std::string> names;
    for (int i = 0; i < folder->SubFolders.Count(); ++i) names.push_back(folder->SubFolder(i)->Name.Val());
    return names;
  }
};

TEST_F(TreeInputTest, KeysMoveMarkAndDelete) {
  Open();
  CDocument* c = AddFillable(Work(), "c");
  CDocument* b = AddFillable(Work(), "b");
  CDocument* a = AddFillable(Work(), "a");
  // The documents were added backwards; sorting puts them in the order a, b, c that the key steps
  // below count on.
  DBMan->SortFolderDocuments(Work());
  tree->SelectPlace(a, 0);
  Repaint();
  // Insert marks the current document and steps down to the next one.
  Key(VK_INSERT);
  EXPECT_TRUE(a->Flags & kPlaceMarked);
  EXPECT_EQ(tree->Current(), b);
  EXPECT_EQ(tree->Selected(), b);
  // Shift with Down marks both the row it leaves and the row it reaches.
  Key(VK_DOWN, VK_SHIFT);
  EXPECT_TRUE(b->Flags & kPlaceMarked);
  EXPECT_TRUE(c->Flags & kPlaceMarked);
  EXPECT_EQ(tree->Current(), c);
  tree->SendMessage(WM_COMMAND, kCmUnmarkAll);
  EXPECT_EQ(PlaceTree.CountMarked(), 0);
  Key(VK_UP);
  EXPECT_EQ(tree->Current(), b);
  EXPECT_FALSE(b->Flags & kPlaceMarked);
  // Deleting b makes the row below it, c, the current one.
  Key(VK_DELETE);
  EXPECT_EQ(b->Owner, PlaceTree.Trash);
  EXPECT_EQ(tree->Current(), c);
  // Left on a document goes to the folder that holds it.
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
  // Marked like the others but protected, so one refusal has to leave the rest of the drop going.
  keep->Flags |= kPlaceMarked | kPlaceUndeletable;
  drop->Flags |= kPlaceMarked;
  doc->Flags |= kPlaceMarked;
  tree->SelectPlace(Work(), 0);
  // The selection stays on the work folder while the trash becomes current, so the result shows
  // which of the two the drop takes as its target.
  tree->SetCurrent(PlaceTree.Trash);
  CDragInfo info;
  info.X = 5000, info.Y = 5000;  // no place there: the current one is the target
  // Only this place is named as dragged, yet the drop carries every marked one.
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
  // One for the folder and one for the document; the refused folder brought no 107.
  EXPECT_EQ(deletions, 2);
  // Dragging back into the work folder clears the trash flag.
  tree->SetCurrent(Work());
  // No marks are left by now, so the dragged document moves alone.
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
  // The point below is taken from the painted rectangle, so an empty one would make it
  // meaningless.
  ASSERT_GT(doc->Bottom, doc->Top) << "painted";
  CDragInfo info;
  // One pixel inside the upper left corner of the row.
  info.X = int16_t(doc->Left + 1), info.Y = int16_t(doc->Top + 1);
  // The answer to the message is the place itself, passed back as a pointer.
  EXPECT_EQ(reinterpret_cast<CPlace*>(tree->SendMessage(KD_DragOver, 0, LPARAM(&info))), doc);
  EXPECT_EQ(tree->Current(), doc);
  // Away from any row a drag over falls back to the selected place, while a drop falls back to the
  // current one.
  info.X = 5000, info.Y = 5000;  // no place there: the selected one becomes current
  EXPECT_EQ(reinterpret_cast<CPlace*>(tree->SendMessage(KD_DragOver, 0, LPARAM(&info))), Work());
  EXPECT_EQ(tree->SendMessage(KD_DragCancel, 0, LPARAM(&info)), 0);
  EXPECT_EQ(tree->Current(), Work());
}

TEST_F(TreeInputTest, FilesFromTheShellAreTakenAndReleased) {
  Open();
  EXPECT_TRUE(::GetWindowLongW(tree->HWindow, GWL_EXSTYLE) & WS_EX_ACCEPTFILES);
  // A list of dropped files ends with two zeros: the one written here and the literal's own.
  // sizeof counts both, so both are copied.
  const wchar_t file[] = L"C:\\a.txt\0";
  // GHND zeroes the block, which leaves the fields not set below at 0.
  HGLOBAL drop = ::GlobalAlloc(GHND, sizeof(DROPFILES) + sizeof file);
  auto* files = static_cast<DROPFILES*>(::GlobalLock(drop));
  // The offset in bytes from the start of the structure to the names, which follow it directly.
  files->pFiles = sizeof(DROPFILES);
  // The names are wide characters; without this they would be read as bytes.
  files->fWide = TRUE;
  std::memcpy(reinterpret_cast<char*>(files) + sizeof(DROPFILES), file, sizeof file);
  ::GlobalUnlock(drop);
  CPlace* before = tree->Current();
  tree->SendMessage(WM_DROPFILES, WPARAM(drop), 0);
  // A freed handle has size 0. The window releases the block, so the test must not free it again.
  EXPECT_EQ(::GlobalSize(drop), 0u) << "the drop was released";
  EXPECT_EQ(tree->Current(), before);
}

TEST_F(TreeInputTest, F11WithoutAModuleTellsHowToNameOne) {
  Open();
  tree->SelectPlace(Work(), 0);
  Key(VK_F11);
  ASSERT_FALSE(icons.boxes.empty());
  EXPECT_EQ(icons.boxes.back().text, kNoF11Module);
}

TEST_F(TreeInputTest, PageKeysMoveByOneClientHeightOfRows) {
  Open(900, 400);
  // Enough rows to leave room for a whole page below the first one.
  for (int i = 0; i < 40; ++i) AddFillable(Work(), ("doc" + std::to_string(i)).c_str());
  tree->SelectPlace(Work()->Document(0), 0);
  Repaint();
  // The order in the list need not be the order on screen, so the document with the smallest Top
  // is looked for.
  CDocument* first = Work()->Document(0);  // the top row of the folder's documents
  for (int i = 1; i < Work()->Documents.Count(); ++i)
    if (Work()->Document(i)->Top < first->Top) first = Work()->Document(i);
  tree->SelectPlace(first, 0);
  // The division drops a partly visible row: if 330 pixels were divided by rows of 16, the page
  // would be 20 rows, or 320 pixels.
  const int rows = tree->GetClientRect().Height() / CPlace::RowHeight;
  // A page of one or two rows could hardly be told from a plain step.
  ASSERT_GT(rows, 2);
  Key(VK_NEXT);
  ASSERT_NE(tree->Current(), first);
  EXPECT_EQ(tree->Current()->Top - first->Top, rows * CPlace::RowHeight);
  EXPECT_EQ(tree->Selected(), tree->Current());
  Key(VK_PRIOR);
  EXPECT_EQ(tree->Current(), first);
  Key(VK_HOME, VK_CONTROL);
  Key(VK_PRIOR);
  EXPECT_EQ(tree->Current(), PlaceTree.Root) << "the root is the top row";
}

TEST_F(TreeInputTest, TheStarKeyOpensEveryFolderAndShiftClosesAllButTheRoot) {
  Open();
  CFolder* outer = Folder("outer");
  CFolder* inner = Folder("inner", outer);
  // Both start closed, so the star key has something to open.
  for (CFolder* folder : {outer, inner}) tree->SetFolderOpen(folder, 0);
  tree->SelectPlace(Work(), 0);
  Key(VK_MULTIPLY);
  for (CPlace* folder : {static_cast<CPlace*>(PlaceTree.Root), static_cast<CPlace*>(Work()),
                         static_cast<CPlace*>(outer), static_cast<CPlace*>(inner)})
    EXPECT_TRUE(folder->Flags & kPlaceExpanded) << folder->Name.Val();
  Key(VK_MULTIPLY, VK_SHIFT);
  EXPECT_TRUE(PlaceTree.Root->Flags & kPlaceExpanded);
  for (CPlace* folder : {static_cast<CPlace*>(Work()), static_cast<CPlace*>(outer),
                         static_cast<CPlace*>(inner)})
    EXPECT_FALSE(folder->Flags & kPlaceExpanded) << folder->Name.Val();
}

TEST_F(TreeInputTest, AltUpAndDownMoveAFolderAmongItsNeighbours) {
  Open();
  CFolder* c = Folder("c");
  CFolder* b = Folder("b");
  CFolder* a = Folder("a");
  CDocument* doc = AddFillable(Work(), "doc");
  const std::vector<std::string> start = SubFolderNames(Work());
  // Only the first three are compared, because the work folder may hold other subfolders after
  // them.
  ASSERT_EQ(std::vector<std::string>(start.begin(), start.begin() + 3),
            (std::vector<std::string>{"a", "b", "c"}));
  // The cases run in turn on the same folders, so each order starts from the one before: a goes
  // down to give b, a, c and up again to restore a, b, c.
  struct Case {
    CPlace* place;
    UINT key;
    std::vector<std::string> order;  // of the first three subfolders after the key
  } cases[] = {
      {a, VK_UP, {"a", "b", "c"}},    // the first stays
      {a, VK_DOWN, {"b", "a", "c"}},  // below its neighbour
      {a, VK_UP, {"a", "b", "c"}},
      {doc, VK_DOWN, {"a", "b", "c"}},  // a document does nothing
      {c, VK_UP, {"a", "c", "b"}},
  };
  for (const Case& test : cases) {
    tree->SelectPlace(test.place, 0);
    // Marked afresh for each case, to see whether the key clears it.
    b->Flags |= kPlaceMarked;
    // Keys pressed with Alt arrive as WM_SYSKEYDOWN. Bit 29 says that Alt is down, and the low 1
    // is the repeat count.
    tree->SendMessage(WM_SYSKEYDOWN, test.key, 1 | (1 << 29));
    const std::vector<std::string> order = SubFolderNames(Work());
    EXPECT_EQ(std::vector<std::string>(order.begin(), order.begin() + 3), test.order)
        << test.place->Name.Val() << " " << test.key;
    // The marks go even when the first folder can't move up; only the key on a document leaves
    // them.
    EXPECT_EQ(bool(b->Flags & kPlaceMarked), test.place == doc) << "a move clears the marks";
    b->Flags &= ~kPlaceMarked;
  }
  // The last folder of the owner does not go down.
  CFolder* last = Work()->SubFolder(Work()->SubFolders.Count() - 1);
  tree->SelectPlace(last, 0);
  tree->SendMessage(WM_SYSKEYDOWN, VK_DOWN, 1 | (1 << 29));
  EXPECT_EQ(Work()->SubFolder(Work()->SubFolders.Count() - 1), last);
}

TEST_F(TreeInputTest, F11RunsOnlyAListedModuleNamedByItsFileName) {
  const std::string folder = settings->RootPath.Val() + std::string("plugins\\");
  std::filesystem::create_directories(win::Wide(folder));
  wchar_t exe[MAX_PATH] = {};
  ::GetModuleFileNameW(nullptr, exe, MAX_PATH);
  const std::filesystem::path module = std::filesystem::path(exe).parent_path() / L"testplugins" / L"ALPHA.ZVP";
  ASSERT_TRUE(::CopyFileW(module.c_str(), win::Wide(folder + "ALPHA.ZVP").c_str(), FALSE));
  // Made after the module has been copied, so the folder already holds it.
  PlugManager = new PlugMan(folder.c_str(), nullptr);
  Open();
  tree->SelectPlace(Work(), 0);
  struct Case {
    // The match ignores case. A name with a path, a drive or a leading slash neither runs the
    // module nor brings a box, while a plain name that isn't listed brings one.
    const char* name;
    bool runs, box;
  } cases[] = {
      {"alpha.zvp", true, false},
      {"..\\plugins\\ALPHA.ZVP", false, false},
      {"C:ALPHA.ZVP", false, false},
      {"/ALPHA.ZVP", false, false},
      {"OMEGA.ZVP", false, true},  // not listed: the main window's box
  };
  for (const Case& test : cases) {
    ::DeleteFileW(L"plugcalls.log");
    std::snprintf(Options->PlugInF11, sizeof Options->PlugInF11, "%s", test.name);
    const size_t boxes = shown.size();
    Key(VK_F11);
    // If the module never ran there is no log, and the text read from it is empty.
    std::ifstream log("plugcalls.log");
    std::stringstream calls;
    calls << log.rdbuf();
    EXPECT_EQ(calls.str().find("ALPHA entry 201 ") != std::string::npos, test.runs)
        << test.name << ": " << calls.str();
    EXPECT_EQ(shown.size(), boxes + (test.box ? 1 : 0)) << test.name;
  }
  ::DeleteFileW(L"plugcalls.log");
  // The manager is a global, so it is deleted and set back to null for the tests that follow.
  delete PlugManager;
  PlugManager = nullptr;
}
