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
class CPlace;
class CTreeWindow;
#ifdef _WIN32
class TCommandEnabler;
class TDC;
class TPopupMenu;
#endif

// The drag manager's record of a drag step: the point in the target window's client
// coordinates, the dragged place and the target window object.
struct CDragInfo {
  int16_t X = 0, Y = 0;
  CPlace* Dragged = nullptr;
  void* Target = nullptr;
};

// The drag manager's messages to the window under the cursor, each with the drag record
// (CDragInfo) as lParam: over the window at its point, drop there, left for another window.
enum : unsigned { KD_DragOver = 1315, KD_Drop = 1316, KD_DragCancel = 1317 };

// Commands of the tree window that places take part in.
enum : int {
  kCmNewDocument = 3202, kCmNewFolder = 3205, kCmSendDocument = 3209, kCmEmptyTrash = 3211,
  kCmRename = 3214, kCmDelete = 3215, kCmMark = 3216, kCmClearFolder = 3219,
  kCmProperties = 3221, kCmDuplicate = 3252, kCmCopyDocument = 3253, kCmShowRoute = 3254,
  kCmPrepareReply = 3292, kCmNewMailMessage = 3293, kCmUnmarkAll = 3217, kCmMarkFolder = 3222,
  kCmUnmarkFolder = 3223, kCmSendTo = 3271, kCmSendCopies = 3272, kCmSendArchive = 3294,
  kCmReturnDocument = 3309, kCmSendAsMail = 3291,
};

// Paint flags of a place.
enum : int {
  kPaintCurrent = 1, kPaintIcon = 8, kPaintEraseIcon = 16, kPaintFocus = 32,
};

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

  // What the place offers the tree window and the drag manager (see the classes).
  virtual int IsCommandAllowed(int command);
  virtual void FilterCommand(int command, int& value);
  virtual int CanDrag();
  virtual int DropFeedback(CDragInfo* info);
  virtual int CanDrop(CDragInfo* info);
  virtual int AcceptDrop(CDragInfo* info);
  // The value after the place and then each owner up to the root filtered it.
  int FilterCommandUpwards(int command, int value);
#ifdef _WIN32
  // The label at (x, y) with the paint flags; outside a band (bottom 0: none) it is
  // only measured. The height of the row.
  int Paint(TDC& dc, int x, int y, int flags, int bandTop, int bandBottom);
  virtual void DrawIcon(TDC& dc, int left, int top, int right, int bottom, int flags);
  virtual void FillPopupMenu(TPopupMenu& menu);
  virtual void EnableCommand(TCommandEnabler& enabler);
  // The tree window's row height, used by every paint.
  static int RowHeight;
#endif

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
  // The label in tree coordinates; 32 bits, as a long tree passes 32767 pixels.
  int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
  const void* Icon = nullptr;                        // the icon manager's record
  uint16_t IconId = 0;                               // the id RefreshIcon chose
  int16_t Kind = 0;
  CFolder* Owner = nullptr;
  int32_t PaintedRight = 0;
  int32_t HitOffset = -1;  // of the last mouse hit inside the label; -1 when none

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
  int CanDrop(CDragInfo* info) override;
#ifdef _WIN32
  void FillPopupMenu(TPopupMenu& menu) override;
  void EnableCommand(TCommandEnabler& enabler) override;
#endif

  // Sets the description and marks it as known in this run (see DescriptionLoaded).
  void SetDescription(const char* text);

  uint32_t Reserved = 0;
  CTreeWindow* OpenIn = nullptr;
  AUniqueIdent Ident;
  uint8_t EnvelopeId[6] = {};
  int16_t RunWord = 0;
  uint32_t ObjectId = 0;
  CDocument* AutoSaveCopy = nullptr;  // run-time: its hidden copy in the autosave folder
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
  int CanDrop(CDragInfo* info) override;
#ifdef _WIN32
  void FillPopupMenu(TPopupMenu& menu) override;
  void EnableCommand(TCommandEnabler& enabler) override;
#endif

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
  int CanDrag() override { return 0; }
  int CanDrop(CDragInfo*) override { return 1; }
#ifdef _WIN32
  void EnableCommand(TCommandEnabler& enabler) override;
#endif
};

class CInBoxFolder : public CFolder {
 public:
  CInBoxFolder();
  CInBoxFolder(const char* name, CFolder* owner);
  void RefreshIcon() override;
  void FilterCommand(int command, int& value) override;
  int CanDrop(CDragInfo*) override { return 0; }
  int AcceptDrop(CDragInfo*) override { return 0; }
#ifdef _WIN32
  void EnableCommand(TCommandEnabler& enabler) override;
#endif
};

class CTrashFolder : public CFolder {
 public:
  CTrashFolder();
  CTrashFolder(const char* name, CFolder* owner);
  void RefreshIcon() override;
  int IsCommandAllowed(int command) override { return command != kCmClearFolder; }
  void FilterCommand(int command, int& value) override;
  int CanDrop(CDragInfo* info) override;
#ifdef _WIN32
  void FillPopupMenu(TPopupMenu& menu) override;
#endif
#ifdef _WIN32
  void EnableCommand(TCommandEnabler& enabler) override;
#endif
};

class CReceiptorsFolder : public CFolder {
 public:
  CReceiptorsFolder();  // does not refresh its icon
  CReceiptorsFolder(const char* name, CFolder* owner);
  void RefreshIcon() override;
  void FilterCommand(int command, int& value) override;
  int CanDrag() override { return 0; }
  int DropFeedback(CDragInfo*) override { return 0; }
  int CanDrop(CDragInfo*) override { return 0; }
  int AcceptDrop(CDragInfo*) override { return 0; }
#ifdef _WIN32
  void EnableCommand(TCommandEnabler& enabler) override;
#endif
};


// True for the class ids of the folder classes (3002, 3004 to 3007).
bool IsFolderClass(int classId);
// The client's object maker: the place classes 3001 to 3007 unpacked from the pack;
// null for other ids.
AObject* MakeClientObject(AObjectPack* pack);
