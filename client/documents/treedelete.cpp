// The tree window's deleting, moving and emptying of the trash: the refusals, hooks,
// boxes and open views around the storage side (placemove).
#include <windows.h>

#include <vector>

#include "a_str.h"
#include "coptions.h"
#include "dochost.h"
#include "explorer.h"
#include "movetexts.h"
#include "placemove.h"
#include "placetree.h"
#include "sndevent.h"
#include "treewindow.h"

namespace {

constexpr char kModule[] = "TREEWIN2.CPP";
constexpr int kLineNullMove = 1890, kLineBadMoveKind = 1960;
constexpr char kEmptySound[] = "AppEvents\\Schemes\\Apps\\Explorer\\EmptyRecycleBin";

bool Alive(const CPlace* place) { return CPlaceTree::IsPlaceAlive(place); }
bool ConfirmDelete() { return Options && Options->ConfirmDel; }
const char* KindWord(const CPlace* place) { return place->IsFolder() ? kWordFolder : kWordDocument; }
bool HasContent(const CFolder* folder) {
  return folder->Documents.Count() || folder->SubFolders.Count();
}

// Refuses a system place with its box; the trash with content offers to be emptied.
void RefuseSystemPlace(CTreeWindow& tree, CPlace* place) {
  AString text(kCannotDelete);
  text += KindWord(place);
  text += " {b}";
  text += place->Name;
  text += " {n}";
  if (place == PlaceTree.Trash && HasContent(PlaceTree.Trash)) {
    text += kAskDeleteContents;
    if (DocHost->MarkupBox(text.Val(), kAttentionCaption, MB_YESNO | MB_ICONQUESTION) == IDYES)
      tree.EmptyTrash();
    return;
  }
  DocHost->MarkupBox(text.Val(), kAttentionCaption, MB_ICONEXCLAMATION);
}

bool Confirmed(const CPlace* place) {
  AString text(LiesInTrash(place) ? kAskDestroy : kAskDelete);
  text += KindWord(place);
  text += "'";
  text += place->Name;
  text += "' ?";
  return DocHost->PlainBox(text.Val(), kCaptionConfirmDelete, MB_OKCANCEL | MB_ICONQUESTION) == IDOK;
}

bool EditedConfirmed(const CPlace* place) {
  AString text(kEditedHead);
  text += place->Name;
  text += kEditedAskDelete;
  return DocHost->MarkupBox(text.Val(), DocHost->Caption(), MB_YESNO) == IDYES;
}

// Where the selected place stood before a deletion: its folders from the root down, its
// kind and its index among its folder's documents or subfolders.
struct Spot {
  std::vector<CFolder*> chain;
  bool document = false;
  int index = -1;
};

Spot Remember(CPlace* place) {
  Spot spot;
  if (!place) return spot;
  for (CFolder* folder = place->Owner; folder; folder = folder->Owner)
    spot.chain.insert(spot.chain.begin(), folder);
  spot.document = place->IsDocument();
  if (CFolder* owner = place->Owner)
    spot.index = spot.document ? owner->Documents.Find(place) : owner->SubFolders.Find(place);
  return spot;
}

// The deepest folder of the chain still alive and still below the one above it; then
// the place now at the remembered index there (or the last; the folder when none is left).
CPlace* NextCurrent(const Spot& spot) {
  CFolder* folder = PlaceTree.Root;
  size_t depth = 0;
  for (size_t i = 1; i < spot.chain.size(); ++i) {
    CFolder* next = spot.chain[i];
    if (!Alive(next) || next->Owner != spot.chain[i - 1]) break;
    folder = next;
    depth = i;
  }
  if (spot.chain.empty() || depth + 1 != spot.chain.size()) return folder;
  const int count = spot.document ? folder->Documents.Count() : folder->SubFolders.Count();
  if (!count) return folder;
  const int at = spot.index < count ? spot.index : count - 1;
  return spot.document ? static_cast<CPlace*>(folder->Document(at)) : folder->SubFolder(at);
}

// Every view that has the place, or a document below it, open lets it go; false when
// one refuses (a modified one too, with `keepModified`).
bool ViewsLetGo(CPlace* place, bool keepModified) {
  std::vector<CPlace*> places{place};
  if (place->IsFolder()) CollectSubtree(static_cast<CFolder*>(place), places, true);
  for (CPlace* each : places) {
    CTreeWindow* holder = each->IsDocument() ? static_cast<CDocument*>(each)->OpenIn : nullptr;
    if (!holder) continue;
    const bool modified = (each->Flags & kPlaceModified) ||
                          (holder->Explorer() && holder->Explorer()->IsDocumentModified());
    if ((keepModified && modified) || !holder->LeaveEditedDocument()) {
      if (keepModified) {
        AString text(kEmptyEditedHead);
        text += each->Name;
        text += kEmptyEditedTail;
        DocHost->PlainBox(text.Val(), kCaptionEmptyTrash, MB_ICONHAND);
      }
      return false;
    }
  }
  return true;
}

}  // namespace

int CTreeWindow::DeletePlace(CPlace* place, int confirm, uint16_t flags) {
  if (!place || !Alive(place)) return 0;
  if (place->Flags & (kPlaceSystem | kPlaceUndeletable)) {
    RefuseSystemPlace(*this, place);
    return 0;
  }
  if (DocHost->Hook(107, intptr_t(place->Handle), intptr_t(flags))) return 0;
  if (confirm && !Confirmed(place)) return 0;
  if ((place->Flags & kPlaceModified) && !EditedConfirmed(place)) return 0;
  SaveDocument(place);
  if (place == current && place->Owner) SetCurrent(place->Owner);
  if (LiesInTrash(place) || (flags & kDeleteForGood)) {
    // No view keeps a document that is gone for good.
    if (!ViewsLetGo(place, false)) return 0;
    DestroyPlace(place);
    return 1;
  }
  return MovePlace(PlaceTree.Trash, place);
}

int CTreeWindow::MovePlace(CPlace* target, CPlace* place) {
  if (!place) {
    DocHost->Warning(kLineNullMove, kModule);
    return 0;
  }
  CFolder* folder = MoveTargetFolder(target ? target : current);
  if (!folder || CheckMove(folder, place) != kMoveAllowed) return 0;
  if (!place->IsFolder() && !place->IsDocument()) {
    DocHost->Warning(kLineBadMoveKind, kModule);
    return 0;
  }
  // The view that has the document open lets it go first, or the document stays.
  if (place->IsDocument() && !ViewsLetGo(place, false)) return 0;
  CFolder* from = place->Owner;
  MoveStoredPlace(folder, place);
  PaintPlace(from, kPaintIcon | kPaintEraseIcon);
  PaintPlace(folder, kPaintIcon | kPaintEraseIcon);
  return 1;
}

void CTreeWindow::DestroyPlace(CPlace* place) {
  if (!place->IsFolder() && !place->IsDocument()) return DocHost->Warning(kLineBadMoveKind, kModule);
  if (explorer) explorer->EnableWindow(false);
  if (place->IsDocument()) {
    DropAutoSaveCopies(place);
  } else {
    std::vector<CPlace*> below;
    CollectSubtree(static_cast<CFolder*>(place), below, true);
    for (CPlace* each : below)
      if (each->IsDocument()) DropAutoSaveCopies(each);
  }
  DestroyStoredPlace(place);
  if (explorer) explorer->EnableWindow(true);
}

int CTreeWindow::EmptyTrash() {
  CFolder* trash = PlaceTree.Trash;
  if (!trash || !HasContent(trash)) return 1;
  AString ask(kEmptyAskHead);
  ask += trash->Name;
  ask += kEmptyAskTail;
  if (DocHost->MarkupBox(ask.Val(), kCaptionEmptyTrash, MB_YESNO | MB_ICONEXCLAMATION) != IDYES)
    return 0;
  // Every tree window that has a document of the trash open lets it go first.
  if (!ViewsLetGo(trash, true)) return 0;
  std::vector<CPlace*> below;
  CollectSubtree(trash, below, true);
  const bool selectedInside = selected && Alive(selected) && LiesInTrash(selected);
  AString wait(kEmptyingTrash);
  wait += trash->Name;
  wait += " ...";
  DocHost->Status(wait.Val());
  DocHost->BeginWait(wait.Val());
  for (CPlace* each : below)
    if (each->IsDocument()) DropAutoSaveCopies(each);
  EmptyStoredTrash();
  DocHost->EndWait();
  if (selectedInside) {
    SetCurrent(trash);
    SetSelected(trash);
    ShowPlace(trash, kShowOpen);
  }
  PlaySoundEvent(kEmptySound);
  Refresh(3);
  return 1;
}

void CTreeWindow::CmDelete() {
  const uint16_t flags = DocHost->ShiftPressed() ? kDeleteForGood : 0;
  const Spot spot = Remember(selected);
  const bool wasRoot = selected == PlaceTree.Root;
  if (PlaceTree.CountMarked()) {
    if (ConfirmDelete() &&
        DocHost->PlainBox(kAskMarkedDelete, kCaptionDelete, MB_YESNO | MB_ICONQUESTION) != IDYES)
      return;
    std::vector<CPlace*> marked;
    for (CPlace* place : PlaceTree.HiWay)
      if (place->Flags & kPlaceMarked) marked.push_back(place);
    DocHost->OpenProgress(long(marked.size()), kProgressDeleting);
    DocHost->BeginWait(kWaitDeletingMarked);
    for (CPlace* place : marked) {
      // A place gone with a folder deleted before it is skipped.
      if (!Alive(place) || !(place->Flags & kPlaceMarked)) continue;
      place->Flags &= ~kPlaceMarked;
      DocHost->StepProgress(nullptr);
      DeletePlace(place, 0, flags);
    }
    DocHost->EndWait();
    DocHost->CloseProgress();
  } else {
    DeletePlace(commandPlace, ConfirmDelete(), flags);
  }
  PlaceTree.SaveFolderTree();
  PlaceTree.MakeHiWay();
  if (wasRoot) return Refresh(3);
  RecalcTree();
  CPlace* next = NextCurrent(spot);
  SetCurrent(next);
  SetSelected(next);
  ShowPlace(next, kShowClick | kShowReset);
  Refresh(3);
  CheckInControl(0);
}

void CTreeWindow::CmEmptyTrash() { EmptyTrash(); }
