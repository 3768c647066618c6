// The tree window's folder commands: new folder, rename, clear folder and properties.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "a_str.h"
#include "dbman.h"
#include "dochost.h"
#include "explorer.h"
#include "movetexts.h"
#include "placemove.h"
#include "placetree.h"
#include "shellutil.h"
#include "smalldlg.h"
#include "treewindow.h"
#include "vdoc.h"

// The properties editor is plugged in from outside. While the pointer is null, CmProperties does
// nothing; a nonzero result tells it to store the place.
int (*CTreeWindow::EditProperties)(CTreeWindow& tree, CPlace* place) = nullptr;

namespace {

constexpr char kCommandsModule[] = "TREEWIN1.CPP";
constexpr int kLineRenameKind = 1290, kLinePropertiesKind = 1420;
constexpr int kNameRoom = 250;
constexpr int kEventFolderCreated = 101, kEventClearing = 105, kEventCleared = 106;
constexpr int kEventRenaming = 109, kEventRenamed = 110;

bool Alive(const CPlace* place) { return CPlaceTree::IsPlaceAlive(place); }

// Returns the first live folder in HiWay order with exactly this name, wherever it stands in the
// tree, or null.
CFolder* AliveFolderNamed(const char* name) {
  for (CPlace* place : PlaceTree.HiWay)
    if (place->IsFolder() && Alive(place) && place->Name == name) return static_cast<CFolder*>(place);
  return nullptr;
}

// A document counts as modified here only while a window holds it open. Either the place's own
// flag or the report of that window's explorer is enough.
bool OpenModified(const CDocument* document) {
  CTreeWindow* holder = document->OpenIn;
  return holder && ((document->Flags & kPlaceModified) ||
                    (holder->Explorer() && holder->Explorer()->IsDocumentModified()));
}

}  // namespace

// With `always` zero, a live folder of that name is returned as it is and `parent` is ignored.
// Otherwise a new folder is made, so equal names can stand side by side. The tree is saved and
// hook 101 runs in both cases.
CFolder* CTreeWindow::CreateFolder(const char* name, CFolder* parent, int always) {
  CFolder* result = always ? nullptr : AliveFolderNamed(name);
  if (!result) {
    // Without a given parent the folder goes where the command place leads, and failing that into
    // the root, so `parent` is set before it is used.
    if (!parent) parent = MoveTargetFolder(commandPlace);
    if (!parent) parent = PlaceTree.Root;
    result = new CFolder(name, parent);
    parent->SubFolders.Insert(0, result);
    parent->RefreshIcon();
    PlaceTree.MakeHiWay();
    SelectPlace(result, 0);
  }
  PlaceTree.SaveFolderTree();
  PlaceTree.MakeHiWay();
  DocHost->Hook(kEventFolderCreated, intptr_t(result->Handle), 0);
  return result;
}

// Prepares the name CmNewFolder will propose next. After "Plan7" the stem is "Plan" and the
// counter 8, so "Plan8" is offered; after "Plan", without digits, the counter is 2 and "Plan2" is
// offered.
void CTreeWindow::FollowFolderName(const char* name) {
  const int digits = FindTrailingDigits(name);
  if (digits < 0) {
    folderStem = name;
    folderCounter = 2;
    return;
  }
  folderStem = name;
  folderStem.Truncate(unsigned(digits));
  folderCounter = std::atoi(name + digits) + 1;
}

void CTreeWindow::CmNewFolder() {
  if (!commandPlace || !Alive(commandPlace)) return;
  CFolder* parent = MoveTargetFolder(commandPlace);
  // The buffer holds 250 characters and the terminating zero. The snprintf call cuts a longer
  // proposal to fit, and the input box gets the same limit of 250.
  char buffer[kNameRoom + 1];
  std::snprintf(buffer, sizeof buffer, "%s%d", folderStem.Len() ? folderStem.Val() : kNewFolderStem,
                folderCounter);
  if (DocHost->InputBox(kNewFolderCaption, kNewFolderPrompt, buffer, kNameRoom) != 1) return;
  if (!DocHost->CheckName(buffer)) return;
  CFolder* folder = CreateFolder(buffer, parent, 1);
  folder->Flags |= kPlaceExpanded;
  folder->RefreshIcon();
  Refresh(0);
  FollowFolderName(buffer);
}

// Changes the name in memory and then stores it: a folder through the folder tree, a document
// through StoreProperties. Copies keep their names, and a document with unsaved changes in an open
// view is refused before any hook runs.
void CTreeWindow::CmRename() {
  CPlace* place = commandPlace;
  if (!place || !Alive(place)) return;
  if (place->Flags & kPlaceCopy) {
    DocHost->PlainBox(kCopyKeepsName, kAttentionCaption, MB_ICONHAND);
    return;
  }
  if (!place->IsFolder() && !place->IsDocument())
    return DocHost->Warning(kLineRenameKind, kCommandsModule);
  if (place->IsDocument() && OpenModified(static_cast<CDocument*>(place))) {
    AString text(kRenameEditedHead);
    text += place->Name;
    text += kRenameEditedTail;
    DocHost->PlainBox(text.Val(), kRenameCaption, MB_ICONHAND);
    return;
  }
  // Room for the name as it is (of any length) and 255 more characters.
  const size_t room = std::strlen(place->Name.Val()) + 256;
  std::vector<char> buffer(room);
  // Only the characters are copied; the terminating zero comes from the vector, which starts
  // filled with zeros. A name of 10 characters gives a buffer of 266 and an input limit of 265.
  std::memcpy(buffer.data(), place->Name.Val(), room - 256);
  // The handle is taken now because hook 110 needs it after the box, when the place itself may be
  // gone.
  const uint32_t handle = place->Handle;
  bool answered = false;
  // A nonzero answer from hook 109 skips the input box and leaves the name alone.
  if (!DocHost->Hook(kEventRenaming, intptr_t(handle), 0)) {
    answered = DocHost->InputBox(kRenameCaption, kRenamePrompt, buffer.data(), int(room - 1)) == 1;
    if (answered) {
      if (!DocHost->CheckName(buffer.data())) return;
      // The place may have gone while the box was up.
      if (!Alive(place)) return;
      place->Name = buffer.data();
      if (place->IsFolder()) {
        folderStem = place->Name;
        folderCounter = 2;
        PlaceTree.SaveFolderTree();
      } else {
        StoreProperties(static_cast<CDocument*>(place));
      }
    }
  }
  // Reached also when the user cancelled or hook 109 answered nonzero, so a call of hook 110 does
  // not prove that the name changed. A rejected name or a vanished place returns earlier, without
  // it.
  DocHost->Hook(kEventRenamed, intptr_t(handle), 0);
  if (answered) Refresh(3);
}

// Writes the title to the store first and returns 0 if that fails, before the edited document, the
// sorting or the saved tree are touched.
int CTreeWindow::StoreProperties(CDocument* place) {
  if (!DBMan->StoreDocumentTitle(place, nullptr)) return 0;
  // The open document has its own name and description, which must follow the place, or the view
  // would go on working with the old ones.
  if (place == editedPlace && editedDocument) {
    editedDocument->Name = place->Name;
    editedDocument->Description = place->Description;
  }
  DBMan->SortFolderDocuments(place->Owner);
  PlaceTree.SaveFolderTree();
  Refresh(3);
  return 1;
}

// Deletes the folder's documents when bit 0x10 is set and its subfolders when 0x20 is set; the
// folder itself stays. A nonzero answer from hook 105 stops it and gives 0. The same flags go to
// DeletePlace, where kDeleteForGood decides between the trash and destruction.
int CTreeWindow::ClearFolder(CFolder* folder, int flags) {
  if (DocHost->Hook(kEventClearing, intptr_t(folder->Handle), intptr_t(flags))) return 0;
  const long steps = ((flags & 0x10) ? folder->Documents.Count() : 0) +
                     ((flags & 0x20) ? folder->SubFolders.Count() : 0);
  if (explorer) explorer->EnableWindow(false);
  AString text(kClearingFolderHead);
  text += folder->Name;
  DocHost->OpenProgress(steps, text.Val());
  const uint16_t deleteFlags = uint16_t(flags);
  if (flags & 0x10) {
    DocHost->BeginWait(kClearingDocuments);
    // Counting down keeps the remaining indexes valid as entries leave the list: with 3 documents
    // it takes 2, 1, 0. The check below covers a deletion that removed more than one entry. A
    // refused document stays, and the loop goes on.
    for (int i = folder->Documents.Count() - 1; i >= 0; --i) {
      if (i >= folder->Documents.Count()) continue;
      CDocument* document = folder->Document(i);
      if (!Alive(document)) continue;
      DocHost->StepProgress(nullptr);
      // Confirm is 0, as the user has already answered for the whole folder, but DeletePlace still
      // asks about a document flagged as modified.
      DeletePlace(document, 0, deleteFlags);
    }
    DocHost->EndWait();
  }
  if (flags & 0x20) {
    for (int i = folder->SubFolders.Count() - 1; i >= 0; --i) {
      if (i >= folder->SubFolders.Count()) continue;
      CFolder* sub = folder->SubFolder(i);
      AString step(kClearingSubfolder);
      step += sub->Name;
      DocHost->StepProgress(step.Val());
      DeletePlace(sub, 0, deleteFlags);
    }
  }
  DocHost->Hook(kEventCleared, intptr_t(folder->Handle), intptr_t(flags));
  if (explorer) explorer->EnableWindow(true);
  Refresh(1, folder);
  DocHost->CloseProgress();
  return 1;
}

void CTreeWindow::CmClearFolder() {
  CPlace* place = commandPlace;
  if (!place || !Alive(place) || !place->IsFolder()) return;
  // Shift presets deletion for good. The dialog gets the address of `flags`, and the value is read
  // again only after OK.
  int flags = DocHost->ShiftPressed() ? kDeleteForGood : 0;
  AString question(kClearQuestionHead);
  question += place->Name;
  question += "' ?";
  CDialogClearFolder dialog(this, &flags, question.Val());
  if (dialog.Execute() != IDOK) return;
  ClearPlaces(static_cast<CFolder*>(place), flags);
}

// The view is asked to let its document go before anything is deleted; if it refuses, nothing is
// cleared.
void CTreeWindow::ClearPlaces(CFolder* folder, int flags) {
  if (explorer && explorer->HasDocumentView() && !LeaveEditedDocument()) return;
  // A selection below the folder could be deleted with its contents, so current and selected move
  // up to the folder first.
  if (selected && selected != folder && selected->HasAncestor(folder)) {
    SetCurrent(folder);
    SetSelected(folder);
  }
  // When marks exist they replace `folder`: only marked folders are cleared, and marked documents
  // merely lose their mark. Each place is tested again because clearing an earlier folder may have
  // removed it.
  if (PlaceTree.CountMarked()) {
    std::vector<CPlace*> marked;
    for (CPlace* place : PlaceTree.HiWay)
      if (place->Flags & kPlaceMarked) marked.push_back(place);
    DocHost->OpenProgress(long(marked.size()), kClearProgress);
    for (CPlace* place : marked) {
      if (!Alive(place) || !(place->Flags & kPlaceMarked)) continue;
      place->Flags &= ~kPlaceMarked;
      DocHost->StepProgress(nullptr);
      if (place->IsFolder()) ClearFolder(static_cast<CFolder*>(place), flags);
    }
    DocHost->CloseProgress();
  } else {
    ClearFolder(folder, flags);
  }
  if (flags) {
    PlaceTree.SaveFolderTree();
    PlaceTree.MakeHiWay();
    Refresh(3);
  }
  if (current && Alive(current)) ShowPlace(current, kShowClick);
}

void CTreeWindow::CmProperties() {
  CPlace* place = commandPlace;
  if (!place || !Alive(place)) return;
  if (!place->IsFolder() && !place->IsDocument())
    return DocHost->Warning(kLinePropertiesKind, kCommandsModule);
  // The place is tested again after the editor returns, since it may have gone meanwhile; only a
  // live place is saved.
  if (!EditProperties || !EditProperties(*this, place) || !Alive(place)) return;
  if (place->IsFolder()) {
    PlaceTree.SaveFolderTree();
    Refresh(1, place);
  } else {
    StoreProperties(static_cast<CDocument*>(place));
  }
}
