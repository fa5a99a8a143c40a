// Per-key engine time of Wubi typing on the real generated data: the codes
// of a Chinese text typed through the key entry, one key at a time, timed
// per key; reported as median and 99th percentile, back to back and with
// the caches made cold between keys.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "common/common.h"
#include "ime/engine/composition.h"
#include "ime/engine/engine.h"
#include "ime/engine/wubi/index_preparation.h"
#include "ime/engine/system_keys.h"
#include "ime/engine/wubi/wubi_table.h"
#include "key_times.h"
#include "tests/support/wubi_text_keys.h"

namespace {

// Everyday prose; the benchmark types it repeatedly.
constexpr char kText[] =
    "我们的生活中有很多事情需要认真对待，时间过得很快，大家都在努力工作和学习。"
    "这个问题已经讨论了很长时间，但是还没有得到一个满意的结果。今天天气很好，"
    "我和朋友一起去公园散步，看到许多人在那里锻炼身体。中国是一个历史悠久的国家，"
    "有着丰富的文化传统和美丽的自然风光。经济发展和社会进步离不开科学技术的支持，"
    "教育是国家发展的基础，人才是最重要的资源。他说明天要去北京参加一个会议，"
    "希望能够见到更多的老朋友。";

bool loaded = false;

void load_real_data() {
  if (loaded) return;
  const std::string home =
      (std::filesystem::temp_directory_path() / "wubi_key_bench_home").string();
  std::filesystem::create_directories(home);
  ::setenv("HOME", home.c_str(), 1);
  ::setenv("DIVOVAZEDU_INSTALL_DIR", BENCH_INSTALL_DIR, 1);
  getlmwbdir();
  loadszsjFile();
  loaded = lmloadwj() == 1;
  qvsrfstbz1 = 1;
}

// The keys a typist presses for the text, repeated to 4,000 keys.
std::vector<std::uint16_t> typing_keys() {
  std::vector<std::uint16_t> keys;
  DataBlockLock lock(kCallerKeyEntry);
  if (!lock) return keys;
  const char* table = lock.get() + lmmem0.wbcode_off;
  const std::string gb = utf8_to_gb(kText);
  while (keys.size() < 4000) append_wubi_text_keys(gb, table, keys);
  return keys;
}

// The same keys, but now and then a character of a short code is chosen
// as the second candidate instead of by Space: the choices teach the
// order of the character lists, as a typist's choices do.
std::vector<std::uint16_t> typing_keys_with_choices() {
  std::vector<std::uint16_t> keys = typing_keys();
  int spaces = 0;
  for (std::uint16_t& key : keys)
    if (key == ' ' && ++spaces % 15 == 0) key = '2';
  return keys;
}

void run(benchmark::State& state, bool cold, bool choices = false) {
  load_real_data();
  if (!loaded) {
    state.SkipWithError("real data not loaded; build the data first");
    return;
  }
  const std::vector<std::uint16_t> keys = choices ? typing_keys_with_choices() : typing_keys();
  KeyTimes times(cold);
  for (auto _ : state) {
    krset();
    for (std::uint16_t key : keys) times.time([key] { lumokey(key); });
    times.end_iteration(state);
  }
  times.report(state, keys.size());
}

// The first keys after start: a load, then the keys of a few characters
// typed one by one (the first key reloads the data of the mode, the first
// code of four letters searches the dictionary's phrases, the commits ask
// the phrase check), with or without the indexes made right after the
// load. The keys are timed, the load is not; the preparation is reported
// on its own. One iteration per process: the indexes, once made, outlive
// loads of the same data, so run each benchmark in a process of its own
// (--benchmark_filter) for the figure of a fresh start.
void first_keys(benchmark::State& state, bool prepared) {
  load_real_data();
  if (!loaded) {
    state.SkipWithError("real data not loaded; build the data first");
    return;
  }
  double prepare_us = 0;
  for (auto _ : state) {
    if (lmloadwj() != 1) {
      state.SkipWithError("reload failed");
      return;
    }
    krset();
    std::vector<std::uint16_t> keys;
    {
      DataBlockLock lock(kCallerKeyEntry);
      const auto t0 = std::chrono::steady_clock::now();
      if (prepared) prepare_key_indexes(lock.get());
      prepare_us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
      append_wubi_text_keys(utf8_to_gb("中国人民的生活很好"), lock.get() + lmmem0.wbcode_off, keys);
    }
    qvsrfstbz1 = 0;  // as after start: the first key reloads
    const auto t0 = std::chrono::steady_clock::now();
    for (std::uint16_t key : keys) lumokey(key);
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
  }
  qvsrfstbz1 = 1;
  state.counters["prepare_us"] = prepare_us;
}

void BM_WubiFirstKeysAfterLoad(benchmark::State& state) { first_keys(state, false); }
void BM_WubiFirstKeysAfterLoadPrepared(benchmark::State& state) { first_keys(state, true); }

void BM_WubiKeyBackToBack(benchmark::State& state) { run(state, false); }
void BM_WubiKeyColdCaches(benchmark::State& state) { run(state, true); }
void BM_WubiKeyWithChoicesBackToBack(benchmark::State& state) { run(state, false, true); }

BENCHMARK(BM_WubiFirstKeysAfterLoad)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WubiFirstKeysAfterLoadPrepared)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WubiKeyBackToBack)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WubiKeyWithChoicesBackToBack)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WubiKeyColdCaches)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
