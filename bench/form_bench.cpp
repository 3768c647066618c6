// Packing and unpacking of a 10-page form with 200 fields (address lists, scripts,
// frames) and 50 route points, beside a plain memcpy of the same bytes.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "a_pack.h"
#include "bench_form.h"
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
  AMemPack out;
  for (auto _ : state) {
    out.ResetWrite();
    s.form->Pack(&out);
    benchmark::DoNotOptimize(out.GetData());
  }
  state.SetBytesProcessed(state.iterations() * int64_t(s.bytes.Length()));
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

void Memcpy(benchmark::State& state) {
  Setup& s = Shared();
  std::vector<char> copy(s.bytes.Length());
  for (auto _ : state) {
    std::memcpy(copy.data(), s.bytes.GetData(), copy.size());
    benchmark::DoNotOptimize(copy.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * int64_t(copy.size()));
}

BENCHMARK(Pack);
BENCHMARK(Unpack);
BENCHMARK(Memcpy);

}  // namespace

BENCHMARK_MAIN();
