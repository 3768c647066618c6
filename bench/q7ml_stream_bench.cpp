// 100,000 index-box records (13 bytes each: kind, stamp length, six-byte stamp,
// 32-bit position, status) written and read field by field through the mail
// streams, beside fwrite/fread of the same bytes record by record.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "q7platform.h"
#include "q7stream.h"

namespace {

constexpr int kRecords = 100000;
// 1 + 1 + 6 + 4 + 1 bytes as stored. IndexRecord itself is usually 16 with its padding, so it
// can't be written to the file as one block.
constexpr size_t kRecordSize = 13;
const char kStreamFile[] = "q7ml_bench_stream.box";
const char kPlainFile[] = "q7ml_bench_plain.box";

struct IndexRecord {
  uint8_t kind;
  uint8_t stampLength;
  uint8_t stamp[6];
  int32_t position;
  uint8_t status;
};

// The record depends on i alone, so both writers store the same values: i = 59 gives stamp 4, 12,
// 25, 11, 59, 59 and position 4071.
IndexRecord Make(int i) {
  return {6, 6, {uint8_t(1 + i % 28), uint8_t(1 + i % 12), 25, uint8_t(i % 24), uint8_t(i % 60),
                 uint8_t(i % 60)}, i * 69, 2};
}

// Position goes low byte first, so 4071 (0x0FE7) becomes E7 0F 00 00 at offsets 8 to 11.
void Pack(const IndexRecord& r, uint8_t* out) {
  out[0] = r.kind;
  out[1] = r.stampLength;
  std::memcpy(out + 2, r.stamp, 6);
  for (int b = 0; b < 4; ++b) out[8 + b] = static_cast<uint8_t>(static_cast<uint32_t>(r.position) >> (8 * b));
  out[12] = r.status;
}

void StreamWrite(benchmark::State& state) {
  for (auto _ : state) {
    TFOstream out(kStreamFile, q7::kOutCreate, 4096, q7::kShareDenyRW);
    for (int i = 0; i < kRecords; ++i) {
      IndexRecord r = Make(i);
      out << r.kind << r.stampLength;
      for (uint8_t byte : r.stamp) out << byte;
      out << r.position << r.status;
    }
    // Flushing inside the loop brings a late write error to light and counts the last buffered
    // bytes in the time; fclose does the latter for the plain side.
    if (out.Flush() != q7::kStreamGood) state.SkipWithError("write failed");
  }
  state.SetBytesProcessed(state.iterations() * kRecords * kRecordSize);
}

void FwriteWrite(benchmark::State& state) {
  for (auto _ : state) {
    std::FILE* file = std::fopen(kPlainFile, "wb");
    uint8_t bytes[kRecordSize];
    for (int i = 0; i < kRecords; ++i) {
      Pack(Make(i), bytes);
      std::fwrite(bytes, 1, kRecordSize, file);
    }
    std::fclose(file);
  }
  state.SetBytesProcessed(state.iterations() * kRecords * kRecordSize);
}

void StreamRead(benchmark::State& state) {
  // The sum keeps the decoded values in use so the compiler can't drop the work. It needs 64 bits:
  // the positions of one pass alone add up to 344,996,550,000.
  int64_t sum = 0;
  for (auto _ : state) {
    TFIstream in(kStreamFile, 4096, q7::kShareDenyWR);
    for (int i = 0; i < kRecords; ++i) {
      IndexRecord r{};
      in >> r.kind >> r.stampLength;
      for (uint8_t& byte : r.stamp) in >> byte;
      in >> r.position >> r.status;
      sum += r.position + r.stamp[0];
    }
    // One check after the last record keeps status tests out of the cost per record.
    if (in.Status() != q7::kStreamGood) state.SkipWithError("read failed");
  }
  benchmark::DoNotOptimize(sum);
  state.SetBytesProcessed(state.iterations() * kRecords * kRecordSize);
}

void FreadRead(benchmark::State& state) {
  int64_t sum = 0;
  for (auto _ : state) {
    std::FILE* file = std::fopen(kPlainFile, "rb");
    uint8_t bytes[kRecordSize];
    for (int i = 0; i < kRecords; ++i) {
      if (std::fread(bytes, 1, kRecordSize, file) != kRecordSize) state.SkipWithError("short");
      IndexRecord r{};
      r.kind = bytes[0];
      r.stampLength = bytes[1];
      std::memcpy(r.stamp, bytes + 2, 6);
      // The top byte is widened to unsigned first, since a value of 128 or more shifted by 24
      // would overflow int.
      r.position = static_cast<int32_t>(bytes[8] | (bytes[9] << 8) | (bytes[10] << 16) |
                                        (static_cast<uint32_t>(bytes[11]) << 24));
      r.status = bytes[12];
      sum += r.position + r.stamp[0];
    }
    std::fclose(file);
  }
  benchmark::DoNotOptimize(sum);
  state.SetBytesProcessed(state.iterations() * kRecords * kRecordSize);
}

// Benchmarks run in the order registered, and each reader opens the file its writer left. A filter
// that picks only a reader needs that file from an earlier run.
BENCHMARK(FwriteWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(StreamWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(FreadRead)->Unit(benchmark::kMillisecond);
BENCHMARK(StreamRead)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
