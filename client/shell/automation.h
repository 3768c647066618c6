#pragma once
// The automation objects through which external modules and plug-ins act on the running
// client's folders and documents, exported from both client programs by the ordinals of
// client/kd.def. They work on the tree window made last (CTreeWindow::Active) and the
// document database (DBMan), and name places by their run-time handles. A failure is a 0
// (or null) answer with the interface's last error set; success leaves the error alone.
// Texts are code page 1251. A returned text lives in the shared result buffer and stays
// valid until the next call that returns a text.
#include <cstddef>
#include <cstdint>

// The interface names a method after the system's box call, which the Windows header
// renames; the method keeps its own name in every translation unit.
#ifdef MessageBox
#undef MessageBox
#endif

class CDocument;
class CFolder;
class VDocInfo;

// Codes of the interface's last error; 10 and 102 are listed for callers, set by nothing.
enum : long {
  kAccNoError = 0,
  kAccUnknownCode = 1,
  kAccBadVersion = 10,
  kAccBadMid = 11,
  kAccBadParam1 = 100,
  kAccBadParam2 = 101,
  kAccBadParam3 = 102,
  kAccBadObject = 110,
  kAccBadHandle = 111,
  kAccNotFound = 112,
  kAccNoFile = 120,
  kAccFileCreate = 121,
  kAccFileOpen = 122,
};

// The interface's last error, 0 at start. The message interface resets it before a call.
long InterfaceLastError();
void SetInterfaceLastError(long code);
// The text of a code of the error table, or null when the table has no such code.
const char* InterfaceErrorText(long code);

// The shared result buffer: 32752 bytes, made at start before any module can call (the
// box "Memory allocatation error." when it cannot be) and freed at the end. Null while it
// does not exist; every text-returning method then answers null.
inline constexpr size_t kAccBufferSize = 32752;
bool AllocateResultBuffer();
void FreeResultBuffer();
char* ResultBuffer();

// One document. Bound, it holds the document's data: the tree window's edited document
// when the place is the one open for editing (not owned), else the stored object (owned).
class accDocument {
 public:
  accDocument();  // unbound
  // Binds the document place of the handle; unbound with error 111 otherwise.
  explicit accDocument(long handle);
  ~accDocument();  // deletes the data it owns
  accDocument(const accDocument&) = delete;
  accDocument& operator=(const accDocument&) = delete;

  long ReturnDoc();
  long CreateCopy();
  // A new document from the form file in the current folder, bound: its handle or 0.
  long CreateFrom(const char* formFile, const char* name);
  long SetName(const char* name);
  const char* GetName();
  long Send(short mode);
  long SendTo(const char* address, short mode);
  long SetField(const char* field, const char* value);
  const char* GetField(const char* caption);
  long SaveToFile(const char* path);
  long LoadFrom(const char* path);
  long SaveDocument();

 private:
  // The data while it is still good: an edited document's data only while the tree
  // window still edits this place. Null otherwise.
  VDocInfo* Data() const;
  CDocument* Place() const;
  void Release();

  VDocInfo* data = nullptr;
  CDocument* place = nullptr;
  bool owned = false;
};

// One folder.
class accFolder {
 public:
  accFolder();  // unbound
  // Binds the folder place of the handle; unbound with error 111 otherwise.
  explicit accFolder(long handle);
  ~accFolder();
  accFolder(const accFolder&) = delete;
  accFolder& operator=(const accFolder&) = delete;

  short IsCorrect();
  // A new folder under the parent (0: the current folder); bound to it: its handle or 0.
  long Create(const char* name, long parentHandle);
  long SetName(const char* name);
  const char* GetName();
  short GetDocumentCount();
  long GetDocumentHandle(long index);
  short GetSubFolderCount();
  long GetSubFolderHandle(long index);
  long DeleteDocument(long index);
  long DeleteAll(long flags);

 private:
  CFolder* Folder() const;  // null when unbound or the place is gone

  CFolder* folder = nullptr;
};

// The client as a whole; no state.
class accKadrel {
 public:
  accKadrel();
  ~accKadrel();

  long Init();
  long CreateNewFolder(const char* name, long parentHandle);
  long FindFolder(const char* name);
  long FindDocument(const char* name);
  long CreateNewDocument();
  long DeleteByHandle(long handle, long flags);
  long SetName(long handle, const char* name);
  const char* GetName(long handle);
  long GetCurrent();
  long SetCurrent(long handle);
  long Select(long handle, long mode);
  long OpenFolder(long handle, long mode);
  long PrintDocument(long handle, long mode);
  long Receive(long, long);
  long MoveTo(long handle, long folderHandle);
  long SetStatusBarString(const char* text);
  long MessageBox(const char* text, long flags);
  const char* InputBox(const char* prompt, const char* caption);
  long GetLastError();
  const char* GetLastErrorString(long code);
  const char* GetMailInfo(long which, long, long);
  long GetItemType(long handle, long);
  long GetItemStatus(long handle, long);
  long SetItemStatus(long handle, long flags);
  // A settings text in the buffer, or for item 50 the main window's handle.
  intptr_t GetConfig(long item, long);
  const char* GetArgv(long index, long);
};
