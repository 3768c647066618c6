// The folder accessor: names, contents and deletions of one folder of the tree.
#include <string>

#include "accshared.h"
#include "acctexts.h"
#include "placetree.h"
#include "treewindow.h"

using acc::Fail;

accFolder::accFolder() = default;

// With a wrong handle the folder stays null, and each later call that needs it answers
// kAccBadObject.
accFolder::accFolder(long handle) {
  CPlace* place = acc::FindPlace(handle);
  if (place && place->IsFolder())
    folder = static_cast<CFolder*>(place);
  else
    Fail(kAccBadHandle);
}

accFolder::~accFolder() = default;

// The kept pointer is looked up in the tree again on each call, because the folder may have been
// deleted since.
CFolder* accFolder::Folder() const {
  return folder && acc::Tree() && PlaceTree.FindPlace(folder) ? folder : nullptr;
}

// A folder with handle 0 is refused as well, since 0 stands for "none" in the calls that take
// handles.
short accFolder::IsCorrect() { return Folder() && folder->Handle != 0 ? 1 : 0; }

// A parent handle of 0 passes a null parent to the tree, while any other value must name a folder.
// Success binds this accessor to the new folder.
long accFolder::Create(const char* name, long parentHandle) {
  CTreeWindow* tree = acc::Tree();
  if (!tree) return Fail(kAccBadObject);
  CFolder* parent = nullptr;
  if (parentHandle != 0) {
    CPlace* place = acc::FindPlace(parentHandle);
    if (!place || !place->IsFolder()) return Fail(kAccBadHandle);
    parent = static_cast<CFolder*>(place);
  }
  // A null name is no error here, unlike in SetName: the folder gets the standard name.
  const std::string text = name ? acc::TextWithin(name, acc::kNameLimit) : kAccUnnamedFolder;
  // The member is overwritten even on failure, so a refused creation leaves the accessor empty and
  // returns 0.
  folder = tree->CreateFolder(text.c_str(), parent, 1);
  if (!folder) return 0;
  tree->Refresh(0);
  return static_cast<long>(folder->Handle);
}

long accFolder::SetName(const char* name) {
  if (!IsCorrect()) return Fail(kAccBadObject);
  if (!name) return Fail(kAccBadParam1);
  folder->Name = acc::TextWithin(name, acc::kNameLimit).c_str();
  PlaceTree.SaveFolderTree();
  acc::Tree()->Refresh(0);
  return static_cast<long>(folder->Handle);
}

const char* accFolder::GetName() {
  acc::ClearBuffer();
  if (!IsCorrect()) return Fail(kAccBadObject), nullptr;
  return acc::Hand(folder->Name.Val());
}

short accFolder::GetDocumentCount() {
  if (!IsCorrect()) return static_cast<short>(Fail(kAccBadObject));
  return static_cast<short>(folder->Documents.Count());
}

long accFolder::GetDocumentHandle(long index) {
  if (!IsCorrect()) return Fail(kAccBadObject);
  // Indexes start at 0: with three documents 0 to 2 are valid, and 3 answers kAccBadParam1.
  if (index < 0 || index >= folder->Documents.Count()) return Fail(kAccBadParam1);
  return static_cast<long>(folder->Document(int(index))->Handle);
}

short accFolder::GetSubFolderCount() {
  if (!IsCorrect()) return static_cast<short>(Fail(kAccBadObject));
  return static_cast<short>(folder->SubFolders.Count());
}

long accFolder::GetSubFolderHandle(long index) {
  if (!IsCorrect()) return Fail(kAccBadObject);
  if (index < 0 || index >= folder->SubFolders.Count()) return Fail(kAccBadParam1);
  return static_cast<long>(folder->SubFolder(int(index))->Handle);
}

long accFolder::DeleteDocument(long index) {
  if (!IsCorrect()) return Fail(kAccBadObject);
  if (index < 0 || index >= folder->Documents.Count()) return Fail(kAccBadParam1);
  // The deletion's own answer: 0 when a hook, a box or the view refused it.
  return acc::Tree()->DeletePlace(folder->Document(int(index)), 0, 0);
}

long accFolder::DeleteAll(long flags) {
  if (!IsCorrect()) return Fail(kAccBadObject);
  // Only the low 16 bits of the flags count: 0x10002 is passed on as 2.
  return acc::Tree()->ClearFolder(folder, static_cast<int>(flags & 0xFFFF));
}
