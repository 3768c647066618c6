/*
 * Carries out moves and deletions in the place tree and keeps the database, the folders' lists and
 * the stored tree in step. MoveStoredPlace expects a move that CheckMove has allowed; like
 * DestroyStoredPlace it shows a wait message, changes lists and database, refreshes the icons of
 * the folders concerned and ends in StoreTree. Whether a place is in the trash is judged by
 * position through LiesInTrash, and SetRemoved then brings the flags into line.
 */
#include "placemove.h"

#include "a_str.h"
#include "dbman.h"
#include "dochost.h"
#include "movetexts.h"
#include "placetree.h"

namespace {

constexpr char kModule[] = "TREEWIN2.CPP";
constexpr int kLineFolderMissing = 1912, kLineDocumentMissing = 1948, kLineBadRemoveMode = 1980;

// Takes the place out of its owner's list; a place missing there stops the program.
void Unlink(CPlace* place) {
  // Owner still points at the old folder afterwards; the caller must set the new one or retire the
  // place.
  CFolder* owner = place->Owner;
  if (place->IsFolder()) {
    if (owner->SubFolders.Find(place) < 0) DocHost->Error(kLineFolderMissing, kModule);
    owner->SubFolders.Remove(place);
  } else {
    if (owner->Documents.Find(place) < 0) DocHost->Error(kLineDocumentMissing, kModule);
    owner->Documents.Remove(place);
  }
}

void StoreTree() {
  // MakeHiWay goes first because it also sets the folders' content bits, which are stored with
  // their flags.
  PlaceTree.MakeHiWay();
  PlaceTree.SaveFolderTree();
}

void BeginWait(const char* head, const char* kind, const CPlace* place) {
  AString text(head);
  text += kind;
  text += place->Name;
  DocHost->BeginWait(text.Val());
}

}  // namespace

CFolder* MoveTargetFolder(CPlace* target) {
  if (!target) return nullptr;
  return target->IsFolder() ? static_cast<CFolder*>(target) : target->Owner;
}

// Neither pointer may be null. The last test keeps the tree free of loops: with B inside A, moving
// A into B gives kMoveIntoSubtree.
int CheckMove(const CFolder* folder, const CPlace* place) {
  if (place->Flags & kPlaceSystem) return kMoveSystemPlace;
  if (folder == place) return kMoveOntoItself;
  if (folder == place->Owner) return kMoveIntoOwner;
  if (folder->HasAncestor(const_cast<CPlace*>(place))) return kMoveIntoSubtree;
  return kMoveAllowed;
}

void SetRemoved(CPlace* place, int mode) {
  if (mode == 1)
    place->Flags = (place->Flags | kPlaceInTrash) & ~kPlaceMarked;
  else if (mode == 0)
    place->Flags &= ~kPlaceInTrash;
  else
    DocHost->Error(kLineBadRemoveMode, kModule);
}

bool LiesInTrash(const CPlace* place) {
  CFolder* trash = PlaceTree.Trash;
  return trash && (place == trash || place->HasAncestor(trash));
}

int CollectSubtree(CFolder* folder, std::vector<CPlace*>& list, bool first) {
  if (first) list.clear();
  const size_t before = list.size();
  // An explicit stack replaces recursion. Subfolders are pushed last to first, so they are popped
  // in list order: F with document d and subfolders A and B gives F, d, A, A's contents, B. Depth
  // counts from the given folder.
  std::vector<std::pair<CFolder*, int>> pending{{folder, 0}};
  while (!pending.empty()) {
    auto [next, depth] = pending.back();
    pending.pop_back();
    list.push_back(next);
    for (int i = 0; i < next->Documents.Count(); ++i) list.push_back(next->Document(i));
    if (depth >= kMaxFolderDepth) continue;
    for (int i = next->SubFolders.Count() - 1; i >= 0; --i)
      pending.push_back({next->SubFolder(i), depth + 1});
  }
  return int(list.size() - before);
}

void MoveStoredPlace(CFolder* folder, CPlace* place) {
  const bool intoTrash = LiesInTrash(folder);
  BeginWait(intoTrash ? kWaitDeleting : kWaitMoving,
            place->IsFolder() ? kWaitOfFolder : kWaitOfDocument, place);
  CFolder* from = place->Owner;
  // A moved folder needs no database call: its storage stays where it is and the stored tree
  // records the new position.
  if (place->IsFolder()) {
    Unlink(place);
    folder->SubFolders.Insert(0, place);
    place->Owner = folder;
    std::vector<CPlace*> subtree;
    CollectSubtree(static_cast<CFolder*>(place), subtree, true);
    for (CPlace* each : subtree) SetRemoved(each, intoTrash ? 1 : 0);
  } else {
    auto* document = static_cast<CDocument*>(place);
    // The database moves the object while Owner still names the source folder, so this must
    // precede Unlink and the change of owner.
    DBMan->MoveDocument(folder, document);
    Unlink(place);
    folder->Documents.Add(place);
    place->Owner = folder;
    SetRemoved(place, intoTrash ? 1 : 0);
    DBMan->SortFolderDocuments(folder);
  }
  from->RefreshIcon();
  folder->RefreshIcon();
  StoreTree();
  DocHost->EndWait();
}

void DestroyStoredPlace(CPlace* place) {
  CFolder* owner = place->Owner;
  if (place->IsFolder()) {
    auto* folder = static_cast<CFolder*>(place);
    BeginWait(kWaitDestroyFolder, "", place);
    folder->DeleteContents(0x30);
    DBMan->DeleteFolderStorage(folder);
  } else {
    BeginWait(kWaitDestroyDocument, "", place);
    DBMan->DeleteDocument(owner, static_cast<CDocument*>(place));
  }
  Unlink(place);
  // Retiring keeps the memory, so the place can still be asked for its kind below.
  PlaceTree.Retire(place);
  if (!place->IsFolder()) DBMan->SortFolderDocuments(owner);
  owner->RefreshIcon();
  StoreTree();
  DocHost->EndWait();
}

bool EmptyStoredTrash() {
  CFolder* trash = PlaceTree.Trash;
  if (!trash || (!trash->Documents.Count() && !trash->SubFolders.Count())) return false;
  trash->DeleteContents(0x30);
  trash->RefreshIcon();
  StoreTree();
  return true;
}
