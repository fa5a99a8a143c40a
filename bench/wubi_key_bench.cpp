// Per-key engine time of Wubi typing on the real generated data: the codes
// of a Chinese text typed through the key entry, one key at a time, timed
// per key; reported as median and 99th percentile, back to back and with
// the caches made cold between keys.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "common/common.h"
#include "ime/engine/composition.h"
#include "ime/engine/engine.h"
#include "ime/engine/system_keys.h"
#include "ime/engine/wubi_table.h"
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

void run(benchmark::State& state, bool cold) {
  load_real_data();
  if (!loaded) {
    state.SkipWithError("real data not loaded; build the data first");
    return;
  }
  const std::vector<std::uint16_t> keys = typing_keys();
  KeyTimes times(cold);
  for (auto _ : state) {
    krset();
    for (std::uint16_t key : keys) times.time([key] { lumokey(key); });
    times.end_iteration(state);
  }
  times.report(state, keys.size());
}

void BM_WubiKeyBackToBack(benchmark::State& state) { run(state, false); }
void BM_WubiKeyColdCaches(benchmark::State& state) { run(state, true); }

BENCHMARK(BM_WubiKeyBackToBack)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WubiKeyColdCaches)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
