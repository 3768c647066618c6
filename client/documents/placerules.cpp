// What each class of place allows: commands, drags and drops.
#include "cplace.h"

namespace {

// Nothing may be dropped anywhere below the incoming or mail folders or a receipts folder.
bool BelowClosedFolder(const CPlace* place) {
  return place->FindAncestorByFlags(kPlaceInBox | kPlaceReceipts) != nullptr;
}

}  // namespace

int CPlace::IsCommandAllowed(int) { return 1; }
void CPlace::FilterCommand(int, int&) {}
int CPlace::CanDrag() { return 1; }
int CPlace::DropFeedback(CDragInfo*) { return 1; }
int CPlace::CanDrop(CDragInfo*) { return 1; }
int CPlace::AcceptDrop(CDragInfo*) { return 1; }

// The place's own filter runs first, then its owners' up to the root, so an outer folder overrides
// an inner one. The step limit ends the walk even if the owners formed a loop.
int CPlace::FilterCommandUpwards(int command, int value) {
  FilterCommand(command, value);
  int steps = 0;
  for (CFolder* up = Owner; up && steps <= kMaxFolderDepth + 1; up = up->Owner, ++steps)
    up->FilterCommand(command, value);
  return value;
}

int CFolder::CanDrop(CDragInfo*) {
  return (Flags & kPlaceInTrash) || BelowClosedFolder(this) ? 0 : 1;
}

int CDocument::CanDrop(CDragInfo*) { return BelowClosedFolder(this) ? 0 : 1; }

// Overrides the incoming value both ways: a new document becomes 0 and a new folder 1, while other
// commands pass unchanged.
void CInBoxFolder::FilterCommand(int command, int& value) {
  if (command == kCmNewDocument) value = 0;
  if (command == kCmNewFolder) value = 1;
}

void CTrashFolder::FilterCommand(int command, int& value) {
  if (command == kCmNewDocument || command == kCmNewFolder) value = 0;
}

// Replaces the folder's test, so the trash takes drops unless the dragged place is undeletable;
// without a dragged place the answer is 1.
int CTrashFolder::CanDrop(CDragInfo* info) {
  return info && info->Dragged && (info->Dragged->Flags & kPlaceUndeletable) ? 0 : 1;
}

void CReceiptorsFolder::FilterCommand(int command, int& value) {
  if (command == kCmNewDocument || command == kCmNewFolder) value = 0;
}
