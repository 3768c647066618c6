// A form event through VFormInfo::PlayEvent (a two-argument handler with a 500-line
// general script as event 1) beside the same compile, start, step and result with the
// interpreter alone, in alternating rounds. The run fails when PlayEvent takes more
// than 1.2 times the bare run (median of the rounds).
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "basrun.h"
#include "bench_general.h"
#include "scriptkit.h"
#include "side_by_side.h"
#include "vdecor.h"
#include "vform.h"

namespace {

constexpr int kKeyDown = 0x34;  // KeyDown( Key, Repeat, Flags ): the handler takes two
constexpr int kRounds = 15;
constexpr int kRunsPerRound = 40;
constexpr double kAllowed = 1.2;

const char* kHandler =
    "Function KeyDown(key, times)\r\n"
    "  total = 0\r\n"
    "  FOR i = 1 TO times\r\n"
    "    total = total + key * i\r\n"
    "  NEXT\r\n"
    "  KeyDown = total\r\n"
    "End Function\r\n";

const double kExpected = 7.0 * (1 + 2 + 3 + 4 + 5 + 6 + 7 + 8 + 9 + 10);

double Bare(const std::string& source) {
  VBasic basic(nullptr, source.c_str(), nullptr);
  if (!basic.Compile()) return -1;
  VRTType key(7.0), times(10.0);
  basic.PushArg(&key);
  basic.PushArg(&times);
  if (!basic.StartProc("KeyDown", "DD")) return -1;
  int status;
  while ((status = basic.Step()) == kBasRunning) {
  }
  return status == kBasFinished ? basic.GetResult().num : -1;
}

double Played(VFormInfo& form) {
  VRTType key(7.0), times(10.0);
  return static_cast<double>(form.PlayEvent(nullptr, kKeyDown, &key, &times));
}

template <class Run>
double Round(Run run, bool& ok) {
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < kRunsPerRound; ++i) ok = ok && run() == kExpected;
  return bench::Seconds(start) / kRunsPerRound;
}

void BM_PlayEventBesideBareRun(benchmark::State& state) {
  DOCMODELEXTERNALREGISTER();
  VFormInfo form;
  form.Name = "Bench";
  const std::string general = bench::GeneralCode();
  form.Scripts.Add(new VEventScript(kKeyDown, kHandler));
  form.Scripts.Add(new VEventScript(1, general.c_str()));
  const std::string source = std::string(kHandler) + "\r\n" + general;
  for (auto _ : state) {
    std::vector<double> played, bare;
    bool ok = true;
    for (int r = 0; r < kRounds; ++r) {
      played.push_back(Round([&] { return Played(form); }, ok));
      bare.push_back(Round([&] { return Bare(source); }, ok));
    }
    if (!ok) {
      state.SkipWithError("a run missed its result");
      return;
    }
    const double ratio = bench::Median(played) / bench::Median(bare);
    state.counters["playevent_ms"] = bench::Median(played) * 1e3;
    state.counters["bare_ms"] = bench::Median(bare) * 1e3;
    state.counters["ratio"] = ratio;
    if (ratio > kAllowed) state.SkipWithError("PlayEvent takes more than 1.2 times the bare run");
  }
}

BENCHMARK(BM_PlayEventBesideBareRun)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
