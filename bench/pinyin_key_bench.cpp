// Per-key engine time of Pinyin typing on the real generated data: words
// and phrases of one to six syllables typed one key at a time; at every key
// the keys are parsed and each parse alternative is searched (dictionary,
// recent phrases, sentence memory, extended phrase file), as the candidate
// driver does; and the whole key through the key entry (the driver with its
// passes, order and prediction, and the page layout). Reported as median and
// 99th percentile, back to back (warm: after one untimed pass over the same
// keys) and with the caches made cold between keys.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "common/common.h"
#include "ime/engine/candidate_list.h"
#include "ime/engine/composition.h"
#include "ime/engine/key_entry.h"
#include "ime/engine/system_keys.h"
#include "ime/engine/pinyin/candidate_insert.h"
#include "ime/engine/pinyin/dictionary_search.h"
#include "ime/engine/pinyin/parse_alternatives.h"
#include "ime/engine/pinyin/pinyin_state.h"
#include "key_times.h"

namespace {

// Everyday words and phrases, one to six syllables.
constexpr const char* kMixed[] = {
    "wo",          "de",           "shi",          "women",         "nihao",        "zhongguo",
    "shenghuo",    "gongzuo",      "xuexi",        "pengyou",       "shijian",      "wenti",
    "jintian",     "tianqi",       "gongyuan",     "duanlian",      "shenti",       "lishi",
    "wenhua",      "chuantong",    "ziran",        "fengguang",     "jingji",       "fazhan",
    "zhongguoren", "kexuejishu",   "jiaoyu",       "guojia",        "rencai",       "ziyuan",
    "beijing",     "huiyi",        "xiwang",       "nenggou",       "laopengyou",   "renzhenduidai",
    "xuyaorenzhen", "shijianguode", "manyidejieguo", "jintiantianqi", "wohepengyou", "yiqiqugongyuan",
    "woshizhongguoren", "jintiantianqihenhao", "jingjifazhanhenkuai", "shehuijinbulibukai",
};

// The units the fcitx5 latency harness types in Pinyin: '_' is Space (the
// first candidate committed), a digit chooses a candidate, '<' a BackSpace.
// Every unit ends in a choice, so the learning writes between words (and
// what they cost the searches of the next word) are part of the figures.
constexpr const char* kCommittedUnits[] = {
    "ceshi_",      "shijie_",     "dajiahao_",  "nihao_",    "zhongguo_",           "women_",
    "jintian_",    "woaizhongguo_", "jintiantianqihenhao_", "xiexie_", "wozaibeijinggongzuo_", "women1",
    "pengyou_",    "diannao_",    "shurufa_",   "ceshi_",    "zhegewentihenzhongyao_", "zhongguoo<_",
    "xianzaimeiyoushijian_", "yinwei_", "suoyi_", "keyi_",   "zhidao_",             "zg_",
};

// Six syllables each, the longest strings the target is set for.
constexpr const char* kSixSyllables[] = {
    "jintiantianqihenhao", "womenyiqiqugongyuan", "jingjifazhanhenkuai", "shehuijinbulibukai",
    "zhongguolishiyoujiu", "tamingtianqubeijing", "xuexiaodejiaoyugongzuo", "kexuejishudezhichi",
};

bool loaded = false;

void load_real_data() {
  if (loaded) return;
  // A fresh user: the committed units teach the dictionaries, and a run
  // must not start from what an earlier run learned.
  const std::string home = (std::filesystem::temp_directory_path() / "pinyin_key_bench_home").string();
  std::filesystem::remove_all(home);
  std::filesystem::create_directories(home);
  ::setenv("HOME", home.c_str(), 1);
  ::setenv("DIVOVAZEDU_INSTALL_DIR", BENCH_INSTALL_DIR, 1);
  getlmwbdir();
  loadszsjFile();
  szsj1.pinyin_mode = 1;
  szsj1.english_mode = 0;
  szsj1.double_pinyin = 0;
  szsj1.window_style = 3;
  loaded = lmloadwj() == 1;
  qvsrfstbz1 = 1;
  setlumo1();
  krset();
  skna = 1;
}

// One key of a composition: the parse of the keys held and the search of
// every alternative, with the search in full-Pinyin mode.
void pinyin_key(char* block, PYINBUF* records, std::size_t held) {
  lumo.key_count = static_cast<std::int64_t>(held);
  setpyszsj();
  clear_candidates();
  spykey_sp(records, lumo.keys, static_cast<int>(held), 0, block, records);
  if (held < 2) return;
  const std::uint8_t mode = pyszsj[2];
  pyszsj[2] = 2;
  pydzczout = 0;
  pyczplclea(0);
  for (int i = 0; i < sppys; ++i) {
    dzbz2 = i;
    returnhzcs = soyjs = soyjs0 = 0;
    lmpyqpy2(records[i], 2, block);
    records[i].grade = returnhzcs;
    records[i].memory_hits = soyjs != 0 ? soyjs : soyjs0;
    pydzczout += returnhzcs;
  }
  pyszsj[2] = mode;
}

// Loads the data once; false, with the benchmark skipped, without it.
bool data_ready(benchmark::State& state) {
  load_real_data();
  if (!loaded) state.SkipWithError("real data not loaded; build the data first");
  return loaded;
}

// Every key of the words through pinyin_key, each handed to `time`.
template <std::size_t N, typename Time>
void type_words(const char* const (&words)[N], Time&& time) {
  DataBlockLock lock(kCallerKeyEntry);
  char* block = lock.get();
  PYINBUF* records = parse_records(block);
  for (const char* word : words) {
    lumo = LUMO{};
    const std::size_t length = std::strlen(word);
    for (std::size_t n = 1; n <= length; ++n) {
      lumo.keys[n - 1] = word[n - 1];
      time([&] { pinyin_key(block, records, n); });
    }
  }
}

// Warm figures are of a process that has typed before: one untimed pass
// first, so that the first touch of the mapped data and the first filling
// of the search memos (once a process, a few milliseconds over its first
// keys) are not counted among the keys back to back.
template <std::size_t N>
void run(benchmark::State& state, const char* const (&words)[N], bool cold) {
  if (!data_ready(state)) return;
  KeyTimes times(cold);
  if (!cold) type_words(words, [](auto&& key) { key(); });
  for (auto _ : state) {
    type_words(words, [&times](auto&& key) { times.time(key); });
    times.end_iteration(state);
  }
  times.report(state, times.count());
}

// One key through the key entry, as the key service hands it over: the
// candidate driver with its passes, order and prediction, and the page
// layout. Each word ends with Escape, which is not timed.
template <std::size_t N>
void run_key_entry(benchmark::State& state, const char* const (&words)[N], bool cold) {
  if (!data_ready(state)) return;
  const auto press = [](unsigned key) { lumokey(static_cast<std::uint16_t>(key)); };
  if (!cold) {
    KeyTimes untimed(false);
    time_words(untimed, words, press, 0xFF1B);
  }
  KeyTimes times(cold);
  for (auto _ : state) {
    time_words(times, words, press, 0xFF1B);
    times.end_iteration(state);
  }
  times.report(state, times.count());
}

// The harness's units through the key entry, every key timed, the choices
// included: the learning they write is kept from one iteration to the next,
// as it is in a person's session.
void run_committed_units(benchmark::State& state, bool cold) {
  if (!data_ready(state)) return;
  KeyTimes times(cold);
  for (auto _ : state) {
    for (const char* unit : kCommittedUnits) {
      for (const char* k = unit; *k; ++k) {
        const std::uint32_t key = *k == '_' ? 0x20u : *k == '<' ? 0xFF08u : static_cast<unsigned char>(*k);
        times.time([key] { lumokey(key); });
      }
    }
    times.end_iteration(state);
  }
  times.report(state, times.count());
}

void BM_PinyinKeyBackToBack(benchmark::State& state) { run(state, kMixed, false); }
void BM_PinyinCommittedUnitsBackToBack(benchmark::State& state) { run_committed_units(state, false); }
void BM_PinyinCommittedUnitsColdCaches(benchmark::State& state) { run_committed_units(state, true); }
void BM_PinyinDriverKeyBackToBack(benchmark::State& state) { run_key_entry(state, kMixed, false); }
void BM_PinyinDriverKeyColdCaches(benchmark::State& state) { run_key_entry(state, kMixed, true); }
void BM_PinyinDriverSixSyllablesBackToBack(benchmark::State& state) { run_key_entry(state, kSixSyllables, false); }
void BM_PinyinKeyColdCaches(benchmark::State& state) { run(state, kMixed, true); }
void BM_PinyinSixSyllablesBackToBack(benchmark::State& state) { run(state, kSixSyllables, false); }
void BM_PinyinSixSyllablesColdCaches(benchmark::State& state) { run(state, kSixSyllables, true); }

BENCHMARK(BM_PinyinKeyBackToBack)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PinyinKeyColdCaches)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PinyinSixSyllablesBackToBack)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PinyinSixSyllablesColdCaches)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PinyinDriverKeyBackToBack)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PinyinDriverKeyColdCaches)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PinyinDriverSixSyllablesBackToBack)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PinyinCommittedUnitsBackToBack)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PinyinCommittedUnitsColdCaches)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);

}  // namespace
