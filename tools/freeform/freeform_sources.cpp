/*
 * Turns the Wubi dictionary and the essay word counts into the inputs of the free-form files: a
 * letter for each character, the character buckets and one ranked phrase list. The letter table
 * has to be built first, because both the buckets and the phrase list use it to decide what can be
 * typed. Text is converted to GB bytes early, and those bytes are the key under which the two
 * sources are merged. Ties are broken by GB bytes, so the order of the results does not hang on
 * the order of the input.
 */
#include "tools/freeform/freeform_sources.h"

#include <algorithm>
#include <map>
#include <tuple>

#include "tools/source/gbk_map.h"
#include "tools/source/rime_dict.h"

namespace freeform {

namespace {

// Must agree with letter_of(), which reads the same table: lead 0xB0 with trail 0xA1 gives 0xA1B0.
std::size_t table_index(GbChar c) { return static_cast<std::size_t>(gb_lead_of(c) | (gb_trail_of(c) << 8)); }

// Gives 0 for an empty list, so a character without codes simply ranks last among its equals.
long max_weight(const std::vector<WubiCode>& codes) {
  long best = 0;
  for (const WubiCode& c : codes) best = std::max(best, c.weight);
  return best;
}

bool all_gb2312_hanzi(const std::string& gb) {
  for (std::size_t i = 0; i + 1 < gb.size(); i += 2)
    if (!is_gb2312_hanzi(make_gb(static_cast<unsigned char>(gb[i]), static_cast<unsigned char>(gb[i + 1]))))
      return false;
  return true;
}

// The GB bytes of a typable phrase of 2 to kMaxPhraseChars characters;
// empty otherwise. Characters outside GB2312 are left out with their
// phrases: the word list also holds the traditional forms of words, which
// a simplified-character Wubi mode should not offer.
std::string typable_phrase(const std::string& utf8, const LetterTable& letters) {
  // Sizes are in bytes at two per character, so 4 is the two-character minimum and 24 the limit
  // for 12 characters.
  const auto gb = utf8_to_gbk_strict(utf8);
  if (!gb || gb->size() < 4 || gb->size() > 2 * kMaxPhraseChars) return {};
  if (phrase_letters(*gb, letters).empty() || !all_gb2312_hanzi(*gb)) return {};
  return *gb;
}

// Essay counts and the Wubi dictionary's web counts live on different
// scales; the median ratio over the phrases both know maps one onto the
// other, so phrases that only the Wubi dictionary has rank among the rest.
double wubi_to_essay_scale(const std::map<std::string, long>& wubi_weight,
                           const std::map<std::string, long>& essay_count) {
  std::vector<double> ratios;
  for (const auto& [gb, weight] : wubi_weight) {
    const auto e = essay_count.find(gb);
    // Both counts must be positive: a zero weight would divide by zero, and a zero count says
    // nothing about the scale.
    if (weight > 0 && e != essay_count.end() && e->second > 0)
      ratios.push_back(static_cast<double>(e->second) / static_cast<double>(weight));
  }
  // With no shared phrase the scale is 0, so phrases found only in the Wubi dictionary all get
  // frequency 0 and fall into GB byte order.
  if (ratios.empty()) return 0;
  // Only the middle element needs its sorted place. For an even count this is the upper middle
  // one: ratios 2, 4, 6 and 8 give 6.
  std::nth_element(ratios.begin(), ratios.begin() + static_cast<std::ptrdiff_t>(ratios.size() / 2), ratios.end());
  return ratios[ratios.size() / 2];
}

}  // namespace

Usage load_usage() {
  Usage usage;
  usage.words = read_essay(rime_path("essay.txt"));
  usage.word_count = essay_counts(usage.words);
  // A character that occurs twice in a word gets that word's count twice.
  for (const EssayWord& w : usage.words)
    for (std::uint32_t cp : utf8_code_points(w.word)) usage.char_count[cp] += w.count;
  return usage;
}

LetterTable build_letter_table(const WubiSource& wubi) {
  LetterTable letters = empty_letter_table();
  for (const auto& [gb, codes] : wubi.char_codes) {
    const std::string code = full_code(codes);
    // Characters whose code starts with another letter, such as 'z', keep 0 and so count as
    // untypable everywhere else.
    if (!code.empty() && code[0] >= 'a' && code[0] <= 'y') letters[table_index(gb)] = code[0];
  }
  return letters;
}

std::array<std::string, kLetters> char_table_buckets(const WubiSource& wubi, const LetterTable& letters,
                                                    const Usage& usage) {
  struct Ranked {
    long essay;
    long wubi;
    GbChar gb;
  };
  std::vector<Ranked> chars;
  const GbkMap& map = GbkMap::get();
  for (const auto& [gb, codes] : wubi.char_codes) {
    if (!is_gb2312_hanzi(gb) || letters[table_index(gb)] == 0) continue;
    const auto e = usage.char_count.find(map.unicode_of(gb));
    chars.push_back({e == usage.char_count.end() ? 0 : e->second, max_weight(codes), gb});
  }
  // Counts are negated so that the ascending sort puts the largest first; the Wubi weight decides
  // only between equal essay counts.
  std::sort(chars.begin(), chars.end(), [](const Ranked& a, const Ranked& b) {
    return std::make_tuple(-a.essay, -a.wubi, gb_lead_of(a.gb), gb_trail_of(a.gb)) <
           std::make_tuple(-b.essay, -b.wubi, gb_lead_of(b.gb), gb_trail_of(b.gb));
  });
  std::array<std::string, kLetters> buckets;
  // Walking the sorted list once keeps each bucket in usage order without sorting it again.
  for (const Ranked& r : chars) {
    std::string& bucket = buckets[bucket_of(letters[table_index(r.gb)])];
    bucket += static_cast<char>(gb_lead_of(r.gb));
    bucket += static_cast<char>(gb_trail_of(r.gb));
  }
  return buckets;
}

std::vector<Phrase> ranked_phrase_pool(const WubiSource& wubi, const LetterTable& letters,
                                       const Usage& usage) {
  std::map<std::string, long> wubi_weight;
  for (const DictEntry& row : wubi.phrases) {
    const std::string gb = typable_phrase(row.text, letters);
    if (gb.empty()) continue;
    long& w = wubi_weight[gb];
    // A phrase listed in several rows keeps its highest weight rather than the sum.
    w = std::max(w, row.weight);
  }
  std::map<std::string, long> essay_count;
  for (const auto& [word, count] : usage.word_count) {
    const std::string gb = typable_phrase(word, letters);
    // Words that convert to the same GB bytes are added together.
    if (!gb.empty()) essay_count[gb] += count;
  }
  const double scale = wubi_to_essay_scale(wubi_weight, essay_count);

  std::map<std::string, double> frequency;
  for (const auto& [gb, weight] : wubi_weight) frequency[gb] = static_cast<double>(weight) * scale;
  // Runs after the scaled weights so that a real essay count replaces the estimate. With weight
  // 300 and scale 0.5 a phrase starts at 150; an essay count of 40 makes it 40, while a count of 0
  // leaves 150, since emplace does not overwrite.
  for (const auto& [gb, count] : essay_count) {
    if (count > 0) frequency[gb] = static_cast<double>(count);
    else frequency.emplace(gb, 0.0);
  }

  std::vector<Phrase> pool;
  pool.reserve(frequency.size());
  for (const auto& [gb, f] : frequency) pool.push_back({gb, phrase_letters(gb, letters), f});
  rank_phrases(pool);
  return pool;
}

}  // namespace freeform
