// Packing and unpacking of a 10-page form with 200 fields (address lists, scripts,
// frames) and 50 route points, beside a plain memcpy of the same bytes.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "a_pack.h"
#include "platform_capture.h"
#include "postkit.h"
#include "scriptkit.h"
#include "vform.h"
#include "vframe.h"
#include "vroute.h"

namespace {

constexpr int kPages = 10;
constexpr int kFields = 200;
constexpr int kRoutePoints = 50;

std::unique_ptr<VFormInfo> MakeForm() {
  auto form = std::make_unique<VFormInfo>();
  form->Name = "Bench form";
  form->Description = "pages, fields, frames, route";
  for (int p = 1; p < kPages; ++p) form->AddNewPage();
  char name[32];
  for (int i = 0; i < kFields; ++i) {
    form->CurrentPage = static_cast<int16_t>(i % kPages);
    auto* field = new VDocElemInfo;
    std::snprintf(name, sizeof name, "edit%d", i);
    field->Name = name;
    field->Address.Add("Reviewer", "reviewer@office.example");
    field->WriteAccess.Add("Clerk", "clerk@office.example");
    field->CopyList.Add("Archive", "archive@office.example");
    field->Attr.X = 10 + i % 40;
    field->Attr.Y = 20 + i % 30;
    field->Attr.W = 120;
    field->Attr.H = 20;
    field->Frame.Style = static_cast<uint16_t>(i % 7);
    field->Scripts.Add(new VEventScript(3, "if value = \"\" then beep\r\nrefresh"));
    field->HelpText = "Fill in the amount";
    form->AddElem(field);
    auto* frame = new VFrameDecoration;
    std::snprintf(name, sizeof name, "frame%d", i);
    frame->Name = name;
    form->AddDecor(frame);
  }
  for (int i = 0; i < kRoutePoints; ++i) {
    std::snprintf(name, sizeof name, "edit%d", i * 4);
    auto* point = new VRoutePoint(name);
    point->Amount = static_cast<int16_t>(1 + i % 5);
    form->Route.Add(point);
  }
  form->Address = PKAddress("office@office.example");
  form->Scripts.Add(new VEventScript(1, "dim total"));
  form->Scripts.Add(new VEventScript(5, "total = 0"));
  form->CurrentPage = 0;
  return form;
}

struct Setup {
  Setup() : form(MakeForm()) {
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
    if (!form.IsValid() || form.TotalElems() != kFields) state.SkipWithError("form not read");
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
