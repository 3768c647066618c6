#pragma once
// Moving places between folders and into or out of the trash, and deleting them for
// good: the folders' place lists, the trash flag, the database and the stored tree. The
// boxes, hooks and open views around these are the tree window's.
#include <vector>

#include "cplace.h"

// Why a move is refused; kMoveAllowed when it may be made.
enum : int {
  kMoveAllowed = 0, kMoveSystemPlace, kMoveOntoItself, kMoveIntoOwner, kMoveIntoSubtree,
};

// The folder a place moved onto the target goes into: the target, or its owner.
CFolder* MoveTargetFolder(CPlace* target);
int CheckMove(const CFolder* folder, const CPlace* place);
// Mode 1 sets the trash flag (and takes the mark away), 0 clears it; another mode is an
// internal logic error.
void SetRemoved(CPlace* place, int mode);
// True for the trash and every place below it.
bool LiesInTrash(const CPlace* place);
// The folder, its documents, then each subfolder with its own, appended to the list
// (emptied first with `first`); the number appended.
int CollectSubtree(CFolder* folder, std::vector<CPlace*>& list, bool first);
// Moves an allowed place into the folder: the lists, the owner and the stored object.
// Only then the trash flag follows the folder (a folder's whole subtree with it; places
// going into the trash lose their marks). The tree is stored.
void MoveStoredPlace(CFolder* folder, CPlace* place);
// Deletes the place for good: its stored objects, a folder's storages (its own too) and
// the places, which are retired. The tree is stored.
void DestroyStoredPlace(CPlace* place);
// Deletes everything below the trash for good; false when it held nothing.
bool EmptyStoredTrash();
