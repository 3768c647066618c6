// Selecting, expanding and walking the tree, and the status text of the current folder.
#include <string>

#include "coptions.h"
#include "dbman.h"
#include "dochost.h"
#include "explorer.h"
#include "lpids.h"
#include "placetree.h"
#include "shellwin.h"
#include "treetexts.h"
#include "treewindow.h"
#include "vglobal.h"

namespace {

constexpr char kModule[] = "TREEWIN1.CPP";
constexpr int kLineBadOpenMode = 1385, kLineResortNotFolder = 1402;
// Bits of the flags of SelectPlace, which can be combined: 3 raises the main window and moves the
// focus to the pane.
constexpr int kSelectFocusPane = 1, kSelectRaiseMain = 2;

// The place itself when a folder, else its folder.
CFolder* FolderOf(CPlace* place) {
  // The result is null for a null place and for one without an owner, so callers test it.
  if (!place) return nullptr;
  return place->IsFolder() ? static_cast<CFolder*>(place) : place->Owner;
}

}  // namespace

// Marks the owners as expanded but not the place itself, and repaints nothing. The step limit ends
// the climb even if the owner chain should run in a circle.
void CTreeWindow::ExpandPath(CPlace* place) {
  int steps = 0;
  for (CFolder* up = place ? place->Owner : nullptr; up && steps <= kMaxFolderDepth + 1;
       up = up->Owner, ++steps)
    up->Flags |= kPlaceExpanded;
}

// Returns the state before the change, 1 for expanded and 0 for collapsed, or -1 when the place is
// no folder. Mode -1 toggles: an expanded folder ends collapsed and the answer is 1. An unknown
// mode warns and leaves the flag alone. The caller repaints.
int CTreeWindow::SetFolderOpen(CPlace* place, int mode) {
  if (!place || !place->IsFolder()) return -1;
  const int old = (place->Flags & kPlaceExpanded) ? 1 : 0;
  switch (mode) {
    case -1:
      place->Flags ^= kPlaceExpanded;
      break;
    case 0:
      place->Flags &= ~kPlaceExpanded;
      break;
    case 1:
      place->Flags |= kPlaceExpanded;
      break;
    default:
      DocHost->Warning(kLineBadOpenMode, kModule);
  }
  place->RefreshIcon();
  return old;
}

void CTreeWindow::SelectPlace(CPlace* place, int flags) {
  if (!CPlaceTree::IsPlaceAlive(place)) return;
  // The owners are opened before the refresh, so that the paint walk reaches the place and gives
  // it a position. ScrollToCurrent reads that position and therefore comes after both.
  ExpandPath(place);
  Refresh(0);
  SetCurrent(place);
  SetSelected(place);
  ScrollToCurrent();
  ShowPlace(place, kShowClick);
  if (flags & kSelectRaiseMain)
    if (TWindow* main = GETGLOBALMAINWINDOW()) main->BringWindowToTop();
  // Posted, so the pane gets the focus after ShowPlace has given it to the tree.
  if ((flags & kSelectFocusPane) && explorer) explorer->PostMessage(UWM_TAB);
}

void CTreeWindow::ResortFolder() {
  if (!commandPlace || !commandPlace->IsFolder()) {
    DocHost->Warning(kLineResortNotFolder, kModule);
    return;
  }
  auto* folder = static_cast<CFolder*>(commandPlace);
  DBMan->SortFolderDocuments(folder);
  // Rows above the folder keep their places, so painting starts at the folder.
  Refresh(1, folder);
}

void CTreeWindow::ShowFolderStatus() {
  // For a current document the counts are those of its folder. A count of zero leaves its part
  // out: three documents and no visible subfolders give the name and the document part only.
  CFolder* folder = FolderOf(current);
  if (!folder) return;
  std::string text = folder->Name.Val();
  if (const int documents = folder->Documents.Count())
    text += kStatusDocuments + std::to_string(documents);
  if (const int folders = folder->CountVisibleSubFolders())
    text += kStatusFolders + std::to_string(folders);
  DocHost->Status(text.c_str());
}

// Unlike SelectPlace this neither expands owners nor refreshes, which suits moves to a
// neighbouring row or a sibling.
void CTreeWindow::Show(CPlace* place) {
  if (!place) return;
  SetCurrent(place);
  SetSelected(place);
  ShowPlace(place, kShowClick);
  ScrollToCurrent();
}

void CTreeWindow::GoPrevious() {
  if (!current) return;
  CPlace* place = FindPlaceAbove(current);
  Show(place);
  if (place->IsFolder() && Options && !Options->ViewTable && explorer &&
      explorer->SplitPosition() == 0)
    explorer->ToggleTreePane();
}

void CTreeWindow::GoNext() {
  if (!current) return;
  CPlace* place = FindPlaceBelow(current);
  Show(place);
  if (place->IsFolder() && Options && !Options->ViewTable && explorer &&
      explorer->SplitPosition() == 0)
    explorer->ToggleTreePane();
}

// Moves among siblings of the current place's own kind, documents or subfolders. Dead and hidden
// places are passed over, and if none is left the current place stays.
void CTreeWindow::FirstOrLast(bool last) {
  CFolder* folder = current ? current->Owner : nullptr;
  if (!folder) return;
  const bool documents = current->IsDocument();
  const int count = documents ? folder->Documents.Count() : folder->SubFolders.Count();
  for (int k = 0; k < count; ++k) {
    // With four siblings the search for the last one tries indexes 3, 2, 1, 0, the search for the
    // first 0, 1, 2, 3.
    const int i = last ? count - 1 - k : k;
    CPlace* place = documents ? static_cast<CPlace*>(folder->Document(i)) : folder->SubFolder(i);
    if (CPlaceTree::IsPlaceAlive(place) && !(place->Flags & kPlaceHidden)) {
      Show(place);
      return;
    }
  }
}

void CTreeWindow::GoFirst() { FirstOrLast(false); }
void CTreeWindow::GoLast() { FirstOrLast(true); }

// The number counts from 1: 3 opens Document(2) and needs at least three documents in the folder.
// A number out of range, or no folder, beeps and goes to the root.
void CTreeWindow::OpenNth(int n) {
  CFolder* folder = FolderOf(commandPlace);
  if (!folder || n < 1 || folder->Documents.Count() < n) {
    ::MessageBeep(MB_OK);
    SelectPlace(PlaceTree.Root, 0);
    return;
  }
  SelectPlace(folder->Document(n - 1), 0);
}

void CTreeWindow::GoToFolder() {
  if (commandPlace && commandPlace->IsDocument() && commandPlace->Owner)
    SelectPlace(commandPlace->Owner, 0);
}
