// Per-key engine time of Pinyin and free-form Wubi typing with a sentence
// region in use, which the key benchmarks' fresh data leave empty: the
// remembered sentences fill the memory, or a few sentences stand in it with
// loaded texts behind it. Every key of three letters or more walks the
// region for the phrases of three and four characters. Reported as median
// and 99th percentile, back to back and with the caches made cold between
// keys.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "common/block_writes.h"
#include "common/common.h"
#include "ime/engine/composition.h"
#include "ime/engine/key_entry.h"
#include "ime/engine/system_keys.h"
#include "key_times.h"

namespace {

constexpr const char* kSentences[] = {
    "我们是中国人", "今天天气很好", "经济发展很快", "学习经验", "中华人民共和国", "人民日报",
    "社会进步离不开", "北京大学", "我和朋友一起去公园", "认真对待", "需要认真", "时间过得",
    "满意的结果", "科学技术", "教育工作", "国家人才", "自然资源", "历史文化", "传统节日",
};

// Pinyin words and initials, and free-form letters (one per character).
constexpr const char* kPinyin[] = {"zhongguoren", "jintiantianqi", "zgr", "jttqhh", "wszgr", "rmrb",
                                   "shehuijinbu", "xxjy", "kexuejishu", "bjdx"};
constexpr const char* kFreeForm[] = {"inxc", "khlg", "wqkl", "ghjs", "jgwg", "tgtnk", "ixvkl", "kwxtnc"};

enum class Region { kFullMemory, kTextsBehind };

std::string sentences(std::size_t bytes, std::size_t seed) {
  std::string text;
  for (std::size_t i = seed; text.size() < bytes; i = i * 7 + 3)
    text += utf8_to_gb(kSentences[i % (sizeof kSentences / sizeof *kSentences)]) + utf8_to_gb(i % 3 ? "，" : "。");
  return text.substr(0, bytes);
}

bool load(bool free_form, Region region) {
  const std::string home = (std::filesystem::temp_directory_path() / "memory_walk_bench_home").string();
  std::filesystem::create_directories(home);
  ::setenv("HOME", home.c_str(), 1);
  ::setenv("DIVOVAZEDU_INSTALL_DIR", BENCH_INSTALL_DIR, 1);
  getlmwbdir();
  loadszsjFile();
  szsj1.pinyin_mode = free_form ? 0 : 1;
  szsj1.free_form_wubi = free_form ? 1 : 0;
  szsj1.english_mode = 0;
  szsj1.double_pinyin = 0;
  szsj1.window_style = 3;
  if (lmloadwj() != 1) return false;
  qvsrfstbz1 = 1;
  setlumo1();
  krset();
  skna = 1;
  DataBlockLock lock(kCallerKeyEntry);
  if (!lock) return false;
  char* r = lock.get() + lmmem0.sentmem_off;
  std::memset(r, 0, lmmem0.sentmem_len);
  if (region == Region::kFullMemory) {
    const std::string memory = sentences(0x10000, 1);
    std::memcpy(r, memory.data(), memory.size());
  } else {
    const std::string memory = sentences(4000, 2);
    const std::string texts = sentences(20000, 3);
    std::memcpy(r, memory.data(), memory.size());
    std::memcpy(r + 0x10000, texts.data(), texts.size());
  }
  note_block_written();
  return true;
}

template <std::size_t N>
void run(benchmark::State& state, const char* const (&words)[N], bool free_form, Region region, bool cold) {
  if (!load(free_form, region)) {
    state.SkipWithError("real data not loaded; build the data first");
    return;
  }
  KeyTimes times(cold);
  for (auto _ : state) {
    time_words(times, words, [](unsigned key) { lumokey(static_cast<std::uint16_t>(key)); }, 0xFF1B);
    times.end_iteration(state);
  }
  times.report(state, times.count());
}

void BM_PinyinFullMemoryBackToBack(benchmark::State& s) { run(s, kPinyin, false, Region::kFullMemory, false); }
void BM_PinyinFullMemoryColdCaches(benchmark::State& s) { run(s, kPinyin, false, Region::kFullMemory, true); }
void BM_PinyinTextsBehindBackToBack(benchmark::State& s) { run(s, kPinyin, false, Region::kTextsBehind, false); }
void BM_PinyinTextsBehindColdCaches(benchmark::State& s) { run(s, kPinyin, false, Region::kTextsBehind, true); }
void BM_FreeFormFullMemoryBackToBack(benchmark::State& s) { run(s, kFreeForm, true, Region::kFullMemory, false); }
void BM_FreeFormFullMemoryColdCaches(benchmark::State& s) { run(s, kFreeForm, true, Region::kFullMemory, true); }

BENCHMARK(BM_PinyinFullMemoryBackToBack)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PinyinFullMemoryColdCaches)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PinyinTextsBehindBackToBack)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PinyinTextsBehindColdCaches)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FreeFormFullMemoryBackToBack)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FreeFormFullMemoryColdCaches)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
