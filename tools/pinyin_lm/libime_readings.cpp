#include "tools/pinyin_lm/libime_readings.h"

#include <cstdio>
#include <exception>
#include <sstream>

#ifdef DIVOVAZEDU_HAVE_LIBIME_PINYIN
#include <libime/pinyin/pinyindictionary.h>
#endif

namespace pinyin_lm {

bool parse_dictionary_line(const std::string& line, std::string& word, std::string& reading) {
  std::istringstream fields(line);
  std::string cost;
  if (!(fields >> word >> reading >> cost)) return false;
  if (reading.empty() || reading.front() == '\'' || reading.back() == '\'') return false;
  for (char& c : reading) {
    if (c == '\'') c = ' ';
    else if (c < 'a' || c > 'z') return false;
  }
  return true;
}

WordReadings libime_dictionary_readings() {
  WordReadings out;
#ifdef DIVOVAZEDU_HAVE_LIBIME_PINYIN
  const std::string path = DIVOVAZEDU_LIBIME_DICT;
  try {
    libime::PinyinDictionary dict;
    dict.load(libime::PinyinDictionary::SystemDict, path.c_str(), libime::PinyinDictFormat::Binary);
    // The library lists its entries only in the dictionary's text form.
    std::stringstream text;
    dict.save(libime::PinyinDictionary::SystemDict, text, libime::PinyinDictFormat::Text);
    std::string line, word, reading;
    std::size_t refused = 0;
    while (std::getline(text, line)) {
      if (parse_dictionary_line(line, word, reading)) out[word].push_back(reading);
      else ++refused;
    }
    if (refused > 0) std::printf("gen_pinyin_lm: %zu lines of %s left out\n", refused, path.c_str());
  } catch (const std::exception& e) {
    std::printf("gen_pinyin_lm: %s not read (%s): model words are read from the Rime phrases only\n", path.c_str(),
                e.what());
    out.clear();
  }
#else
  std::printf("gen_pinyin_lm: no libime Pinyin dictionary at build time: model words are read from the Rime phrases only\n");
#endif
  return out;
}

}  // namespace pinyin_lm
