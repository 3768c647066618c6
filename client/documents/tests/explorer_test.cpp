// The explorer in the client's main window: the geometry of its panes read from the
// windows, the split bar and "TreeWidth", the panes that follow the selection, a long
// folder's last row, the navigation and status texts, and printing and preview.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "explorer_fixture.h"
#include "vdocview.h"
#include "vform.h"
#include "framedlg.h"
#include "lpdocview.h"
#include "placetree.h"
#include "printing.h"
#include "splitwin.h"
#include "treetexts.h"

namespace {

// Drives a real explorer window through the fixture and checks it against pixels, flags and texts.
// Each test calls Open(), puts places below Work() or in the tree, and acts as a user would:
// through SelectPlace and the navigation calls on the tree, or with command numbers sent to the
// explorer. The outcome is read back from PaneKind, EditedPlace, the flags of the places and the
// last status text. Row positions on a place hold only after a paint, so tests that use them
// repaint first. Options is shared state that the tests set directly.
TRect ChildRect(TWindow* parent, TWindow* child) {
  TRect r = child->GetWindowRect();
  ::MapWindowPoints(nullptr, *parent, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

}  // namespace

// With the split at 300, the tree ends at 284, the 8 pixel bar runs from 296 to 304 and the right
// pane starts at 311. Both panes end 16 pixels above the client's bottom: for a height of 600, 11
// + 600 - 27 is 584.
TEST_F(ExplorerTest, PanesSitWhereTheGeometrySays) {
  Open();
  const TRect client = explorer->GetClientRect();
  const int split = explorer->SplitPosition();
  EXPECT_EQ(split, client.Width() > 0 ? split : 0);
  EXPECT_EQ(ChildRect(explorer, tree), TRect(11, 11, split - 16, client.bottom - 16));
  const TRect bar = ChildRect(explorer, explorer->SplitBar());
  EXPECT_EQ(bar.left, split - 4);
  EXPECT_EQ(bar.Width(), 8);
  EXPECT_EQ(bar.top, 1);

  tree->SelectPlace(PlaceTree.Root, 0);
  ASSERT_NE(explorer->RightPane(), nullptr) << "the root's table";
  EXPECT_EQ(explorer->PaneKind(), kPaneTable);
  const TRect pane = ChildRect(explorer, explorer->RightPane());
  EXPECT_EQ(pane, TRect(split + 11, 11, client.right - 16, 11 + client.Height() - 27));

  explorer->SendMessage(KD_SplitMoved, 300);
  // The option holds a whole percentage of the client width, rounded down: 300 of 1000 pixels
  // gives 30, and 300 of 800 gives 37.
  EXPECT_EQ(Options->TreeWidth, 300 * 100 / client.Width());
  EXPECT_EQ(ChildRect(explorer, tree).right, 300 - 16);

  // Hiding the tree sets the split to 0 but must remember the old position, because the second
  // toggle has to bring back 300 exactly.
  explorer->ToggleTreePane();
  EXPECT_EQ(explorer->SplitPosition(), 0);
  EXPECT_FALSE(tree->IsWindowVisible());
  EXPECT_EQ(ChildRect(explorer, explorer->RightPane()).left, 11) << "the pane takes the whole width";
  explorer->ToggleTreePane();
  EXPECT_EQ(explorer->SplitPosition(), 300);
  EXPECT_TRUE(tree->IsWindowVisible());
}

TEST_F(ExplorerTest, AnyTreeWidthAndAZeroWidthLayOut) {
  // The option is a percentage in 16 bits, so the extremes come out far outside a window 1000
  // wide: -5 would put the split at -50 and 100 at the right edge. The constructor has to hold it
  // between 8 and 908.
  for (int16_t width : {int16_t(-5), int16_t(0), int16_t(100), int16_t(32767)}) {
    Options->TreeWidth = width;
    CExplorer probe(nullptr, TRect(0, 0, 1000, 600), nullptr);
    EXPECT_GE(probe.SplitPosition(), 8) << width;
    EXPECT_LE(probe.SplitPosition(), 908) << width;
  }
  Options->TreeWidth = 30;
  Open();
  // The percentage is worked out by dividing by the client width, which is now 0. The split itself
  // must still move to 120 while the option keeps its 30.
  explorer->MoveWindow(0, 0, 0, 0, true);
  explorer->SendMessage(KD_SplitMoved, 120);
  EXPECT_EQ(Options->TreeWidth, 30) << "a zero width keeps the option";
  EXPECT_EQ(explorer->SplitPosition(), 120);
}

TEST_F(ExplorerTest, TheRightPaneFollowsTheSelection) {
  Open();
  CDocument* document = AddFillable(Work(), "Letter", "stored text");
  tree->SelectPlace(document, 0);
  EXPECT_EQ(explorer->PaneKind(), kPaneDocument);
  EXPECT_EQ(tree->EditedPlace(), document);
  EXPECT_EQ(document->OpenIn, tree);
  EXPECT_TRUE(document->Flags & kPlaceRead);
  EXPECT_TRUE(document->Flags & kPlaceVisited);
  EXPECT_EQ(explorer->HasDocumentView(), 1);
  // This pointer is taken before the two commands and read after each, so both must change the
  // form of the document already in the pane and not load another one.
  VDocInfo* shownDocument = explorer->DocumentPane()->Document;
  explorer->SendMessage(WM_COMMAND, 3319);
  EXPECT_EQ(shownDocument->Form->PageCount(), 2) << "the current page duplicated";
  explorer->SendMessage(WM_COMMAND, 3320);
  EXPECT_EQ(shownDocument->Form->PageCount(), 1) << "and deleted again";

  // Selecting a folder closes the open document: the link is cleared on both sides, EditedPlace in
  // the tree and OpenIn in the document.
  tree->SelectPlace(Work(), 0);
  PumpFor(30);
  EXPECT_EQ(explorer->PaneKind(), kPaneTable);
  EXPECT_EQ(explorer->ShownFolder(), Work());
  EXPECT_EQ(tree->EditedPlace(), nullptr);
  EXPECT_EQ(document->OpenIn, nullptr);
  EXPECT_EQ(icons.statuses.back(), std::string(Work()->Name.Val()) + kStatusDocuments + "1");

  Options->ViewTable = 0;
  tree->SelectPlace(PlaceTree.Root, 0);
  PumpFor(30);
  EXPECT_EQ(explorer->RightPane(), nullptr) << "without \"ViewTable\" a folder leaves the right side empty";
  // With no right pane, hiding the tree would leave the window empty, so the toggle is refused and
  // the split stays where it was.
  explorer->ToggleTreePane();
  EXPECT_NE(explorer->SplitPosition(), 0) << "the tree stays while the command place is a folder";
}

TEST_F(ExplorerTest, NavigationAndTheStatusText) {
  Open();
  CFolder* sub = new CFolder("Sub", Work());
  // The constructor only names the owner; the folder appears below Work() once it is added to the
  // owner's list as well.
  Work()->SubFolders.Add(sub);
  CDocument* deep = AddFillable(sub, "Deep");
  CDocument* b = AddFillable(Work(), "B");
  // A is added after B yet stands before it, since new documents go to the head of the folder.
  // GoFirst and GoLast below depend on this order.
  CDocument* a = AddFillable(Work(), "A");
  PlaceTree.MakeHiWay();
  // Work() must start collapsed, or the next check could not show that SelectPlace opened the
  // path.
  ASSERT_FALSE(Work()->Flags & kPlaceExpanded);
  tree->SelectPlace(deep, 0);
  EXPECT_TRUE(Work()->Flags & kPlaceExpanded) << "the path is expanded";
  EXPECT_TRUE(sub->Flags & kPlaceExpanded);
  EXPECT_EQ(tree->Current(), deep);
  EXPECT_EQ(tree->Selected(), deep);
  EXPECT_TRUE(deep->Flags & kPlaceSelected);

  tree->SelectPlace(a, 0);
  tree->GoLast();
  EXPECT_EQ(tree->Current(), b);
  tree->GoFirst();
  EXPECT_EQ(tree->Current(), a);
  tree->GoFirst();
  EXPECT_EQ(tree->Current(), a) << "Home on the first document keeps it";
  tree->GoNext();
  EXPECT_EQ(tree->Current(), b);
  tree->GoPrevious();
  EXPECT_EQ(tree->Current(), a);
  tree->GoToFolder();
  EXPECT_EQ(tree->Current(), Work());
  // The status counts direct children only: A and B make 2, while "Deep" lies in the subfolder and
  // is left out.
  EXPECT_EQ(icons.statuses.back(),
            std::string(Work()->Name.Val()) + kStatusDocuments + "2" + kStatusFolders + "1");

  tree->OpenNth(2);
  EXPECT_EQ(tree->EditedPlace(), b) << "row 2 of the table";
  tree->OpenNth(3);
  EXPECT_EQ(tree->Current(), PlaceTree.Root) << "beyond the folder: the root";
  tree->OpenNth(0);
  EXPECT_EQ(tree->Current(), PlaceTree.Root);

  EXPECT_EQ(tree->SetFolderOpen(a, 1), -1) << "a document has no open state";
  // The result is the state before the call, and -1 as the wanted state toggles. The folder was
  // open, so closing it gives 1; the toggle then gives 0 and leaves it open again.
  EXPECT_EQ(tree->SetFolderOpen(sub, 0), 1);
  EXPECT_EQ(tree->SetFolderOpen(sub, -1), 0);
  EXPECT_TRUE(sub->Flags & kPlaceExpanded);
}

TEST_F(ExplorerTest, TheLastRowOfALongFolderIsHitAndPaintedAtItsRow) {
  Open();
  CFolder* big = new CFolder("Big", Work());
  Work()->SubFolders.Add(big);
  std::unique_ptr<VDocInfo> document(NewDocument());
  for (int i = 0; i < 3000; ++i) {
    auto* place = new CDocument(("d" + std::to_string(i)).c_str(), big);
    place->Flags |= kPlaceRead;
    big->Documents.Add(place);
  }
  // Only rows below expanded folders are laid out, so both levels are opened before the repaint
  // that assigns Top and Bottom.
  Work()->Flags |= kPlaceExpanded;
  big->Flags |= kPlaceExpanded;
  Repaint();
  CDocument* last = big->Document(2999);
  const int row = CPlace::RowHeight;
  // Adding at the end keeps document i in row i, so the first and last tops lie 2999 rows apart.
  // From a row height of 11 pixels on, that is 32989 or more and no longer fits a signed 16 bit
  // coordinate.
  EXPECT_EQ(last->Top - big->Document(0)->Top, 2999 * row);
  EXPECT_GT(last->Top, 32767) << "past 16 bits";
  EXPECT_GT(tree->TreeHeight(), last->Bottom) << "the folders below it follow";

  tree->SelectPlace(big, 0);
  tree->Scroller->ScrollTo(0, tree->Scroller->YRange);
  PumpFor(30);
  Repaint();
  // Top counts from the start of the whole tree and YPos counts rows, so the scrolled rows are
  // taken off in pixels and half a row is added to hit the middle. With rows of 18, a Top of 54036
  // and a YPos of 2990, y is 54036 - 53820 + 9 = 225.
  const int y = last->Top - int(tree->Scroller->YPos) * row + row / 2;
  ASSERT_GT(y, 0);
  ASSERT_LT(y, tree->GetClientRect().bottom);
  EXPECT_EQ(tree->PlaceAtPoint(TPoint(last->Left + 30, y)), last);
  EXPECT_EQ(tree->FindPlaceAbove(last), big->Document(2998));
  EXPECT_EQ(tree->FindPlaceBelow(last), PlaceTree.InBox) << "the next row";
  EXPECT_EQ(tree->FindPlaceBelow(tree->LastPainted()), tree->LastPainted()) << "nothing below the last";
  (void)document;
}

TEST_F(ExplorerTest, PrintAndPreviewTheStoredDocument) {
  INITIALIZEPRINTER();
  ASSERT_EQ(PrintPrinter()->GetSetup().Error, 0u) << "no print queue: ./test.sh starts one";
  const std::string job = (std::filesystem::current_path() / "explorer_job.ps").string();
  // A job left by an earlier run would satisfy the exists check below even if nothing was printed.
  std::filesystem::remove(job);
  PrintPrinter()->SetOutputFile(job.c_str());
  Open();
  CDocument* document = AddFillable(Work(), "Printed", "printed text");
  tree->SelectPlace(document, 0);
  ASSERT_EQ(explorer->PaneKind(), kPaneDocument);
  explorer->SendMessage(WM_COMMAND, 3206);
  PumpFor(50);
  ASSERT_TRUE(std::filesystem::exists(job));
  std::ifstream in(job, std::ios::binary);
  std::string head(4, '\0');
  in.read(head.data(), 4);
  EXPECT_EQ(head, "%!PS") << "a PostScript job";
  EXPECT_EQ(tree->EditedPlace(), document) << "the place is selected again, which reopens it";
  EXPECT_EQ(explorer->PaneKind(), kPaneDocument);

  // The preview runs its own loop: it is closed by its own command once it is up.
  static HWND previewSeen = nullptr;
  // The timer callback is a plain function pointer and can capture nothing, so the handle is
  // static; it is cleared here because it outlives a repeated run of the test.
  previewSeen = nullptr;
  ::SetTimer(nullptr, 0, 100, [](HWND, UINT, UINT_PTR id, DWORD) {
    // The timer fires every 100 ms until the window exists, then stops itself. The close command
    // is posted, so the callback returns before the preview handles it.
    HWND preview = ::FindWindowW(nullptr, L"Print Preview");
    if (!preview) return;
    previewSeen = preview;
    ::KillTimer(nullptr, id);
    ::PostMessageW(preview, WM_COMMAND, 24505, 0);
  });
  // The call comes back only after the preview has closed, which is why the timer has to be
  // running beforehand.
  explorer->SendMessage(WM_COMMAND, 3208);
  PumpFor(50);
  EXPECT_NE(previewSeen, nullptr) << "the preview window came up";
  EXPECT_EQ(tree->EditedPlace(), document);
  DEINITIALIZEPRINTER();
}

TEST_F(ExplorerTest, ConnectorsJoinEachRowToItsFolder) {
  Open();
  CDocument* document = AddFillable(Work(), "Doc");
  Work()->Flags |= kPlaceExpanded;
  const COLORREF line = RGB(0x40, 0x40, 0x40);
  for (int docFirst : {0, 1}) {
    Options->DocFirst = int16_t(docFirst);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = 400;
    // A negative height makes the bitmap top-down, and 32 bits a pixel leave no padding, so pixel
    // (x, y) is simply bits[y * 400 + x].
    info.bmiHeader.biHeight = -300;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    uint32_t* bits = nullptr;
    HDC memory = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&bits), nullptr, 0);
    HGDIOBJ old = SelectObject(memory, bitmap);
    // White marks what the paint left untouched; the check for documents without connectors relies
    // on it.
    PatBlt(memory, 0, 0, 400, 300, WHITENESS);
    {
      TDC dc(memory);
      tree->PaintTree(dc);
    }
    auto at = [&](int x, int y) {
      // The bitmap stores red in the high byte and COLORREF in the low one, so the channels are
      // taken apart and put together again.
      const uint32_t v = bits[y * 400 + x];
      return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
    };
    const int row = CPlace::RowHeight;
    CPlace* root = PlaceTree.Root;
    const int inboxMiddle = PlaceTree.InBox->Top + row / 2;
    EXPECT_EQ(at(15, inboxMiddle), line) << "across from the folder's left + 10 to the row";
    EXPECT_EQ(at(10, root->Bottom + 1), line) << "up to the owner's bottom";
    EXPECT_EQ(at(10, inboxMiddle), line);
    const int docMiddle = document->Top + row / 2;
    EXPECT_EQ(at(Work()->Left + 15, docMiddle), docFirst ? RGB(255, 255, 255) : line)
        << "documents first are drawn without connectors";
    // A bitmap cannot be deleted while it is selected into a device context, so the old one goes
    // back first.
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
  }
  // The supervisor's pass comes first and sets kPlaceShown, so the second pass also proves that
  // painting takes the flag off again.
  for (int supervisor : {1, 0}) {
    Options->SysSupervisor = int16_t(supervisor);
    TIC dc("DISPLAY", nullptr, nullptr);
    tree->PaintTree(dc);
    EXPECT_EQ((PlaceTree.AutoSave->Flags & kPlaceShown) != 0, supervisor == 1)
        << "the hidden autosave folder is drawn only for the supervisor";
  }
}

TEST_F(ExplorerTest, SearchFramesUpTo21AndTheMailAttributes) {
  Open();
  // A plain window stands in for the search dialog, so only the frames and their list are under
  // test. The hook is static and is set back to null below, or later tests would get this window
  // too.
  CExplorer::MakeSearchDialog = [](CExplorer& owner) -> TWindow* { (void)owner;
    return new TWindow(nullptr, "search"); };
  BYTE keys[256] = {};
  GetKeyboardState(keys);
  // The high bit means the key is down. Shift stays held for all 22 commands and is released
  // afterwards, as the key state belongs to the thread and would carry over to later tests.
  keys[VK_SHIFT] = 0x80;
  SetKeyboardState(keys);
  for (int i = 0; i < 21; ++i) explorer->SendMessage(WM_COMMAND, 3218);
  EXPECT_EQ(explorer->Frames().size(), 21u);
  said.clear();
  explorer->SendMessage(WM_COMMAND, 3218);
  keys[VK_SHIFT] = 0;
  SetKeyboardState(keys);
  EXPECT_EQ(explorer->Frames().size(), 21u);
  ASSERT_EQ(said.size(), 1u);
  EXPECT_EQ(said[0].substr(0, 20), std::string(kTooManySearches).substr(0, 20));
  FrameDlg* third = explorer->Frames()[2];
  third->CloseWindow(0);
  PumpFor(30);
  EXPECT_EQ(explorer->Frames().size(), 20u) << "a closed frame leaves the list";
  explorer->CloseFrames();
  PumpFor(30);
  EXPECT_TRUE(explorer->Frames().empty());
  CExplorer::MakeSearchDialog = nullptr;

  said.clear();
  explorer->SendMessage(WM_COMMAND, 3273);
  ASSERT_EQ(said.size(), 1u);
  // The search is case-sensitive, so "ME.PO" does not satisfy the check for "Me": the address and
  // the name must both be in the text.
  EXPECT_NE(said[0].find("ME.PO"), std::string::npos) << said[0];
  EXPECT_NE(said[0].find("Me"), std::string::npos);
}
