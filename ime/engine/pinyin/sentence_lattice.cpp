#include "ime/engine/pinyin/sentence_lattice.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "common/common.h"
#include "common/datablock.h"
#include "common/dataload.h"
#include "common/pinyin_tables.h"
#include "common/settings.h"
#include "ime/engine/composition.h"
#include "ime/engine/learning/sentence_memory.h"
#include "ime/engine/pinyin/bytes_digest.h"
#include "ime/engine/pinyin/fuzzy_match.h"
#include "ime/engine/pinyin/parse_alternatives.h"
#include "ime/engine/pinyin/pinyin_driver.h"
#include "ime/engine/pinyin/pinyin_state.h"
#include "ime/engine/pinyin/sentence_model.h"
#include "ime/engine/pinyin/sentence_memory_runs.h"
#include "ime/engine/pinyin/sentence_model_format.h"
#include "ime/engine/pinyin/sentence_syllables.h"

namespace {

constexpr std::size_t kCodeBytes = 2;
// Every key the driver holds: it stores a key while it holds 40 or fewer.
// A view of fewer keys would compose a sentence that leaves the last key
// out while it counts as reading them all, and a choice of it would drop
// that key.
constexpr std::size_t kMaxKeys = kMaxHeldKeys + 1;
// Costs are in centinats (100 × -ln p), as the model's. A word the user
// wrote before (sentence memory) is much likelier than the model says.
constexpr int kMemoryBonus = 700;
// Less so for two characters, and only for a run the memory holds more
// than once: such a run turns up by chance far more often, inside longer
// words and across word boundaries (文件 in 文件夹), and must not push a
// longer word of the model aside. Once is not enough either: the memory
// also holds what the user let stand as composed, and a wrong word there
// (蜜月 for 密钥 at the start of a text) would win every time after.
constexpr int kShortMemoryBonus = 150;
// Two words the memory holds written one after the other. Kept small: the
// memory also holds every sentence the user let stand as composed, wrong
// ones included, and a large bonus brings a wrong choice back again and
// again.
constexpr int kPairMemoryBonus = 250;

using Syllable = SentenceSyllable;

thread_local MemoryRuns memory_runs;

// The last composed sentence and the keys it was composed for.
thread_local std::string composed_keys;
thread_local std::string composed_text;
thread_local std::size_t composed_key_count = 0;  // of composed_keys, that composed_text reads
thread_local std::string composed_after;  // the word before that decides it, GB
// A word pair that makes the second word this much likelier (centinats)
// than it is alone decides a one-word sentence; a pair not listed, or one
// that changes little, leaves it to the memory's order.
constexpr int kDecidingPair = -100;

// The keys held, never cut short: past the lattice's limit the view is one
// key longer than it takes, so that nothing is composed for part of them.
std::string_view keys_held_now() {
  const std::size_t held = static_cast<std::size_t>(std::clamp<std::int64_t>(lumo.key_count, 0, kMaxKeys + 1));
  return std::string_view(lumo.keys, strnlen(lumo.keys, held));
}

// A word over some keys: the model entry (or none for an initial read
// alone), its cost with what the user wrote counted in, and the cost of
// reading the keys as its syllables.
struct Edge {
  std::size_t end;
  std::size_t entry;
  std::string_view gb;
  int cost;
  int whole;  // syllables with their final typed
};
constexpr std::size_t kNoEntry = static_cast<std::size_t>(-1);

// What the composed sentence committed last leaves for the next one: its
// last word, and the model it was found in.
thread_local std::size_t composed_last_word = kNoEntry;
thread_local std::uint64_t composed_model = 0;
thread_local std::size_t word_before = kNoEntry;
thread_local std::uint64_t word_before_model = 0;

// The last word of the composed sentence committed last, while the last
// characters written still end with it (they are kept across the storing
// of a long sentence): a mark or another commit leaves no word before.
std::size_t word_before_now(const SentenceModel& model) {
  if (word_before_model != model.serial() || word_before >= model.size()) return kNoEntry;
  const std::string_view written(yjend, strnlen(yjend, sizeof yjend));
  const std::string_view word = model.word(word_before).gb;
  if (written.size() < word.size() || written.substr(written.size() - word.size()) != word) return kNoEntry;
  return word_before;
}

// Words of one reading that go into the lattice: the cheapest, and those
// behind them that a word pair or the user's memory may prefer (光标 移至
// over the far commoner 一直: a reading like yi zhi has dozens of words).
constexpr std::size_t kWordsPerReading = 12;
// Partial sentences kept at each key position, one per last word.
constexpr std::size_t kBeam = 8;
// The word triples count at 4/10 of their weight: the word costs and pairs
// they correct are not quite the language model's own (shares of readings,
// words of the essay counts, pairs left out where they change little). At
// full weight they bring back the model's own slips (上常有 for 商场有, 打着
// for 打折); at 4/10 they keep what they mend (这道菜, 少放点盐).
constexpr int kTripleWeight = 4;
constexpr int kTripleWeightOf = 10;
// Words read past an unfinished last syllable: how many entries are looked
// at for them.
constexpr std::size_t kPrefixScan = 256;

struct Hypothesis {
  int cost;
  std::size_t last;    // model entry of the last word
  std::size_t from;    // key position before the last word
  std::size_t parent;  // index among the hypotheses there
  std::string_view gb;
  int whole;
  std::size_t before;  // model entry of the word before the last
};

// Keeps the kBeam cheapest hypotheses, one per last word.
void keep(std::vector<Hypothesis>& at, const Hypothesis& h) {
  for (Hypothesis& old : at) {
    if (old.last != h.last || h.last == kNoEntry) continue;
    if (h.cost < old.cost) old = h;
    return;
  }
  if (at.size() < kBeam) {
    at.push_back(h);
    return;
  }
  auto worst = std::max_element(at.begin(), at.end(), [](const Hypothesis& a, const Hypothesis& b) { return a.cost < b.cost; });
  if (h.cost < worst->cost) *worst = h;
}

// The pair change of each edge after each hypothesis, at
// changes[edge * hypotheses + hypothesis] (0 where either has no model
// entry). The edges are taken in the order of their entries, so that each
// hypothesis's pairs are walked once rather than searched per edge.
void pair_changes_of(const SentenceModel& model, const std::vector<Hypothesis>& hypotheses,
                     const std::vector<Edge>& edges, std::vector<int>& changes) {
  const std::size_t h_count = hypotheses.size();
  changes.assign(edges.size() * h_count, 0);
  thread_local std::vector<std::size_t> order, seconds;
  thread_local std::vector<int> found;
  order.clear();
  for (std::size_t j = 0; j < edges.size(); ++j)
    if (edges[j].entry != kNoEntry) order.push_back(j);
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return edges[a].entry < edges[b].entry; });
  seconds.resize(order.size());
  found.resize(order.size());
  for (std::size_t k = 0; k < order.size(); ++k) seconds[k] = edges[order[k]].entry;
  for (std::size_t i = 0; i < h_count; ++i) {
    if (hypotheses[i].last == kNoEntry) continue;
    model.pair_changes(model.pairs_after(hypotheses[i].last), seconds.data(), seconds.size(), found.data());
    for (std::size_t k = 0; k < order.size(); ++k) changes[order[k] * h_count + i] = found[k];
  }
}

// What the partial sentences kept from the last keys were worked out from.
// The tables live in the data block, which a reload rewrites in place, and
// a change of double-Pinyin layout rewrites the layout's table there.
struct LatticeContext {
  std::uint64_t model = 0;
  std::uint64_t tables = 0;  // loads of the data block
  bool double_pinyin = false;
  int layout = 0;
  std::uint64_t scheme = 0;  // digest of the layout's table
  const char* syllable_table = nullptr;
  const char* block = nullptr;
  bool zero_initial_keys = false;
  bool memory = false;
  std::uint64_t memory_digest = 0;
  std::size_t word_before = kNoEntry;
  // The syllables read from the keys follow the i/u/v shortcut (vong is
  // zhong, or nothing) and the fuzzy switches (len read as nen): switched
  // while keys are held, the keys typed before read otherwise.
  std::uint8_t iuv_shortcut = 0;
  bool lone_iuv_off = false;
  std::uint16_t fuzzy = 0;

  bool operator==(const LatticeContext& o) const {
    return model == o.model && tables == o.tables && double_pinyin == o.double_pinyin && layout == o.layout &&
           scheme == o.scheme && syllable_table == o.syllable_table && block == o.block &&
           zero_initial_keys == o.zero_initial_keys && memory == o.memory && memory_digest == o.memory_digest &&
           word_before == o.word_before && iuv_shortcut == o.iuv_shortcut && lone_iuv_off == o.lone_iuv_off &&
           fuzzy == o.fuzzy;
  }
};

// The fuzzy switches of the settings, one bit each.
std::uint16_t fuzzy_switches() {
  const std::uint8_t switches[] = {szsj1.fuzzy_c_ch,   szsj1.fuzzy_s_sh,  szsj1.fuzzy_z_zh, szsj1.fuzzy_h_f,
                                   szsj1.fuzzy_l_n,    szsj1.fuzzy_in_ing, szsj1.fuzzy_en_eng, szsj1.fuzzy_an_ang,
                                   szsj1.fuzzy_l_r,    szsj1.fuzzy_f_hu,  szsj1.fuzzy_wang_huang, szsj1.fuzzy_k_g};
  std::uint16_t bits = 0;
  for (std::size_t i = 0; i < sizeof switches; ++i)
    if (fuzzy_on(switches[i])) bits = static_cast<std::uint16_t>(bits | 1u << i);
  return bits;
}

}  // namespace

ComposedSentence best_sentence(const SentenceModel& model, const LatticeInput& in) {
  // The partial sentences at each key position and the keys they were
  // worked out for. Typing adds a key at the end, and what ends before the
  // first changed key is the same as before: only what ends from there on
  // is worked out again, so a key costs about as much late in a long input
  // as early.
  thread_local std::vector<std::vector<Hypothesis>> at;
  thread_local std::string kept_keys;
  thread_local LatticeContext kept_context;
  const std::size_t n = in.keys.size();
  if (n == 0 || n > kMaxKeys) {
    kept_keys.clear();
    return {};
  }
  thread_local std::vector<std::vector<Syllable>> syllables;
  syllables_of(in, syllables);
  const MemoryRuns* memory = nullptr;
  if (!in.memory.empty()) {
    memory_runs.read(in.memory);
    memory = &memory_runs;
  }

  LatticeContext context;
  context.model = model.serial();
  context.tables = data_load_generation();
  context.double_pinyin = in.double_pinyin;
  context.layout = szsj1.double_pinyin_layout;
  context.scheme = in.double_pinyin && in.scheme ? bytes_digest(in.scheme, kPySchemeSize) : 0;
  context.syllable_table = in.syllable_table;
  context.block = in.block;
  context.zero_initial_keys = in.zero_initial_keys;
  context.memory = memory != nullptr;
  context.memory_digest = memory ? memory->digest() : 0;
  context.word_before = in.context;
  context.iuv_shortcut = qsphhbz;
  context.lone_iuv_off = hzcc2 == 1 && qsphhbz == 0;
  context.fuzzy = fuzzy_switches();
  // A position before the first changed key has the same syllables ending
  // there, and so the same partial sentences; the one at that key may not
  // (a separator typed there moves the end of the syllable before it).
  std::size_t same = 0;
  if (context == kept_context)
    while (same < n && same < kept_keys.size() && kept_keys[same] == in.keys[same]) ++same;
  kept_context = context;
  kept_keys.assign(in.keys.data(), n);
  const std::size_t from = same;

  // The words that start at a key position, found by walking the syllables
  // from there as long as some word of the model reads so.
  std::string codes;
  std::vector<Edge> edges;
  // Only words ending at `min_end` or later are wanted.
  auto words_from = [&](std::size_t start, std::size_t min_end) {
    edges.clear();
    struct Item {
      std::size_t at;
      std::size_t depth;
      int extra;
      int whole;         // syllables typed to their end so far
      std::size_t next;  // index into syllables[at]
    };
    thread_local std::vector<Item> stack;
    stack.assign(1, {start, 0, 0, 0, 0});
    codes.clear();
    while (!stack.empty()) {
      Item& top = stack.back();
      if (top.next >= syllables[top.at].size() || top.depth >= sentence_model_format::kMaxSyllables) {
        stack.pop_back();
        if (!codes.empty()) codes.resize(codes.size() - kCodeBytes);
        continue;
      }
      const Syllable s = syllables[top.at][top.next++];
      const std::size_t depth = top.depth + 1;
      const int extra = top.extra + s.cost;
      const int whole = top.whole + (s.whole ? 1 : 0);
      if (s.code[1] == kWildcard) {
        // An initial alone is read as one character on its own, or as the
        // last syllable of a word that begins with the syllables before it
        // (zheg: 这个).
        const SentenceModel::Word* w = depth == 1 ? model.best_for_initial(s.code[0]) : nullptr;
        if (w && s.to >= min_end) edges.push_back({s.to, kNoEntry, w->gb, w->cost + extra, 0});
        // Two initials alone are also the likeliest two-character word
        // they begin (zg: 这个), whose count beats that of two characters.
        if (depth == 1 && s.to < n) {
          for (const Syllable& t : syllables[s.to]) {
            if (t.code[1] != kWildcard || t.to < min_end) continue;
            const std::size_t k = model.best_for_initials(s.code[0], t.code[0]);
            if (k == SentenceModel::kNoWord) continue;
            const SentenceModel::Word pw = model.word(k);
            edges.push_back({t.to, k, pw.gb, pw.cost + extra + t.cost, 0});
          }
        }
        if (depth > 1 && s.to >= min_end) {
          const std::string prefix = codes + s.code[0];
          const SentenceModel::Range r = model.find(prefix);
          // The words stand in order of the last final, not of cost: the
          // cheapest of those looked at are taken.
          std::size_t best[kWordsPerReading];
          std::size_t taken = 0;
          for (std::size_t k = r.first; k < model.size() && k < r.first + kPrefixScan; ++k) {
            const std::string_view c = model.codes(k);
            if (c.compare(0, prefix.size(), prefix) != 0) break;
            if (c.size() != prefix.size() + 1) continue;
            const auto cost = model.word(k).cost;
            std::size_t at = taken < kWordsPerReading ? taken++ : kWordsPerReading;
            if (at == kWordsPerReading && cost >= model.word(best[kWordsPerReading - 1]).cost) continue;
            if (at == kWordsPerReading) at = kWordsPerReading - 1;
            for (; at > 0 && model.word(best[at - 1]).cost > cost; --at) best[at] = best[at - 1];
            best[at] = k;
          }
          for (std::size_t b = 0; b < taken; ++b) {
            const SentenceModel::Word pw = model.word(best[b]);
            edges.push_back({s.to, best[b], pw.gb, pw.cost + extra, top.whole});
          }
        }
        continue;
      }
      codes.append(s.code, 2);
      const SentenceModel::Range r = model.find(codes);
      for (std::size_t k = r.first; k < r.last && k < r.first + kWordsPerReading && s.to >= min_end; ++k) {
        const SentenceModel::Word w = model.word(k);
        int c = w.cost;
        if (memory && w.gb.size() > 4 && memory->holds(w.gb.substr(0, std::min<std::size_t>(w.gb.size(), 8))))
          c = std::max(0, c - kMemoryBonus);
        else if (memory && w.gb.size() == 4 && memory->repeated(w.gb))
          c = std::max(0, c - kShortMemoryBonus);
        edges.push_back({s.to, k, w.gb, c + extra, whole});
      }
      if (r.extends && s.to < n) {
        stack.push_back({s.to, depth, extra, whole, 0});
      } else {
        codes.resize(codes.size() - kCodeBytes);
      }
    }
  };

  std::vector<bool> in_memory;
  thread_local std::vector<int> changes;
  thread_local std::vector<SentenceModel::Context> contexts;
  at.resize(std::max(at.size(), n + 1));
  for (std::size_t pos = from; pos <= n; ++pos) at[pos].clear();
  if (from == 0) at[0].push_back({0, in.context < model.size() ? in.context : kNoEntry, 0, 0, {}, 0, kNoEntry});
  for (std::size_t start = 0; start < n; ++start) {
    if (at[start].empty()) continue;
    if (in.keys[start] == '\'') {
      if (start + 1 < from) continue;
      for (std::size_t i = 0; i < at[start].size(); ++i) {
        const Hypothesis& h = at[start][i];
        keep(at[start + 1], {h.cost, h.last, start, i, {}, h.whole, h.before});
      }
      continue;
    }
    words_from(start, std::max(from, start + 1));
    if (edges.empty()) continue;
    // The word pairs of each hypothesis are looked up once for all edges.
    // So are whether each could be part of a run the memory holds: only
    // then are two words looked up as written together.
    in_memory.clear();
    for (const Hypothesis& h : at[start]) in_memory.push_back(memory && memory->may_start_run(h.gb));
    pair_changes_of(model, at[start], edges, changes);
    const std::size_t hypotheses = at[start].size();
    contexts.clear();
    for (const Hypothesis& h : at[start]) contexts.push_back(model.context(h.before, h.last));
    for (std::size_t j = 0; j < edges.size(); ++j) {
      const Edge& e = edges[j];
      for (std::size_t i = 0; i < hypotheses; ++i) {
        const Hypothesis& h = at[start][i];
        int cost = h.cost + e.cost + changes[j * hypotheses + i];
        if (e.entry != kNoEntry) cost += model.triple_change(contexts[i], e.entry) * kTripleWeight / kTripleWeightOf;
        if (in_memory[i] && memory->written_together(h.gb, e.gb)) cost -= kPairMemoryBonus;
        keep(at[e.end], {cost, e.entry, start, i, e.gb, h.whole + e.whole, h.last});
      }
    }
  }
  if (at[n].empty()) return {};
  std::size_t best = 0;
  for (std::size_t i = 1; i < at[n].size(); ++i)
    if (at[n][i].cost < at[n][best].cost) best = i;
  // The words of the cheapest path, last first, each with the key position
  // it ends at.
  struct Step {
    std::size_t end;
    const Hypothesis* h;
  };
  std::vector<Step> path;
  for (std::size_t pos = n, i = best; pos > 0;) {
    const Hypothesis& h = at[pos][i];
    path.push_back({pos, &h});
    pos = h.from;
    i = h.parent;
  }
  // As many whole words as fit; a separator ends no word and adds nothing.
  ComposedSentence out;
  for (auto it = path.rbegin(); it != path.rend(); ++it) {
    if (out.gb.size() + it->h->gb.size() > kComposedSentenceBytes) break;
    out.gb.append(it->h->gb.data(), it->h->gb.size());
    out.keys = it->end;
    out.whole_syllables = it->h->whole;
    out.last_word = it->h->last;
  }
  if (out.gb.empty()) return {};
  return out;
}

ComposedSentence compose_best_sentence(char* data) {
  const SentenceModel* model = SentenceModel::shared();
  const char* region = pinyin_region(data);
  if (!model || !region) return {};
  LatticeInput in;
  in.keys = keys_held_now();
  in.double_pinyin = szsj1.double_pinyin == 1;
  in.syllable_table = syllable_text_table(region);
  in.scheme = scheme_table(region);
  in.block = data;
  in.zero_initial_keys = szsj1.zero_initial_off != 1;
  if (lmmem0.sentmem_len > 0) {
    const char* text = data + lmmem0.sentmem_off;
    in.memory = std::string_view(text, strnlen(text, std::min<std::uint32_t>(lmmem0.sentmem_len, 0xfff8)));
  }
  in.context = word_before_now(*model);
  ComposedSentence out = best_sentence(*model, in);
  composed_keys.assign(in.keys.data(), in.keys.size());
  composed_text = out.gb;
  composed_key_count = out.keys;
  composed_after.clear();
  if (in.context < model->size() && out.last_word < model->size() && out.gb == model->word(out.last_word).gb &&
      model->pair_change(in.context, out.last_word) <= kDecidingPair)
    composed_after = model->word(in.context).gb;
  composed_last_word = out.last_word;
  composed_model = model->serial();
  return out;
}

void note_pinyin_commit(bool composed_sentence) {
  word_before = composed_sentence ? composed_last_word : kNoEntry;
  word_before_model = composed_model;
}

bool is_composed_sentence(std::string_view gb_text) { return composed_sentence_keys(gb_text) > 0; }

std::size_t composed_sentence_keys(std::string_view gb_text) {
  if (composed_text.empty() || gb_text != composed_text || keys_held_now() != composed_keys) return 0;
  return composed_key_count;
}

std::string composed_word_before() {
  return keys_held_now() == composed_keys ? composed_after : std::string();
}
