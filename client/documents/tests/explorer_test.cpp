// The explorer in the client's main window: the geometry of its panes read from the
// windows, the split bar and "TreeWidth", the panes that follow the selection, a long
// folder's last row, the navigation and status texts, and printing and preview.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "explorer_fixture.h"
#include "docpane.h"
#include "lpdocview.h"
#include "placetree.h"
#include "printing.h"
#include "splitwin.h"
#include "treetexts.h"

namespace {

TRect ChildRect(TWindow* parent, TWindow* child) {
  TRect r = child->GetWindowRect();
  ::MapWindowPoints(nullptr, *parent, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

}  // namespace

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
  EXPECT_EQ(Options->TreeWidth, 300 * 100 / client.Width());
  EXPECT_EQ(ChildRect(explorer, tree).right, 300 - 16);

  explorer->ToggleTreePane();
  EXPECT_EQ(explorer->SplitPosition(), 0);
  EXPECT_FALSE(tree->IsWindowVisible());
  EXPECT_EQ(ChildRect(explorer, explorer->RightPane()).left, 11) << "the pane takes the whole width";
  explorer->ToggleTreePane();
  EXPECT_EQ(explorer->SplitPosition(), 300);
  EXPECT_TRUE(tree->IsWindowVisible());
}

TEST_F(ExplorerTest, AnyTreeWidthAndAZeroWidthLayOut) {
  for (int16_t width : {int16_t(-5), int16_t(0), int16_t(100), int16_t(32767)}) {
    Options->TreeWidth = width;
    CExplorer probe(nullptr, TRect(0, 0, 1000, 600), nullptr);
    EXPECT_GE(probe.SplitPosition(), 8) << width;
    EXPECT_LE(probe.SplitPosition(), 908) << width;
  }
  Options->TreeWidth = 30;
  Open();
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
  explorer->ToggleTreePane();
  EXPECT_NE(explorer->SplitPosition(), 0) << "the tree stays while the command place is a folder";
}

TEST_F(ExplorerTest, NavigationAndTheStatusText) {
  Open();
  CFolder* sub = new CFolder("Sub", Work());
  Work()->SubFolders.Add(sub);
  CDocument* deep = AddFillable(sub, "Deep");
  CDocument* b = AddFillable(Work(), "B");
  CDocument* a = AddFillable(Work(), "A");
  PlaceTree.MakeHiWay();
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
  EXPECT_EQ(icons.statuses.back(),
            std::string(Work()->Name.Val()) + kStatusDocuments + "2" + kStatusFolders + "1");

  tree->OpenNth(2);
  EXPECT_EQ(tree->EditedPlace(), b) << "row 2 of the table";
  tree->OpenNth(3);
  EXPECT_EQ(tree->Current(), PlaceTree.Root) << "beyond the folder: the root";
  tree->OpenNth(0);
  EXPECT_EQ(tree->Current(), PlaceTree.Root);

  EXPECT_EQ(tree->SetFolderOpen(a, 1), -1) << "a document has no open state";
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
  Work()->Flags |= kPlaceExpanded;
  big->Flags |= kPlaceExpanded;
  Repaint();
  CDocument* last = big->Document(2999);
  const int row = CPlace::RowHeight;
  EXPECT_EQ(last->Top - big->Document(0)->Top, 2999 * row);
  EXPECT_GT(last->Top, 32767) << "past 16 bits";
  EXPECT_GT(tree->TreeHeight(), last->Bottom) << "the folders below it follow";

  tree->SelectPlace(big, 0);
  tree->Scroller->ScrollTo(0, tree->Scroller->YRange);
  PumpFor(30);
  Repaint();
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
  previewSeen = nullptr;
  ::SetTimer(nullptr, 0, 100, [](HWND, UINT, UINT_PTR id, DWORD) {
    HWND preview = ::FindWindowW(nullptr, L"Print Preview");
    if (!preview) return;
    previewSeen = preview;
    ::KillTimer(nullptr, id);
    ::PostMessageW(preview, WM_COMMAND, 24505, 0);
  });
  explorer->SendMessage(WM_COMMAND, 3208);
  PumpFor(50);
  EXPECT_NE(previewSeen, nullptr) << "the preview window came up";
  EXPECT_EQ(tree->EditedPlace(), document);
  DEINITIALIZEPRINTER();
}
