// gen_pinyin_lm --out <folder>: the Pinyin sentence model "pyjzmx.dat" (layout
// in ime/engine/pinyin/sentence_model_format.h): every word the composed
// sentence may use, filed under the syllable codes of its reading, with a
// cost from how often the word occurs in essay.txt.
//
// Words and readings: the Rime Pinyin rows (their own reading, so 重庆 reads
// chong qing and 重要 zhong yao), the essay words whose characters each have
// one reading that clearly dominates, the language model's own words that
// neither has (read as libime's Pinyin dictionary sc.dict reads them, else
// from the Rime phrases they are made of), and every GB2312 character under
// each of its readings. The codes come from the syllable table "pyqspmb.txt"
// the engine parses with, read back from the output folder.
//
// Costs: where Debian's libime language model (libime-data-language-model,
// read here through libimecore at build time only) knows a word, its
// probability comes from there, times the share of the word's use that
// reads so, else from the essay count. The model is required (the build
// stops without it): the essay counts alone make a much weaker model, one
// that the typing tests disagree with. The word pairs are every bigram the
// model file holds (read from the file itself, lm_file_bigrams.h, and
// checked against the library), kept where the pair differs clearly from
// the first word's back-off. The word triples likewise: each two words'
// back-off, and the triples that differ clearly from it. A model file whose
// layout is not the one read here, or whose pairs, triples or back-offs
// differ from the library's scores, stops the generator with the reason:
// without them the model would be a much weaker one (no triples, a few
// pairs asked of the library), which the typing tests disagree with.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <memory>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "ime/engine/pinyin/sentence_model_format.h"
#include "tools/pinyin_lm/libime_readings.h"
#include "tools/pinyin_lm/lm_file_bigrams.h"
#include "tools/pinyin_dict/essay_usage.h"
#include "tools/pinyin_dict/syllable_tables.h"
#include "tools/source/output.h"
#include "tools/source/pinyin_source.h"

#include <libime/core/languagemodel.h>

namespace {

using namespace pinyin_dict;
namespace fmt = sentence_model_format;

// Readings per code string kept: the decoder takes the cheapest, the user's
// own words and the sentence memory may prefer a later one.
constexpr std::size_t kWordsPerReading = 16;
// A character reading shared by several readings of one character gets at
// least this share of the character's count.
constexpr double kMinReadingShare = 0.02;
// An essay word outside the Rime rows is read from its characters' readings
// only when each character's first reading holds this share of its use.
constexpr double kClearReadingShare = 0.9;
// Added to every count, so that a word never seen in the essay still has a
// finite cost (about that of a word seen once).
constexpr double kCountFloor = 0.5;

struct Word {
  std::string codes;  // 2 bytes a syllable
  std::string gb;
  double count = 0;
  // How much of the text's use reads so: the model scores the text, not
  // its reading, and 和 read huo or 行 read hang is far rarer than 和 or 行.
  double share = 1;
};

constexpr double kLn10 = 2.302585092994046;
// A word the language model does not know is rarer than its essay count
// alone says: the model was built over the words people type.
constexpr double kUnknownToModel = 300;
// Pairs that change the second word's cost by less are left out.
constexpr double kPairMinGain = 40;
// Word triples that change the third word's cost by less than this against
// what the back-off of their first two words gives are left out, and so
// are back-offs of two words smaller than this that no triple needs.
constexpr double kTripleMinGain = 40;
constexpr double kContextMinBackoff = 10;
// A character inside a word of the language model is read by its first
// reading only when that reading holds this share of its use.
constexpr double kModelWordReadingShare = 0.8;
// A word libime's dictionary reads in several ways (密钥 mi yao, mi yue) is
// filed under each with the model's whole cost, as libime itself scores it.
constexpr double kDictionaryReadingShare = 1.0;
// The language model file read: the configured one, or --lm's.
std::string g_model_path = DIVOVAZEDU_LIBIME_LM;

// Pairs of the model file whose scores are compared with the library's.
constexpr std::uint64_t kPairsChecked = 2000;

// The language model: libime throws when the file cannot be read, and the
// generator then fails.
class Model {
 public:
  explicit Model(const std::string& path)
      : path_(path),
        file_(std::make_shared<libime::StaticLanguageModelFile>(path.c_str())),
        lm_(std::make_unique<libime::LanguageModel>(file_)) {}
  // Cost (centinats) of the word alone, or < 0 when the model lacks it.
  double cost(const std::string& utf8) const {
    if (lm_->isUnknown(lm_->index(utf8), utf8)) return -1;
    return -100.0 * kLn10 * lm_->singleWordScore(utf8);
  }
  // Cost of `second` right after `first` (both known to the model);
  // `first_cost` is the cost of `first` alone.
  double after(const std::string& first, double first_cost, const std::string& second) const {
    return -100.0 * kLn10 * lm_->wordsScore(lm_->nullState(), {first, second}) - first_cost;
  }
  // The model file's own pairs and triples, checked against what the
  // library says of a sample of them; throws with the reason when the file
  // cannot be read so or its scores differ.
  std::unique_ptr<pinyin_lm::LmFileBigrams> file_pairs() const {
    auto file = std::make_unique<pinyin_lm::LmFileBigrams>(path_);
    const auto refuse = [&](std::uint64_t wrong, const char* what) {
      if (wrong != 0)
        throw std::runtime_error(path_ + ": " + std::to_string(wrong) + " sampled " + what +
                                 " differ from the library's scores");
    };
    const std::uint64_t step = std::max<std::uint64_t>(1, file->pair_count() / kPairsChecked);
    std::uint64_t n = 0, wrong = 0;
    file->for_each_pair([&](std::uint32_t a, std::uint32_t b, float p) {
      if (n++ % step != 0) return;
      const std::string& first = file->words()[a];
      const double said = after(first, cost(first), file->words()[b]);
      if (std::abs(said + 100.0 * kLn10 * p) > 1) ++wrong;
    });
    refuse(wrong, "pairs");
    const std::uint64_t triple_step = std::max<std::uint64_t>(1, file->triple_count() / kPairsChecked);
    n = 0;
    file->for_each_triple([&](std::uint32_t z, std::uint32_t a, std::uint32_t b, float p3, float) {
      if (n++ % triple_step != 0) return;
      const auto& w = file->words();
      const double said = lm_->wordsScore(lm_->nullState(), {w[z], w[a], w[b]}) - lm_->wordsScore(lm_->nullState(), {w[z], w[a]});
      if (std::abs(said - p3) > 1e-3) ++wrong;
    });
    refuse(wrong, "triples");
    // A two words' back-off: what a rare third word costs after them more
    // than after the second alone.
    n = 0;
    const std::string rare = "\xE7\x8A\x9F";  // 犟
    file->for_each_pair_backoff([&](std::uint32_t a, std::uint32_t b, float bo) {
      if (n++ % step != 0) return;
      const auto& w = file->words();
      const auto score = [&](std::initializer_list<std::string_view> words) {
        return lm_->wordsScore(lm_->nullState(), std::vector<std::string_view>(words));
      };
      const double said = (score({w[a], w[b], rare}) - score({w[a], w[b]})) - (score({w[b], rare}) - score({w[b]}));
      if (std::abs(said - bo) > 1e-3) ++wrong;
    });
    refuse(wrong, "back-offs");
    return file;
  }

 private:
  std::string path_;
  std::shared_ptr<const libime::StaticLanguageModelFile> file_;
  std::unique_ptr<libime::LanguageModel> lm_;
};

std::string codes_of_reading(const SyllableTable& table, const std::string& reading) {
  std::string codes;
  std::size_t pos = 0;
  while (pos < reading.size()) {
    std::size_t end = reading.find(' ', pos);
    if (end == std::string::npos) end = reading.size();
    if (end > pos) {
      const SyllableCode code = code_of_spelling(table, reading.substr(pos, end - pos));
      if (code.size() != 2) return {};
      codes += normalized_code(code);
    }
    pos = end + 1;
  }
  return codes;
}

class WordTable {
 public:
  void add(const std::string& codes, const std::string& gb, double count, double share = 1) {
    if (codes.empty() || codes.size() != gb.size() || codes.size() / 2 > fmt::kMaxSyllables) return;
    const bool fresh = words_.count({codes, gb}) == 0;
    Word& w = words_[{codes, gb}];
    w.codes = codes;
    w.gb = gb;
    w.count = std::max(w.count, count);
    w.share = fresh ? share : std::max(w.share, share);
  }
  bool has(const std::string& codes, const std::string& gb) const { return words_.count({codes, gb}) != 0; }
  const std::map<std::pair<std::string, std::string>, Word>& all() const { return words_; }

 private:
  std::map<std::pair<std::string, std::string>, Word> words_;
};

void add_characters(WordTable& table, const SyllableTable& syllables, const PinyinSource& source,
                    const EssayUsage& essay) {
  for (const auto& [c, readings] : source.readings) {
    if (!is_gb2312_hanzi(c) || readings.empty()) continue;
    std::string gb;
    gb += static_cast<char>(gb_lead_of(c));
    gb += static_cast<char>(gb_trail_of(c));
    // The character standing alone as a word, shared out over its readings
    // by how much each is used.
    const double alone = static_cast<double>(essay.word_count(gb));
    double total = 0;
    for (const CharReading& r : readings) total += static_cast<double>(std::max(r.usage, 1L));
    for (const CharReading& r : readings) {
      const std::string codes = codes_of_reading(syllables, r.reading);
      if (codes.size() != 2) continue;
      const double share = std::max(kMinReadingShare, static_cast<double>(std::max(r.usage, 1L)) / total);
      table.add(codes, gb, alone * share, share);
    }
  }
}

void add_rime_phrases(WordTable& table, const SyllableTable& syllables, const PinyinSource& source,
                      const EssayUsage& essay) {
  // A phrase with several readings is typed in each as often as the rows'
  // weights say against its commonest reading: 银行 is seldom typed yin
  // xing, while 密钥, whose two rows weigh the same, is typed mi yao and mi
  // yue alike and costs no more in either.
  std::map<std::string, double> top_weight_of_text;
  for (const DictEntry& row : source.phrases) {
    double& top = top_weight_of_text[row.text];
    top = std::max(top, static_cast<double>(std::max(row.weight, 1L)));
  }
  for (const DictEntry& row : source.phrases) {
    const std::string gb = gb2312_hanzi_text(row.text);
    if (gb.size() < 4) continue;
    const std::string codes = codes_of_reading(syllables, row.code);
    const double share = std::max(kMinReadingShare, std::max(row.weight, 1L) / top_weight_of_text[row.text]);
    table.add(codes, gb, static_cast<double>(essay.word_count(gb)), share);
  }
}

// Rime phrase text (GB) -> its most weighted reading and that weight.
using PhraseReadings = std::map<std::string, std::pair<std::string, long>>;

// The codes of a word read from the Rime phrases it is made of, longest
// first, and from characters whose first reading holds at least
// `min_share` of their use; empty when a character in between is read in
// several ways.
std::string word_codes(const SyllableTable& syllables, const PinyinSource& source, const PhraseReadings& phrases,
                       const std::string& gb, double min_share) {
  const std::size_t n = gb.size() / 2;
  std::string reading;
  for (std::size_t i = 0; i < n;) {
    std::size_t j = std::min(n, i + fmt::kMaxSyllables);
    for (; j >= i + 2; --j) {
      const auto it = phrases.find(gb.substr(2 * i, 2 * (j - i)));
      if (it == phrases.end()) continue;
      reading += (reading.empty() ? "" : " ") + it->second.first;
      break;
    }
    if (j >= i + 2) {
      i = j;
      continue;
    }
    const auto it = source.readings.find(make_gb(static_cast<unsigned char>(gb[2 * i]), static_cast<unsigned char>(gb[2 * i + 1])));
    if (it == source.readings.end() || it->second.empty()) return {};
    double total = 0;
    for (const CharReading& r : it->second) total += static_cast<double>(std::max(r.usage, 1L));
    const CharReading& first = it->second.front();
    if (static_cast<double>(std::max(first.usage, 1L)) < min_share * total) return {};
    reading += (reading.empty() ? "" : " ") + first.reading;
    ++i;
  }
  return codes_of_reading(syllables, reading);
}

// Essay words are read character by character.
const PhraseReadings kNoPhrases;

void add_essay_words(WordTable& table, const SyllableTable& syllables, const PinyinSource& source,
                     const EssayUsage& essay) {
  // Sorted, so the output does not depend on the hash order.
  std::vector<std::pair<std::string, long>> words(essay.words.begin(), essay.words.end());
  std::sort(words.begin(), words.end());
  for (const auto& [gb, count] : words) {
    if (gb.size() < 4 || gb.size() / 2 > fmt::kMaxSyllables) continue;
    const std::string codes = word_codes(syllables, source, kNoPhrases, gb, kClearReadingShare);
    if (!codes.empty()) table.add(codes, gb, static_cast<double>(count));
  }
}

// The words of the language model that the Rime rows and the essay lack
// (工作区, 锁屏): the model's costs are the best evidence of what people type.
// Each is read as libime's own dictionary reads it (调色板 tiao se ban, under
// every reading it lists), else from the Rime phrases it is made of.
void add_model_words(WordTable& table, const SyllableTable& syllables, const PinyinSource& source,
                     const std::vector<std::string>& words, const pinyin_lm::WordReadings& dictionary) {
  PhraseReadings phrase_reading;
  for (const DictEntry& row : source.phrases) {
    const std::string gb = gb2312_hanzi_text(row.text);
    if (gb.size() < 4 || gbk_to_utf8(gb) != row.text) continue;
    auto [it, fresh] = phrase_reading.emplace(gb, std::make_pair(row.code, row.weight));
    if (!fresh && row.weight > it->second.second) it->second = {row.code, row.weight};
  }
  std::set<std::string> known;
  for (const auto& [key, w] : table.all()) known.insert(w.gb);
  for (const std::string& utf8 : words) {
    const std::string gb = gb2312_hanzi_text(utf8);
    if (gb.size() < 4 || gb.size() / 2 > fmt::kMaxSyllables || known.count(gb) || gbk_to_utf8(gb) != utf8) continue;
    const auto listed = dictionary.find(utf8);
    bool read = false;
    if (listed != dictionary.end()) {
      for (const std::string& reading : listed->second) {
        const std::string codes = codes_of_reading(syllables, reading);
        if (codes.empty()) continue;
        table.add(codes, gb, 0, kDictionaryReadingShare);
        read = true;
      }
    }
    if (read) continue;
    const std::string codes = word_codes(syllables, source, phrase_reading, gb, kModelWordReadingShare);
    if (!codes.empty()) table.add(codes, gb, 0);
  }
}

// The word triples of the model file, by the entries of their words: each
// context (two words) with its back-off and the triples listed after it.
struct TripleContext {
  int backoff = 0;
  std::vector<std::pair<std::uint32_t, int>> triples;  // third entry, change
};
using TripleContexts = std::map<std::pair<std::uint32_t, std::uint32_t>, TripleContext>;

TripleContexts file_triples(const pinyin_lm::LmFileBigrams& file, const std::vector<std::string>& gb_of_word,
                            const std::map<std::string, std::vector<std::uint32_t>>& entries_of) {
  const auto entries = [&](std::uint32_t word) -> const std::vector<std::uint32_t>* {
    if (gb_of_word[word].empty()) return nullptr;
    const auto it = entries_of.find(gb_of_word[word]);
    return it == entries_of.end() ? nullptr : &it->second;
  };
  // Back-offs by the file's words first: a triple is kept only where it
  // differs from what its context's back-off gives.
  std::map<std::pair<std::uint32_t, std::uint32_t>, double> backoff;
  file.for_each_pair_backoff([&](std::uint32_t a, std::uint32_t b, float bo) {
    if (entries(a) && entries(b)) backoff[{a, b}] = -100.0 * kLn10 * bo;
  });
  TripleContexts contexts;
  const auto context = [&](std::uint32_t ea, std::uint32_t eb, double bo) -> TripleContext& {
    auto [it, fresh] = contexts.try_emplace({ea, eb});
    if (fresh) it->second.backoff = static_cast<int>(std::lround(std::clamp(bo, -32767.0, 32767.0)));
    return it->second;
  };
  for (const auto& [words, bo] : backoff) {
    if (std::abs(bo) < kContextMinBackoff) continue;
    for (std::uint32_t ea : *entries(words.first))
      for (std::uint32_t eb : *entries(words.second)) context(ea, eb, bo);
  }
  file.for_each_triple([&](std::uint32_t z, std::uint32_t a, std::uint32_t b, float p3, float p2) {
    const auto *ez = entries(z), *ea = entries(a), *eb = entries(b);
    if (!ez || !ea || !eb) return;
    const auto it = backoff.find({z, a});
    const double bo = it == backoff.end() ? 0 : it->second;
    const double change = -100.0 * kLn10 * (p3 - p2);
    if (std::abs(change - bo) < kTripleMinGain) return;
    const int kept = static_cast<int>(std::lround(std::clamp(change, -32767.0, 32767.0)));
    for (std::uint32_t first : *ez)
      for (std::uint32_t second : *ea) {
        TripleContext& c = context(first, second, bo);
        for (std::uint32_t third : *eb) c.triples.emplace_back(third, kept);
      }
  });
  for (auto& [key, c] : contexts) {
    std::sort(c.triples.begin(), c.triples.end());
    c.triples.erase(std::unique(c.triples.begin(), c.triples.end(),
                                [](const auto& x, const auto& y) { return x.first == y.first; }),
                    c.triples.end());
  }
  return contexts;
}

// The initials table of the entries in file order: the cheapest
// one-syllable word of each initial code, then the cheapest two-syllable
// word of each two initial codes (the earlier entry of equals).
template <typename Entries>
std::string initials_table(const Entries& kept) {
  const auto is_initial = [](char code) { return code >= 'a' && code <= 'z'; };
  std::vector<std::uint32_t> slots(fmt::kInitials + fmt::kInitials * fmt::kInitials, fmt::kNoWord);
  for (std::uint32_t i = 0; i < kept.size(); ++i) {
    const std::string& codes = kept[i].codes;
    std::size_t slot = 0;
    if (codes.size() == 2 && is_initial(codes[0])) {
      slot = static_cast<std::size_t>(codes[0] - 'a');
    } else if (codes.size() == 4 && is_initial(codes[0]) && is_initial(codes[2])) {
      slot = fmt::kInitials + static_cast<std::size_t>(codes[0] - 'a') * fmt::kInitials +
             static_cast<std::size_t>(codes[2] - 'a');
    } else {
      continue;
    }
    if (slots[slot] == fmt::kNoWord || kept[i].cost < kept[slots[slot]].cost) slots[slot] = i;
  }
  std::string out;
  for (std::uint32_t entry : slots) put_u32(out, entry);
  return out;
}

std::string build(const WordTable& table, const Model& model, const pinyin_lm::LmFileBigrams& file,
                  std::size_t& entries_out, std::size_t& pairs_out, std::size_t& triples_out) {
  double total = 0;
  for (const auto& [key, w] : table.all()) total += w.count + kCountFloor;
  std::map<std::string, double> model_cost;  // by GB text
  for (const auto& [key, w] : table.all())
    if (model_cost.count(w.gb) == 0) model_cost[w.gb] = model.cost(gbk_to_utf8(w.gb));
  struct Entry {
    std::string codes;
    std::string gb;
    unsigned cost;
  };
  std::vector<Entry> entries;
  for (const auto& [key, w] : table.all()) {
    const double known = model_cost[w.gb];
    const double cost = known >= 0 ? known - 100.0 * std::log(w.share)
                                   : 100.0 * -std::log((w.count + kCountFloor) / total) + kUnknownToModel;
    entries.push_back({w.codes, w.gb, static_cast<unsigned>(std::clamp(std::lround(cost), 0L, 65535L))});
  }
  std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
    return std::make_tuple(a.codes, a.cost, a.gb) < std::make_tuple(b.codes, b.cost, b.gb);
  });
  std::vector<Entry> kept;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    std::size_t same = 0;
    while (same < kept.size() && kept[kept.size() - 1 - same].codes == entries[i].codes) ++same;
    if (same < kWordsPerReading) kept.push_back(std::move(entries[i]));
  }
  std::map<std::string, std::vector<std::uint32_t>> entries_of;  // GB text -> entries
  for (std::size_t i = 0; i < kept.size(); ++i) entries_of[kept[i].gb].push_back(static_cast<std::uint32_t>(i));
  struct Pair {
    std::uint32_t first, second;
    int change;
  };
  std::vector<Pair> pairs;
  // Every pair the model file lists, read from the file itself. The
  // back-off of every word that may come first, kept in the entry.
  std::map<std::string, double> backoff;  // by GB text
  std::vector<std::string> gb_of_word(file.words().size());  // GB text by the file's word index
  {
    std::map<std::string, std::uint32_t> index_of;
    for (std::uint32_t i = 0; i < file.words().size(); ++i) index_of.emplace(file.words()[i], i);
    for (const Entry& e : kept) {
      const auto it = index_of.find(gbk_to_utf8(e.gb));
      if (it == index_of.end()) continue;
      gb_of_word[it->second] = e.gb;
      backoff[e.gb] = -100.0 * kLn10 * file.backoff(it->second);
    }
  }
  const auto backoff_of = [&](std::uint32_t entry) {
    const auto it = backoff.find(kept[entry].gb);
    return it == backoff.end() ? 0.0 : std::clamp(it->second, 0.0, 4.0 * 255);
  };
  const auto add_pair = [&](const std::string& ga, const std::string& gb, double cost) {
    const auto ia = entries_of.find(ga), ib = entries_of.find(gb);
    const auto alone = model_cost.find(gb);
    if (ia == entries_of.end() || ib == entries_of.end() || alone == model_cost.end() || alone->second < 0) return;
    for (std::uint32_t second : ib->second) {
      // Against the word's own cost, not its entry's: a rare reading (不
      // read dun) stays as much rarer after any word as it is alone.
      const double change = cost - alone->second;
      for (std::uint32_t first : ia->second) {
        // Listed only where it differs from what the back-off gives.
        if (std::abs(change - std::round(backoff_of(first) / 4) * 4) < kPairMinGain) continue;
        pairs.push_back({first, second, static_cast<int>(std::clamp(std::lround(change), -32767L, 32767L))});
      }
    }
  };
  file.for_each_pair([&](std::uint32_t a, std::uint32_t b, float p) {
    if (!gb_of_word[a].empty() && !gb_of_word[b].empty()) add_pair(gb_of_word[a], gb_of_word[b], -100.0 * kLn10 * p);
  });
  std::sort(pairs.begin(), pairs.end(), [](const Pair& x, const Pair& y) {
    return std::make_tuple(x.first, x.second, x.change) < std::make_tuple(y.first, y.second, y.change);
  });
  pairs.erase(std::unique(pairs.begin(), pairs.end(),
                          [](const Pair& x, const Pair& y) { return x.first == y.first && x.second == y.second; }),
              pairs.end());
  const TripleContexts contexts = file_triples(file, gb_of_word, entries_of);
  // Each entry's first context, the next entry's the end of its contexts:
  // the reader finds a word's contexts without an index of its own.
  std::vector<std::uint32_t> first_context(kept.size() + 1, 0);
  for (const auto& entry_context : contexts) ++first_context[entry_context.first.first + 1];
  for (std::size_t i = 1; i < first_context.size(); ++i) first_context[i] += first_context[i - 1];
  std::string text;
  std::string array;
  std::size_t next_pair = 0;  // pairs are sorted by their first entry
  for (std::size_t i = 0; i < kept.size(); ++i) {
    const Entry& e = kept[i];
    put_u32(array, text.size());
    array += static_cast<char>(e.codes.size() / 2);
    const auto it = backoff.find(e.gb);
    array += static_cast<char>(it == backoff.end() ? 0 : std::lround(std::clamp(it->second, 0.0, 4.0 * 255) / 4));
    put_u16(array, e.cost);
    while (next_pair < pairs.size() && pairs[next_pair].first < i) ++next_pair;
    put_u32(array, next_pair);
    put_u32(array, first_context[i]);
    text += e.codes;
    text += e.gb;
  }
  std::string pair_bytes;
  for (const Pair& p : pairs) {
    put_u24(pair_bytes, p.second);
    put_u16(pair_bytes, static_cast<unsigned>(p.change) & 0xFFFF);
  }
  std::string context_bytes, triple_bytes;
  std::size_t triple_count = 0;
  for (const auto& [key, c] : contexts) {
    put_u24(context_bytes, key.first);
    put_u24(context_bytes, key.second);
    put_u16(context_bytes, static_cast<unsigned>(c.backoff) & 0xFFFF);
    put_u24(context_bytes, triple_count);
    for (const auto& [third, change] : c.triples) {
      put_u24(triple_bytes, third);
      put_u16(triple_bytes, static_cast<unsigned>(change) & 0xFFFF);
    }
    triple_count += c.triples.size();
  }
  if (kept.size() >= fmt::kMaxRecords || triple_count >= fmt::kMaxRecords)
    throw std::runtime_error("more words or word triples than their records can name");
  const std::string initials = initials_table(kept);
  const std::size_t entries_at = fmt::kHeaderSize + initials.size();
  std::string out(fmt::kMagic, fmt::kMagic + 4);
  put_u32(out, fmt::kVersion);
  put_u32(out, kept.size());
  put_u32(out, entries_at);
  put_u32(out, entries_at + array.size());
  put_u32(out, text.size());
  std::uint32_t sum = 0;
  for (unsigned char b : initials) sum += b;
  for (unsigned char b : array) sum += b;
  for (unsigned char b : text) sum += b;
  for (unsigned char b : pair_bytes) sum += b;
  for (unsigned char b : context_bytes) sum += b;
  for (unsigned char b : triple_bytes) sum += b;
  put_u32(out, sum);
  put_u32(out, entries_at + array.size() + text.size());
  put_u32(out, pairs.size());
  put_u32(out, entries_at + array.size() + text.size() + pair_bytes.size());
  put_u32(out, contexts.size());
  put_u32(out, triple_count);
  out += initials;
  out += array;
  out += text;
  out += pair_bytes;
  out += context_bytes;
  out += triple_bytes;
  entries_out = kept.size();
  pairs_out = pairs.size();
  triples_out = triple_count;
  return out;
}

void generate(const OutputDir& out) {
  // The model and its checks first: a model that fails them stops the
  // generator before the rest of the work.
  const Model model(g_model_path);
  const std::unique_ptr<pinyin_lm::LmFileBigrams> file = model.file_pairs();
  const SyllableTable syllables = parse_syllable_table(out.read("pyqspmb.txt"));
  if (syllables.lines.empty()) throw std::runtime_error("pyqspmb.txt holds no syllable");
  const PinyinSource& source = load_pinyin_source();
  const EssayUsage& essay = load_essay_usage();
  WordTable table;
  add_characters(table, syllables, source, essay);
  add_rime_phrases(table, syllables, source, essay);
  add_essay_words(table, syllables, source, essay);
  add_model_words(table, syllables, source, file->words(), pinyin_lm::libime_dictionary_readings(DIVOVAZEDU_LIBIME_DICT));
  std::size_t entries = 0, pairs = 0, triples = 0;
  const std::string image = build(table, model, *file, entries, pairs, triples);
  out.write(fmt::kFileName, image);
  std::printf("%s: %zu bytes, %zu words, %zu word pairs, %zu word triples (%s)\n", fmt::kFileName, image.size(),
              entries, pairs, triples, "costs from the libime language model");
}

}  // namespace

int main(int argc, char** argv) {
  // `--lm <file>`: another model file than the configured one (a test's).
  for (int i = 1; i + 1 < argc; ++i)
    if (std::string(argv[i]) == "--lm") g_model_path = argv[i + 1];
  return run_generator("gen_pinyin_lm", argc, argv, &generate);
}
