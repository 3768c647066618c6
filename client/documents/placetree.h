#pragma once
// The process-wide tree of places without its window: the root, the place list in its
// fixed order, the lookups over it, and the loading, first build and storing of the
// tree in the document database's root storage. Every tree window shows this one tree.
#include <cstdint>
#include <vector>

#include "cplace.h"

class AUniqueIdent;
class PKAddress;

class CPlaceTree {
 public:
  CPlaceTree() = default;
  ~CPlaceTree();
  CPlaceTree(const CPlaceTree&) = delete;
  CPlaceTree& operator=(const CPlaceTree&) = delete;

  // Loads the stored tree, or builds the root and the system folders and stores them;
  // then the place list and the system folders. A damaged or lost tree is rebuilt (see
  // LoadFolderTree). The database (DBMan) must be open.
  void BuildSystemFolders();
  // The stored root, or null when the root storage holds none and no folder storage
  // exists. A tree that does not read, or holds foreign items, is reported (log and
  // box) and rebuilt: new system folders, and under the root one folder per folder
  // storage that no place names, filled from the storage; the tree is then stored.
  CMainFolder* LoadFolderTree();
  // Stores the root with its whole subtree as the one tree object of the root storage.
  void SaveFolderTree();
  // Deletes every place of the tree, retired ones too.
  void FreeTree();

  // All documents, then all folders, each in breadth-first order from the root (at most
  // kMaxFolderDepth levels); the folders' bits 0x1 and 0x2 follow.
  void MakeHiWay();
  void FindSystemFolders();

  static bool IsPlaceAlive(const CPlace* place);
  CPlace* FindPlace(CPlace* place) const;
  CPlace* FindPlaceByHandle(uint32_t handle) const;
  CPlace* FindPlaceByFlags(uint32_t bits) const;
  CPlace* FindPlaceByName(const char* name) const;
  CDocument* FindDocumentByName(const char* name) const;
  CDocument* FindDocumentByIdent(const AUniqueIdent& ident) const;
  CDocument* FindOriginalByIdent(const AUniqueIdent& ident) const;
  CDocument* FindSentCopyByIdent(const AUniqueIdent& ident) const;
  CDocument* FindDocumentInFolder(const AUniqueIdent& ident, const CFolder* folder) const;
  CFolder* FindFolderByName(const char* name) const;
  // The first alive folder not in the trash with an owner address of the sender's text
  // (compared without regard to case and trailing blanks, as address texts are).
  CFolder* FindFolderBySender(const char* senderAddress) const;
  int CountMarked() const;
  int CountFolders() const;
  // The shown place whose label holds the tree point; records the hit's offset in it.
  CPlace* PlaceAtPoint(int x, int y);
  // The shown place one row above or below the place, by the rows of the last paint.
  CPlace* FindPlaceAbove(CPlace* place, int rowHeight) const;
  CPlace* FindPlaceBelow(CPlace* place, int rowHeight, const CPlace* lastPainted) const;

  // Places taken out of the tree stay allocated (marked removed) until FreeTree, since
  // lists of the run may still point at them.
  void Retire(CPlace* place);
  void RetireDocuments(CFolder* folder);
  void RetireSubFolders(CFolder* folder);

  CMainFolder* Root = nullptr;
  std::vector<CPlace*> HiWay;
  CFolder* Trash = nullptr;
  CFolder* InBox = nullptr;
  CFolder* Mail = nullptr;
  CFolder* AutoSave = nullptr;

 private:
  CMainFolder* BuildNewTree();
  CMainFolder* RecoverTree();
  // A later folder naming a storage an earlier one uses gets storage id 0 (missing).
  void ForgetSharedStorages();
  CPlace* FindFirst(bool (*test)(const CPlace*, const void*), const void* arg) const;

  std::vector<CPlace*> retired_;
};

extern CPlaceTree PlaceTree;
