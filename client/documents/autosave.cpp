// Unsaved changes: the modified mark, the autosave copies in the hidden autosave folder,
// saving one or every document and discarding changes.
#include <memory>
#include <string>
#include <vector>

#include "coptions.h"
#include "dbman.h"
#include "dochost.h"
#include "explorer.h"
#include "placetree.h"
#include "treetexts.h"
#include "treewindow.h"
#include "vdoc.h"

namespace {

constexpr char kModule[] = "TREEWIN2.CPP";
constexpr char kCommandsModule[] = "TREEWIN1.CPP";
constexpr int kLineBadModifyMode = 2210, kLineNoAutoSaveFolder = 2232, kLineUndoNothing = 1530;

// Set while AutoSave runs, so a nested call returns at once instead of storing the same content
// twice.
bool autoSaving = false;

// A document place of the folder with the identifier; the folder's own list, so that a
// copy just taken out is not met again.
CDocument* CopyIn(CFolder* folder, const AUniqueIdent& ident) {
  // A null folder counts as empty, so callers can pass PlaceTree.AutoSave unchecked.
  if (!folder) return nullptr;
  for (int i = 0; i < folder->Documents.Count(); ++i)
    if (folder->Document(i)->Ident == ident) return folder->Document(i);
  return nullptr;
}

// Shows the please-wait window with the text and the name for its scope.
class WaitScope {
 public:
  WaitScope(const char* text, const AString& name) {
    DocHost->BeginWait((std::string(text) + name.Val()).c_str());
  }
  ~WaitScope() { DocHost->EndWait(); }
  // A copy of the scope would call EndWait a second time for one BeginWait.
  WaitScope(const WaitScope&) = delete;
  WaitScope& operator=(const WaitScope&) = delete;
};

}  // namespace

// Tries the remembered link first, but only compares it with the folder's list and never
// dereferences it, so a stale pointer does no harm. CDocument::Pack does not store the link; for a
// tree read back from the database the identifier finds the copy.
CDocument* CTreeWindow::FindAutoSaveCopy(CDocument* document) const {
  if (!document) return nullptr;
  CFolder* folder = PlaceTree.AutoSave;
  CDocument* linked = document->AutoSaveCopy;
  if (linked && folder) {
    for (int i = 0; i < folder->Documents.Count(); ++i)
      if (folder->Document(i) == linked) return linked;
  }
  return CopyIn(folder, document->Ident);
}

void CTreeWindow::SetModified(CPlace* place, int mode) {
  if (!place || !place->IsDocument()) return;
  if (mode != 0 && mode != 1) DocHost->Error(kLineBadModifyMode, kModule);
  const uint32_t before = place->Flags;
  if (mode) place->Flags |= kPlaceModified;
  else place->Flags &= ~kPlaceModified;
  // Repaints only when the bit really changed; AutoSave marks the same document on each run.
  if (place->Flags != before) PaintPlace(place, kPaintIcon | kPaintEraseIcon);
}

// Stores the shown content as an object of the hidden folder and leaves the document's own object
// alone until SaveDocument. The copy is looked up by the content's Id but created with the place's
// Ident, so one copy is reused only while the two are equal.
void CTreeWindow::AutoSave() {
  if (autoSaving || !editedPlace || !explorer) return;
  VDocInfo* content = explorer->ShownContent();
  if (!content) return;
  autoSaving = true;
  DocHost->WaitCursor(true);
  DocHost->Status(kAutoSaving);
  SetModified(editedPlace, 1);
  CFolder* folder = PlaceTree.AutoSave;
  if (!folder) {
    DocHost->Warning(kLineNoAutoSaveFolder, kModule);
  } else {
    ADataStorage* storage = folder->GetStorage();
    CDocument* copy = CopyIn(folder, content->Id);
    if (copy) {
      copy->ObjectId = uint32_t(DBMan->ReplaceObject(storage, long(copy->ObjectId), content));
    } else {
      copy = new CDocument(content->Name.Val(), folder);
      // SetModified ran above, so the copy inherits the modified mark along with the other flags.
      copy->Flags = editedPlace->Flags | kPlaceRemoved;
      copy->Ident = editedPlace->Ident;
      copy->ObjectId = uint32_t(DBMan->AddObject(storage, content));
      CDBMan::UpdateNodeFlags(copy, content);
      folder->Documents.Insert(0, copy);
    }
    editedPlace->AutoSaveCopy = copy;
    // Until the tree is stored, the saved tree does not know a new copy and its object.
    PlaceTree.SaveFolderTree();
    PlaceTree.MakeHiWay();
  }
  DocHost->Status(kAutoSaved);
  DocHost->WaitCursor(false);
  autoSaving = false;
}

// Repeats until no copy with the identifier is left, so duplicates go too.
void CTreeWindow::DropAutoSaveCopies(CPlace* place) {
  if (!place || !place->IsDocument()) return;
  auto* document = static_cast<CDocument*>(place);
  CFolder* folder = PlaceTree.AutoSave;
  while (CDocument* copy = CopyIn(folder, document->Ident)) {
    DBMan->DeleteDocument(folder, copy);
    // Takes the copy out if DeleteDocument left it listed; otherwise CopyIn would return it again
    // and the outer loop would not end.
    for (int i = 0; i < folder->Documents.Count(); ++i)
      if (folder->Document(i) == copy) folder->Documents.Remove(short(i));
    PlaceTree.Retire(copy);
  }
  document->AutoSaveCopy = nullptr;
  if (Options && Options->SysSupervisor) Refresh(1, folder);
}

// Null stands for the edited document. Content comes from the view if the document is the one
// shown, otherwise from its autosave copy. The result is 0 on every path, so it does not tell
// whether anything was written.
int CTreeWindow::SaveDocument(CPlace* place) {
  CDocument* document = nullptr;
  VDocInfo* content = nullptr;
  std::unique_ptr<VDocInfo> loaded;
  const bool shown = explorer && explorer->HasDocumentView();
  if (!place) {
    // What was typed since the last change check counts as a change.
    if (shown && editedPlace && explorer->IsDocumentModified()) SetModified(editedPlace, 1);
    place = editedPlace;
  }
  if (!place || !place->IsDocument() || !(place->Flags & kPlaceModified)) return 0;
  document = static_cast<CDocument*>(place);
  if (document == editedPlace && shown) {
    content = explorer->ShownContent();
  } else if (CDocument* copy = FindAutoSaveCopy(document)) {
    // The content of a document that is not open is its autosave copy, never the view's.
    loaded.reset(DBMan->LoadDocument(copy, 0));
    content = loaded.get();
  }
  WaitScope wait(kSavingDocument, document->Name);
  SetModified(document, 0);
  if (!content) return 0;
  document->Name = content->Name;
  PaintPlace(document, kPaintIcon | kPaintEraseIcon);
  content->ModifyTime = ATime();
  // The object is replaced before the autosave copies are dropped, so the typed text stays stored
  // somewhere throughout.
  document->ObjectId = uint32_t(
      DBMan->ReplaceObject(document->Owner->GetStorage(), long(document->ObjectId), content));
  CheckControl(document);
  DropAutoSaveCopies(document);
  // Nothing loaded means the content came from the view, whose own modified state must go too, or
  // the next check would mark the document again.
  if (!loaded) explorer->ClearShownModified();
  DBMan->SortFolderDocuments(document->Owner);
  opened->Add(*content);
  PlaceTree.SaveFolderTree();
  return 0;
}

void CTreeWindow::SaveAllDocuments() {
  DocHost->BeginWait(kSavingAll);
  DocHost->Status(kSavingAll);
  // The edited document goes first, because only a null argument also counts typing not yet marked
  // as a change.
  SaveDocument(nullptr);
  // Collected before saving, so that the walk over HiWay is finished when SaveDocument starts
  // retiring copies and sorting folders.
  std::vector<CDocument*> modified;
  for (CPlace* place : PlaceTree.HiWay)
    if (place->IsDocument() && CPlaceTree::IsPlaceAlive(place) && (place->Flags & kPlaceModified))
      modified.push_back(static_cast<CDocument*>(place));
  for (CDocument* document : modified) SaveDocument(document);
  DocHost->Status(kSavedAll);
  Refresh(0);
  // Sweeps out copies that no saved document claimed.
  if (CFolder* folder = PlaceTree.AutoSave) DBMan->DeleteFolderDocuments(folder);
  PlaceTree.MakeHiWay();
  PlaceTree.SaveFolderTree();
  DocHost->EndWait();
}

void CTreeWindow::CmSave() {
  if (explorer) explorer->SaveShown();
}

// Needs no restoring: AutoSave never wrote to the document's own object, so reopening shows the
// last saved state. Storing the tree is left to the caller, as CmUndoChanges does.
void CTreeWindow::DiscardChanges(CPlace* place, int reopen) {
  if (!place || !place->IsDocument()) return;
  auto* document = static_cast<CDocument*>(place);
  WaitScope wait(kDiscarding, document->Name);
  DropAutoSaveCopies(document);
  SetModified(document, 0);
  if (!explorer) return;
  // The bit is set only around the reopening and cleared again whether or not the document is
  // opened.
  explorer->State |= kExplorerReopen;
  if (reopen) OpenDocumentInView(document);
  explorer->State &= ~kExplorerReopen;
}

void CTreeWindow::CmUndoChanges() {
  if (!explorer || !explorer->HasDocumentView() || !editedPlace) {
    DocHost->Warning(kLineUndoNothing, kCommandsModule);
    return;
  }
  DiscardChanges(editedPlace, 1);
  PlaceTree.MakeHiWay();
  PlaceTree.SaveFolderTree();
}

int CTreeWindow::HasModifiedDocuments() {
  if (explorer && explorer->IsDocumentModified()) return 1;
  // A copy left in the autosave folder counts as an unsaved change even if no document carries the
  // mark.
  if (PlaceTree.AutoSave && PlaceTree.AutoSave->Documents.Count()) return 1;
  for (CPlace* place : PlaceTree.HiWay)
    if (place->IsDocument() && (place->Flags & kPlaceModified) && place->Owner &&
        !(place->Owner->Flags & kPlaceRemoved))
      return 1;
  return 0;
}
