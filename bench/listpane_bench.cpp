// The document storage buffer on folders of 1,000 and 10,000 documents (3 pages, 30
// fields, 10 history events each) in one storage file. Listing with the mail view runs
// beside loading each document once through MAKEAOBJECT; the data path of sorting
// (key field and order, Reindex, SaveIndexes, Update, 201 rows) beside the same load
// pass followed by std::stable_sort of the field's texts.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "DWH/a_dwh.h"
#include "INDEX/a_index.h"
#include "a_file16.h"
#include "lpbuffer.h"
#include "lpview.h"
#include "platform_capture.h"
#include "side_by_side.h"
#include "vdecor.h"
#include "vdoc.h"
#include "vfields.h"
#include "vform.h"

namespace {

using Clock = std::chrono::steady_clock;
using bench::Seconds;

constexpr char kFile[] = "listpane_bench.dwh";
constexpr char kIndexFile[] = "LPBENCH.IDX";
constexpr int kPages = 3, kFieldsPerPage = 10, kEvents = 10;
// With ten fields a page, field7 lies on the first page and field21 on the third, as its second
// field.
const char* const kSortFields[] = {"field7", "field21"};

std::string FieldText(int doc, int field) {
  // Spread over the key space so that sorting has work to do.
  const unsigned v = (static_cast<unsigned>(doc) * 2654435761u) ^ static_cast<unsigned>(field * 40503);
  // The unsigned product wraps, which is well defined. Document 1, field 0 gives 2654435761 %
  // 1000003 = 427799, so "value 427799 of 0". The number is not padded, so the texts sort as
  // strings: "value 10 " comes before "value 9 ".
  return "value " + std::to_string(v % 1000003) + " of " + std::to_string(field);
}

void AddDocument(ADataStorage* storage, int n) {
  VDocInfo doc;
  doc.Name = ("Document " + std::to_string(n)).c_str();
  doc.Description = "a document of the benchmark folder";
  // Starts at 1 because a new form already has its first page.
  for (int p = 1; p < kPages; ++p) doc.Form->AddNewPage();
  for (int p = 0; p < kPages; ++p) {
    // AddElem works on the current page, so the page is chosen before its fields are added.
    doc.Form->CurrentPage = static_cast<int16_t>(p);
    for (int f = 0; f < kFieldsPerPage; ++f) {
      const int id = p * kFieldsPerPage + f;
      auto* field = new VEditElemInfo;
      field->Name = ("field" + std::to_string(id)).c_str();
      field->Text = FieldText(n, id).c_str();
      doc.Form->AddElem(field);
    }
  }
  doc.Form->CurrentPage = 0;
  for (int e = 0; e < kEvents; ++e) {
    auto* event = new VDocStoryEvent;
    event->Kind = kEventPassed;
    event->Actor = PKAddress("clerk@office.example");
    // A refused event is not held by the history and has to be freed here.
    if (doc.History.Add(event) != kVectorOk) delete event;
  }
  storage->AddAObject(&doc);
}

// Owns the storage file for one benchmark run. `storage` is borrowed from `dwh` and is good only
// until it closes.
struct Folder {
  explicit Folder(int documents) : count(documents) {
    // Files left by a broken run would add their documents to the count.
    AFile16::DeleteFile(kFile);
    AFile16::DeleteFile(kIndexFile);
    dwh = std::make_unique<ADWH>(kFile);
    dwh->Open("");
    id = dwh->AddStorage("Folder");
    storage = dwh->GetStorage(id);
    for (int i = 0; i < documents; ++i) AddDocument(storage, i);
  }
  ~Folder() {
    dwh->Close();
    dwh.reset();
    AFile16::DeleteFile(kFile);
    AFile16::DeleteFile(kIndexFile);
  }
  // Called once, after the listing rounds, so that those run without the index. The storage keeps
  // the index, and the sort rounds find it again by its name.
  void AddSortIndex() {
    auto* index = new AIndex(kIndexFile, 1);
    index->Name = kSortIndexName;
    index->KeyField = kSortFields[0];
    storage->AddIndex(index);
  }
  int count;
  std::unique_ptr<ADWH> dwh;
  long id = 0;
  ADataStorage* storage = nullptr;
};

// The least any listing does: each document loaded once and freed; the count loaded.
int LoadPass(ADataStorage* storage, std::vector<std::string>* texts, const char* field) {
  int loaded = 0;
  AObjectPack pack;
  char text[256];
  for (AStorageIterator it(storage); it; it.Next()) {
    // A nonzero result skips the object; the count then falls short and the caller reports it.
    if (storage->GetObjectPack(it.Current(), &pack)) continue;
    // One pack is reused for all the objects, and reading must start at its beginning before the
    // object is made.
    pack.ResetRead();
    // Freed at the end of each turn, so the pass holds one loaded document at a time.
    std::unique_ptr<AObject> object(MAKEAOBJECT(&pack));
    auto* doc = dynamic_cast<VDocInfo*>(object.get());
    if (!doc) continue;
    ++loaded;
    // The listing rounds pass null here and only count; the sort rounds collect the field's texts.
    if (texts) {
      doc->GetFieldByName(field, text, 255);
      texts->push_back(text);
    }
  }
  return loaded;
}

// A view of the two sort fields, one column each.
VRightViewInfo* ViewOfSortFields() {
  auto* view = new VRightViewInfo(kViewAsMail, 0);
  // Cleared first so that column 0 is field7 and column 1 is field21; the check after sorting
  // relies on these numbers. The caller deletes the view.
  view->Fields.RemoveAll();
  view->Columns.RemoveAll();
  for (const char* name : kSortFields) {
    auto* field = new VFieldColDes;
    field->FieldName = name;
    view->Fields.Add(field);
    view->Columns.Add(new VViewCol);
  }
  return view;
}

enum { kList, kSort, kPhases };

void BM_Buffer(benchmark::State& state) {
  ACapturePlatform quiet;
  DOCMODELEXTERNALREGISTER();
  VDocStorageBuffer::Beep = [](unsigned) {};
  // Filled before the timed loop, and declared ahead of the buffers so that it outlives them.
  Folder folder(static_cast<int>(state.range(0)));
  VRightViewInfo mail(kViewAsMail, 0);
  const int rounds = folder.count >= 10000 ? 3 : 5;
  std::vector<bench::Side> sides{bench::Side("buffer", kPhases), bench::Side("load", kPhases)};
  std::string failed;
  for (auto _ : state) {
    VDocStorageBuffer buffer(folder.dwh.get(), folder.id, &mail);
    for (int round = 0; round < rounds && failed.empty(); ++round) {
      // A new PeakGrowth starts a new measurement; emplace below ends this one and begins another
      // for the load side.
      std::optional<bench::PeakGrowth> peak(std::in_place);
      Clock::time_point start = Clock::now();
      buffer.InitBuffer();
      sides[0].seconds[kList].push_back(Seconds(start));
      sides[0].peakMb = std::max(sides[0].peakMb, peak->Mb());
      // Tested in each round, so a repeated InitBuffer on the same buffer must not add to the rows
      // of the round before.
      if (buffer.Table.GetRowsNumber() != folder.count) failed = "the buffer missed documents";
      peak.emplace();
      start = Clock::now();
      const int loaded = LoadPass(folder.storage, nullptr, nullptr);
      sides[1].seconds[kList].push_back(Seconds(start));
      sides[1].peakMb = std::max(sides[1].peakMb, peak->Mb());
      if (loaded != folder.count) failed = "the load pass missed documents";
    }
    folder.AddSortIndex();
    VRightViewInfo* view = ViewOfSortFields();
    VDocStorageBuffer sorted(folder.dwh.get(), folder.id, view);
    for (int round = 0; round < rounds && failed.empty(); ++round) {
      // Rounds 0, 2 and 4 sort by field7, the others by field21, so from the second round on
      // Reindex meets a changed key field.
      const char* field = kSortFields[round % 2];
      std::optional<bench::PeakGrowth> peak(std::in_place);
      Clock::time_point start = Clock::now();
      AIndex* index = folder.storage->FindIndex(kSortIndexName);
      // The key field and the order must be set before Reindex, which builds by them; the table is
      // filled from the index only after it is rebuilt and saved.
      index->KeyField = field;
      index->Order = 1;
      folder.storage->Reindex(index);
      folder.storage->SaveIndexes();
      folder.storage->Update();
      sorted.Table.ClearRows();
      sorted.InitBuffer();
      sides[0].seconds[kSort].push_back(Seconds(start));
      sides[0].peakMb = std::max(sides[0].peakMb, peak->Mb());
      peak.emplace();
      start = Clock::now();
      std::vector<std::string> texts;
      LoadPass(folder.storage, &texts, field);
      // Compares whole strings byte by byte, so the index must order its keys the same way for the
      // first rows to agree.
      std::stable_sort(texts.begin(), texts.end());
      sides[1].seconds[kSort].push_back(Seconds(start));
      sides[1].peakMb = std::max(sides[1].peakMb, peak->Mb());
      char first[256] = {};
      // Row 0 of the column of this round's field is held against the smallest text; the rows
      // after it are checked only by their number.
      sorted.Table.GetText(0, static_cast<unsigned>(round % 2), first, sizeof first);
      // The table stops at kIndexedRowLimit + 1 rows, so both folder sizes should give 201.
      if (sorted.Table.GetRowsNumber() != std::min(folder.count, kIndexedRowLimit + 1) ||
          texts.empty() || texts.front() != first)
        failed = "the sorted rows differ from the sorted texts";
    }
    delete view;
  }
  if (!failed.empty()) {
    state.SkipWithError(failed.c_str());
    return;
  }
  bench::Report(state, {"list", "sort"}, sides);
}
// A single iteration also keeps AddSortIndex to one call for each folder.
BENCHMARK(BM_Buffer)->Arg(1000)->Arg(10000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
