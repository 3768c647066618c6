// The object store beside SQLite on the same 10,000 objects (a name of 8 to 40 bytes, some
// repeated, and 4096 bytes of payload), files in one folder, no fsync on either side:
// adding (open and close counted), reading in name order, reading by id in a fixed random
// order. Counters give each phase's time ratio store / SQLite and the file sizes.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "basekit.h"
#include "platform_capture.h"

namespace {

constexpr int kIdDoc = 3001;

class Doc : public AObject {
 public:
  Doc() { SetClassId(kIdDoc); }
  void Pack(APack* pack) const override {
    name.Pack(pack);
    pack->Write(body.data(), static_cast<long>(body.size()));
  }
  void UnPack(APack* pack) override {
    name.UnPack(pack);
    body.resize(pack->Remaining());
    if (!body.empty()) pack->Read(body.data(), static_cast<long>(body.size()));
  }
  int CreateKey(AString* key, const char* field, const char*) override {
    if (std::string(field) != "name") return kNoKey;
    *key = name;
    return 0;
  }
  AString name;
  std::vector<char> body;
};

AObject* DocMaker(AObjectPack* pack) {
  if (pack->GetPackClassId() != kIdDoc) return nullptr;
  auto* doc = new Doc;
  doc->ObjectUnPack(pack);
  return doc;
}

struct Data {
  std::vector<std::string> names;
  std::vector<char> body = std::vector<char>(4096, 'b');
  std::vector<int> order;  // a fixed random order of the objects
  Data() {
    std::mt19937 random(7);
    for (int i = 0; i < 10000; ++i) {
      if (i % 10 == 9) {
        names.push_back(names[random() % names.size()]);
        continue;
      }
      size_t size = 8 + random() % 33;
      std::string name;
      for (size_t k = 0; k < size; ++k) name += char('a' + random() % 26);
      names.push_back(name);
    }
    for (int i = 0; i < 10000; ++i) order.push_back(i);
    std::shuffle(order.begin(), order.end(), random);
  }
};

double Seconds(std::chrono::steady_clock::time_point from) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

long FileSize(const char* name) {
  FILE* f = std::fopen(name, "rb");
  if (!f) return 0;
  std::fseek(f, 0, SEEK_END);
  long size = std::ftell(f);
  std::fclose(f);
  return size;
}

// False when the new file cannot be made, as without the library key setting.
bool Store(const Data& data, double times[3], long& sum) {
  std::remove("bench.dwh");
  std::remove("FIRST.IDX");
  {
    ADWH dwh("bench.dwh");
    ADataStorage* s = dwh.Open("") == 0 ? dwh.GetStorage(dwh.AddStorage("Folder")) : nullptr;
    if (!s) return false;
    auto* index = new AIndex("FIRST.IDX", 1);
    index->Name = "First";
    index->KeyField = "name";
    s->AddIndex(index);
    dwh.Close();
  }
  std::vector<long> ids(data.names.size());
  auto start = std::chrono::steady_clock::now();
  {
    ADWH dwh("bench.dwh");
    dwh.Open("");
    ADataStorage* s = dwh.GetStorage("Folder");
    Doc doc;
    doc.body = data.body;
    for (size_t i = 0; i < data.names.size(); ++i) {
      doc.name = data.names[i].c_str();
      ids[i] = s->AddAObject(&doc);
    }
    dwh.Close();
  }
  times[0] = Seconds(start);
  ADWH dwh("bench.dwh");
  dwh.Open("");
  ADataStorage* s = dwh.GetStorage("Folder");
  start = std::chrono::steady_clock::now();
  AIndex* first = s->FindIndex("First");
  first->Open();
  for (AIndexIterator it(first); it; it.Next()) {
    auto* doc = static_cast<Doc*>(s->GetAObject(it.Current()));
    for (char c : doc->body) sum += c;
    delete doc;
  }
  first->Close();
  times[1] = Seconds(start);
  start = std::chrono::steady_clock::now();
  for (int i : data.order) {
    auto* doc = static_cast<Doc*>(s->GetAObject(ids[i]));
    for (char c : doc->body) sum += c;
    delete doc;
  }
  times[2] = Seconds(start);
  dwh.Close();
  return true;
}

void Sqlite(const Data& data, double times[3], long& sum) {
  std::remove("bench.db");
  std::remove("bench.db-wal");
  std::remove("bench.db-shm");
  sqlite3* db;
  sqlite3_open("bench.db", &db);
  sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=OFF;", nullptr, nullptr, nullptr);
  sqlite3_exec(db, "CREATE TABLE doc(id INTEGER PRIMARY KEY, name TEXT, body BLOB);"
               "CREATE INDEX doc_name ON doc(name);", nullptr, nullptr, nullptr);
  sqlite3_close(db);
  std::vector<long> ids(data.names.size());
  auto start = std::chrono::steady_clock::now();
  sqlite3_open("bench.db", &db);
  sqlite3_exec(db, "PRAGMA synchronous=OFF;", nullptr, nullptr, nullptr);
  sqlite3_stmt* insert;
  sqlite3_prepare_v2(db, "INSERT INTO doc(name, body) VALUES(?, ?)", -1, &insert, nullptr);
  for (size_t i = 0; i < data.names.size(); ++i) {
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_bind_text(insert, 1, data.names[i].c_str(), -1, SQLITE_STATIC);
    sqlite3_bind_blob(insert, 2, data.body.data(), int(data.body.size()), SQLITE_STATIC);
    sqlite3_step(insert);
    sqlite3_reset(insert);
    ids[i] = static_cast<long>(sqlite3_last_insert_rowid(db));
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  }
  sqlite3_finalize(insert);
  sqlite3_close(db);
  times[0] = Seconds(start);
  sqlite3_open("bench.db", &db);
  start = std::chrono::steady_clock::now();
  sqlite3_stmt* byName;
  sqlite3_prepare_v2(db, "SELECT body FROM doc ORDER BY name", -1, &byName, nullptr);
  while (sqlite3_step(byName) == SQLITE_ROW) {
    auto* body = static_cast<const char*>(sqlite3_column_blob(byName, 0));
    int size = sqlite3_column_bytes(byName, 0);
    for (int k = 0; k < size; ++k) sum += body[k];
  }
  sqlite3_finalize(byName);
  times[1] = Seconds(start);
  start = std::chrono::steady_clock::now();
  sqlite3_stmt* byId;
  sqlite3_prepare_v2(db, "SELECT body FROM doc WHERE id = ?", -1, &byId, nullptr);
  for (int i : data.order) {
    sqlite3_bind_int64(byId, 1, ids[i]);
    if (sqlite3_step(byId) == SQLITE_ROW) {
      auto* body = static_cast<const char*>(sqlite3_column_blob(byId, 0));
      int size = sqlite3_column_bytes(byId, 0);
      for (int k = 0; k < size; ++k) sum += body[k];
    }
    sqlite3_reset(byId);
  }
  sqlite3_finalize(byId);
  times[2] = Seconds(start);
  sqlite3_close(db);
}

void BM_StoreBesideSqlite(benchmark::State& state) {
  ACapturePlatform quiet;
  REGISTEROBJECTMAKER(reinterpret_cast<void*>(&DocMaker));
  Data data;
  double store[3] = {}, sqlite[3] = {};
  long sum = 0;
  for (auto _ : state) {
    if (!Store(data, store, sum)) {
      state.SkipWithError("the store file could not be made; is PapyrixLibraryKey set?");
      return;
    }
    Sqlite(data, sqlite, sum);
  }
  benchmark::DoNotOptimize(sum);
  const char* phases[3] = {"add", "by_name", "by_id"};
  for (int i = 0; i < 3; ++i) {
    state.counters[std::string(phases[i]) + "_store_s"] = store[i];
    state.counters[std::string(phases[i]) + "_sqlite_s"] = sqlite[i];
    state.counters[std::string(phases[i]) + "_ratio"] = sqlite[i] > 0 ? store[i] / sqlite[i] : 0;
  }
  state.counters["store_bytes"] = double(FileSize("bench.dwh") + FileSize("FIRST.IDX"));
  state.counters["sqlite_bytes"] =
      double(FileSize("bench.db") + FileSize("bench.db-wal") + FileSize("bench.db-shm"));
  UNREGISTEROBJECTMAKER(reinterpret_cast<void*>(&DocMaker));
}
BENCHMARK(BM_StoreBesideSqlite)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
