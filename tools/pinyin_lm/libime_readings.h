// The readings of words in libime's own Pinyin dictionary (sc.dict from
// Debian's libime-data), read at build time through libimepinyin: the
// language model's words carry no reading, and many of them (调色板, 弹窗)
// cannot be read from the Rime phrases or from characters with one clear
// reading.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace pinyin_lm {

// UTF-8 word -> its readings, syllables separated by blanks ("tiao se ban").
using WordReadings = std::map<std::string, std::vector<std::string>>;

// Every word of the dictionary at `path` with its readings; throws when the
// file cannot be read or lists no word.
WordReadings libime_dictionary_readings(const std::string& path);

// One line of the dictionary's text form, "调色板 tiao'se'ban 0", into the
// word and its blank-separated reading; false for a line of another shape.
bool parse_dictionary_line(const std::string& line, std::string& word, std::string& reading);

}  // namespace pinyin_lm
