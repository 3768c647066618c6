#pragma once
// Helpers of the benchmarks that run several stores side by side in one process: medians of
// repeated rounds, the peak resident growth of one side, and a checksum every read phase
// must reproduce, so a side that skips work fails the run instead of winning it.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "INDEX/bplus.h"
#include <vector>

namespace bench {

inline double Seconds(std::chrono::steady_clock::time_point from) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

// Gives back the index blocks the engine's pool holds, so a side's growth shows its pool.
inline void EmptyTreePool() { SetTreePoolLimit(SetTreePoolLimit(0)); }

inline double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Sum of the bytes read as little 64-bit words, the tail byte by byte.
inline uint64_t Checksum(const void* data, size_t size) {
  const auto* p = static_cast<const unsigned char*>(data);
  uint64_t sum = 0;
  size_t i = 0;
  for (; i + 8 <= size; i += 8) {
    uint64_t w;
    std::memcpy(&w, p + i, 8);
    sum += w;
  }
  for (; i < size; ++i) sum += p[i];
  return sum;
}

// A kB figure of /proc/self/status ("VmRSS", "VmHWM"); 0 when it cannot be read.
inline long StatusKb(const char* field) {
  std::FILE* f = std::fopen("/proc/self/status", "r");
  if (!f) return 0;
  char line[256];
  long kb = 0;
  size_t n = std::strlen(field);
  while (std::fgets(line, sizeof line, f)) {
    if (std::strncmp(line, field, n) == 0 && line[n] == ':') {
      kb = std::atol(line + n + 1);
      break;
    }
  }
  std::fclose(f);
  return kb;
}

// Peak resident growth of the work between construction and Mb(): freed heap pages go back
// and the kernel's peak mark is reset first, so each side is measured on its own.
class PeakGrowth {
 public:
  PeakGrowth() {
    malloc_trim(0);
    if (std::FILE* f = std::fopen("/proc/self/clear_refs", "w")) {
      std::fputs("5", f);
      std::fclose(f);
    }
    base_ = StatusKb("VmRSS");
  }
  double Mb() const { return double(std::max(0L, StatusKb("VmHWM") - base_)) / 1024; }

 private:
  long base_;
};

// Rounds of one side's phases: seconds of each round and the largest peak growth.
struct Side {
  std::string name;
  std::vector<std::vector<double>> seconds;  // [phase][round]
  double peakMb = 0;
  explicit Side(std::string n, int phases) : name(std::move(n)), seconds(size_t(phases)) {}
  double Median(int phase) const { return bench::Median(seconds[size_t(phase)]); }
};

// Counters: each side's median seconds per phase, the ratios of the first side's medians to
// every other's, and each side's peak resident growth in MB.
inline void Report(benchmark::State& state, const std::vector<std::string>& phases,
                   const std::vector<Side>& sides) {
  const Side& own = sides.front();
  for (size_t p = 0; p < phases.size(); ++p) {
    for (const Side& s : sides) {
      state.counters[phases[p] + "_" + s.name + "_s"] = s.Median(int(p));
      if (&s == &own) continue;
      double peer = s.Median(int(p));
      state.counters[phases[p] + "_" + own.name + "/" + s.name] =
          peer > 0 ? own.Median(int(p)) / peer : 0;
    }
  }
  for (const Side& s : sides) state.counters["peak_mb_" + s.name] = s.peakMb;
}

}  // namespace bench
