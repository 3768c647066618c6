// Text search over the field texts of 10,000 documents of a few kilobytes each:
// the searcher's exact, whole-word and loose modes, side by side with
// std::string::find over the same texts.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "seeker.h"

namespace {

struct Document {
  std::vector<std::string> fields;
};

struct Corpus {
  std::vector<Document> documents;
  int64_t bytes = 0;
};

// Words in code page 1251, Russian and Latin, mixed case, as field texts hold them.
const char* const kWords[] = {
    "\xE4\xEE\xE3\xEE\xE2\xEE\xF0",          // договор
    "\xCF\xF0\xE8\xEA\xE0\xE7",              // Приказ
    "\xF1\xF7\xB8\xF2",                      // счёт
    "\xEE\xF2\xE4\xE5\xEB",                  // отдел
    "\xE8\xF1\xEF\xEE\xEB\xED\xE8\xF2\xE5\xEB\xFC",  // исполнитель
    "\xF1\xF0\xEE\xEA",                      // срок
    "\xE7\xE0\xFF\xE2\xEA\xE0",              // заявка
    "\xD0\xE5\xE3\xE8\xEE\xED",              // Регион
    "report", "Plan", "budget", "N", "2024", "invoice", "order", "of", "the", "and",
    "\xEF\xEE", "\xE8", "\xE2", "\xED\xE0",  // по, и, в, на
};
constexpr int kWordCount = sizeof kWords / sizeof kWords[0];

// The word looked for: in the last field of every 97th document, absent elsewhere.
const char kTarget[] = "\xEA\xE2\xE8\xF2\xE0\xED\xF6\xE8\xFF";  // квитанция

const Corpus& TheCorpus() {
  static const Corpus corpus = [] {
    Corpus c;
    uint32_t seed = 12345;
    auto next = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7FFF; };
    c.documents.resize(10000);
    for (size_t i = 0; i < c.documents.size(); ++i) {
      Document& d = c.documents[i];
      const int fields = 8 + next() % 8;
      for (int f = 0; f < fields; ++f) {
        std::string text;
        const size_t length = 40 + next() % 400;
        while (text.size() < length) {
          if (!text.empty()) text += (next() % 10 == 0) ? ", " : " ";
          text += kWords[next() % kWordCount];
          if (next() % 50 == 0) text += std::to_string(next());
        }
        if (i % 97 == 0 && f == fields - 1) text += std::string(" ") + kTarget;
        c.bytes += static_cast<int64_t>(text.size());
        d.fields.push_back(std::move(text));
      }
    }
    return c;
  }();
  return corpus;
}

void BM_StdStringFind(benchmark::State& state) {
  const Corpus& corpus = TheCorpus();
  const std::string word = kTarget;
  int64_t hits = 0;
  for (auto _ : state) {
    hits = 0;
    for (const Document& d : corpus.documents)
      for (const std::string& field : d.fields)
        if (field.find(word) != std::string::npos) {
          ++hits;
          break;
        }
    benchmark::DoNotOptimize(hits);
  }
  state.counters["hits"] = static_cast<double>(hits);
  state.SetBytesProcessed(state.iterations() * corpus.bytes);
}

// Feeds every document as the client does: reset, then the fields while the
// searcher asks for more. Each document holds the word at most once, so the
// flags here decide the work, not an early stop.
void RunSearcher(benchmark::State& state, const char* pattern, int flags) {
  const Corpus& corpus = TheCorpus();
  Searcher searcher(pattern, "", flags | Searcher::kContinue, 1);
  int64_t hits = 0;
  for (auto _ : state) {
    hits = 0;
    for (const Document& d : corpus.documents) {
      searcher.ResetResult();
      for (const std::string& field : d.fields) {
        if (!searcher.Continue()) break;
        searcher.AppendString(field.c_str());
      }
      if (searcher.Result() != 0) ++hits;
    }
    benchmark::DoNotOptimize(hits);
  }
  state.counters["hits"] = static_cast<double>(hits);
  state.SetBytesProcessed(state.iterations() * corpus.bytes);
}

void BM_SearcherExactKeepCase(benchmark::State& state) {
  RunSearcher(state, kTarget, Searcher::kKeepCase);
}
void BM_SearcherExact(benchmark::State& state) { RunSearcher(state, kTarget, 0); }
void BM_SearcherWholeWord(benchmark::State& state) {
  RunSearcher(state, kTarget, Searcher::kWholeWords);
}
void BM_SearcherLoose(benchmark::State& state) { RunSearcher(state, kTarget, Searcher::kLoose); }

BENCHMARK(BM_StdStringFind)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearcherExactKeepCase)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearcherExact)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearcherWholeWord)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearcherLoose)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
