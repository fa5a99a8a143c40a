/*
 * Loads a binary libime dictionary, has the library write it out as text in memory, and parses
 * that text line by line into a map from word to readings. Lines the parser refuses are only
 * counted and reported, while a failed load or an empty result throws.
 */
#include "tools/pinyin_lm/libime_readings.h"

#include <cstdio>
#include <exception>
#include <sstream>
#include <stdexcept>

#include <libime/pinyin/pinyindictionary.h>

#include "tools/source/provenance.h"

namespace pinyin_lm {

bool parse_dictionary_line(const std::string& line, std::string& word, std::string& reading) {
  std::istringstream fields(line);
  std::string cost;
  // The cost must be present but its value is not looked at, and further fields are ignored.
  if (!(fields >> word >> reading >> cost)) return false;
  if (reading.empty() || reading.front() == '\'' || reading.back() == '\'') return false;
  // Rewrites the caller's string in place, so word and reading are meaningful only after a true
  // result.
  for (char& c : reading) {
    if (c == '\'') c = ' ';
    else if (c < 'a' || c > 'z') return false;
  }
  return true;
}

WordReadings libime_dictionary_readings(const std::string& path) {
  WordReadings out;
  libime::PinyinDictionary dict;
  try {
    dict.load(libime::PinyinDictionary::SystemDict, path.c_str(), libime::PinyinDictFormat::Binary);
  } catch (const std::exception& e) {
    throw std::runtime_error(path + " not read (" + e.what() + ")");
  }
  note_source(path);
  // The library lists its entries only in the dictionary's text form.
  std::stringstream text;
  dict.save(libime::PinyinDictionary::SystemDict, text, libime::PinyinDictFormat::Text);
  std::string line, word, reading;
  std::size_t refused = 0;
  while (std::getline(text, line)) {
    // A word on several lines collects its readings in line order, repeats included.
    if (parse_dictionary_line(line, word, reading)) out[word].push_back(reading);
    else ++refused;
  }
  if (refused > 0) std::printf("gen_pinyin_lm: %zu lines of %s left out\n", refused, path.c_str());
  if (out.empty()) throw std::runtime_error(path + " lists no word");
  return out;
}

}  // namespace pinyin_lm
