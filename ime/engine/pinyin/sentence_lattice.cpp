#include "ime/engine/pinyin/sentence_lattice.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <unordered_set>
#include <vector>

#include "common/common.h"
#include "common/datablock.h"
#include "common/dataload.h"
#include "common/pinyin_tables.h"
#include "common/settings.h"
#include "ime/engine/composition.h"
#include "ime/engine/pinyin/bytes_digest.h"
#include "ime/engine/pinyin/full_pinyin_parser.h"
#include "ime/engine/pinyin/pinyin_state.h"
#include "ime/engine/pinyin/sentence_model.h"
#include "ime/engine/pinyin/sentence_model_format.h"
#include "ime/engine/pinyin/syllable_codes.h"

namespace {

constexpr std::size_t kCodeBytes = 2;
constexpr std::size_t kLongestSpelling = 6;
// The composed text stays within what a candidate and a commit can hold.
constexpr std::size_t kSentenceBytes = 52;
constexpr std::size_t kMaxKeys = 40;
// Costs are in centinats (100 × -ln p). A key read as an initial alone
// stands for a syllable the user has not finished; it is taken only where
// no whole syllable fits.
constexpr int kInitialOnlyCost = 900;
// A syllable without initial straight after another (xian as xi-an) is the
// rarer reading; people type the separator when they mean it.
constexpr int kInnerZeroInitialCost = 250;
// The last letters read as the start of a longer syllable: the user is
// still typing it.
constexpr int kUnfinishedCost = 300;
// Less likely where those letters already make a whole syllable (xia of
// qinganxia is 下, not the start of xian): typed to its end, the syllable
// is mostly meant as it stands.
constexpr int kUnfinishedWholeCost = 450;
// A lone a, e or o after another syllable is mostly the start of the next
// syllable being typed (chuanto on the way to chuantou, jintia to jintian),
// seldom the interjection: it costs more than reading the last letters as
// an unfinished syllable does.
constexpr int kInnerBareVowelCost = 250;
// z, c or s typed alone read as zh, ch or sh: the user may be on the way
// there, but the letter typed is likelier meant as it stands.
constexpr int kRetroflexGuessCost = 100;
// A layout's zero-initial key is also an initial (qq of the first layout
// reads qing, or er with q standing for e: 请 or 而): read as the vowel it
// costs this more, for the initial is the commoner meaning.
constexpr int kZeroInitialKeyCost = 300;
// A syllable spelled with a shortcut key (ui for shi) costs this more than
// one spelled out.
constexpr int kShortcutSpellingCost = 400;
// The spelling table is a few kilobytes of short lines.
constexpr std::size_t kSpellingTableScan = 8192;
// A word the user wrote before (sentence memory) is much likelier than its
// count in the essay says.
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

struct Syllable {
  std::size_t to;     // key position after it
  char code[2];       // initial code ('o' for none), final id or '?'
  int cost;           // extra cost of reading the keys so
  bool whole = true;  // typed to its end (not an initial or a start alone)
};

char normalized_initial(char c) { return c == 'a' || c == 'e' ? 'o' : c; }

// i, u or v typed for ch, sh or zh (the shortcut keys): chiefly at the start
// of what is typed, seldom inside a word (yingui is yin gui, not ying shi).
bool is_shortcut_spelling(char key, char initial_code) {
  return (key == 'i' || key == 'u' || key == 'v') && initial_code == key;
}
bool is_letter(char c) { return c >= 'a' && c <= 'z'; }

// Calls f(spelling, initial code, final id) for each line of the spelling
// table: short text lines of a spelling, blanks and the two-byte code.
template <typename F>
void for_each_spelling(const char* table, F f) {
  const char* p = table;
  for (std::size_t i = 0; i < kSpellingTableScan && p[i] != '\0';) {
    std::size_t end = i;
    while (end < kSpellingTableScan && static_cast<unsigned char>(p[end]) >= 0x20) ++end;
    const std::string_view line(p + i, end - i);
    i = end + 1;
    const std::size_t blank = line.find(' ');
    if (blank == std::string_view::npos || blank == 0) continue;
    std::size_t c = blank;
    while (c < line.size() && line[c] == ' ') ++c;
    if (c + 2 <= line.size()) f(line.substr(0, blank), line[c], line[c + 1]);
  }
}

// What the lattice needs of the spelling table, read in one pass: the
// codes of the one-letter syllables a, e and o (the parser's own lookup
// leaves those letters to initials), and the syllables that the last typed
// letters begin.
struct SpellingFacts {
  std::uint16_t vowel[3] = {};  // a, e, o
  struct Start {
    std::size_t at;
    char initial;
    char final_id;
  };
  std::vector<Start> starts;
};

int vowel_slot(char c) { return c == 'a' ? 0 : c == 'e' ? 1 : c == 'o' ? 2 : -1; }

void read_spellings(const char* table, std::string_view keys, SpellingFacts& out) {
  out.starts.clear();
  for (std::uint16_t& v : out.vowel) v = 0;
  std::size_t first_start = keys.size();
  for (std::size_t i = keys.size(); i > 0 && keys.size() - (i - 1) <= kLongestSpelling && is_letter(keys[i - 1]); --i)
    first_start = i - 1;
  for_each_spelling(table, [&](std::string_view spelling, char initial, char final_id) {
    if (spelling.size() == 1 && vowel_slot(spelling[0]) >= 0 && is_letter(initial) && final_id > ' ')
      out.vowel[vowel_slot(spelling[0])] =
          static_cast<std::uint16_t>(static_cast<unsigned char>(initial) | static_cast<unsigned char>(final_id) << 8);
    for (std::size_t i = first_start; i < keys.size(); ++i) {
      const std::string_view typed = keys.substr(i);
      if (spelling.size() > typed.size() && spelling.compare(0, typed.size(), typed) == 0)
        out.starts.push_back({i, initial, final_id});
    }
  });
}

// The syllables that start at each key position.
void syllables_of(const LatticeInput& in, std::vector<std::vector<Syllable>>& out) {
  const std::string_view keys = in.keys;
  out.resize(std::max(out.size(), keys.size() + 1));
  for (auto& from : out) from.clear();
  thread_local SpellingFacts spellings;
  if (!in.double_pinyin) read_spellings(in.syllable_table, keys, spellings);
  for (std::size_t i = 0; i < keys.size(); ++i) {
    if (!is_letter(keys[i]) && !(in.double_pinyin && keys[i] == ';')) continue;
    if (in.double_pinyin) {
      if (i + 1 < keys.size()) {
        const char f = getspym_sp(keys[i], keys[i + 1], in.scheme);
        if (f != 0) out[i].push_back({i + 2, {normalized_initial(keys[i]), f}, 0});
        // A zero-initial key of the layout stands for its vowel: the
        // syllable is that vowel with the final of the second key.
        const char vowel = in.zero_initial_keys && in.block ? getspysm(in.block, keys[i], 1) : 0;
        const char zf = vowel ? getspym_sp(vowel, keys[i + 1], in.scheme) : 0;
        if (zf != 0) out[i].push_back({i + 2, {'o', zf}, kZeroInitialKeyCost});
      }
      if (is_letter(keys[i])) out[i].push_back({i + 1, {normalized_initial(keys[i]), kWildcard}, kInitialOnlyCost});
      continue;
    }
    const bool after_syllable = i > 0 && is_letter(keys[i - 1]);
    for (std::size_t m = 1; m <= kLongestSpelling && i + m <= keys.size(); ++m) {
      if (!is_letter(keys[i + m - 1])) break;
      std::uint16_t code = qpymbzh(in.syllable_table, keys.data() + i, static_cast<int>(m));
      const bool bare_vowel = m == 1 && (keys[i] == 'a' || keys[i] == 'e' || keys[i] == 'o');
      if (bare_vowel) {
        if (const std::uint16_t vowel = spellings.vowel[vowel_slot(keys[i])]) code = vowel;
      }
      if (code == 0) continue;
      const char initial = normalized_initial(static_cast<char>(code & 0xFF));
      const char final_id = static_cast<char>(code >> 8);
      int cost = final_id == kWildcard ? kInitialOnlyCost : 0;
      if (is_shortcut_spelling(keys[i], initial)) cost += kShortcutSpellingCost;
      if (initial == 'o' && after_syllable) cost += kInnerZeroInitialCost + (bare_vowel ? kInnerBareVowelCost : 0);
      out[i].push_back({i + m, {initial, final_id}, cost});
      // z, c or s typed alone is also the start of zh, ch or sh (zg: zhe ge).
      if (final_id == kWildcard) {
        const char retroflex = initial == 'z' ? 'v' : initial == 'c' ? 'i' : initial == 's' ? 'u' : 0;
        if (retroflex) out[i].push_back({i + m, {retroflex, kWildcard}, cost + kRetroflexGuessCost});
      }
    }
  }
  // The last letters may be the start of a syllable still being typed
  // (jish on the way to jishu): every syllable they begin stands for them.
  if (!in.double_pinyin) {
    for (const SpellingFacts::Start& st : spellings.starts) {
      // Its final begun (tia for tian) it counts as typed; an initial alone
      // (zh for zhong) does not.
      const bool final_begun = keys.substr(st.at).find_first_of("aeiouv") != std::string_view::npos;
      const std::uint16_t as_typed =
          qpymbzh(in.syllable_table, keys.data() + st.at, static_cast<int>(keys.size() - st.at));
      const bool whole_as_typed = as_typed != 0 && static_cast<char>(as_typed >> 8) != kWildcard;
      out[st.at].push_back({keys.size(), {normalized_initial(st.initial), st.final_id},
                            whole_as_typed ? kUnfinishedWholeCost : kUnfinishedCost, final_begun});
    }
  }
  // A separator belongs to the syllable before it, so that a word may span
  // it (xi'an is one word, 西安).
  for (auto& from : out)
    for (Syllable& s : from)
      while (s.to < keys.size() && keys[s.to] == '\'') ++s.to;
}

// Two to four GB characters packed into one number, for the set of what the
// sentence memory holds.
std::uint64_t pack(std::string_view gb) {
  std::uint64_t v = 0;
  for (unsigned char b : gb) v = v << 8 | b;
  return v << 3 | (gb.size() / 2);
}

bool is_gb_char(const char* p) { return static_cast<unsigned char>(p[0]) > 0x80 && static_cast<unsigned char>(p[1]) > 0x3F; }

// Every run of two to four characters of the memory text, and the runs of
// two found more than once, rebuilt only when the text changed.
class MemoryWords {
 public:
  const std::unordered_set<std::uint64_t>& of(std::string_view text) {
    const std::uint64_t digest = bytes_digest(text.data(), text.size());
    if (digest == digest_ && built_) return words_;
    words_.clear();
    repeated_.clear();
    for (std::size_t i = 0; i + 1 < text.size();) {
      if (!is_gb_char(text.data() + i)) {
        ++i;
        continue;
      }
      for (std::size_t chars = 2; chars <= 4; ++chars) {
        const std::size_t end = i + 2 * chars;
        if (end > text.size()) break;
        bool whole = true;
        for (std::size_t k = i; k < end; k += 2) whole = whole && is_gb_char(text.data() + k);
        if (!whole) break;
        if (!words_.insert(pack(text.substr(i, 2 * chars))).second && chars == 2)
          repeated_.insert(pack(text.substr(i, 2 * chars)));
      }
      i += 2;
    }
    digest_ = digest;
    built_ = true;
    return words_;
  }
  // Whether a run of two characters of the text last given to of() stands
  // in it more than once.
  bool repeated(std::string_view gb) const { return repeated_.count(pack(gb)) != 0; }
  // The digest of the text last given to of().
  std::uint64_t digest() const { return digest_; }

 private:
  std::unordered_set<std::uint64_t> words_;
  std::unordered_set<std::uint64_t> repeated_;
  std::uint64_t digest_ = 0;
  bool built_ = false;
};

thread_local MemoryWords memory_words;

// Runs of the memory text compared for two words written together: three
// or four characters (bytes here).
constexpr std::size_t kLongestRun = 8;
constexpr std::size_t kShortestRun = 6;

// A quick test that rules most pairs out before the pair itself is looked
// up: every run of two to four characters of the memory text is in the set,
// so the first word (two or three characters) of a run of two words is
// itself one. A single character rules nothing out.
bool may_start_run(const std::unordered_set<std::uint64_t>& memory, std::string_view first) {
  if (first.empty() || first.size() >= kLongestRun) return false;
  return first.size() < 4 || memory.count(pack(first)) != 0;
}

// Whether the memory holds two words one right after the other (可能 会来
// of 他们可能会来), which says more than either word found somewhere in what
// was written. The first word and as much of the second as fits in a run
// are compared, so that 打开 文件夹 counts as written together where the
// user wrote 打开文件.
bool written_together(const std::unordered_set<std::uint64_t>& memory, std::string_view first,
                      std::string_view second) {
  if (first.empty() || second.empty() || first.size() >= kLongestRun) return false;
  const std::size_t length = std::min(first.size() + second.size(), kLongestRun);
  if (length < kShortestRun) return false;
  char both[kLongestRun];
  std::memcpy(both, first.data(), first.size());
  std::memcpy(both + first.size(), second.data(), length - first.size());
  return memory.count(pack(std::string_view(both, length))) != 0;
}

// The last composed sentence and the keys it was composed for.
thread_local std::string composed_keys;
thread_local std::string composed_text;

std::string_view keys_held_now() {
  const std::size_t held = static_cast<std::size_t>(std::clamp<std::int64_t>(lumo.key_count, 0, kMaxKeys));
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

// Words of one reading that go into the lattice: the cheapest, and those
// behind them that a word pair or the user's memory may prefer (光标 移至
// over the far commoner 一直: a reading like yi zhi has dozens of words).
constexpr std::size_t kWordsPerReading = 12;
// Partial sentences kept at each key position, one per last word.
constexpr std::size_t kBeam = 8;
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

  bool operator==(const LatticeContext& o) const {
    return model == o.model && tables == o.tables && double_pinyin == o.double_pinyin && layout == o.layout &&
           scheme == o.scheme && syllable_table == o.syllable_table && block == o.block &&
           zero_initial_keys == o.zero_initial_keys && memory == o.memory && memory_digest == o.memory_digest;
  }
};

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
  const std::unordered_set<std::uint64_t>* memory = in.memory.empty() ? nullptr : &memory_words.of(in.memory);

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
  context.memory_digest = memory ? memory_words.digest() : 0;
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
        if (memory && w.gb.size() > 4 && memory->count(pack(w.gb.substr(0, std::min<std::size_t>(w.gb.size(), 8)))))
          c = std::max(0, c - kMemoryBonus);
        else if (memory && w.gb.size() == 4 && memory_words.repeated(w.gb))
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
  at.resize(std::max(at.size(), n + 1));
  for (std::size_t pos = from; pos <= n; ++pos) at[pos].clear();
  if (from == 0) at[0].push_back({0, kNoEntry, 0, 0, {}, 0});
  for (std::size_t start = 0; start < n; ++start) {
    if (at[start].empty()) continue;
    if (in.keys[start] == '\'') {
      if (start + 1 < from) continue;
      for (std::size_t i = 0; i < at[start].size(); ++i) {
        const Hypothesis& h = at[start][i];
        keep(at[start + 1], {h.cost, h.last, start, i, {}, h.whole});
      }
      continue;
    }
    words_from(start, std::max(from, start + 1));
    if (edges.empty()) continue;
    // The word pairs of each hypothesis are looked up once for all edges.
    // So are whether each could be part of a run the memory holds: only
    // then are two words looked up as written together.
    in_memory.clear();
    for (const Hypothesis& h : at[start]) in_memory.push_back(memory && may_start_run(*memory, h.gb));
    pair_changes_of(model, at[start], edges, changes);
    const std::size_t hypotheses = at[start].size();
    for (std::size_t j = 0; j < edges.size(); ++j) {
      const Edge& e = edges[j];
      for (std::size_t i = 0; i < hypotheses; ++i) {
        const Hypothesis& h = at[start][i];
        int cost = h.cost + e.cost + changes[j * hypotheses + i];
        if (in_memory[i] && written_together(*memory, h.gb, e.gb)) cost -= kPairMemoryBonus;
        keep(at[e.end], {cost, e.entry, start, i, e.gb, h.whole + e.whole});
      }
    }
  }
  if (at[n].empty()) return {};
  std::size_t best = 0;
  for (std::size_t i = 1; i < at[n].size(); ++i)
    if (at[n][i].cost < at[n][best].cost) best = i;
  std::vector<std::string_view> pieces;
  ComposedSentence out;
  out.whole_syllables = at[n][best].whole;
  for (std::size_t pos = n, i = best; pos > 0;) {
    const Hypothesis& h = at[pos][i];
    pieces.push_back(h.gb);
    pos = h.from;
    i = h.parent;
  }
  for (auto it = pieces.rbegin(); it != pieces.rend(); ++it) out.gb.append(it->data(), it->size());
  if (out.gb.size() > kSentenceBytes) return {};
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
  ComposedSentence out = best_sentence(*model, in);
  composed_keys.assign(in.keys.data(), in.keys.size());
  composed_text = out.gb;
  return out;
}

bool is_composed_sentence(std::string_view gb_text) {
  return !composed_text.empty() && gb_text == composed_text && keys_held_now() == composed_keys;
}
