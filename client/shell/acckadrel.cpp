// The client as a whole: places found by name or handle, marks, moves, boxes, the user's
// mail address, settings and the command line.
#include <windows.h>

#include <string>

#include "accshared.h"
#include "acctexts.h"
#include "notekit.h"
#include "placetree.h"
#include "postkit.h"
#include "startup.h"
#include "statbar.h"
#include "treewindow.h"
#include "vglobal.h"

using acc::Fail;

namespace {

// Selectors of GetMailInfo: the user's address text and name.
constexpr long kMailAddress = 243, kMailName = 244;
// Items of GetConfig.
constexpr long kConfigRoot = 1, kConfigResources = 3, kConfigPlugIns = 4, kConfigMainWindow = 50;
// The status bar shows no more than this.
constexpr size_t kStatusLimit = 100;

// Null when there are no settings or no main window yet; a box opened with it then has no owner.
HWND MainWindowHandle() {
  VGlobal* settings = GETGLOBAL();
  return settings && settings->MainWindow ? settings->MainWindow->GetHandle() : nullptr;
}

// Boxes of modules open centred, whatever the user's placement mode.
class CenteredBoxes {
 public:
  // SetSmartDialogs returns the mode it replaces. That mode is kept and put back by the
  // destructor, so it comes back on whichever path the caller leaves.
  CenteredBoxes() : old(SetSmartDialogs(0)) {}
  ~CenteredBoxes() { SetSmartDialogs(old); }

 private:
  int old;
};

}  // namespace

accKadrel::accKadrel() = default;
accKadrel::~accKadrel() = default;

long accKadrel::Init() { return 1; }

long accKadrel::CreateNewFolder(const char* name, long parentHandle) {
  // The accessor is a temporary, but the folder it makes lives in the tree, so the returned handle
  // stays usable.
  return accFolder().Create(name, parentHandle);
}

long accKadrel::FindFolder(const char* name) {
  if (!name) return Fail(kAccBadParam1);
  if (!acc::Tree()) return Fail(kAccNotFound);
  CFolder* folder = PlaceTree.FindFolderByName(acc::TextWithin(name, acc::kNameLimit).c_str());
  // A name that is not found sets an error code, so the caller need not guess from the returned
  // number.
  return folder ? static_cast<long>(folder->Handle) : Fail(kAccNotFound);
}

long accKadrel::FindDocument(const char* name) {
  if (!name) return Fail(kAccBadParam1);
  if (!acc::Tree()) return Fail(kAccNotFound);
  CDocument* document =
      PlaceTree.FindDocumentByName(acc::TextWithin(name, acc::kNameLimit).c_str());
  return document ? static_cast<long>(document->Handle) : Fail(kAccNotFound);
}

long accKadrel::CreateNewDocument() {
  CTreeWindow* tree = acc::Tree();
  if (!tree) return Fail(kAccBadObject);
  CDocument* made = tree->CreateNewDocument();
  return made ? static_cast<long>(made->Handle) : 0;
}

long accKadrel::DeleteByHandle(long handle, long flags) {
  CPlace* place = acc::FindPlace(handle);
  if (!place) return Fail(kAccBadHandle);
  CTreeWindow* tree = acc::Tree();
  // The answer is kept before the redraw, and place must not be used after this call because a
  // deletion may have freed it. The flags are cut to 16 bits.
  const int deleted = tree->DeletePlace(place, 0, static_cast<uint16_t>(flags));
  tree->Refresh(0);
  return deleted;
}

long accKadrel::SetName(long handle, const char* name) {
  CPlace* place = acc::FindPlace(handle);
  if (!place) return Fail(kAccBadHandle);
  // The temporary accessor resolves the handle again and applies its own checks and limits. For a
  // document not being edited it also loads the data, which storing the title needs.
  if (place->IsFolder()) return accFolder(handle).SetName(name);
  if (place->IsDocument()) return accDocument(handle).SetName(name);
  return 0;
}

const char* accKadrel::GetName(long handle) {
  CPlace* place = acc::FindPlace(handle);
  if (!place) return Fail(kAccBadHandle), nullptr;
  if (place->IsFolder()) return accFolder(handle).GetName();
  // Only the name is wanted, yet the accessor's constructor loads the whole document unless it is
  // open for editing.
  if (place->IsDocument()) return accDocument(handle).GetName();
  return nullptr;
}

long accKadrel::GetCurrent() {
  CTreeWindow* tree = acc::Tree();
  CPlace* current = tree ? tree->Current() : nullptr;
  // The selection is looked up in the tree before its handle is read. Having none is not an error
  // and gives 0.
  return current && PlaceTree.FindPlace(current) ? static_cast<long>(current->Handle) : 0;
}

long accKadrel::SetCurrent(long handle) {
  CPlace* place = acc::FindPlace(handle);
  if (!place) return Fail(kAccBadHandle);
  acc::Tree()->SelectPlace(place, 0);
  return 1;
}

long accKadrel::Select(long handle, long mode) {
  CPlace* place = acc::FindPlace(handle);
  if (!place) return Fail(kAccBadHandle);
  CTreeWindow* tree = acc::Tree();
  // The mode is cut to 16 signed bits: 65535 arrives as -1.
  tree->SetMark(place, static_cast<int16_t>(mode));
  tree->Refresh(2, place);
  return 1;
}

long accKadrel::OpenFolder(long handle, long mode) {
  CPlace* place = acc::FindPlace(handle);
  if (!place) return Fail(kAccBadHandle);
  CTreeWindow* tree = acc::Tree();
  tree->SetFolderOpen(place, static_cast<int>(mode));
  tree->Refresh(1, place);
  return 1;
}

long accKadrel::PrintDocument(long handle, long) {
  // Handle 0 means the current place. Without a tree there is nothing to print and the answer is
  // still 1.
  if (handle == 0) return acc::Tree() ? acc::Tree()->PrintCurrent() : 1;
  CPlace* place = acc::FindPlace(handle);
  if (!place) return Fail(kAccBadHandle);
  return acc::Tree()->PrintPlace(place);
}

// Both parameters are ignored, and 1 is returned whether or not a tree was there to receive.
long accKadrel::Receive(long, long) {
  if (CTreeWindow* tree = acc::Tree()) tree->Receive();
  return 1;
}

// The error tells which handle was wrong: the first for the place to move, the second for a target
// that is missing or not a folder.
long accKadrel::MoveTo(long handle, long folderHandle) {
  CPlace* place = acc::FindPlace(handle);
  if (!place) return Fail(kAccBadParam1);
  CPlace* target = acc::FindPlace(folderHandle);
  if (!target || !target->IsFolder()) return Fail(kAccBadParam2);
  CTreeWindow* tree = acc::Tree();
  // The move's own answer: 0 when the rules, a box or the view refused it.
  const int moved = tree->MovePlace(target, place);
  tree->Refresh(0);
  return moved;
}

long accKadrel::SetStatusBarString(const char* text) {
  if (!text) return Fail(kAccBadParam1);
  // A missing status bar is not an error: the text is dropped and the call succeeds.
  if (StatBar) StatBar->SetText(acc::TextWithin(text, kStatusLimit).c_str());
  return 1;
}

long accKadrel::MessageBox(const char* text, long flags) {
  if (!text) return Fail(kAccBadParam1);
  acc::ClearBuffer();
  const std::string shown = acc::TextWithin(text, acc::kTextLimit);
  // Lives until the box has closed, so the user's placement mode is restored only after the answer
  // is known.
  CenteredBoxes centred;
  return MarkupMessageBox(MainWindowHandle(), shown.c_str(), kAccBoxCaption,
                          static_cast<uint16_t>(flags));
}

const char* accKadrel::InputBox(const char* prompt, const char* caption) {
  if (!prompt) return Fail(kAccBadParam1), nullptr;
  if (!caption) return Fail(kAccBadParam2), nullptr;
  acc::ClearBuffer();
  char* buffer = ResultBuffer();
  if (!buffer) return nullptr;
  const std::string question = acc::TextWithin(prompt, acc::kTextLimit);
  const std::string title = acc::TextWithin(caption, acc::kTextLimit);
  CenteredBoxes centred;
  // The leading :: is needed, since the method's own name would hide the global function. That
  // function takes the title before the question, the reverse of this method's order.
  const int answer = ::InputBox(MainWindowHandle(), title.c_str(), question.c_str(), buffer,
                                int(kAccBufferSize));
  // Null means the box was not confirmed; OK on an empty line gives an empty string, so the two
  // can be told apart.
  return answer == IDOK ? buffer : nullptr;
}

long accKadrel::GetLastError() { return InterfaceLastError(); }

const char* accKadrel::GetLastErrorString(long code) {
  if (code == kAccNoError) return nullptr;
  const char* text = InterfaceErrorText(code);
  // A code without a text of its own gets the text for an unknown code, so null is returned for
  // "no error" unless that text is missing too.
  return text ? text : InterfaceErrorText(kAccUnknownCode);
}

const char* accKadrel::GetMailInfo(long which, long, long) {
  PKAddressInfo entry;
  // Without an own address the entry keeps the values it was constructed with, and those are
  // handed out.
  if (OwnAddress) OwnAddress->GetInfo(&entry, 0);
  const char* address = acc::Hand(entry.Address.Val());
  if (which == kMailAddress) return address;
  if (which == kMailName) return acc::Hand(entry.Name.Val());
  return nullptr;
}

long accKadrel::GetItemType(long handle, long) {
  CPlace* place = acc::FindPlace(handle);
  if (!place) return Fail(kAccBadHandle);
  // Folders are 1 and documents 2; 0 is a valid place of another kind, not a failure.
  return place->IsFolder() ? 1 : place->IsDocument() ? 2 : 0;
}

long accKadrel::GetItemStatus(long handle, long) {
  CPlace* place = acc::FindPlace(handle);
  if (!place) return Fail(kAccBadHandle);
  return static_cast<long>(place->Flags);
}

long accKadrel::SetItemStatus(long handle, long flags) {
  CPlace* place = acc::FindPlace(handle);
  if (!place) return Fail(kAccBadHandle);
  // The whole word is replaced. To change one flag, a caller reads GetItemStatus, alters the bit
  // and writes the result back. Nothing is saved or redrawn here.
  place->Flags = static_cast<uint32_t>(flags);
  return handle;
}

// One return value carries three things: a window handle, a pointer to text, or the value of Fail.
// The caller must know from the item which one to expect.
intptr_t accKadrel::GetConfig(long item, long) {
  VGlobal* settings = GETGLOBAL();
  if (item == kConfigMainWindow) return reinterpret_cast<intptr_t>(MainWindowHandle());
  // The settings are tested first, so no member's address is taken through a null pointer. Missing
  // settings and an unknown item both end as kAccBadParam1.
  const AString* text = !settings                  ? nullptr
                        : item == kConfigRoot      ? &settings->RootPath
                        : item == kConfigResources ? &settings->ResourcePath
                        : item == kConfigPlugIns   ? &settings->PluginPath
                                                   : nullptr;
  if (!text) return Fail(kAccBadParam1);
  return reinterpret_cast<intptr_t>(acc::Hand(text->Val()));
}

const char* accKadrel::GetArgv(long index, long) {
  // With an ArgumentCount of 3 the indexes 0 to 2 are valid. The table is tested too, since it may
  // not be set.
  if (index < 0 || index >= ArgumentCount || !ArgumentTable) return Fail(kAccBadParam1), nullptr;
  acc::ClearBuffer();
  return acc::Hand(ArgumentTable[index]);
}
