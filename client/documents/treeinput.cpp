// The tree window's input: keys and system keys, marks, the drag manager's messages and
// files dropped from the shell.
#include <windows.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "coptions.h"
#include "dochost.h"
#include "explorer.h"
#include "mainwin.h"
#include "movetexts.h"
#include "placemove.h"
#include "placetree.h"
#include "treewindow.h"
#include "vformwindow.h"

namespace {

constexpr char kCommandsModule[] = "TREEWIN1.CPP";
constexpr int kLineBadMarkMode = 1760;

bool Alive(const CPlace* place) { return CPlaceTree::IsPlaceAlive(place); }
// GetKeyState sets the high bit of its SHORT while a key is down, which makes the value negative.
bool Held(int key) { return ::GetKeyState(key) < 0; }

std::vector<CPlace*> MarkedPlaces() {
  std::vector<CPlace*> marked;
  for (CPlace* place : PlaceTree.HiWay)
    if (place->Flags & kPlaceMarked) marked.push_back(place);
  return marked;
}

// A module the plug-in manager lists is named by its file name alone.
bool PlainModuleName(const char* name) { return *name && !std::strpbrk(name, "\\/:"); }

}  // namespace

// Mode 1 marks, 0 unmarks and -1 inverts; another value only logs a warning. Returns the earlier
// mark as 0 or 1. Nothing is painted here, so callers repaint or refresh themselves.
int CTreeWindow::SetMark(CPlace* place, int mode) {
  if (!place) return 0;
  const int old = (place->Flags & kPlaceMarked) ? 1 : 0;
  if (mode == -1) mode = !old;
  if (mode == 1)
    place->Flags |= kPlaceMarked;
  else if (mode == 0)
    place->Flags &= ~kPlaceMarked;
  else
    DocHost->Warning(kLineBadMarkMode, kCommandsModule);
  return old;
}

void CTreeWindow::CmMark() {
  if (!current || !commandPlace || !Alive(commandPlace)) return;
  SetMark(commandPlace, -1);
  PaintPlace(commandPlace, kPaintIcon);
}

void CTreeWindow::CmUnmarkAll() {
  for (CPlace* place : PlaceTree.HiWay) place->Flags &= ~kPlaceMarked;
  Refresh(0);
}

// Covers only the documents directly in the folder, not those in its subfolders. Since `mode` goes
// straight to SetMark, -1 inverts each document's mark separately.
void CTreeWindow::MarkFolderDocuments(int mode) {
  CFolder* folder = MoveTargetFolder(commandPlace);
  if (!folder || !Alive(folder)) return;
  for (int i = 0; i < folder->Documents.Count(); ++i) SetMark(folder->Document(i), mode);
  Refresh(0);
}

// The current place follows the pointer while `selected` stays put, so EvDragCancel can restore
// it. Over empty space the current place falls back to the selection. The place is returned as the
// message result.
LRESULT CTreeWindow::EvDragOver(WPARAM, LPARAM record) {
  const auto* info = reinterpret_cast<const CDragInfo*>(record);
  CPlace* place = info ? PlaceAtPoint(TPoint(info->X, info->Y)) : nullptr;
  SetCurrent(place ? place : selected);
  return LRESULT(current);
}

LRESULT CTreeWindow::EvDragCancel(WPARAM, LPARAM) {
  SetCurrent(selected);
  return 0;
}

LRESULT CTreeWindow::EvDrop(WPARAM, LPARAM record) {
  auto* info = reinterpret_cast<CDragInfo*>(record);
  if (!info) return 0;
  // The dragged pointer is looked up in the tree before use; when it is not found, nothing is
  // moved.
  CPlace* dragged = PlaceTree.FindPlace(info->Dragged);
  CPlace* target = PlaceAtPoint(TPoint(info->X, info->Y));
  // A drop beside the places goes to the current one, which EvDragOver has been keeping up to
  // date.
  if (!target) target = current;
  // Each place moved is put to the target's rules; into the trash it goes as a deletion.
  auto moveOne = [&](CPlace* place) {
    // The target's checks read the dragged place from the record, so each place gets its own copy
    // of it with Dragged replaced. The caller's record stays unchanged.
    CDragInfo one = *info;
    one.Dragged = place;
    if (!target || !Alive(target) || !target->CanDrop(&one) || !target->AcceptDrop(&one)) return;
    if (LiesInTrash(MoveTargetFolder(target)))
      DeletePlace(place, 0, 0);
    else
      MovePlace(target, place);
  };
  // With marks present the marked places move and the dragged one does not, unless it is marked
  // too. The list is taken beforehand because moving changes the tree.
  if (dragged && target && PlaceTree.CountMarked()) {
    DocHost->BeginWait(kMovingMarked);
    for (CPlace* place : MarkedPlaces()) {
      if (!Alive(place)) continue;
      moveOne(place);
      SetMark(place, 0);
    }
    DocHost->EndWait();
  } else if (dragged && Alive(dragged)) {
    moveOne(dragged);
  }
  // When something other than the selection was dragged, the selection is kept and brought back
  // into view. Otherwise the target becomes current and selected.
  if (dragged != selected && selected && Alive(selected)) {
    SetCurrent(selected);
    ExpandPath(selected);
    ScrollToCurrent();
  } else if (target && Alive(target)) {
    SetCurrent(target);
    SetSelected(target);
    ShowPlace(target, kShowClick | kShowReset);
  }
  PlaceTree.SaveFolderTree();
  PlaceTree.MakeHiWay();
  Refresh(3);
  return 0;
}

// Files from the shell are not taken in: the window beeps, and DragFinish releases the memory
// Windows allocated for the drop.
void CTreeWindow::EvDropFiles(TDropInfo drop) {
  ::MessageBeep(0);
  drop.DragFinish();
}

void CTreeWindow::CallF11PlugIn() {
  // Missing options count as an empty name, which leads to the box saying that no module is set.
  const char* name = Options ? Options->PlugInF11 : "";
  if (!*name) {
    DocHost->PlainBox(kNoF11Module, DocHost->Caption(), MB_ICONINFORMATION);
    return;
  }
  auto* main = dynamic_cast<VMainWindow*>(MainFrame());
  // A name containing a backslash, slash or colon is not run, and no message is shown.
  if (main && PlainModuleName(name)) main->RunPlugInFile(name);
}

// Goes one place at a time for as many rows as fit in the window, at least one. A client height of
// 310 with rows of 20 gives 15 steps. It stops early at the end of the tree, and the caller does
// the scrolling.
void CTreeWindow::MovePage(bool up) {
  const int rows = std::max(1, GetClientRect().Height() / RowHeight());
  for (int i = 0; i < rows; ++i) {
    CPlace* next = up ? FindPlaceAbove(current) : FindPlaceBelow(current);
    if (!next || next == current) break;
    SetCurrent(next);
  }
}

void CTreeWindow::OpenAllFolders(bool open) {
  for (CPlace* place : PlaceTree.HiWay)
    if (place->IsFolder() && Alive(place)) SetFolderOpen(place, open ? 1 : 0);
  // The root is opened last, even when all folders are being closed, so the tree does not shrink
  // to a single line.
  SetFolderOpen(PlaceTree.Root, 1);
}

// Moves a folder among its siblings by `step`. The root has no owner and is left alone. At the
// edges nothing happens: index 0 with step -1 gives -1 and returns.
void CTreeWindow::SwapWithNeighbour(CFolder* folder, int step) {
  CFolder* owner = folder->Owner;
  if (!owner) return;
  const int at = owner->SubFolders.Find(folder);
  const int other = at + step;
  if (at < 0 || other < 0 || other >= owner->SubFolders.Count()) return;
  owner->SubFolders.Swap(short(at), short(other));
  PlaceTree.MakeHiWay();
  Refresh(1, owner);
}

void CTreeWindow::EvSysKeyDown(uint key, uint, uint) {
  if (current && Alive(current) && key == VK_F10 && Held(VK_SHIFT)) {
    // Left and Bottom are positions in the whole tree, so the scroll offset is subtracted to get
    // the point in the window where the menu opens.
    TPoint corner(current->Left - ScrollX(), current->Bottom - ScrollY());
    ShowPlaceMenu(current, &corner);
    // Returning without DefaultProcessing keeps Windows from also handling F10 as the key for the
    // menu bar.
    return;
  }
  // Alt with Up or Down reorders the current folder. Marks are cleared first, and the key still
  // goes on to DefaultProcessing.
  if (current && Alive(current) && current->IsFolder() && (key == VK_UP || key == VK_DOWN)) {
    CmUnmarkAll();
    SwapWithNeighbour(static_cast<CFolder*>(current), key == VK_UP ? -1 : 1);
  }
  DefaultProcessing();
}

// Most keys move `current` first, and the common last line then makes it the selection. Keys not
// listed return from the switch and leave the selection alone.
void CTreeWindow::EvKeyDown(uint key, uint, uint) {
  if (!current) return;
  // If the current place is gone or no longer shown, for instance inside a closed folder, the keys
  // start again from the root.
  if (!Alive(current) || !(current->Flags & kPlaceShown)) {
    SetCurrent(PlaceTree.Root);
    SetSelected(PlaceTree.Root);
  }
  const bool shift = Held(VK_SHIFT), ctrl = Held(VK_CONTROL);
  switch (key) {
    case VK_BACK:
    case VK_LEFT:
      if (current->IsFolder()) {
        SetFolderOpen(current, 0);
        Refresh(1);
      } else if (current->Owner) {
        SetCurrent(current->Owner);
        ShowPlace(current, kShowClick | kShowReset);
      }
      ScrollToCurrent();
      break;
    case VK_TAB:
      if (explorer) explorer->PostMessage(UWM_TAB);
      break;
    case VK_RETURN:
    case VK_SPACE:
      if (current->IsFolder()) {
        SetFolderOpen(current, -1);
        Refresh(1);
      }
      break;
    case VK_HOME:
      if (ctrl) {
        SetCurrent(PlaceTree.Root);
        ScrollToCurrent();
        ShowPlace(current, kShowClick);
      } else {
        GoFirst();
      }
      break;
    case VK_END:
      GoLast();
      break;
    case VK_PRIOR:
    case VK_NEXT:
      MovePage(key == VK_PRIOR);
      ScrollToCurrent();
      break;
    case VK_UP:
    case VK_DOWN: {
      // With Shift both the place left and the place reached are marked, so holding it while
      // moving marks a whole run.
      if (shift) SetMark(current, 1);
      CPlace* next = key == VK_UP ? FindPlaceAbove(current) : FindPlaceBelow(current);
      if (next) SetCurrent(next);
      // Ctrl leaves out kShowReset; without Ctrl both flags are passed.
      ShowPlace(current, ctrl ? kShowClick : kShowClick | kShowReset);
      ScrollToCurrent();
      if (shift) {
        SetMark(current, 1);
        PaintPlace(current, kPaintIcon);
      }
      break;
    }
    case VK_RIGHT:
      if (current->IsFolder()) {
        SetFolderOpen(current, 1);
        Refresh(1);
      } else {
        ShowPlace(current, kShowOpen);
      }
      break;
    case VK_INSERT: {
      SetMark(current, -1);
      PaintPlace(current, kPaintIcon);
      // Insert inverts the mark and steps down, so repeated presses work through a list. On the
      // last place there is no next one and current stays.
      if (CPlace* next = FindPlaceBelow(current)) SetCurrent(next);
      ShowPlace(current, kShowClick | kShowReset);
      ScrollToCurrent();
      break;
    }
    case VK_DELETE:
    case VK_F8:
      // CmDelete works on the marked places, or on commandPlace when there are none, and chooses
      // the next current place itself.
      CmDelete();
      ScrollToCurrent();
      break;
    case VK_MULTIPLY:
      OpenAllFolders(!shift);
      ScrollToCurrent();
      Refresh(0);
      break;
    case VK_ADD:
    case VK_SUBTRACT:
      if (current->IsFolder()) {
        SetFolderOpen(current, key == VK_ADD ? 1 : 0);
        Refresh(1);
      }
      break;
    case VK_F2:
      CmRename();
      break;
    case VK_ESCAPE:
      break;
    case VK_F10:
      ShowPlaceMenu(current, nullptr);
      break;
    case VK_F11:
      CallF11PlugIn();
      break;
    default:
      return;
  }
  // Tested again because a command above, such as a deletion, may have removed or changed the
  // current place.
  if (current && Alive(current)) SetSelected(current);
}
