// Packing and unpacking of a 10-page form with 200 fields (address lists, scripts,
// frames) and 50 route points, beside a plain memcpy of the same bytes.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

#include "a_pack.h"
#include "bench_form.h"
#include "bench_pack.h"
#include "platform_capture.h"
#include "vform.h"

namespace {

struct Setup {
  Setup() : form(bench::MakeForm()) {
    DOCMODELEXTERNALREGISTER();
    form->Pack(&bytes);
  }
  ACapturePlatform quiet;
  std::unique_ptr<VFormInfo> form;
  AMemPack bytes;
};

Setup& Shared() {
  static Setup setup;
  return setup;
}

void Pack(benchmark::State& state) {
  Setup& s = Shared();
  bench::PackLoop(state, *s.form, s.bytes);
}

void Unpack(benchmark::State& state) {
  Setup& s = Shared();
  for (auto _ : state) {
    s.bytes.ResetRead();
    VFormInfo form;
    form.UnPack(&s.bytes);
    if (!form.IsValid() || form.TotalElems() != bench::kFields) state.SkipWithError("form not read");
    benchmark::DoNotOptimize(form.PageCount());
  }
  state.SetBytesProcessed(state.iterations() * int64_t(s.bytes.Length()));
  state.counters["form_bytes"] = s.bytes.Length();
}

void Memcpy(benchmark::State& state) { bench::MemcpyLoop(state, Shared().bytes); }

BENCHMARK(Pack);
BENCHMARK(Unpack);
BENCHMARK(Memcpy);

}  // namespace

BENCHMARK_MAIN();
