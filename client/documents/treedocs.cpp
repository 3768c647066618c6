// The tree window's document commands: a new document, a duplicate, copies, the route
// chart, a reply and a new mail message. What they make is stored through doccopy.
#include <windows.h>

#include <memory>
#include <vector>

#include "a_str.h"
#include "coptions.h"
#include "dbman.h"
#include "doccopy.h"
#include "dochost.h"
#include "explorer.h"
#include "movetexts.h"
#include "placemove.h"
#include "placetree.h"
#include "treewindow.h"
#include "vdlghistory.h"
#include "vdoc.h"
#include "vform.h"
#include "vformwindow.h"
#include "vmail.h"

namespace {

constexpr char kCommandsModule[] = "TREEWIN1.CPP";
constexpr int kLineNoEditedDocument = 1610;
constexpr uint16_t kFormKeepsOriginal = 0x1000;

bool Alive(const CPlace* place) { return CPlaceTree::IsPlaceAlive(place); }

}  // namespace

// Works in the folder that MoveTargetFolder finds for the current place. It returns null when
// there is no live folder, when the root is locked by the options, or when CreateFromForm yields
// nothing, and none of these paths changes the tree.
CDocument* CTreeWindow::CreateNewDocument() {
  CFolder* folder = MoveTargetFolder(current);
  if (!folder || !Alive(folder)) return nullptr;
  if (folder == PlaceTree.Root && Options && Options->LockCreateinRoot) {
    DocHost->PlainBox(kLockedRoot, kAttentionCaption, MB_ICONHAND);
    return nullptr;
  }
  CDocument* place = DBMan->CreateFromForm(folder, 1);
  if (!place) return nullptr;
  // The folder is marked expanded and its documents sorted before the tree is saved, so
  // SaveFolderTree and MakeHiWay already work with the final order.
  folder->Flags |= kPlaceExpanded;
  folder->RefreshIcon();
  DBMan->SortFolderDocuments(folder);
  if (created) created->Add(place->Ident);
  PlaceTree.SaveFolderTree();
  PlaceTree.MakeHiWay();
  Refresh(1, folder);
  SetCurrent(place);
  SetSelected(place);
  CheckControl(place);
  ShowPlace(place, kShowClick);
  if (explorer) explorer->PostMessage(UWM_TAB);
  return place;
}

// Differs from CreateCopy in three ways: it saves the source first, passes 0 so none of the
// source's place flags are handed on, and does not add the result to `created`.
void CTreeWindow::CmDuplicate() {
  CPlace* place = commandPlace;
  if (!place || !Alive(place)) return;
  if (!place->IsDocument()) {
    AString text(kNoFolderDuplicateHead);
    text += place->Name;
    text += kNoFolderDuplicateTail;
    DocHost->PlainBox(text.Val(), kDuplicateCaption, MB_ICONHAND);
    return;
  }
  auto* source = static_cast<CDocument*>(place);
  DocHost->WaitCursor(true);
  AString wait(kDuplicateWait);
  wait += source->Name;
  DocHost->BeginWait(wait.Val());
  // Saving comes before loading because the duplicate is built from what LoadDocument returns, not
  // from the open view.
  SaveDocument(source);
  std::unique_ptr<VDocInfo> document(DBMan->LoadDocument(source, 1));
  // The duplicate is a document of its own: same state and history, a new identifier.
  document->Id = VDocInfo().Id;
  CDocument* made = StoreNewDocument(source->Owner, document.get(), 0);
  document.reset();
  if (made) {
    Refresh(1, made->Owner);
    SelectPlace(made, 0);
  }
  DocHost->WaitCursor(false);
  DocHost->EndWait();
}

// Turns a document into a copy in the same folder and returns its place, or null. Folders, dead
// places and places flagged kPlaceSentCopy are refused with a box.
CDocument* CTreeWindow::CreateCopy(CPlace* place) {
  if (!place || !Alive(place) || !place->IsDocument() || (place->Flags & kPlaceSentCopy)) {
    DocHost->PlainBox(kCopyOnlyDocument, kMakeCopyCaption, 0);
    return nullptr;
  }
  auto* source = static_cast<CDocument*>(place);
  std::unique_ptr<VDocInfo> document(DBMan->LoadDocument(source, 1));
  // The result becomes a copy unless the source's state already says copy or its form carries
  // kFormKeepsOriginal. In those two cases StayCopy is not called and kPlaceCopy is not added
  // here, though a flag the source already has is carried over.
  const bool madeCopy = !(document->State & kStateCopy) &&
                        !(document->Form && (document->Form->Flags & kFormKeepsOriginal));
  if (madeCopy) document->StayCopy();
  // The source's flags pass on without the marked, selected and modified bits, which describe the
  // source's present situation in the tree and not the new document.
  const uint32_t flags = (source->Flags & ~(kPlaceMarked | kPlaceSelected | kPlaceModified)) |
                         (madeCopy ? kPlaceCopy : 0);
  CDocument* made = StoreNewDocument(source->Owner, document.get(), flags);
  if (!made) return nullptr;
  if (madeCopy) made->Flags |= kPlaceCopy;
  if (created) created->Add(made->Ident);
  made->RefreshIcon();
  SelectPlace(made, 0);
  Refresh(1, made->Owner);
  return made;
}

void CTreeWindow::CmCopy() {
  if (PlaceTree.CountMarked()) {
    // The marked places are gathered first, so the loop that stores new documents does not walk
    // HiWay at the same time. A marked folder also reaches CreateCopy and gets its refusal box.
    std::vector<CPlace*> marked;
    for (CPlace* place : PlaceTree.HiWay)
      if (place->Flags & kPlaceMarked) marked.push_back(place);
    for (CPlace* place : marked) {
      if (!Alive(place)) continue;
      place->Flags &= ~kPlaceMarked;
      CreateCopy(place);
    }
    Refresh(0);
  } else {
    CreateCopy(commandPlace);
    Refresh(1, commandPlace);
  }
  PlaceTree.SaveFolderTree();
}

void CTreeWindow::ShowRoute() {
  CPlace* place = commandPlace;
  if (!place || !Alive(place) || !place->IsDocument()) {
    DocHost->PlainBox(kRouteOnlyDocument, kRouteCaption, 0);
    return;
  }
  std::unique_ptr<VDocInfo> document(DBMan->LoadDocument(static_cast<CDocument*>(place), 1));
  if (!document->History.Count()) {
    DocHost->PlainBox(kRouteEmpty, kRouteEmptyCaption, 0);
    return;
  }
  // The dialog receives a pointer into the loaded document, so `document` must stay alive until
  // Execute returns.
  VDlgHistory(this, &document->History).Execute();
}

// The caller keeps ownership of `document`; both callers here hold it in a unique_ptr and pass the
// bare pointer. When storing fails, nothing is selected or refreshed.
void CTreeWindow::PlaceNewDocument(CFolder* folder, VDocInfo* document) {
  CDocument* made = StoreNewDocument(folder, document, 0);
  if (!made) return;
  SelectPlace(made, 0);
  Refresh(0);
}

// The reply is built from the document under edit and stored beside it, in the folder that owns
// the edited place. A null reply ends the command without a message.
void CTreeWindow::CmPrepareReply() {
  if (!editedPlace || !editedDocument) return DocHost->Warning(kLineNoEditedDocument, kCommandsModule);
  std::unique_ptr<VDocInfo> reply(CREATEREPLY(editedDocument));
  if (reply) PlaceNewDocument(editedPlace->Owner, reply.get());
}

void CTreeWindow::CmNewMailMessage() {
  CFolder* folder = MoveTargetFolder(commandPlace);
  if (!folder || !Alive(folder)) return;
  std::unique_ptr<VDocInfo> message(CREATENEWMAILMESSAGE());
  if (message) PlaceNewDocument(folder, message.get());
}
