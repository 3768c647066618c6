// A table field of 1,024 rows x 26 filled cells (texts of 1 to 40 characters), beside
// the same texts in a std::vector<std::string> per row: sorting by a column beside
// std::stable_sort of a row index, and a search for a missing word and the contents as
// one text beside one std::string::find pass over all the texts. Each pair runs in turns;
// the counter "ratio" is the table's time over its peer's.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "platform_capture.h"
#include "vtable.h"

namespace {

constexpr int kRows = 1024, kCols = 26;
constexpr unsigned kSortColumn = 7;
const char kMissing[] = "NOWHERE";

struct Setup {
  Setup() : table(std::make_unique<VTableInfo>()) {
    std::mt19937 random(11);
    texts.resize(kRows);
    for (int r = 0; r < kRows; ++r) {
      for (int c = 0; c < kCols; ++c) {
        std::string text(1 + random() % 40, ' ');
        for (char& ch : text) ch = static_cast<char>('a' + random() % 26);
        texts[r].push_back(text);
        table->SetCell(text.c_str(), r + 1, c + 1);
      }
    }
    contents.resize(kRows * kCols * 42);
  }
  ACapturePlatform quiet;
  std::unique_ptr<VTableInfo> table;
  std::vector<std::vector<std::string>> texts;
  std::vector<char> contents;
};

Setup& Shared() {
  static Setup setup;
  return setup;
}

// Runs the table's operation and its peer in turns, so that both meet the same load;
// the counters give each one's time and the ratio table / peer.
template <class Table, class Peer>
void Beside(benchmark::State& state, Table table, Peer peer) {
  using Clock = std::chrono::steady_clock;
  double tableSeconds = 0, peerSeconds = 0;
  for (auto _ : state) {
    const auto a = Clock::now();
    table();
    const auto b = Clock::now();
    peer();
    const auto c = Clock::now();
    tableSeconds += std::chrono::duration<double>(b - a).count();
    peerSeconds += std::chrono::duration<double>(c - b).count();
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["table_us"] = tableSeconds / n * 1e6;
  state.counters["peer_us"] = peerSeconds / n * 1e6;
  state.counters["ratio"] = peerSeconds > 0 ? tableSeconds / peerSeconds : 0;
}

bool FindPass(const Setup& s) {
  bool found = false;
  for (const auto& row : s.texts)
    for (const std::string& text : row) found |= text.find(kMissing) != std::string::npos;
  return found;
}

void SortByColBesideStableSort(benchmark::State& state) {
  Setup& s = Shared();
  std::vector<int> index(kRows);
  int order = 1;
  Beside(
      state, [&] { s.table->SortByCol(kSortColumn, order); },
      [&] {
        std::iota(index.begin(), index.end(), 0);
        std::stable_sort(index.begin(), index.end(), [&](int a, int b) {
          const int c = s.texts[a][kSortColumn - 1].compare(s.texts[b][kSortColumn - 1]);
          return order > 0 ? c < 0 : c > 0;
        });
        order = -order;
        benchmark::DoNotOptimize(index.data());
      });
}

void SearchMissingBesideFind(benchmark::State& state) {
  Setup& s = Shared();
  Beside(
      state,
      [&] {
        if (s.table->SearchString(kMissing, 1)) state.SkipWithError("found a missing word");
      },
      [&] { benchmark::DoNotOptimize(FindPass(s)); });
}

void ContentsBesideFind(benchmark::State& state) {
  Setup& s = Shared();
  Beside(
      state,
      [&] {
        s.table->GetContentsAsString(s.contents.data(), static_cast<unsigned>(s.contents.size()));
        benchmark::DoNotOptimize(s.contents.data());
      },
      [&] { benchmark::DoNotOptimize(FindPass(s)); });
}

BENCHMARK(SortByColBesideStableSort)->Unit(benchmark::kMicrosecond);
BENCHMARK(SearchMissingBesideFind)->Unit(benchmark::kMicrosecond);
BENCHMARK(ContentsBesideFind)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
