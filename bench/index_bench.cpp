// The index engine beside LMDB (one B+ tree, MDB_DUPSORT with duplicates) and
// std::multimap<std::string, int32_t>: 100,000 and 1,000,000 keys of 10 to 60 random bytes
// inserted into a new index (closed at the end; LMDB in one write transaction), each found
// in another random order, then everything walked in key order, each key copied into a
// fixed buffer. Second argument 0: distinct keys; 1: a tenth as many distinct keys, so 90%
// are duplicates. The files stay in the page cache. The sides take turns for several rounds;
// counters give the median seconds of each, the ratios index / peer of the medians, the
// nanoseconds per key of the index and each side's peak resident growth. Every find and walk
// checks the count and a checksum of what it read.
#include <benchmark/benchmark.h>
#include <lmdb.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "INDEX/bplus.h"
#include "a_file16.h"
#include "side_by_side.h"

namespace {

using Clock = std::chrono::steady_clock;
using bench::Seconds;
enum Phase { kInsert, kFind, kWalk, kPhases };

struct Data {
  std::vector<std::string> keys;  // in insertion order; key i carries value i
  std::vector<int> group;         // value i -> the number of its distinct key
  std::vector<int> findOrder;
  uint64_t findSum = 0;  // of the groups of the keys found
  uint64_t walkSum = 0;  // of the values and the key lengths walked
  bool duplicates = false;
  int Count() const { return int(keys.size()); }
  // The group of a value read back, -1 for one that was never stored.
  int64_t Group(int64_t value) const {
    return value >= 0 && value < Count() ? group[size_t(value)] : -1;
  }
};

Data MakeData(int count, bool duplicates) {
  Data d;
  d.duplicates = duplicates;
  std::mt19937 rng(duplicates ? 11 : 7);
  int distinct = duplicates ? count / 10 : count;
  std::vector<std::string> pool;
  for (int i = 0; i < distinct; ++i) {
    std::string key(size_t(10 + rng() % 51), ' ');
    for (char& c : key) c = char(1 + rng() % 255);
    pool.push_back(key);
  }
  for (int i = 0; i < count; ++i) {
    int g = duplicates ? int(rng() % pool.size()) : i;
    d.keys.push_back(pool[size_t(g)]);
    d.group.push_back(g);
    d.walkSum += uint64_t(i) + d.keys.back().size();
  }
  for (int i = 0; i < count; ++i) d.findOrder.push_back(i);
  std::shuffle(d.findOrder.begin(), d.findOrder.end(), rng);
  for (int i : d.findOrder) d.findSum += uint64_t(d.group[size_t(i)]);
  return d;
}

// What a find or walk phase saw.
struct Read {
  long count = 0;
  uint64_t sum = 0;
};

// Each side: Insert makes a new index of the data; Find and Walk read it back into `r`.
class Side {
 public:
  virtual ~Side() = default;
  virtual bool Insert(const Data& d) = 0;
  virtual void Find(const Data& d, Read& r) = 0;
  virtual void Walk(Read& r) = 0;
  // Gives back what the side holds in memory, before a round that is measured.
  virtual void Release() {}
};

class Index : public Side {
 public:
  bool Insert(const Data& d) override {
    AFile16 file("bench.idx", 0);
    if (file.Create() || file.Open()) return false;
    TREE tree;
    CreateTree(&file, &tree, dups_ = d.duplicates);
    ENTRY e;
    for (int i = 0; i < d.Count(); ++i) {
      MakeEntry(&e, d.keys[size_t(i)].c_str(), i);
      if (InsertEntry(&e, &tree) != 1) return false;
    }
    return CloseTree(&tree) == 1 && file.Close() == 0;
  }
  void Find(const Data& d, Read& r) override {
    Open index(dups_);
    ENTRY e;
    for (int i : d.findOrder) {
      MakeEntry(&e, d.keys[size_t(i)].c_str(), 0);
      if (FindEntry(&e, &index.tree) != 1) continue;
      ++r.count;
      r.sum += uint64_t(d.Group(e.Value));
    }
  }
  void Release() override { bench::EmptyTreePool(); }
  void Walk(Read& r) override {
    Open index(dups_);
    ENTRY e;  // each key is copied out into its fixed buffer
    GoFirst(&index.tree);
    while (StepNext(&e, &index.tree) == 1) {
      ++r.count;
      r.sum += uint64_t(e.Value) + std::strlen(e.Key);
    }
  }

 private:
  struct Open {
    explicit Open(int dups) : file("bench.idx", 0) {
      file.Open();
      OpenTree(&file, &tree, dups);
    }
    ~Open() {
      CloseTree(&tree);
      file.Close();
    }
    AFile16 file;
    TREE tree;
  };
  int dups_ = 0;
};

class Multimap : public Side {
 public:
  bool Insert(const Data& d) override {
    for (int i = 0; i < d.Count(); ++i) map_.emplace(d.keys[size_t(i)], i);
    return map_.size() == size_t(d.Count());
  }
  void Find(const Data& d, Read& r) override {
    for (int i : d.findOrder) {
      auto it = map_.find(d.keys[size_t(i)]);
      if (it == map_.end()) continue;
      ++r.count;
      r.sum += uint64_t(d.Group(it->second));
    }
  }
  void Release() override { map_.clear(); }
  void Walk(Read& r) override {
    char key[1000];  // as the index copies each key out
    for (const auto& [k, value] : map_) {
      std::memcpy(key, k.c_str(), k.size() + 1);
      benchmark::DoNotOptimize(key);
      ++r.count;
      r.sum += uint64_t(value) + std::strlen(key);
    }
  }

 private:
  std::multimap<std::string, int32_t> map_;
};

class Lmdb : public Side {
 public:
  bool Insert(const Data& d) override {
    for (const char* f : {"bench.mdb", "bench.mdb-lock"}) std::remove(f);
    count_ = size_t(d.Count());
    dups_ = d.duplicates;
    Env env(count_);
    MDB_txn* txn;
    MDB_dbi dbi;
    if (!env.ok || mdb_txn_begin(env.env, nullptr, 0, &txn)) return false;
    if (mdb_dbi_open(txn, nullptr, dups_ ? MDB_DUPSORT : 0, &dbi)) return false;
    for (int i = 0; i < d.Count(); ++i) {
      int32_t value = i;
      MDB_val k{d.keys[size_t(i)].size(), const_cast<char*>(d.keys[size_t(i)].data())};
      MDB_val v{sizeof value, &value};
      if (mdb_put(txn, dbi, &k, &v, 0)) {
        mdb_txn_abort(txn);
        return false;
      }
    }
    return mdb_txn_commit(txn) == 0;
  }
  void Find(const Data& d, Read& r) override {
    InReadTransaction([&](MDB_txn* txn, MDB_dbi dbi) {
      for (int i : d.findOrder) {
        MDB_val k{d.keys[size_t(i)].size(), const_cast<char*>(d.keys[size_t(i)].data())}, v;
        if (mdb_get(txn, dbi, &k, &v) || v.mv_size != 4) continue;
        int32_t value;
        std::memcpy(&value, v.mv_data, 4);
        ++r.count;
        r.sum += uint64_t(d.Group(value));
      }
    });
  }
  void Walk(Read& r) override {
    InReadTransaction([&](MDB_txn* txn, MDB_dbi dbi) {
      MDB_cursor* cursor;
      mdb_cursor_open(txn, dbi, &cursor);
      char key[1000];
      MDB_val k, v;
      for (int rc = mdb_cursor_get(cursor, &k, &v, MDB_FIRST); rc == 0;
           rc = mdb_cursor_get(cursor, &k, &v, MDB_NEXT)) {
        size_t n = std::min(k.mv_size, sizeof key - 1);
        std::memcpy(key, k.mv_data, n);
        key[n] = 0;
        int32_t value;
        std::memcpy(&value, v.mv_data, 4);
        ++r.count;
        r.sum += uint64_t(value) + std::strlen(key);
      }
      mdb_cursor_close(cursor);
    });
  }

 private:
  struct Env {
    MDB_env* env = nullptr;
    bool ok = false;
    explicit Env(size_t count) {
      mdb_env_create(&env);
      mdb_env_set_mapsize(env, count * 256 + (size_t(64) << 20));
      ok = mdb_env_open(env, "bench.mdb", MDB_NOSUBDIR | MDB_NOSYNC, 0644) == 0;
    }
    ~Env() { mdb_env_close(env); }
  };
  template <class F>
  void InReadTransaction(F read) {
    Env env(count_);
    MDB_txn* txn;
    MDB_dbi dbi;
    if (!env.ok || mdb_txn_begin(env.env, nullptr, MDB_RDONLY, &txn)) return;
    if (mdb_dbi_open(txn, nullptr, dups_ ? MDB_DUPSORT : 0, &dbi) == 0) read(txn, dbi);
    mdb_txn_abort(txn);
  }
  size_t count_ = 0;
  bool dups_ = false;
};

void BM_Indexes(benchmark::State& state) {
  const Data data = MakeData(int(state.range(0)), state.range(1) != 0);
  const int rounds = data.Count() >= 1000000 ? 3 : 5;
  Index index;
  Lmdb lmdb;
  Multimap multimap;
  std::vector<Side*> peers = {&index, &lmdb, &multimap};
  std::vector<bench::Side> sides;
  for (const char* name : {"index", "lmdb", "multimap"}) sides.emplace_back(name, kPhases);
  std::string failed;
  for (auto _ : state) {
    for (int round = 0; round < rounds && failed.empty(); ++round) {
      for (size_t s = 0; s < peers.size() && failed.empty(); ++s) {
        peers[s]->Release();
        bench::PeakGrowth peak;
        Clock::time_point start = Clock::now();
        if (!peers[s]->Insert(data)) failed = "the insert failed";
        sides[s].seconds[kInsert].push_back(Seconds(start));
        Read found, walked;
        start = Clock::now();
        peers[s]->Find(data, found);
        sides[s].seconds[kFind].push_back(Seconds(start));
        start = Clock::now();
        peers[s]->Walk(walked);
        sides[s].seconds[kWalk].push_back(Seconds(start));
        sides[s].peakMb = std::max(sides[s].peakMb, peak.Mb());
        if (failed.empty() && (found.count != data.Count() || found.sum != data.findSum))
          failed = "the find was wrong";
        if (failed.empty() && (walked.count != data.Count() || walked.sum != data.walkSum))
          failed = "the walk was wrong";
        if (!failed.empty()) failed = sides[s].name + ": " + failed;
      }
    }
  }
  if (!failed.empty()) {
    state.SkipWithError(failed.c_str());
    return;
  }
  bench::Report(state, {"insert", "find", "walk"}, sides);
  for (int p = 0; p < kPhases; ++p) {
    const char* names[kPhases] = {"insert", "find", "walk"};
    state.counters[std::string(names[p]) + "_index_ns_per_key"] =
        sides[0].Median(p) * 1e9 / data.Count();
  }
}

}  // namespace

BENCHMARK(BM_Indexes)
    ->ArgNames({"keys", "dups"})
    ->Args({100000, 0})
    ->Args({100000, 1})
    ->Args({1000000, 0})
    ->Args({1000000, 1})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
