// One event run as the canvas and the fields do it (construct, compile, start, step
// to the end, take the result, destruct), with the 500-line general code appended,
// beside the same handler alone. Timer and mouse-move events recompile at every run.
#include <benchmark/benchmark.h>

#include <string>

#include "basrun.h"

namespace {

const char* kHandler =
    "Function MouseMove()\r\n"
    "  total = 0\r\n"
    "  FOR i = 1 TO 20\r\n"
    "    total = total + i * 2\r\n"
    "  NEXT\r\n"
    "  IF total > 100 THEN MouseMove = 1 ELSE MouseMove = 0\r\n"
    "End Function\r\n";

// 500 lines of shared declarations and helpers, as a form's general code holds them.
std::string GeneralCode() {
  std::string code = "DIM shared(20)\r\nDIM counter\r\n";
  int lines = 2;
  for (int f = 0; lines + 10 <= 500; ++f) {
    std::string n = std::to_string(f);
    code += "Function Helper" + n + "(a, b)\r\n"
            "  REM helper " + n + "\r\n"
            "  s = \"\"\r\n"
            "  IF a > b THEN\r\n"
            "    s = Left(\"abcdef\", 3) & Str(a)\r\n"
            "  ELSE\r\n"
            "    s = UCase(\"xyz\") & Mid(\"hello\", 2, 2)\r\n"
            "  END IF\r\n"
            "  Helper" + n + " = s & (a * b + " + n + ")\r\n"
            "End Function\r\n";
    lines += 10;
  }
  while (lines < 500) code += "REM filler\r\n", ++lines;
  return code;
}

void RunEvent(benchmark::State& state, const std::string& source) {
  for (auto _ : state) {
    VBasic basic(nullptr, source.c_str(), nullptr);
    if (!basic.Compile()) state.SkipWithError("compile failed");
    if (!basic.StartProc("MouseMove", "")) state.SkipWithError("start failed");
    int status;
    while ((status = basic.Step()) == 0) {
    }
    if (status != 1) state.SkipWithError("run failed");
    VRTType result = basic.GetResult();
    benchmark::DoNotOptimize(result.num);
  }
  state.counters["runs_per_second"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                         benchmark::Counter::kIsRate);
}

void BM_EventWithGeneralCode(benchmark::State& state) {
  RunEvent(state, std::string(kHandler) + "\r\n" + GeneralCode());
}
void BM_HandlerAlone(benchmark::State& state) { RunEvent(state, kHandler); }

BENCHMARK(BM_EventWithGeneralCode);
BENCHMARK(BM_HandlerAlone);

}  // namespace

BENCHMARK_MAIN();
