/*
 * Files received documents in the database and adds receipts to the history of sent copies. A
 * received document is checked and stripped of script grants and foreign link paths before it is
 * stored, because the stored object is what later loads read. Its place in the folder is then
 * filled in and refreshed. A receipt takes the opposite path: matching places are found first,
 * then their objects are loaded, extended and stored again.
 */
#include "docreceive.h"

#include <cstring>
#include <memory>
#include <vector>

#include "cplace.h"
#include "dbman.h"
#include "dochost.h"
#include "placetree.h"
#include "receipt.h"
#include "vdoc.h"
#include "vform.h"
#include "vlink.h"
#include "vlinkfile.h"
#include "vpage.h"

namespace {

constexpr char kModule[] = "TREEWIN1.CPP";
constexpr int kLineSentCopy = 1530, kLineNoForm = 1532, kLineForeignLink = 1536;
constexpr int kLineNotSentCopy = 1580;

// Empties every linked-file path that is not a plain file of the link folder.
void KeepLinksInLinkFolder(VDocInfo* document) {
  // The form must exist; StoreReceivedDocument has turned away documents without one before it
  // calls this.
  for (int p = 0; p < document->Form->PageCount(); ++p) {
    VFormPage* page = document->Form->Page(p);
    for (int i = 0; i < page->ElemCount(); ++i) {
      auto* link = dynamic_cast<VLinkedFileInfo*>(page->Elem(i));
      if (!link || link->Path.Len() == 0 || IsLinkFolderFile(link->Path.Val())) continue;
      link->Path = "";
      DocHost->Warning(kLineForeignLink, kModule);
    }
  }
}

}  // namespace

CFolder* ReceivedDocumentFolder(const char* sender, int letter) {
  if (CFolder* folder = PlaceTree.FindFolderBySender(sender)) return folder;
  return letter ? PlaceTree.Mail : PlaceTree.InBox;
}

CDocument* StoreReceivedDocument(CFolder* folder, VDocInfo* document, const char* envelopeId) {
  // Both refusals come before the database or the folder is touched, so a null result leaves
  // nothing to undo.
  if (document->State & kStateHistory) {
    DocHost->Warning(kLineSentCopy, kModule);
    return nullptr;
  }
  if (!document->Form) {
    DocHost->Warning(kLineNoForm, kModule);
    return nullptr;
  }
  document->Form->SetScriptGrants(0);  // it arrived by mail
  KeepLinksInLinkFolder(document);
  const auto id = uint32_t(DBMan->AddObject(folder->GetStorage(), document));
  auto* place = new CDocument(document->Name.Val(), folder);
  std::memcpy(place->EnvelopeId, envelopeId, sizeof place->EnvelopeId);
  place->SetDescription(document->Description.Val());
  // The identifier from AddObject ties the place to its stored object, so it is set before
  // UpdateNodeFromDocument runs.
  place->ObjectId = id;
  folder->Documents.Insert(0, place);
  DBMan->UpdateNodeFromDocument(place);
  DBMan->SortFolderDocuments(folder);
  place->RefreshIcon();
  return place;
}

int ApplyReceipt(const VDocReceipt& receipt) {
  // The matches are gathered first, so the walk over the place list is over before objects are
  // loaded and replaced.
  std::vector<CDocument*> copies;
  for (CPlace* place : PlaceTree.HiWay)
    if (place->IsDocument() && CPlaceTree::IsPlaceAlive(place) && (place->Flags & kPlaceSentCopy) &&
        static_cast<CDocument*>(place)->Ident == receipt.Ident)
      copies.push_back(static_cast<CDocument*>(place));
  for (CDocument* place : copies) {
    std::unique_ptr<VDocInfo> stored(DBMan->LoadDocument(place, 1));
    if (!(stored->State & kStateHistory)) {
      DocHost->Warning(kLineNotSentCopy, kModule);
      return 0;
    }
    auto event = std::make_unique<VDocStoryEvent>(receipt.Event);
    if (event->Kind > kEventPassed) continue;  // the history takes no other kind
    // The event was copied from the receipt for this document alone; release hands that copy over
    // to the history.
    stored->AddEvent(event.release());
    // The replaced object may come back under another identifier, so the place takes the returned
    // one.
    place->ObjectId = uint32_t(DBMan->ReplaceObject(place->Owner->GetStorage(), long(place->ObjectId),
                                                    stored.get()));
  }
  return 1;
}
