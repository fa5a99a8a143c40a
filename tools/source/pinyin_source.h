// Pinyin readings of characters and phrases, gathered from the Rime Pinyin
// dictionary, the word frequencies of essay.txt and, for characters that
// neither has, the Unihan readings.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "tools/source/gbk_map.h"
#include "tools/source/rime_dict.h"

struct CharReading {
  std::string reading;  // toneless, 'v' for ü ("lv", "zhong")
  long usage = 0;       // character weight plus the weights of phrases that read it so
};

struct PinyinSource {
  // Every GBK character with at least one reading, most used reading first.
  std::map<GbChar, std::vector<CharReading>> readings;
  // Multi-character rows of the Rime Pinyin dictionary (UTF-8 text, reading
  // "zhong guo", weight), in file order.
  std::vector<DictEntry> phrases;
  // Character frequency: the Rime weight of its most used reading.
  std::map<GbChar, long> char_weight;
};

// Loads once; later calls return the same data.
const PinyinSource& load_pinyin_source();

// "zhōng" -> "zhong", "lǜ" -> "lv"; empty when the text holds no letter.
std::string toneless(const std::string& pinyin_with_tones);
