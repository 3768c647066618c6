// The client's document database beside SQLite, in one run: 10,000 one-page documents of
// ten fields in one folder, names of 8 to 40 bytes in code page 1251, some repeated. The
// SQLite side holds places(id, folder, name, flags, ident) indexed on (folder, name) and
// documents(id, body), in WAL with synchronous=OFF and prepared statements.
//   open and list: open, load the tree and give the folder's rows (object id, name, flags)
//                  in "First" order, reading no document / the SELECT ordered by name
//   sort:          SortFolderDocuments on shuffled or reversed places / the SELECT again
//   move:          1,000 documents to a second folder, their places moved, one sort and one
//                  tree store / 1,000 UPDATEs, each in its own transaction, and the target
//                  listed by name
// File sizes are reported beside.
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "../client/documents/tests/doc_test_host.h"
#include "DWH/a_dwh.h"
#include "cplace.h"
#include "dbman.h"
#include "lpformat.h"
#include "lpview.h"
#include "placetree.h"
#include "platform_capture.h"
#include "side_by_side.h"
#include "vdecor.h"
#include "vdoc.h"
#include "vfields.h"
#include "vform.h"

namespace {

using Clock = std::chrono::steady_clock;
using bench::Seconds;

// Round 0 moves 1,000 of these documents to the second folder and round 1 brings them back, so
// even rounds start with 10,000 in the work folder and odd rounds with 9,000.
constexpr int kDocuments = 10000;
constexpr int kMoved = 1000;
constexpr int kRounds = 5;
constexpr char kBase[] = "kddocs_bench/";
// The SQLite file lies inside kBase, so clearing that folder removes it too, and FolderBytes has
// to leave it out when it sizes the document database.
constexpr char kSqlite[] = "kddocs_bench/places.sqlite";
constexpr char kTarget[] = "Target";

struct Row {
  uint32_t id;
  std::string name;
  uint32_t flags;
};

// Answers for one class id alone and returns null for other packs; the caller gets a new object.
AObject* ViewMaker(AObjectPack* pack) {
  if (pack->GetPackClassId() != kIdRightViewInfo) return nullptr;
  auto* view = new VRightViewInfo(1);
  view->UnPack(pack);
  return view;
}

// Names of 8 to 40 bytes with Cyrillic letters; every seventh repeats an earlier one.
std::vector<std::string> Names() {
  // The fixed seed gives the same names in each run, so runs can be compared.
  std::mt19937 random(53);
  std::vector<std::string> names;
  for (int i = 0; i < kDocuments; ++i) {
    // The first repeat comes at i = 14 and picks from the 14 names already there; i = 7 fails the
    // first test and gets a name of its own.
    if (i > 10 && i % 7 == 0) {
      names.push_back(names[random() % names.size()]);
      continue;
    }
    std::string name;
    // random() % 33 is 0 to 32, which gives lengths 8 to 40. The bytes run from 0xC0 to 0xFF, so
    // no name holds a zero byte and c_str() passes it whole.
    const size_t length = 8 + random() % 33;
    while (name.size() < length) name += char(0xC0 + random() % 64);
    names.push_back(name);
  }
  return names;
}

// The caller owns the document; the fields go to its form and are not deleted here.
VDocInfo* Document() {
  auto* document = new VDocInfo;
  for (int f = 0; f < 10; ++f) {
    auto* field = new VEditElemInfo;
    field->Name = ("Field " + std::to_string(f)).c_str();
    field->Text = "value of the field";
    document->Form->AddElem(field);
  }
  return document;
}

// sqlite3_exec runs the statements of one string in turn. An error ends the program, so a broken
// setup cannot be timed as a result.
void Exec(sqlite3* db, const char* sql) {
  if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) std::abort();
}

// Gives 0 for a missing file, which is usual for the "-wal" file: SQLite removes it when the last
// connection closes.
long FileBytes(const std::string& path) {
  std::error_code error;
  auto size = std::filesystem::file_size(path, error);
  return error ? 0 : long(size);
}

// Names that begin with `except` are skipped, so "places.sqlite" also leaves out
// "places.sqlite-wal" and "places.sqlite-shm". Subfolders are not entered.
long FolderBytes(const char* folder, const char* except) {
  long bytes = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    if (entry.path().filename().string().rfind(except, 0) != 0) bytes += long(entry.file_size());
  return bytes;
}

// Works on the globals DBMan and PlaceTree, so one database is open at a time: Fill once, then
// Open and Close in pairs. Work and Target look folders up in the loaded tree and need a preceding
// Open.
class Bench {
 public:
  Bench() {
    host.receiveMail = true;
    // A database left by an earlier run would make CREATE TABLE fail and Exec abort.
    std::filesystem::remove_all(kBase);
    std::filesystem::create_directories(kBase);
  }

  // Both sides filled with the same documents; the tree stored and the file closed.
  void Fill() {
    const std::vector<std::string> names = Names();
    Open();
    // Added before the tree is stored, so that Target finds it by name after each later Open.
    auto* target = new CFolder(kTarget, PlaceTree.Root);
    PlaceTree.Root->SubFolders.Add(target);
    CFolder* folder = Work();
    sqlite3* db = OpenSqlite();
    // The closing BEGIN stays open until the COMMIT after the loop, so all the inserts share one
    // transaction. They put folder 1 in each row; the moves use 2 for the target.
    Exec(db,
         "CREATE TABLE places(id INTEGER PRIMARY KEY, folder INTEGER, name TEXT, flags INTEGER,"
         " ident BLOB); CREATE INDEX by_name ON places(folder, name);"
         " CREATE TABLE documents(id INTEGER PRIMARY KEY, body BLOB); BEGIN");
    sqlite3_stmt* place;
    sqlite3_stmt* body;
    sqlite3_prepare_v2(db, "INSERT INTO places VALUES(?, 1, ?, ?, ?)", -1, &place, nullptr);
    sqlite3_prepare_v2(db, "INSERT INTO documents VALUES(?, ?)", -1, &body, nullptr);
    std::unique_ptr<VDocInfo> document(Document());
    for (const std::string& name : names) {
      CDocument* made = DBMan->CreateDocument(name.c_str(), folder, document.get());
      AMemPack pack;
      document->Pack(&pack);
      // Both sides share the object id as key, which lets the move phase hand the ids of the moved
      // places straight to the UPDATE.
      sqlite3_bind_int64(place, 1, made->ObjectId);
      // SQLITE_STATIC makes SQLite keep the pointer without a copy, so the name, the ident and the
      // pack must live until their statement has been stepped; the next turn binds new ones before
      // it steps again.
      sqlite3_bind_text(place, 2, name.c_str(), int(name.size()), SQLITE_STATIC);
      sqlite3_bind_int64(place, 3, made->Flags);
      sqlite3_bind_blob(place, 4, &made->Ident, sizeof made->Ident, SQLITE_STATIC);
      sqlite3_step(place);
      sqlite3_reset(place);
      sqlite3_bind_int64(body, 1, made->ObjectId);
      sqlite3_bind_blob(body, 2, pack.GetData(), int(pack.Length()), SQLITE_STATIC);
      sqlite3_step(body);
      sqlite3_reset(body);
    }
    sqlite3_finalize(place);
    sqlite3_finalize(body);
    Exec(db, "COMMIT");
    sqlite3_close(db);
    // The sorted order has to be in the stored tree: round 0 compares the loaded rows with ORDER
    // BY name before anything sorts them again.
    DBMan->SortFolderDocuments(folder);
    PlaceTree.MakeHiWay();
    PlaceTree.SaveFolderTree();
    Close();
  }

  void Open() {
    DBMan = new CDBMan(kBase);
    if (!DBMan->Login()) std::abort();
    PlaceTree.BuildSystemFolders();
  }
  void Close() {
    // The tree is freed while DBMan still exists; folder and document pointers taken from it must
    // not be used afterwards.
    PlaceTree.FreeTree();
    delete DBMan;
    DBMan = nullptr;
  }
  static sqlite3* OpenSqlite() {
    sqlite3* db = nullptr;
    if (sqlite3_open(kSqlite, &db) != SQLITE_OK) std::abort();
    // WAL mode is kept in the database file, but synchronous belongs to the connection and must be
    // set at each open.
    Exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=OFF");
    return db;
  }
  static CFolder* Work() { return PlaceTree.FindFolderByName(kWorkFolder); }
  static CFolder* Target() { return PlaceTree.FindFolderByName(kTarget); }

  static std::vector<Row> Rows(const CFolder* folder) {
    std::vector<Row> rows;
    rows.reserve(size_t(folder->Documents.Count()));
    for (int i = 0; i < folder->Documents.Count(); ++i) {
      const CDocument* d = folder->Document(i);
      rows.push_back({d->ObjectId, d->Name.Val(), d->Flags});
    }
    return rows;
  }
  static std::vector<Row> Select(sqlite3* db, sqlite3_stmt* list, int folder) {
    std::vector<Row> rows;
    sqlite3_bind_int(list, 1, folder);
    // The loop also ends on an error, which then shows as a shorter list in SameOrder. The text
    // pointer lasts only until the next step, so the row takes a copy.
    while (sqlite3_step(list) == SQLITE_ROW)
      rows.push_back({uint32_t(sqlite3_column_int64(list, 0)),
                      reinterpret_cast<const char*>(sqlite3_column_text(list, 1)),
                      uint32_t(sqlite3_column_int64(list, 2))});
    // Ends the read and lets the statement be bound again; one prepared list serves the whole
    // round.
    sqlite3_reset(list);
    (void)db;
    return rows;
  }
  static sqlite3_stmt* ListStatement(sqlite3* db) {
    sqlite3_stmt* list;
    // SQLite's default collation compares bytes as unsigned values, and the index on (folder,
    // name) already holds that order. SortFolderDocuments must arrive at the same one.
    sqlite3_prepare_v2(db, "SELECT id, name, flags FROM places WHERE folder = ? ORDER BY name",
                       -1, &list, nullptr);
    return list;
  }

  ACapturePlatform quiet;
  CTestDocHost host;
};

// The same names in the same order on both sides.
bool SameOrder(const std::vector<Row>& ours, const std::vector<Row>& theirs) {
  // Ids are not compared, because documents with equal names may stand in either order on the two
  // sides.
  if (ours.size() != theirs.size()) return false;
  for (size_t i = 0; i < ours.size(); ++i)
    if (ours[i].name != theirs[i].name) return false;
  return true;
}

// These index the seconds of each side, and the names given to Report must follow the same order.
enum { kList, kSort, kMove, kPhases };

void BM_Documents(benchmark::State& state) {
  // A static local is set once per process, so the makers are not registered again if the function
  // is called more than once.
  static const int registered = (DOCMODELEXTERNALREGISTER(),
                                 REGISTEROBJECTMAKER(reinterpret_cast<void*>(&MakeClientObject)),
                                 REGISTEROBJECTMAKER(reinterpret_cast<void*>(&ViewMaker)), 0);
  (void)registered;
  Bench b;
  b.Fill();
  std::vector<bench::Side> sides{bench::Side("dwh", kPhases), bench::Side("sqlite", kPhases)};
  std::string failed;
  std::mt19937 random(7);
  for (auto _ : state) {
    // A failure stops the later rounds, but the current one runs to its end and closes both
    // databases.
    for (int round = 0; round < kRounds && failed.empty(); ++round) {
      // Open and list.
      Clock::time_point start = Clock::now();
      b.Open();
      std::vector<Row> ours = Bench::Rows(Bench::Work());
      sides[0].seconds[kList].push_back(Seconds(start));
      start = Clock::now();
      sqlite3* db = Bench::OpenSqlite();
      sqlite3_stmt* list = Bench::ListStatement(db);
      std::vector<Row> theirs = Bench::Select(db, list, 1);
      sides[1].seconds[kList].push_back(Seconds(start));
      // Only our count is tested here; SameOrder then requires the same size of the SQLite list.
      const size_t expected = size_t(round % 2 ? kDocuments - kMoved : kDocuments);
      if (ours.size() != expected || !SameOrder(ours, theirs)) failed = "the lists differ";

      // Sort shuffled places (even rounds) or reversed ones.
      CFolder* work = Bench::Work();
      for (int i = work->Documents.Count() - 1; i > 0; --i)
        work->Documents.Swap(short(i), short(round % 2 ? work->Documents.Count() - 1 - i
                                                         : int(random() % unsigned(i + 1))));
      // The swaps above stay outside the measured time.
      start = Clock::now();
      DBMan->SortFolderDocuments(work);
      sides[0].seconds[kSort].push_back(Seconds(start));
      start = Clock::now();
      theirs = Bench::Select(db, list, 1);
      sides[1].seconds[kSort].push_back(Seconds(start));
      if (!SameOrder(Bench::Rows(work), theirs)) failed = "the sort differs";

      // Move 1,000 documents there and, in the next round, back.
      const bool back = round % 2;
      CFolder* from = back ? Bench::Target() : work;
      CFolder* to = back ? work : Bench::Target();
      std::vector<uint32_t> ids;
      start = Clock::now();
      // Taking the last place shifts no others and leaves `from` in order, so only `to` needs
      // sorting. The count test ends the loop early if the folder runs empty.
      for (int i = 0; i < kMoved && from->Documents.Count(); ++i) {
        CDocument* place = from->Document(from->Documents.Count() - 1);
        ids.push_back(place->ObjectId);
        // MoveDocument gets the place while it is still listed in `from` under its old owner; the
        // lists and Owner are then changed here, and the same object goes on in `to`.
        DBMan->MoveDocument(to, place);
        from->Documents.Remove(short(from->Documents.Count() - 1));
        to->Documents.Add(place);
        place->Owner = to;
      }
      DBMan->SortFolderDocuments(to);
      PlaceTree.MakeHiWay();
      // The next round loads this stored tree, so the moved places and their order must be in it.
      PlaceTree.SaveFolderTree();
      sides[0].seconds[kMove].push_back(Seconds(start));
      std::vector<Row> moved = Bench::Rows(to);
      start = Clock::now();
      sqlite3_stmt* update;
      sqlite3_prepare_v2(db, "UPDATE places SET folder = ? WHERE id = ?", -1, &update, nullptr);
      for (uint32_t id : ids) {
        Exec(db, "BEGIN");
        sqlite3_bind_int(update, 1, back ? 1 : 2);
        sqlite3_bind_int64(update, 2, id);
        // The result is not tested here: an UPDATE that failed would leave its row in the old
        // folder and make the lists differ in size.
        sqlite3_step(update);
        sqlite3_reset(update);
        Exec(db, "COMMIT");
      }
      sqlite3_finalize(update);
      theirs = Bench::Select(db, list, back ? 1 : 2);
      sides[1].seconds[kMove].push_back(Seconds(start));
      if (!SameOrder(moved, theirs)) failed = "the moved lists differ";
      // sqlite3_close refuses to close a connection that still has unfinalized statements.
      sqlite3_finalize(list);
      sqlite3_close(db);
      b.Close();
    }
  }
  if (!failed.empty()) {
    state.SkipWithError(failed.c_str());
    return;
  }
  bench::Report(state, {"open_list", "sort", "move"}, sides);
  // Taken after the last round, when both databases are closed.
  state.counters["bytes_dwh"] = double(FolderBytes(kBase, "places.sqlite"));
  state.counters["bytes_sqlite"] =
      double(FileBytes(kSqlite) + FileBytes(std::string(kSqlite) + "-wal"));
}
// One iteration holds all the rounds; the figures to read are the reported counters, not the
// benchmark's own time.
BENCHMARK(BM_Documents)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
