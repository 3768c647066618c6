// Packing and unpacking of a document holding the form of form_bench and 100 history
// events, beside a plain memcpy of the same bytes.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

#include "a_pack.h"
#include "bench_form.h"
#include "bench_pack.h"
#include "platform_capture.h"
#include "vdoc.h"
#include "vform.h"

namespace {

// Times packing, unpacking and copying of one document. Shared() builds the Setup on its first
// call, which packs the document once into a memory buffer; later calls return the same object.
// Pack and Memcpy hand that buffer to the shared loops, while Unpack reads it into a new document
// on each pass and checks the result.
constexpr int kEvents = 100;

std::unique_ptr<VDocInfo> MakeDocument() {
  auto document = std::make_unique<VDocInfo>();
  // The pointer is overwritten on the next line, so the form already held is deleted first;
  // release() ends the unique_ptr's ownership.
  delete document->Form;
  document->Form = bench::MakeForm().release();
  document->Form->Document = document.get();
  document->Name = "Bench document";
  document->Description = "the bench form with its history";
  document->Creator = "author@office.example";
  char text[64];
  for (int i = 0; i < kEvents; ++i) {
    auto* event = new VDocStoryEvent;
    event->Kind = static_cast<uint16_t>(i % 3);
    std::snprintf(text, sizeof text, "step %d", i);
    event->Text = text;
    event->Actor.Add("Reviewer", "reviewer@office.example");
    event->NextAddressees.Add("Clerk", "clerk@office.example");
    event->CopyAddressees.Add("Archive", "archive@office.example");
    document->History.Add(event);
  }
  return document;
}

struct Setup {
  Setup() {
    DOCMODELEXTERNALREGISTER();
    document = MakeDocument();
    document->Pack(&bytes);
  }
  // Declared first, so it is constructed before the document and the buffer and destroyed after
  // them.
  ACapturePlatform quiet;
  std::unique_ptr<VDocInfo> document;
  AMemPack bytes;
};

Setup& Shared() {
  static Setup setup;
  return setup;
}

void Pack(benchmark::State& state) {
  Setup& s = Shared();
  bench::PackLoop(state, *s.document, s.bytes);
}

void Unpack(benchmark::State& state) {
  Setup& s = Shared();
  for (auto _ : state) {
    // All passes read the same buffer, so each must start again from its beginning.
    s.bytes.ResetRead();
    VDocInfo document;
    document.UnPack(&s.bytes);
    if (!document.IsValid() || document.History.Count() != kEvents ||
        document.Form->TotalElems() != bench::kFields)
      state.SkipWithError("document not read");
    benchmark::DoNotOptimize(document.History.Count());
  }
  state.SetBytesProcessed(state.iterations() * int64_t(s.bytes.Length()));
  state.counters["document_bytes"] = s.bytes.Length();
}

void Memcpy(benchmark::State& state) { bench::MemcpyLoop(state, Shared().bytes); }

BENCHMARK(Pack);
BENCHMARK(Unpack);
BENCHMARK(Memcpy);

}  // namespace

BENCHMARK_MAIN();
