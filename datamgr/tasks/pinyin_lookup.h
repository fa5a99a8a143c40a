// The data manager's view of the Pinyin phrase dictionary: the readings of
// a character, whether a phrase is in the dictionary, and the longest
// dictionary phrase at the start of a text. Used by the professional
// phrase library (and the article statistics).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace datamgr {

inline constexpr std::size_t kReadingTableRoom = 96512;
inline constexpr std::size_t kSpellingTableRoom = 3584;

// What the lookups work on.
struct PinyinWork {
  std::string readings;    // "lumopymb.ov1"
  std::string spellings;   // the first bytes of "pyqspmb.txt"
  std::string dictionary;  // "lumopyck.zvd", restored
};

// Loads the tables (install dir) and the dictionary (data dir, else the
// install dir's) and restores the dictionary; false without a dictionary.
bool LoadPYFile(PinyinWork& work);

// The readings of one character.
struct Readings {
  char codes[8] = {};    // pybm1: initial and final of each reading
  std::string first;     // hzpy: the spelling of the first reading
  std::string second;    // hzpy1: the spelling of the second reading
};
// Readings of a two-byte GB character (lead and trail in that order); the
// length of the first spelling. A value that is no GBK character leaves
// everything empty.
int getpy(const PinyinWork& work, const char* character, Readings& out);

// True when `letter` equals `initial` after folding "v" to "z", "u" to "s"
// and "i" to "c".
bool smbj(char letter, char initial);
// The letter under which the first character of the text is filed, 0 when
// it has none; its readings stay in `readings`.
char czpym(const PinyinWork& work, const char* text, Readings& readings);
// The second reading's initial folded the same way, but an "o" stays "o";
// 0 when there is no second reading.
char second_initial(const Readings& readings);

// 1 when the phrase is in the dictionary, else 0.
int sopydyhzcz(const PinyinWork& work, const std::string& phrase);
// The number of characters (2 or more) of the longest start of the GB text
// that is a dictionary phrase, or 0.
int socz(const PinyinWork& work, const std::string& text);

}  // namespace datamgr
