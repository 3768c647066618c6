#pragma once
// The tree of places: folders and document nodes. A document place names a stored
// document by its object id in its folder's storage; a folder owns one storage of the
// document database. A folder deletes the places it holds when it is deleted; take a
// place out of its folder's vector before deleting it alone. The stream form is in
// placeformat.h.
#include <cstdint>

#include "a_object.h"
#include "a_str.h"
#include "a_uid.h"
#include "a_vector.h"
#include "lpview.h"
#include "placeformat.h"
#include "postkit.h"

class ADataStorage;
class CFolder;
class CTreeWindow;

class CPlace : public AObject {
 public:
  CPlace();
  ~CPlace() override;
  CPlace(const CPlace&) = delete;
  CPlace& operator=(const CPlace&) = delete;

  // A bare place is never stored: both log a warning and write or read nothing.
  void Pack(APack* pack) const override;
  void UnPack(APack* pack) override;

  // Recomputes the derived flag bits where the class has any and chooses the icon.
  virtual void RefreshIcon() {}

  bool IsFolder() const { return Kind == kKindFolder; }
  bool IsDocument() const { return Kind == kKindDocument; }
  // The place when it is the owner, the owner's owner ... of this place, else null.
  CPlace* HasAncestor(CPlace* place) const;
  // The nearest owner whose flags equal the bits or share one with them, else null.
  CFolder* FindAncestorByFlags(uint32_t bits) const;

  AString Name;
  AString Description;
  uint32_t Created = 0;     // seconds since 1970 (folders)
  uint32_t LastAccess = 0;  // folders: seconds since 1970; documents: ATime seconds
  uint32_t Flags = 0;
  uint32_t Handle;  // run-time only: a new one for every place made in a run
  int16_t Left = 0, Top = 0, Right = 0, Bottom = 0;  // the label in tree coordinates
  const void* Icon = nullptr;                        // the icon manager's record
  uint16_t IconId = 0;                               // the id RefreshIcon chose
  int16_t Kind = 0;
  CFolder* Owner = nullptr;
  int16_t PaintedRight = 0;
  int16_t HitOffset = -1;  // of the last mouse hit inside the label; -1 when none

  // The handle of the last place made.
  static uint32_t LastHandle;

 protected:
  void SetIcon(uint16_t id);
};

class CDocument : public CPlace {
 public:
  CDocument();
  CDocument(const char* name, CFolder* owner);

  void Pack(APack* pack) const override;
  void UnPack(APack* pack) override;
  void RefreshIcon() override;

  // Sets the description and marks it as known in this run (see DescriptionLoaded).
  void SetDescription(const char* text);

  uint32_t Reserved = 0;
  CTreeWindow* OpenIn = nullptr;
  AUniqueIdent Ident;
  uint8_t EnvelopeId[6] = {};
  int16_t RunWord = 0;
  uint32_t ObjectId = 0;
  // The description is not stored with the place: until it is set in this run, the
  // stored document's own description stands.
  bool DescriptionLoaded = false;
};

class CFolder : public CPlace {
 public:
  CFolder();  // for unpacking: no storage, one default view
  // A new folder under the owner with a new storage "folder-<name>" in the database.
  CFolder(const char* name, CFolder* owner);
  ~CFolder() override;  // deletes the places it holds

  void Pack(APack* pack) const override;
  // Reads the folder and its subtree. A subfolder item that is no folder, a document
  // item that is no CDocument, nesting past kMaxFolderDepth or a cut stream leaves the
  // folder empty of places and not valid.
  void UnPack(APack* pack) override;
  void RefreshIcon() override;

  // The folder's storage, looked up once. A storage id that names no storage, the root
  // or trash storage, or a storage another folder uses counts as missing: the folder
  // gets a new empty storage with its index, forgets its document places (they named
  // objects of the lost storage) and a warning is logged.
  ADataStorage* GetStorage();
  int CountUnreadDocuments() const;
  int CountVisibleSubFolders() const;
  // 0x10 deletes every document from the database; 0x20 clears each subfolder (0x30),
  // deletes its storage and empties the subfolder vector.
  void DeleteContents(int mode);
  void AddDefaultView();
  // Clears bits 0x1 and 0x2, then sets them by the subfolders and documents held.
  void SetContentBits();
  CFolder* SubFolder(int i) const {
    return static_cast<CFolder*>(SubFolders.AVector::operator[](static_cast<short>(i)));
  }
  CDocument* Document(int i) const {
    return static_cast<CDocument*>(Documents.AVector::operator[](static_cast<short>(i)));
  }

  ADataStorage* Storage = nullptr;
  ATVector<VRightViewInfo> Views;
  int16_t CurrentView = 0;
  ATVector<CFolder> SubFolders;
  ATVector<CDocument> Documents;
  uint32_t StorageId = 0;
  AString ReservedText;
  PKAddress Owners;
  int16_t ReservedWord = 0;

 protected:
  // The class bits, and kind 1, for the system classes' constructors.
  void AddClassBits(uint32_t bits, int id);

 private:
  void Adopt();  // sets the owner of every place held
};

class CMainFolder : public CFolder {
 public:
  CMainFolder();
  CMainFolder(const char* name, CFolder* owner);
  void RefreshIcon() override;
};

class CInBoxFolder : public CFolder {
 public:
  CInBoxFolder();
  CInBoxFolder(const char* name, CFolder* owner);
  void RefreshIcon() override;
};

class CTrashFolder : public CFolder {
 public:
  CTrashFolder();
  CTrashFolder(const char* name, CFolder* owner);
  void RefreshIcon() override;
};

class CReceiptorsFolder : public CFolder {
 public:
  CReceiptorsFolder();  // does not refresh its icon
  CReceiptorsFolder(const char* name, CFolder* owner);
  void RefreshIcon() override;
};

// True for the class ids of the folder classes (3002, 3004 to 3007).
bool IsFolderClass(int classId);
// The client's object maker: the place classes 3001 to 3007 unpacked from the pack;
// null for other ids.
AObject* MakeClientObject(AObjectPack* pack);
