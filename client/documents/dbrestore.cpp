// The restore of the document database after a session that did not end properly.
#include <cstdio>
#include <memory>
#include <vector>

#include "DWH/a_dwh.h"
#include "cplace.h"
#include "dbman.h"
#include "dochost.h"
#include "doctexts.h"
#include "placetree.h"
#include "vdoc.h"

namespace {

constexpr int kReindexSteps = 21;
constexpr unsigned kYesNo = 4;
constexpr int kYes = 6;

// The object ids of the open index in key order, then closes it; false when the tree
// fails its check or the walk meets a fault of the file.
bool ReadIndex(AIndex* index, std::vector<long>& ids) {
  // Every path below closes the index, so the caller may drop or reopen it. The tree check comes
  // first, and the walk starts only on a tree that passed it.
  ids.clear();
  char why[128];
  if (CheckTree(index->Tree(), why, sizeof why) < 0) {
    index->Close();
    return false;
  }
  AIndexIterator it(index);
  int step = it ? 0 : it.First();
  for (; step == 0 && it; step = it.Next()) ids.push_back(it.Current());
  index->Close();
  // An ending step of 0 or 1 counts as a full walk. Any other answer rejects the index, even
  // though some ids were already collected.
  return step == 0 || step == 1;
}

}  // namespace

bool CDBMan::RebuildFolderPlaces(CFolder* folder, int& seen) {
  ADataStorage* storage = folder->GetStorage();
  std::vector<long> ids;
  if (!storage->FindIndex(kIndexName)) DocHost->DebugStatus(kBadIndex);
  AIndex* index = OpenFirstIndex(storage);
  bool sound = index && ReadIndex(index, ids);
  // An index whose walk fails is rebuilt as a missing one would be.
  if (index && !sound) {
    DropIndex(storage, index);
    index = OpenFirstIndex(storage);
    sound = index && ReadIndex(index, ids);
  }
  if (!sound) return false;  // the places stay as they were
  // The ids are complete by now, so the old places go only when their replacements can be made.
  PlaceTree.RetireDocuments(folder);
  for (long id : ids) {
    // The loaded object is freed at the end of each pass, so the new place gets its name, ids and
    // flags here. Ids with no object, or with one of another class, get no place.
    std::unique_ptr<AObject> object(storage->GetAObject(id));
    if (object && object->GetClassId() == kIdDocInfo) {
      auto* document = static_cast<VDocInfo*>(object.get());
      auto* place = new CDocument(document->Name.Val(), folder);
      folder->Documents.Add(place);
      place->ObjectId = static_cast<uint32_t>(id);
      place->Ident = document->Id;
      UpdateNodeFlags(place, document);
      place->RefreshIcon();
      char text[64];
      // The count runs across folders: starting from 1, a first folder with three documents shows
      // 1, 2, 3 and the next folder begins at 4.
      std::snprintf(text, sizeof text, kSeenCount, seen++);
      DocHost->Status(text);
    }
    DocHost->Pump();
  }
  return true;
}

void CDBMan::Reindex() {
  for (ADLListIterator it(File->PublicIndexes()); it; it.Next()) {
    if (auto* index = dynamic_cast<AIndex*>(it.Current())) File->PublicReindex(index);
    DocHost->Pump();
  }
  DocHost->Status(kRestoringShort);
  DocHost->OpenProgress(kReindexSteps, kReindexing);
  for (ADWHIterator it(File); it; it.Next()) {
    ADataStorage* storage = it.Current();
    for (ADLListIterator ix(&storage->Indexes); ix; ix.Next()) {
      if (auto* index = dynamic_cast<AIndex*>(ix.Current())) storage->Reindex(index);
      DocHost->Pump();
    }
    DocHost->StepProgress(nullptr);
    DocHost->Pump();
  }
  DocHost->CloseProgress();
}

void CDBMan::CheckPlacement() {
  if (DocHost->PlainBox(kCheckQuestion, kAttention, kYesNo) != kYes) return;
  DocHost->OpenRecovery();
  DocHost->OpenProgress(PlaceTree.CountFolders(), kChecking);
  int seen = 1;
  // The loop walks a copy of the list, so a change to PlaceTree.HiWay during a rebuild or while
  // messages are pumped cannot invalidate the iteration.
  const std::vector<CPlace*> places = PlaceTree.HiWay;
  for (CPlace* place : places) {
    if (!place->IsFolder()) continue;
    // The answer is ignored on purpose of the loop: a folder without a sound index keeps its
    // places and the others are still rebuilt.
    RebuildFolderPlaces(static_cast<CFolder*>(place), seen);
    DocHost->StepProgress(nullptr);
    DocHost->Pump();
  }
  DocHost->CloseProgress();
  DocHost->CloseRecovery();
  PlaceTree.MakeHiWay();
}

void CDBMan::Restore(int mode) {
  if (!DocHost->WasNotClosed()) return;
  DocHost->OpenRecovery();
  DocHost->Status(kRestoring);
  DocHost->WaitCursor(true);
  // Indexes are rebuilt before the places because the second step reads each folder through its
  // index "First". Mode 3 runs both in this order.
  if (mode & 1) Reindex();
  if (mode & 2) CheckPlacement();
  DocHost->Status(kRestored);
  DocHost->WaitCursor(false);
  DocHost->CloseRecovery();
}
