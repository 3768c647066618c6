// The index engine beside std::multimap<std::string, int32_t>: 100,000 keys of 10 to 60
// random bytes inserted into a new index (closed at the end), each found in another random
// order, then everything walked in key order. Argument 0: distinct keys; 1: 10,000 distinct
// keys, so 90% are duplicates. The index file stays in the page cache.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "INDEX/bplus.h"
#include "a_file16.h"

namespace {

constexpr int kKeys = 100000;

struct Data {
  std::vector<std::string> keys;   // in insertion order
  std::vector<int> findOrder;
};

const Data& Keys(int duplicates) {
  static Data data[2];
  Data& d = data[duplicates];
  if (!d.keys.empty()) return d;
  std::mt19937 rng(duplicates ? 11 : 7);
  int distinct = duplicates ? kKeys / 10 : kKeys;
  std::vector<std::string> pool;
  for (int i = 0; i < distinct; ++i) {
    std::string key(size_t(10 + rng() % 51), ' ');
    for (char& c : key) c = char(1 + rng() % 255);
    pool.push_back(key);
  }
  for (int i = 0; i < kKeys; ++i) d.keys.push_back(duplicates ? pool[rng() % pool.size()] : pool[i]);
  for (int i = 0; i < kKeys; ++i) d.findOrder.push_back(i);
  std::shuffle(d.findOrder.begin(), d.findOrder.end(), rng);
  return d;
}

const char* FileName(int duplicates) { return duplicates ? "bench_dups.idx" : "bench.idx"; }

void BuildIndex(int duplicates) {
  const Data& d = Keys(duplicates);
  AFile16 file(FileName(duplicates), 0);
  file.Create();
  file.Open();
  TREE tree;
  CreateTree(&file, &tree, duplicates);
  ENTRY e;
  for (int i = 0; i < kKeys; ++i) {
    MakeEntry(&e, d.keys[size_t(i)].c_str(), i);
    InsertEntry(&e, &tree);
  }
  CloseTree(&tree);
  file.Close();
}

void IndexInsert(benchmark::State& state) {
  int dups = int(state.range(0));
  Keys(dups);
  for (auto _ : state) BuildIndex(dups);
  state.SetItemsProcessed(state.iterations() * kKeys);
}

void MultimapInsert(benchmark::State& state) {
  const Data& d = Keys(int(state.range(0)));
  for (auto _ : state) {
    std::multimap<std::string, int32_t> map;
    for (int i = 0; i < kKeys; ++i) map.emplace(d.keys[size_t(i)], i);
    benchmark::DoNotOptimize(map);
  }
  state.SetItemsProcessed(state.iterations() * kKeys);
}

// An open index made by an earlier run of BuildIndex.
struct OpenIndex {
  explicit OpenIndex(int dups) : file(FileName(dups), 0) {
    BuildIndex(dups);
    file.Open();
    OpenTree(&file, &tree, dups);
  }
  ~OpenIndex() {
    CloseTree(&tree);
    file.Close();
  }
  AFile16 file;
  TREE tree;
};

void IndexFind(benchmark::State& state) {
  int dups = int(state.range(0));
  const Data& d = Keys(dups);
  OpenIndex index(dups);
  ENTRY e;
  for (auto _ : state) {
    int found = 0;
    for (int i : d.findOrder) {
      MakeEntry(&e, d.keys[size_t(i)].c_str(), 0);
      found += FindEntry(&e, &index.tree);
    }
    if (found != kKeys) state.SkipWithError("a key was not found");
  }
  state.SetItemsProcessed(state.iterations() * kKeys);
}

void MultimapFind(benchmark::State& state) {
  const Data& d = Keys(int(state.range(0)));
  std::multimap<std::string, int32_t> map;
  for (int i = 0; i < kKeys; ++i) map.emplace(d.keys[size_t(i)], i);
  for (auto _ : state) {
    int found = 0;
    for (int i : d.findOrder) found += map.find(d.keys[size_t(i)]) != map.end();
    if (found != kKeys) state.SkipWithError("a key was not found");
  }
  state.SetItemsProcessed(state.iterations() * kKeys);
}

void IndexWalk(benchmark::State& state) {
  int dups = int(state.range(0));
  OpenIndex index(dups);
  ENTRY e;
  for (auto _ : state) {
    GoFirst(&index.tree);
    long n = 0;
    int64_t sum = 0;
    while (StepNext(&e, &index.tree) == 1) {
      ++n;
      sum += e.Value;
    }
    benchmark::DoNotOptimize(sum);
    if (n != kKeys) state.SkipWithError("the walk missed entries");
  }
  state.SetItemsProcessed(state.iterations() * kKeys);
}

void MultimapWalk(benchmark::State& state) {
  const Data& d = Keys(int(state.range(0)));
  std::multimap<std::string, int32_t> map;
  for (int i = 0; i < kKeys; ++i) map.emplace(d.keys[size_t(i)], i);
  for (auto _ : state) {
    int64_t sum = 0;
    long n = 0;
    // A copy of each entry, as the index hands out.
    for (const auto& [key, value] : map) {
      std::string copy = key;
      benchmark::DoNotOptimize(copy);
      sum += value;
      ++n;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kKeys);
}

}  // namespace

BENCHMARK(IndexInsert)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(MultimapInsert)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(IndexFind)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(MultimapFind)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(IndexWalk)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(MultimapWalk)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
