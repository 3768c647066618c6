#pragma once
// The loops the data-model benchmarks share: packing an object again and again, and a
// plain memcpy of its packed bytes as the yardstick.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "a_object.h"
#include "a_pack.h"

namespace bench {

inline void PackLoop(benchmark::State& state, const AObject& object, const AMemPack& packed) {
  AMemPack out;
  for (auto _ : state) {
    out.ResetWrite();
    object.Pack(&out);
    benchmark::DoNotOptimize(out.GetData());
  }
  state.SetBytesProcessed(state.iterations() * int64_t(packed.Length()));
}

inline void MemcpyLoop(benchmark::State& state, const AMemPack& packed) {
  std::vector<char> copy(packed.Length());
  for (auto _ : state) {
    std::memcpy(copy.data(), packed.GetData(), copy.size());
    benchmark::DoNotOptimize(copy.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * int64_t(copy.size()));
}

}  // namespace bench
