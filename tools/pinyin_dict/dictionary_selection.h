// Which phrases and characters go into the Pinyin dictionary files, chosen
// from the Rime Pinyin phrases, the essay.txt frequencies and the reading
// tables that the engine matches against.
#pragma once

#include <array>
#include <cstddef>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tools/pinyin_dict/character_tables.h"
#include "tools/pinyin_dict/essay_usage.h"
#include "tools/pinyin_dict/phrase_dictionary.h"
#include "tools/pinyin_dict/syllable_tables.h"
#include "tools/source/pinyin_source.h"

namespace pinyin_dict {

// The runtime's syllable table and raw reading table.
struct PinyinTables {
  SyllableTable syllables;
  std::string readings;

  std::vector<SyllableCode> codes_of(GbChar c) const { return reading_codes(readings, c); }
};

// Phrases longer than this are left out: the engine compares at most 24
// characters of an entry, and the initials-only search takes up to 26 keys.
inline constexpr std::size_t kMaxPhraseChars = 12;

struct MainDictionary {
  LetterBlocks blocks;
  std::set<std::string> texts;       // every phrase text held (GB)
  std::size_t rime_phrases = 0;      // Rime phrase texts taken
  std::size_t rime_skipped = 0;      // Rime rows whose reading the tables cannot match
  std::size_t long_phrases = 0;      // essay words of 5+ characters taken
  std::size_t entries = 0;           // entries written (zero-initial phrases stand in two blocks)
};

MainDictionary select_main_dictionary(const PinyinTables& tables, const PinyinSource& source,
                                      const EssayUsage& essay);

// Phrases of each professional phrase file, by file letter, then by section
// letter ('a' + index), most frequent first.
struct ExtendedLists {
  std::map<char, std::array<std::vector<std::string>, 26>> files;
  std::size_t words = 0;  // distinct phrases
};

ExtendedLists select_extended(const PinyinTables& tables, const EssayUsage& essay,
                              const std::set<std::string>& main_texts);

// The two most used characters of every syllable, in syllable-table order.
std::vector<SyllableRecent> select_syllable_recent(const PinyinTables& tables, const PinyinSource& source,
                                                   const EssayUsage& essay);

// GB2312 hanzi that have a reading, most used first.
std::vector<GbChar> chars_by_use(const PinyinTables& tables, const PinyinSource& source, const EssayUsage& essay);

}  // namespace pinyin_dict
