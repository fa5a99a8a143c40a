// Measuring a candidate line as the layout does it: after each of the ten
// candidates of a page the growing line ("1:是 2:时 ...") is measured in the
// current font. Needs an X display ($DISPLAY, e.g. an Xvfb) with a Chinese
// font; without one every case is skipped.
//
// BM_SameLine lays out the same page again and again (the Pinyin list of
// "shi"); BM_FreshLines lays out a new page every time, made of common
// characters and words, as typing does. Reported per line (ten measures),
// back to back and with the caches swept before each line (the counters
// call each line a key).
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "bench/key_times.h"
#include "common/common.h"
#include "ime/display/screen_geometry.h"
#include "ime/display/x_display.h"
#include "ime/drawing/text_draw.h"

namespace {

constexpr int kPerPage = 10;

const char* const kShi[kPerPage] = {"是", "时", "事", "市", "使", "十", "式", "师", "史", "实"};

// Candidates of common syllables, characters and words.
const char* const kPool[] = {
    "的", "一", "是", "不", "了", "在", "人", "有", "我", "他", "这", "个", "们", "中", "来", "上",
    "大", "为", "和", "国", "地", "到", "以", "说", "时", "要", "就", "出", "会", "可", "也", "你",
    "对", "生", "能", "而", "子", "那", "得", "于", "着", "下", "自", "之", "年", "过", "发", "后",
    "作", "里", "用", "道", "行", "所", "然", "家", "种", "事", "成", "方", "多", "经", "么", "去",
    "法", "学", "如", "都", "同", "现", "当", "没", "动", "面", "起", "看", "定", "天", "分", "还",
    "进", "好", "小", "部", "其", "些", "主", "样", "理", "心", "她", "本", "前", "开", "但", "因",
    "中国", "我们", "时候", "什么", "没有", "自己", "知道", "现在", "事情", "问题", "时间", "世界",
    "社会", "已经", "工作", "发展", "经济", "一个", "这个", "因为", "所以", "但是", "可以", "如果",
    "市场", "实际", "使用", "十分", "历史", "老师", "形式", "事实", "城市", "是否", "适合", "失去",
};

struct XSession {
  bool open = false;
  std::string home;

  XSession() {
    if (!std::getenv("DISPLAY")) return;
    char pattern[] = "/tmp/divovazedu-measure-bench-XXXXXX";
    if (!::mkdtemp(pattern)) return;
    home = pattern;
    ::setenv("HOME", home.c_str(), 1);
    getlmwbdir();
    set_command_runner([](std::string_view) { return std::optional<std::string>(); });
    std::ofstream(user_path("qvsrffont.txt")) << "CFONT=Noto Sans CJK SC&MFONT=Noto Color Emoji&SFONT=DejaVu Serif&";
    qvckbli = 0;
    screen_bl = 0;
    waylandbz = 0;
    linuxos = 0;
    HZinitDisplay();
    if (!display) return;
    HZinitServerFont();
    HZinitWindows();
    HZinitServerGC();
    open = xftfont != nullptr;
  }
  ~XSession() {
    if (!home.empty()) std::filesystem::remove_all(home);
  }
};

XSession& the_display() {
  static XSession d;
  return d;
}

// The entries of one page in GB: "1:是 ", "2:时 ", ...
std::vector<std::string> page_entries(const std::vector<const char*>& candidates) {
  std::vector<std::string> entries;
  for (std::size_t i = 0; i < candidates.size(); ++i) {
    std::string entry(1, static_cast<char>(i == 9 ? '0' : '1' + i));
    entry += ':';
    entry += utf8_to_gb(candidates[i]);
    entry += ' ';
    entries.push_back(entry);
  }
  return entries;
}

// Pages of candidates drawn from the pool, none of them alike.
std::vector<std::vector<std::string>> fresh_pages(std::size_t count) {
  std::vector<std::vector<std::string>> pages;
  std::uint32_t seed = 12345;
  for (std::size_t p = 0; p < count; ++p) {
    std::vector<const char*> candidates;
    for (int i = 0; i < kPerPage; ++i) {
      seed = seed * 1103515245u + 12345u;
      candidates.push_back(kPool[(seed >> 8) % std::size(kPool)]);
    }
    pages.push_back(page_entries(candidates));
  }
  return pages;
}

// Measures the line after each entry, as the layout grows it.
int lay_out(const std::vector<std::string>& entries) {
  std::string line;
  int width = 0;
  for (const std::string& entry : entries) {
    line += entry;
    SIZE size{0, 0};
    GetTextExtentExPointA(line.c_str(), static_cast<int>(line.size()), &size);
    width += size.cx;
  }
  return width;
}

void run(benchmark::State& state, const std::vector<std::vector<std::string>>& pages) {
  if (!the_display().open) {
    state.SkipWithError("no X display with a font ($DISPLAY)");
    return;
  }
  KeyTimes times(state.range(0) != 0);
  std::size_t next = 0;
  for (auto _ : state) {
    times.time([&] { benchmark::DoNotOptimize(lay_out(pages[next])); });
    next = (next + 1) % pages.size();
    times.end_iteration(state);
  }
  times.report(state, times.count());
}

void BM_SameLine(benchmark::State& state) {
  static const std::vector<std::vector<std::string>> pages = {
      page_entries(std::vector<const char*>(std::begin(kShi), std::end(kShi)))};
  run(state, pages);
}

void BM_FreshLines(benchmark::State& state) {
  static const std::vector<std::vector<std::string>> pages = fresh_pages(20000);
  run(state, pages);
}

// A cold line waits for a 128 MiB sweep, so fewer of them are timed.
BENCHMARK(BM_SameLine)->ArgName("cold")->Arg(0)->UseManualTime()->Iterations(5000);
BENCHMARK(BM_SameLine)->ArgName("cold")->Arg(1)->UseManualTime()->Iterations(300);
BENCHMARK(BM_FreshLines)->ArgName("cold")->Arg(0)->UseManualTime()->Iterations(5000);
BENCHMARK(BM_FreshLines)->ArgName("cold")->Arg(1)->UseManualTime()->Iterations(300);

}  // namespace
