// The Wubi text files: the one-letter list "lmwbjm.txt", the hard-to-code
// list "lumoynhz.txt" and the phrase dictionary "lumocyzk.zvd".
#pragma once

#include <array>
#include <cstddef>
#include <string>

#include "tools/source/wubi_source.h"
#include "tools/wubi/wubi_data.h"

namespace wubi {

// Readers take the one-letter list's characters only below this byte.
inline constexpr std::size_t kOneLetterListLimit = 640;
// Characters per letter after the one-key character.
inline constexpr std::size_t kOneLetterExtra = 10;
// The data manager shows and saves the first 256 bytes of the hard-to-code
// list; the shipped one stays within them, terminator included.
inline constexpr std::size_t kHardListRoom = 256;
// Longest phrase the batch tools handle, in characters.
inline constexpr std::size_t kMaxPhraseChars = 10;

// One line per code letter: its one-key character, then the most used
// GB2312 characters whose code starts with the letter.
std::string build_one_letter_list(const WubiData& data);

// Characters whose code is hard to work out, NUL-terminated.
std::string build_hard_to_code_list(const WubiData& data, std::size_t& count);

struct PhraseCounts {
  std::size_t total = 0;
  std::array<std::size_t, kMaxPhraseChars + 1> by_length{};  // index: characters
};

// Phrases of 2 to 10 coded GBK characters, most used first, each once.
std::string build_phrase_dictionary(const WubiSource& source, const WubiData& data, const Usage& usage,
                                    PhraseCounts& counts);

}  // namespace wubi
