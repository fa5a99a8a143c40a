// Costs of the common text and data routines on the key path.
#include <benchmark/benchmark.h>

#include <string>

#include "common/encoding.h"
#include "common/scrambler.h"

namespace {

void BM_ScrambleRoundTrip(benchmark::State& state) {
  std::string data(static_cast<std::size_t>(state.range(0)), 'a');
  for (auto _ : state) {
    lmfilejm0(data.data(), data.size());
    lmfilejm1(data.data(), data.size());
    benchmark::DoNotOptimize(data.data());
  }
  state.SetBytesProcessed(state.iterations() * state.range(0) * 2);
}
BENCHMARK(BM_ScrambleRoundTrip)->Arg(4096)->Arg(1 << 20);

// A typical commit: a few GB characters with one reference, to UTF-8.
void BM_CommitTextToUtf8(benchmark::State& state) {
  const std::string gb = utf8_to_gb("中华人民共和国\xf0\x9f\x98\x80输入法");
  char out[256];
  for (auto _ : state) {
    benchmark::DoNotOptimize(ugbtoutf8(gb.c_str(), out, gb.size(), sizeof out));
  }
}
BENCHMARK(BM_CommitTextToUtf8);

}  // namespace
