#pragma once
// The client's document database "DOCUMENT.DWH": one storage per folder with its index
// "First" over the document names, and the root storage that holds the place tree.
// Faults of the storage engine are internal logic errors (DocHost->Error). A stored
// document's script grants live in its object's user flags, never in its stream.
#include <cstdint>
#include <string>

#include "postkit.h"

// Send flags: one document of a batch (the batch addressee is reused), to an addressee the
// user chooses, copies, to the server's archive, back to the previous point.
enum : uint16_t {
  kSendBatch = 0x01, kSendChosen = 0x02, kSendCopies = 0x04, kSendArchive = 0x08, kSendReturn = 0x10
};
// Answers of SendDocument; each non-zero one has the bits 0x20 and 0x40, and the place stays.
enum : uint16_t {
  kSendRouted = 100, kSendCopied = 101, kSendMail = 102, kSendArchived = 104, kSendQueried = 105
};

class ADWH;
class AMemPack;
class ADataStorage;
class AIndex;
class AObject;
class CDocument;
class CFolder;
class VDocInfo;

class CDBMan {
 public:
  // Opens (on a first start creates) "DOCUMENT.DWH" in the folder, by default the
  // settings record's storage folder, and finds or makes the root storage. A protected
  // file stays closed until Login.
  explicit CDBMan(const char* storageFolder = nullptr);
  ~CDBMan();
  CDBMan(const CDBMan&) = delete;
  CDBMan& operator=(const CDBMan&) = delete;

  // 1 at once for a file without key; else the password prompt's answer, the file open
  // when it is non-zero.
  int Login();
  // Non-zero when the user gave a new key and the file was rescrambled under it.
  int SetPassword();
  // 1 when the file is protected by a key; the menu item follows.
  int UpdateLockMenuItem();
  bool IsEnciphered() const;

  // A new storage with its index "First": its id.
  long CreateStorage(const char* name);
  ADataStorage* GetStorageById(long id, int mustExist);
  ADataStorage* GetStorageByName(const char* name, int mustExist);
  // A storage a folder may keep its documents in: neither the root nor the trash storage.
  bool IsFolderStorage(const ADataStorage* storage) const;
  // Documents (VDocInfo) carry their form's grants into the object's user flags.
  long AddObject(ADataStorage* storage, AObject* object);
  long ReplaceObject(ADataStorage* storage, long id, AObject* object);

  // The stored document of the place with its grants, owned by the caller; null when it
  // is missing and may be (else the damaged-document box and an error).
  VDocInfo* LoadDocument(CDocument* place, int mustExist);
  void UpdateNodeFromDocument(CDocument* place);
  static void UpdateNodeFlags(CDocument* place, const VDocInfo* document);
  // Puts the folder's document places in the order of its index "First".
  void SortFolderDocuments(CFolder* folder);
  // Writes the place's name and description into the document: 1, or 0 after the box
  // when the document has travelled its route and either differs.
  int StoreDocumentTitle(CDocument* place, VDocInfo* loaded);
  // A new place at the head of the folder for the document (which stays the caller's);
  // null when hook 100 vetoes, the place and stored object staying.
  CDocument* CreateDocument(const char* name, CFolder* folder, VDocInfo* document);
  // One document, or a series of `count` numbered ones, in the folder from a form the
  // user chooses from the form library (with Shift, the form chosen last), each from a
  // fresh copy of the form with its grants. The place of the last made, or null.
  CDocument* CreateFromForm(CFolder* folder, int count);
  // A new document, owned by the caller, on a fresh copy of the form in the stream with
  // the grants: the creator's first route points passed, event 5 run, named "Без имени"
  // and its open fields built. Null when the stream holds no valid form.
  static VDocInfo* NewFromForm(AMemPack& formStream, unsigned grants);
  void MoveDocument(CFolder* target, CDocument* place);
  void DeleteDocument(CFolder* folder, CDocument* place);
  void DeleteFolderDocuments(CFolder* folder);
  void DeleteFolderStorage(CFolder* folder);
  void ClearBatchAddress() { BatchAddress.Clear(); }
  // Sends the place's document as the flags say, to the addressee text (at most 12
  // characters) or to addressees from the route and the user; 0 when nothing went. Only
  // a route send or a return changes the stored document: it becomes a sent copy.
  uint16_t SendDocument(CDocument* place, uint16_t flags, const char* text);
  // "KD_SEND.TMP" (the document's stream) and the linked files, each opened first while
  // others are denied writing, fill the envelope: 1, or 0 when the user gave up on a file
  // or the file was not written whole.
  int PackDocumentEnvelope(PKEnvelope& envelope, VDocInfo* document, const PKAddress& to,
                           int kind, const char* subject);
  // The last actor of the history who is not the user; the user's own passed route points
  // at the end of the walk become pending again.
  void FindReturnPoint(VDocInfo* document, PKAddress& back);

  // Bit 1 rebuilds every index of the file; bit 2 offers to rebuild every folder's
  // document places from its storage. Only after a session that did not end properly.
  void Restore(int mode);
  // Rebuilds the folder's document places from its storage through its index "First";
  // the running count goes on from `seen`. False, keeping the places, when no sound
  // index can be had.
  bool RebuildFolderPlaces(CFolder* folder, int& seen);

  // The storage's index "First", made and filled when missing; null when even a new one
  // cannot be made.
  AIndex* FirstIndex(ADataStorage* storage);
  // The index "First" opened; one whose file does not open is dropped and made anew
  // and filled. Null when even a new one does not open.
  AIndex* OpenFirstIndex(ADataStorage* storage);
  // Takes the index out of the storage (its file deleted when it is a sound index).
  void DropIndex(ADataStorage* storage, AIndex* index);

  ADWH* File = nullptr;
  PKAddress BatchAddress;
  ADataStorage* SystemStorage = nullptr;

 private:
  static void MakeNewFile(const std::string& path);
  AIndex* NewFirstIndex();
  void FindSystemStorage();
  void Reindex();
  void CheckPlacement();

  std::string folder_;  // the storage folder, ending with a separator
};

// The database of the run, made by the view manager.
extern CDBMan* DBMan;
