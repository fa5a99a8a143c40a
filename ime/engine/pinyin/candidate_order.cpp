#include "ime/engine/pinyin/candidate_order.h"

#include <algorithm>
#include <iterator>
#include <cstring>
#include <string>
#include <vector>

#include "common/common.h"
#include "ime/engine/candidate_list.h"
#include "ime/engine/composition.h"
#include "ime/engine/pinyin/candidate_items.h"
#include "ime/engine/pinyin/chosen_phrases.h"
#include "ime/engine/pinyin/pinyin_state.h"
#include "ime/engine/pinyin/search_passes.h"
#include "ime/engine/pinyin/sentence_lattice.h"

namespace {

constexpr int kLengthOrderKeysFrom = 3;
constexpr int kLengthOrderKeysTo = 8;
constexpr int kLongestMoved = 4;
constexpr int kMovedPerLength = 2;
constexpr std::size_t kOrderScanBytes = 200;
constexpr std::size_t kOrderTextMax = 12;
constexpr std::size_t kUnorderedFrom = 11;   // an item this long keeps the order
constexpr std::size_t kCountedTextMax = 8;  // longer items are not counted

void memory_order(char* data);

}  // namespace

int getzdkeycd(const PYINBUF* pyinbuf) {
  int least = 0;
  for (int i = 0; i < sppys; ++i)
    if (i == 0 || pyinbuf[i].syllable_count < least) least = pyinbuf[i].syllable_count;
  return std::clamp(least, 1, kLongestMoved);
}

void czoutpx(const PYINBUF* pyinbuf) {
  std::vector<RankedItem> items = read_ranked_items();
  const std::size_t kept = static_cast<std::size_t>(std::max(pycz23bz, 2));
  if (items.size() <= kept) return;
  std::vector<RankedItem> rest(items.begin() + static_cast<std::ptrdiff_t>(kept), items.end());
  std::vector<RankedItem> collected;
  const int shortest = getzdkeycd(pyinbuf);
  for (int n = kLongestMoved; n > shortest; --n) {
    int taken = 0;
    for (std::size_t j = 0; j < rest.size() && taken < kMovedPerLength;) {
      if (static_cast<int>(kept + collected.size() + j) >= pydzczout) break;
      const std::size_t chars = gb_character_count(rest[j].raw);
      if (collected.empty() && chars > static_cast<std::size_t>(kLongestMoved)) break;
      if (chars == static_cast<std::size_t>(n)) {
        RankedItem moved = rest[j];
        moved.raw = "0" + std::string(item_gb_text(moved.raw));
        collected.push_back(std::move(moved));
        rest.erase(rest.begin() + static_cast<std::ptrdiff_t>(j));
        ++taken;
        continue;
      }
      ++j;
    }
  }
  if (collected.empty()) return;
  items.resize(kept);
  items.insert(items.end(), collected.begin(), collected.end());
  items.insert(items.end(), rest.begin(), rest.end());
  write_ranked_items(items);
}

MemoryHits getczyhyjks(std::string_view text, const char* memory, std::size_t length) {
  MemoryHits hits;
  hits.first = length;
  if (!memory || text.empty()) return hits;
  const std::string_view all(memory, length);
  for (std::size_t at = all.find(text); at != std::string_view::npos; at = all.find(text, at + text.size())) {
    if (hits.count == 0) hits.first = at;
    ++hits.count;
  }
  return hits;
}

void chosen_phrase_first() {
  if (!hzcbuf) return;
  const std::size_t held = static_cast<std::size_t>(std::clamp<std::int64_t>(lumo.key_count, 0, sizeof lumo.keys));
  const std::string chosen = chosen_phrase_for(std::string_view(lumo.keys, strnlen(lumo.keys, held)));
  if (chosen.empty()) return;
  std::vector<RankedItem> items = read_ranked_items();
  // What the passes put first by rule stays first: the user's own codes and
  // the recent phrases.
  const std::size_t front = std::min(static_cast<std::size_t>(std::max(rule_led_items, 0)), items.size());
  std::vector<std::string> rest;
  for (std::size_t i = front; i < items.size(); ++i) rest.push_back(items[i].raw);
  const auto take = [&rest](std::string_view text) {
    const auto it =
        std::find_if(rest.begin(), rest.end(), [text](const std::string& raw) { return item_gb_text(raw) == text; });
    if (it == rest.end()) return std::string();
    std::string raw = std::move(*it);
    rest.erase(it);
    return raw;
  };
  std::string chosen_raw = take(chosen);
  if (chosen_raw.empty()) return;
  std::vector<std::string> lead;
  // So does a closing mark due after its opening mark: the marks keep
  // alternating whatever was chosen before, so a chosen opening mark goes
  // up behind its closing mark.
  std::string open;
  std::string close;
  if (closing_mark_due(open, close) && chosen == open)
    if (std::string close_raw = take(close); !close_raw.empty()) lead.push_back(std::move(close_raw));
  lead.push_back(std::move(chosen_raw));
  rest.insert(rest.begin(), std::make_move_iterator(lead.begin()), std::make_move_iterator(lead.end()));
  // The texts move; the ranks stay where they were, as in the memory order.
  bool changed = false;
  for (std::size_t i = front; i < items.size(); ++i) {
    changed = changed || items[i].raw != rest[i - front];
    items[i].raw = std::move(rest[i - front]);
  }
  if (changed) write_ranked_items(items);
}

void zc5ycpx(char* data) {
  if (!data || !hzcbuf) return;
  if (lumo.keys[0] >= '0' && lumo.keys[0] <= '9') return;
  memory_order(data);
  chosen_phrase_first();
}

namespace {

void memory_order(char* data) {
  const int held = static_cast<int>(lumo.key_count);
  const PYINBUF* pyinbuf = parse_records(data);
  if (pyinbuf && held >= kLengthOrderKeysFrom && held <= kLengthOrderKeysTo && pydzczout >= 2) czoutpx(pyinbuf);
  if (pycz23bz > 0 || pyczzs0 < 2 || held < 2) return;

  std::vector<RankedItem> items = read_ranked_items();
  const std::size_t n = std::min<std::size_t>({static_cast<std::size_t>(std::min(pyczzs0, kOrderedPhrases)), items.size()});
  // Only items that begin within the first 200 bytes are looked at.
  std::size_t offset = 0;
  std::size_t taken = 0;
  std::vector<std::string> texts;
  for (; taken < n; ++taken) {
    if (offset >= kOrderScanBytes) break;
    std::string_view raw = items[taken].raw;
    std::size_t from = 0;
    while (from < raw.size() && raw[from] == '0') ++from;
    const std::string_view text = raw.substr(from, kOrderTextMax);
    if (text.size() >= kUnorderedFrom) return;
    texts.emplace_back(text);
    offset += raw.size() + 1;
  }
  if (taken < 2) return;
  const char* memory = data + lmmem0.sentmem_off;
  const std::size_t span = std::min<std::size_t>(kOrderMemorySpan, lmmem0.sentmem_len);
  std::vector<MemoryHits> hits;
  for (const std::string& text : texts) {
    if (text.size() > kCountedTextMax) {
      hits.push_back(MemoryHits{0, 0});
      continue;
    }
    hits.push_back(getczyhyjks(text, memory, span));
  }
  // The composed sentence first is the likeliest reading of all the keys.
  // The memory puts ahead of it only a phrase of as many characters (not
  // one of another reading: 本插入 for biru, with i read as ch) that it
  // holds more than once: the memory also holds every sentence the user let
  // stand as composed, wrong ones included, and runs that cross the words
  // the user wrote (问鉴 for wenjian).
  if (gb_character_count(texts[0]) >= 2 && is_composed_sentence(texts[0]))
    for (std::size_t i = 1; i < taken; ++i)
      if (gb_character_count(texts[i]) != gb_character_count(texts[0]) || hits[i].count < 2)
        hits[i] = MemoryHits{0, span};
  // One character scored after the word before it (别的 吧): the memory
  // orders the characters by what it holds written after that word, not
  // by where the character alone was last written (把 in 请把窗户关上).
  const std::string before = gb_character_count(texts[0]) == 1 && is_composed_sentence(texts[0])
                                 ? composed_word_before()
                                 : std::string();
  if (!before.empty())
    for (std::size_t i = 0; i < taken; ++i)
      hits[i] = texts[i].size() > kCountedTextMax ? MemoryHits{0, span}
                                                  : getczyhyjks(before + texts[i], memory, span);
  std::vector<std::size_t> order;
  std::size_t earliest = 0;
  for (std::size_t i = 1; i < taken; ++i)
    if (hits[i].first < hits[earliest].first) earliest = i;
  order.push_back(earliest);
  std::vector<std::size_t> others;
  for (std::size_t i = 0; i < taken; ++i)
    if (i != earliest) others.push_back(i);
  std::stable_sort(others.begin(), others.end(),
                   [&hits](std::size_t a, std::size_t b) { return hits[a].count > hits[b].count; });
  order.insert(order.end(), others.begin(), others.end());
  std::vector<RankedItem> reordered(items.begin(), items.begin() + static_cast<std::ptrdiff_t>(taken));
  for (std::size_t k = 0; k < taken; ++k) {
    reordered[k] = items[order[k]];
    reordered[k].raw = "0" + texts[order[k]];
    reordered[k].priority = items[k].priority;  // the ranks stay where they were
    reordered[k].ranked = items[k].ranked;
  }
  std::copy(reordered.begin(), reordered.end(), items.begin());
  write_ranked_items(items);
}

}  // namespace
