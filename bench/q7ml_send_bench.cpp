// Delivery of 5 envelopes of 20 files each through EMLSendEnvelope (packing off: the
// files go into the local outbox's MAILFIL, then to the post office's, with the
// stored envelope and the index records), beside plain copies of the same files
// into a folder, in the same iteration. The iteration time is the delivery's; the
// counters give the plain copy's time and the ratio, and the ratio to a copy loop of
// 16 KB blocks like the one that moves the mail files. The fixed waits of the mail-file
// allocation (200 ms and 55 ms a file in the post office, 55 ms locally) are
// counted, not slept, and reported apart as wait_s per iteration. After each iteration
// every delivered file and every copy is compared with its source, so a side that skips
// bytes fails the run; seven repetitions give a median at each size.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <numeric>
#include <string>
#include <vector>

#include "../mail/tests/fakeplatform.h"
#include "q7config.h"
#include "q7files.h"
#include "q7items.h"
#include "q7mailfile.h"
#include "q7ml.h"
#include "q7pocnf.h"
#include "q7send.h"
#include "q7session.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kEnvelopes = 5;
constexpr int kFiles = 20;

std::string Win(const fs::path& p) {
  std::string s = p.string();
  for (char& c : s)
    if (c == '/') c = '\\';
  return s;
}

void Empty(const fs::path& dir) {
  fs::remove_all(dir);
  fs::create_directories(dir);
}

struct Office {
  fs::path root, src, po, local, copies;
  std::string bytes;  // of every source file
  q7test::FakePlatform fake;
  int16_t handle = 0;

  explicit Office(size_t size) {
    root = fs::absolute("q7ml_send_bench");
    fs::remove_all(root);
    src = root / "SRC", po = root / "PO", local = root / "LOCAL", copies = root / "COPY";
    for (const fs::path& d : {src, po / "MAILFIL", local / "MAILFIL", local / "WORK", copies})
      fs::create_directories(d);
    bytes.assign(size, '\0');
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>('a' + (i * 7919) % 26);
    for (int i = 0; i < kFiles; ++i) q7test::WriteAll(Win(src / ("F" + std::to_string(i) + ".DOC")), bytes);

    fake.debugPresent = false;
    fake.answer = [](const q7test::FakePlatform::Sent& s) -> intptr_t {
      if (s.message == UWM_EML_SENT) delete reinterpret_cast<EmSendNotice*>(s.lParam);
      return 0;
    };
    q7::ResetLibraryState();
    q7::MailSettings& m = q7::Settings();
    m.localMailDir = Win(local);
    m.localMailFileDir = Win(local / "MAILFIL");
    m.userName = "IVANOV";
    m.host = "MSK";
    m.cnfDir = Win(root);
    m.postOfficeDir = Win(po);
    m.postOfficeMailFileDir = Win(po / "MAILFIL");
    m.packing = 0;
    m.loaded = true;
    q7::PostOffice().nodeId = "MSK";
    handle = EMLGlobalStart(reinterpret_cast<void*>(1), nullptr, 1, nullptr);
    if (handle == 0 || EMLConnect(handle, 0) != 0) handle = 0;
  }
  ~Office() {
    q7::ResetLibraryState();
    fs::remove_all(root);
  }

  // The boxes and mail folders as before the first delivery.
  void Reset() {
    for (const fs::path& d : {po / "MAILFIL", local / "MAILFIL", copies}) Empty(d);
    for (const char* box : {"MAIL.BOX", "IVANOV.BOX"}) fs::remove(po / box);
    q7test::WriteAll(Win(po / "PETROV.BOX"), "");
    for (const char* box : {"LMAIL.BOX", "LOCAL.BOX"}) fs::remove(local / box);
    q7::ResetMailFileCounters();
    fake.waits.clear();
  }

  // Every file of `dir` holds the source bytes, and there are `count` of them.
  bool Holds(const fs::path& dir, size_t count) const {
    size_t n = 0;
    for (const auto& f : fs::directory_iterator(dir)) {
      if (!f.is_regular_file() || q7test::ReadAll(f.path().string()) != bytes) return false;
      ++n;
    }
    return n == count;
  }

  EmEnvelope* Envelope() const {
    EmEnvelope* e = EmNewEnvelope();
    e->status = 16;
    e->sender.address = q7::CopyText("IVANOV.MSK");
    e->subject = q7::CopyText("bench");
    for (int i = 0; i < kFiles; ++i)
      EmAddFileItem(e->files, EmMakeFileItem(Win(src / ("F" + std::to_string(i) + ".DOC")).c_str(),
                                             nullptr, 0, 0));
    EmAddItem(e->addresses, EmMakeItem("PETROV.MSK", "PETROV.MSK", kEmItemIndividual));
    return e;
  }
};

void Deliver(benchmark::State& state) {
  Office office(static_cast<size_t>(state.range(0)));
  if (office.handle == 0) {
    state.SkipWithError("no session on the post office");
    return;
  }
  double copySeconds = 0, blockSeconds = 0, deliverSeconds = 0, waitSeconds = 0;
  for (auto _ : state) {
    office.Reset();
    std::vector<EmEnvelope*> envelopes;
    for (int n = 0; n < kEnvelopes; ++n) envelopes.push_back(office.Envelope());

    Clock::time_point start = Clock::now();
    for (EmEnvelope* e : envelopes)
      if (EMLSendEnvelope(office.handle, e) != 0) state.SkipWithError("not delivered");
    double delivered = std::chrono::duration<double>(Clock::now() - start).count();

    start = Clock::now();
    for (int n = 0; n < kEnvelopes; ++n)
      for (int i = 0; i < kFiles; ++i) {
        std::string name = "F" + std::to_string(i) + ".DOC";
        fs::copy_file(office.src / name, office.copies / (std::to_string(n) + name));
      }
    double copied = std::chrono::duration<double>(Clock::now() - start).count();

    // The same files copied by a loop of 16 KB blocks, as the mail files are.
    start = Clock::now();
    std::vector<char> block(16384);
    for (int n = 0; n < kEnvelopes; ++n)
      for (int i = 0; i < kFiles; ++i) {
        std::string name = "F" + std::to_string(i) + ".DOC";
        std::FILE* in = std::fopen((office.src / name).c_str(), "rb");
        std::FILE* out = std::fopen((office.copies / ("b" + std::to_string(n) + name)).c_str(), "wb");
        size_t got;
        while (in && out && (got = std::fread(block.data(), 1, block.size(), in)) > 0)
          std::fwrite(block.data(), 1, got, out);
        if (in) std::fclose(in);
        if (out) std::fclose(out);
      }
    blockSeconds += std::chrono::duration<double>(Clock::now() - start).count();

    size_t files = size_t(kEnvelopes) * kFiles;
    if (!office.Holds(office.po / "MAILFIL", files) || !office.Holds(office.copies, 2 * files))
      state.SkipWithError("a delivered or copied file differs from its source");

    state.SetIterationTime(delivered);
    deliverSeconds += delivered;
    copySeconds += copied;
    waitSeconds += std::accumulate(office.fake.waits.begin(), office.fake.waits.end(), 0.0) / 1000;
    for (EmEnvelope* e : envelopes) EMLFreeEnvelope(e);
  }
  double runs = static_cast<double>(state.iterations());
  state.counters["copy_ms"] = copySeconds / runs * 1000;
  state.counters["ratio"] = copySeconds > 0 ? deliverSeconds / copySeconds : 0;
  state.counters["ratio_blocks"] = blockSeconds > 0 ? deliverSeconds / blockSeconds : 0;
  state.counters["wait_s"] = waitSeconds / runs;
  state.SetBytesProcessed(state.iterations() * kEnvelopes * kFiles * state.range(0));
}

BENCHMARK(Deliver)
    ->Arg(10 * 1024)
    ->Arg(1024 * 1024)
    ->UseManualTime()
    ->Repetitions(7)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
