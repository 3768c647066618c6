// The object store beside SQLite, LMDB and LevelDB on the same objects (a name of 8 to 40
// bytes, every tenth repeating an earlier one, and 4096 bytes of payload), 10,000 and
// 100,000 of them, files in one folder, no fsync on any side. Phases: adding (open and
// close counted, one transaction per add), reading all in name order, reading each by id in
// a fixed random order (each read phase in one read transaction). The sides take turns for
// several rounds; counters give the median seconds of each, the ratios store / peer of the
// medians, the file sizes and each side's peak resident growth. Every read phase checks the
// count and a checksum of the payloads it read.
#include <benchmark/benchmark.h>
#include <leveldb/db.h>
#include <leveldb/write_batch.h>
#include <lmdb.h>
#include <sqlite3.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "basekit.h"
#include "platform_capture.h"
#include "side_by_side.h"

namespace {

using Clock = std::chrono::steady_clock;
using bench::Checksum;
using bench::Seconds;

// Runs four stores through one Store interface and compares their times, memory and file sizes.
// BM_Stores makes one Data, then in each round calls Add, ReadByName and ReadById on every store
// in turn. The reads depend on the files Add left on disk and on the ids or the count it kept in
// the store object. Errors travel as texts, and the first one that is not empty stops the rounds.
// Each read phase fills a Read, which is compared with the totals Data worked out beforehand.
constexpr int kIdDoc = 3001;
constexpr size_t kBody = 4096;
enum Phase { kAdd, kByName, kById, kPhases };

class Doc : public AObject {
 public:
  // DocMaker recognises packed documents by this id, so the two must stay the same.
  Doc() { SetClassId(kIdDoc); }
  // The body is written without its length. UnPack takes all that remains after the name as the
  // body, so the body must stay the last field.
  void Pack(APack* pack) const override {
    name.Pack(pack);
    pack->Write(body.data(), static_cast<long>(body.size()));
  }
  void UnPack(APack* pack) override {
    name.UnPack(pack);
    body.resize(pack->Remaining());
    if (!body.empty()) pack->Read(body.data(), static_cast<long>(body.size()));
  }
  // Gives a key for the field "name" alone, which is the KeyField of the index made in
  // ObjectStore::Add; other fields get kNoKey.
  int CreateKey(AString* key, const char* field, const char*) override {
    if (std::string(field) != "name") return kNoKey;
    *key = name;
    return 0;
  }
  AString name;
  std::vector<char> body;
};

// Returns null for a foreign class id, else a new Doc filled from the pack. The read phases put
// the objects they get in a unique_ptr.
AObject* DocMaker(AObjectPack* pack) {
  if (pack->GetPackClassId() != kIdDoc) return nullptr;
  auto* doc = new Doc;
  doc->ObjectUnPack(pack);
  return doc;
}

struct Data {
  std::vector<std::string> names;
  std::vector<int> order;  // a fixed random order of the objects
  uint64_t checksum = 0;   // of all payloads, each read once
  explicit Data(int count) {
    // The seed is fixed, so each run draws the same names.
    std::mt19937 random(7);
    for (int i = 0; i < count; ++i) {
      // The first repeat comes at i = 9, when nine names exist, so the modulo never divides by
      // zero. The name picked may itself be a repeat.
      if (i % 10 == 9) {
        names.push_back(names[random() % names.size()]);
        continue;
      }
      // The remainder runs from 0 to 32, which gives lengths from 8 to 40.
      size_t size = 8 + random() % 33;
      std::string name;
      for (size_t k = 0; k < size; ++k) name += char('a' + random() % 26);
      names.push_back(name);
    }
    for (int i = 0; i < count; ++i) order.push_back(i);
    std::shuffle(order.begin(), order.end(), random);
    std::vector<char> body;
    // A plain sum does not depend on order, so the same total serves the read by name and the read
    // in random order. It wraps as unsigned arithmetic does, equally on both sides.
    for (int i = 0; i < count; ++i) checksum += Checksum(Body(i, body), kBody);
  }
  // The payload of object i: its number in the first 8 bytes, then a filler.
  static const char* Body(int i, std::vector<char>& body) {
    // resize fills only bytes it adds. When the caller passes the same vector again, the filler
    // stays and just the first 8 bytes change. The returned pointer is into that vector and holds
    // until its next change.
    body.resize(kBody, 'b');
    uint64_t n = uint64_t(i);
    std::memcpy(body.data(), &n, 8);
    return body.data();
  }
  int Count() const { return int(names.size()); }
};

// What a read phase saw; it must match the data.
struct Read {
  long count = 0;
  uint64_t sum = 0;
  void Add(const void* body, size_t size) {
    ++count;
    sum += Checksum(body, size);
  }
  // The count catches objects skipped or read twice, the sum catches wrong contents.
  bool Matches(const Data& d) const { return count == d.Count() && sum == d.checksum; }
};

// A file that does not exist counts as 0, so Bytes can add up files that may be absent, such as
// the write-ahead log of SQLite.
long FileSize(const char* name) {
  std::error_code e;
  auto size = std::filesystem::file_size(name, e);
  return e ? 0 : long(size);
}

// If the folder cannot be opened the iterator starts at its end and the result is 0. Subfolders
// are not entered.
long TreeSize(const char* dir) {
  long size = 0;
  std::error_code e;
  for (const auto& f : std::filesystem::directory_iterator(dir, e))
    if (f.is_regular_file()) size += long(f.file_size());
  return size;
}

// Each side: Add writes a new store of the data, ReadByName and ReadById read it back.
// An empty text is success, else it says what failed.
class Store {
 public:
  virtual ~Store() = default;
  virtual std::string Add(const Data& d) = 0;
  virtual std::string ReadByName(Read& r) = 0;
  virtual std::string ReadById(const Data& d, Read& r) = 0;
  virtual long Bytes() = 0;
};

class ObjectStore : public Store {
 public:
  std::string Add(const Data& d) override {
    std::remove("bench.dwh");
    std::remove("FIRST.IDX");
    {
      // The file, its folder and the index are made and closed in this scope, so the index is
      // there before the first add. The adds below then run on a reopened store.
      ADWH dwh("bench.dwh");
      ADataStorage* s = dwh.Open("") == 0 ? dwh.GetStorage(dwh.AddStorage("Folder")) : nullptr;
      if (!s) return "the store file could not be made; is PapyrixLibraryKey set?";
      auto* index = new AIndex("FIRST.IDX", 1);
      index->Name = "First";
      index->KeyField = "name";
      s->AddIndex(index);
      dwh.Close();
    }
    // Indexed by object number, so ReadById can turn an entry of d.order into the id the store
    // gave out. An id of 0 means the add failed.
    ids_.assign(d.names.size(), 0);
    ADWH dwh("bench.dwh");
    ADataStorage* s = dwh.Open("") == 0 ? dwh.GetStorage("Folder") : nullptr;
    if (!s) return "the store could not be opened";
    Doc doc;
    for (int i = 0; i < d.Count(); ++i) {
      doc.name = d.names[size_t(i)].c_str();
      Data::Body(i, doc.body);
      ids_[size_t(i)] = s->AddAObject(&doc);
      if (!ids_[size_t(i)]) return "an add failed";
    }
    // Closed explicitly because the result matters here: a nonzero value becomes an error text.
    return dwh.Close() ? "the close failed" : "";
  }
  std::string ReadByName(Read& r) override {
    ADWH dwh("bench.dwh");
    ADataStorage* s = dwh.Open("") == 0 ? dwh.GetStorage("Folder") : nullptr;
    AIndex* first = s ? s->FindIndex("First") : nullptr;
    if (!first || first->Open()) return "the store or its index could not be opened";
    // Walks the index entry by entry, repeated names included; an entry missed or visited twice
    // would show in the count of Read.
    for (AIndexIterator it(first); it; it.Next()) {
      // The cast relies on the folder holding nothing but Doc objects, which is all that Add puts
      // there.
      std::unique_ptr<Doc> doc(static_cast<Doc*>(s->GetAObject(it.Current())));
      if (!doc) return "a read failed";
      r.Add(doc->body.data(), doc->body.size());
    }
    first->Close();
    return "";
  }
  std::string ReadById(const Data& d, Read& r) override {
    ADWH dwh("bench.dwh");
    ADataStorage* s = dwh.Open("") == 0 ? dwh.GetStorage("Folder") : nullptr;
    if (!s) return "the store could not be opened";
    for (int i : d.order) {
      std::unique_ptr<Doc> doc(static_cast<Doc*>(s->GetAObject(ids_[size_t(i)])));
      if (!doc) return "a read failed";
      r.Add(doc->body.data(), doc->body.size());
    }
    return "";
  }
  long Bytes() override { return FileSize("bench.dwh") + FileSize("FIRST.IDX"); }

 private:
  std::vector<long> ids_;
};

class Sqlite : public Store {
 public:
  std::string Add(const Data& d) override {
    for (const char* f : {"bench.db", "bench.db-wal", "bench.db-shm"}) std::remove(f);
    sqlite3* db;
    sqlite3_open("bench.db", &db);
    sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=OFF;", nullptr, nullptr, nullptr);
    sqlite3_exec(db, "CREATE TABLE doc(id INTEGER PRIMARY KEY, name TEXT, body BLOB);"
                 "CREATE INDEX doc_name ON doc(name);", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    ids_.assign(d.names.size(), 0);
    sqlite3_open("bench.db", &db);
    // The journal mode is stored in the database file, but synchronous belongs to the connection,
    // so it must be set again after reopening.
    sqlite3_exec(db, "PRAGMA synchronous=OFF;", nullptr, nullptr, nullptr);
    sqlite3_stmt *begin, *commit, *insert;
    sqlite3_prepare_v2(db, "BEGIN", -1, &begin, nullptr);
    sqlite3_prepare_v2(db, "COMMIT", -1, &commit, nullptr);
    sqlite3_prepare_v2(db, "INSERT INTO doc(name, body) VALUES(?, ?)", -1, &insert, nullptr);
    std::vector<char> body;
    std::string failed;
    // A failure ends the loop through its condition instead of a return, so the statements are
    // still finalized and the connection closed below.
    for (int i = 0; i < d.Count() && failed.empty(); ++i) {
      Data::Body(i, body);
      sqlite3_step(begin);
      sqlite3_reset(begin);
      // SQLITE_STATIC makes SQLite use the caller's memory without a copy. The name and the body
      // must therefore stay unchanged until the insert has been stepped; body is refilled only at
      // the start of the next pass.
      sqlite3_bind_text(insert, 1, d.names[size_t(i)].c_str(), -1, SQLITE_STATIC);
      sqlite3_bind_blob(insert, 2, body.data(), int(kBody), SQLITE_STATIC);
      if (sqlite3_step(insert) != SQLITE_DONE) failed = "an insert failed";
      sqlite3_reset(insert);
      // The id column is an INTEGER PRIMARY KEY and so an alias of the rowid, which makes this
      // value usable in the WHERE clause of ReadById.
      ids_[size_t(i)] = sqlite3_last_insert_rowid(db);
      if (sqlite3_step(commit) != SQLITE_DONE) failed = "a commit failed";
      sqlite3_reset(commit);
    }
    for (sqlite3_stmt* s : {begin, commit, insert}) sqlite3_finalize(s);
    sqlite3_close(db);
    return failed;
  }
  std::string ReadByName(Read& r) override {
    return InReadTransaction("SELECT body FROM doc ORDER BY name", [&](sqlite3_stmt* s) {
      // An error ends this loop just as the last row does. The lambda still returns true, and a
      // short read is then found by Read::Matches.
      while (sqlite3_step(s) == SQLITE_ROW)
        r.Add(sqlite3_column_blob(s, 0), size_t(sqlite3_column_bytes(s, 0)));
      return true;
    });
  }
  std::string ReadById(const Data& d, Read& r) override {
    return InReadTransaction("SELECT body FROM doc WHERE id = ?", [&](sqlite3_stmt* s) {
      for (int i : d.order) {
        sqlite3_bind_int64(s, 1, ids_[size_t(i)]);
        if (sqlite3_step(s) != SQLITE_ROW) return false;
        r.Add(sqlite3_column_blob(s, 0), size_t(sqlite3_column_bytes(s, 0)));
        // A statement must be reset before new values can be bound to it. The row's blob is no
        // longer valid afterwards, so the checksum is taken first.
        sqlite3_reset(s);
      }
      return true;
    });
  }
  long Bytes() override {
    return FileSize("bench.db") + FileSize("bench.db-wal") + FileSize("bench.db-shm");
  }

 private:
  // Runs `read` with the prepared `sql` between a prepared BEGIN and COMMIT.
  template <class F>
  std::string InReadTransaction(const char* sql, F read) {
    sqlite3* db;
    sqlite3_open("bench.db", &db);
    sqlite3_stmt *begin, *commit, *query;
    sqlite3_prepare_v2(db, "BEGIN", -1, &begin, nullptr);
    sqlite3_prepare_v2(db, "COMMIT", -1, &commit, nullptr);
    sqlite3_prepare_v2(db, sql, -1, &query, nullptr);
    sqlite3_step(begin);
    // The outcome is kept rather than returned at once, so both cases pass through the cleanup.
    // Statements are finalized before the close because sqlite3_close refuses to close a
    // connection that still has some.
    bool ok = read(query);
    sqlite3_step(commit);
    for (sqlite3_stmt* s : {begin, commit, query}) sqlite3_finalize(s);
    sqlite3_close(db);
    return ok ? "" : "a read failed";
  }
  std::vector<sqlite3_int64> ids_;
};

class Lmdb : public Store {
 public:
  std::string Add(const Data& d) override {
    for (const char* f : {"bench.mdb", "bench.mdb-lock"}) std::remove(f);
    // Kept for the read phases, which open the environment again and need the count for the map
    // size.
    count_ = size_t(d.Count());
    Env env(count_);
    if (!env.ok) return "the environment could not be opened";
    MDB_txn* txn;
    mdb_txn_begin(env.env, nullptr, 0, &txn);
    // MDB_INTEGERKEY compares keys as native integers and requires all of them to have the same
    // size, hence unsigned wherever an id is built. In the next table MDB_DUPSORT lets one name
    // hold several ids, which the repeated names need.
    mdb_dbi_open(txn, "id", MDB_CREATE | MDB_INTEGERKEY, &env.byId);
    mdb_dbi_open(txn, "name", MDB_CREATE | MDB_DUPSORT, &env.byName);
    mdb_txn_commit(txn);
    std::vector<char> body;
    for (int i = 0; i < d.Count(); ++i) {
      // Ids follow from the object number, so no list of them is kept: object 0 has id 1, and
      // ReadById adds the same 1.
      unsigned id = unsigned(i + 1);
      Data::Body(i, body);
      MDB_val key{sizeof id, &id}, value{kBody, body.data()};
      MDB_val name{d.names[size_t(i)].size(), const_cast<char*>(d.names[size_t(i)].data())};
      MDB_val ref{sizeof id, &id};
      if (mdb_txn_begin(env.env, nullptr, 0, &txn) || mdb_put(txn, env.byId, &key, &value, 0) ||
          mdb_put(txn, env.byName, &name, &ref, 0) || mdb_txn_commit(txn))
        return "an add failed";
    }
    return "";
  }
  std::string ReadByName(Read& r) override {
    return InReadTransaction([&](Env& env, MDB_txn* txn) {
      MDB_cursor* cursor;
      mdb_cursor_open(txn, env.byName, &cursor);
      MDB_val name, ref, body;
      // MDB_NEXT also steps through the ids under one name, so a name shared by three objects
      // gives three passes.
      for (int rc = mdb_cursor_get(cursor, &name, &ref, MDB_FIRST); rc == 0;
           rc = mdb_cursor_get(cursor, &name, &ref, MDB_NEXT)) {
        if (mdb_get(txn, env.byId, &ref, &body)) return false;
        // The value points into the memory map and is valid only during the transaction, so it is
        // summed in place.
        r.Add(body.mv_data, body.mv_size);
      }
      mdb_cursor_close(cursor);
      return true;
    });
  }
  std::string ReadById(const Data& d, Read& r) override {
    return InReadTransaction([&](Env& env, MDB_txn* txn) {
      for (int i : d.order) {
        unsigned id = unsigned(i + 1);
        MDB_val key{sizeof id, &id}, body;
        if (mdb_get(txn, env.byId, &key, &body)) return false;
        r.Add(body.mv_data, body.mv_size);
      }
      return true;
    });
  }
  long Bytes() override { return FileSize("bench.mdb"); }

 private:
  struct Env {
    MDB_env* env = nullptr;
    MDB_dbi byId = 0, byName = 0;
    bool ok = false;
    // The number of named tables and the map size are set before the environment is opened. The
    // map leaves three payload sizes per object plus 64 MiB: for 10,000 objects 122,880,000 +
    // 67,108,864 = 189,988,864 bytes. With MDB_NOSUBDIR the path is the data file itself and the
    // lock file gets the suffix -lock, which is why Add removes those two names.
    explicit Env(size_t count) {
      mdb_env_create(&env);
      mdb_env_set_maxdbs(env, 2);
      mdb_env_set_mapsize(env, count * 3 * kBody + (size_t(64) << 20));
      ok = mdb_env_open(env, "bench.mdb", MDB_NOSUBDIR | MDB_NOSYNC, 0644) == 0;
    }
    ~Env() { mdb_env_close(env); }
  };
  template <class F>
  std::string InReadTransaction(F read) {
    Env env(count_);
    MDB_txn* txn;
    if (!env.ok || mdb_txn_begin(env.env, nullptr, MDB_RDONLY, &txn))
      return "the environment could not be opened";
    mdb_dbi_open(txn, "id", MDB_INTEGERKEY, &env.byId);
    mdb_dbi_open(txn, "name", MDB_DUPSORT, &env.byName);
    bool ok = read(env, txn);
    // A read transaction has nothing to commit, so abort merely ends it. This must come before env
    // goes out of scope and closes the environment.
    mdb_txn_abort(txn);
    return ok ? "" : "a read failed";
  }
  size_t count_ = 0;
};

class Leveldb : public Store {
 public:
  std::string Add(const Data& d) override {
    std::filesystem::remove_all("bench.ldb");
    std::unique_ptr<leveldb::DB> db(Open(true));
    if (!db) return "the database could not be opened";
    leveldb::WriteOptions unsynced;
    unsynced.sync = false;
    std::vector<char> body;
    for (int i = 0; i < d.Count(); ++i) {
      Data::Body(i, body);
      // A batch is applied as a whole, so an object and its name entry are written together, as in
      // the transactions of the other sides.
      leveldb::WriteBatch batch;
      batch.Put(IdKey(unsigned(i + 1)), leveldb::Slice(body.data(), kBody));
      // The value is empty because the id is already in the key, from which ReadByName takes it.
      batch.Put(NameKey(d.names[size_t(i)], unsigned(i + 1)), leveldb::Slice());
      if (!db->Write(unsynced, &batch).ok()) return "an add failed";
    }
    return "";
  }
  std::string ReadByName(Read& r) override {
    std::unique_ptr<leveldb::DB> db(Open(false));
    if (!db) return "the database could not be opened";
    leveldb::ReadOptions read;
    // Declared after db, so it is destroyed first; LevelDB requires iterators to be gone before
    // the database is deleted.
    std::unique_ptr<leveldb::Iterator> it(db->NewIterator(read));
    std::string body;
    // Id keys start with 'i' and sort before 'n', so Seek passes over them to the first name key.
    // The loop ends at another prefix or at the end of the database.
    for (it->Seek("n"); it->Valid() && it->key()[0] == 'n'; it->Next()) {
      leveldb::Slice k = it->key();
      unsigned id = 0;
      // Rebuilds the id from the last four bytes, highest first: 0, 0, 1, 44 gives 1 * 256 + 44 =
      // 300. The cast to uint8_t keeps bytes above 127 from being sign-extended.
      for (size_t b = k.size() - 4; b < k.size(); ++b) id = id << 8 | uint8_t(k[b]);
      if (!db->Get(read, IdKey(id), &body).ok()) return "a read failed";
      r.Add(body.data(), body.size());
    }
    return "";
  }
  std::string ReadById(const Data& d, Read& r) override {
    std::unique_ptr<leveldb::DB> db(Open(false));
    if (!db) return "the database could not be opened";
    leveldb::ReadOptions read;
    std::string body;
    for (int i : d.order) {
      if (!db->Get(read, IdKey(unsigned(i + 1)), &body).ok()) return "a read failed";
      r.Add(body.data(), body.size());
    }
    return "";
  }
  long Bytes() override { return TreeSize("bench.ldb"); }

 private:
  // Returns null on failure, else a database the caller must delete. The read phases pass false,
  // so a missing database is an error and not a new empty one.
  static leveldb::DB* Open(bool create) {
    leveldb::Options options;
    options.create_if_missing = create;
    options.compression = leveldb::kNoCompression;
    leveldb::DB* db = nullptr;
    return leveldb::DB::Open(options, "bench.ldb", &db).ok() ? db : nullptr;
  }
  // The highest byte goes first so that LevelDB's bytewise order is also numeric order: 255 ends
  // in 0, 255 and sorts before 256, which ends in 1, 0.
  static void Append(std::string& s, unsigned id) {
    for (int b = 3; b >= 0; --b) s += char(id >> (8 * b));
  }
  static std::string IdKey(unsigned id) {
    std::string k = "i";
    Append(k, id);
    return k;
  }
  // Name order, then id order among equal names.
  static std::string NameKey(const std::string& name, unsigned id) {
    std::string k = "n" + name;
    // The zero is below every letter, so "ab" sorts before "abc" whatever id follows. It is added
    // as a char, since appending the literal "\0" would add nothing.
    k += '\0';
    Append(k, id);
    return k;
  }
};

void BM_Stores(benchmark::State& state) {
  ACapturePlatform quiet;
  REGISTEROBJECTMAKER(reinterpret_cast<void*>(&DocMaker));
  const Data data(int(state.range(0)));
  // 10,000 objects get 5 rounds and 100,000 get 3; both are odd, so the median is a measured
  // value.
  const int rounds = data.Count() >= 100000 ? 3 : 5;
  ObjectStore store;
  Sqlite sqlite;
  Lmdb lmdb;
  Leveldb leveldb;
  std::vector<Store*> stores = {&store, &sqlite, &lmdb, &leveldb};
  std::vector<bench::Side> sides;
  // The names are in the order of stores, because one index s addresses both vectors.
  for (const char* name : {"store", "sqlite", "lmdb", "leveldb"}) sides.emplace_back(name, kPhases);
  std::string failed;
  for (auto _ : state) {
    for (int round = 0; round < rounds && failed.empty(); ++round) {
      for (size_t s = 0; s < stores.size() && failed.empty(); ++s) {
        bench::EmptyTreePool();
        // Made before Add and read after the last phase, so it spans all three phases of this
        // side.
        bench::PeakGrowth peak;
        Clock::time_point start = Clock::now();
        failed = stores[s]->Add(data);
        sides[s].seconds[kAdd].push_back(Seconds(start));
        Read byName, byId;
        start = Clock::now();
        // After a failure the later phases are skipped but still record a time. Those times are
        // never reported, as the run then ends in SkipWithError.
        if (failed.empty()) failed = stores[s]->ReadByName(byName);
        sides[s].seconds[kByName].push_back(Seconds(start));
        start = Clock::now();
        if (failed.empty()) failed = stores[s]->ReadById(data, byId);
        sides[s].seconds[kById].push_back(Seconds(start));
        if (failed.empty() && !byName.Matches(data)) failed = "the read in name order was wrong";
        if (failed.empty() && !byId.Matches(data)) failed = "the read by id was wrong";
        if (!failed.empty()) failed = sides[s].name + ": " + failed;
        sides[s].peakMb = std::max(sides[s].peakMb, peak.Mb());
      }
    }
  }
  // Done before the error check, so the maker is unregistered on the failure path too.
  UNREGISTEROBJECTMAKER(reinterpret_cast<void*>(&DocMaker));
  if (!failed.empty()) {
    state.SkipWithError(failed.c_str());
    return;
  }
  // The labels must follow the order of Phase, which indexes the seconds of each side.
  bench::Report(state, {"add", "by_name", "by_id"}, sides);
  // The files of the last round are still on disk here, since a store removes its old files only
  // at the start of Add.
  for (size_t s = 0; s < stores.size(); ++s)
    state.counters["bytes_" + sides[s].name] = double(stores[s]->Bytes());
}
// One iteration is enough because the function does its own rounds; otherwise the library would
// choose the number of repeats itself.
BENCHMARK(BM_Stores)->Arg(10000)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
