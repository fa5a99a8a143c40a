// The professional phrase files "lumoq<L>cz.zvd": phrases that the phrase
// dictionary lacks, one file per letter of the first character's initial.
//
//   bytes 0 and 116: the letter; bytes 1-3 and 117-119: "CKZ";
//   byte 4 + 4k (k = 0..25): u32 offset of the section of second-character
//   letter 'a' + k; byte 108: the end of the last section; byte 112: the
//   file length.
//   A section is its letter, a blank, then each phrase followed by a blank,
//   stored scrambled on its own (the reader restores a section whose first
//   byte is not its letter).
#pragma once

#include <array>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/scrambler.h"
#include "tools/pinyin_dict/phrase_dictionary.h"

namespace pinyin_dict {

inline constexpr std::size_t kExtHeaderSize = 120;
// The phrase library writer never lets a section grow beyond this.
inline constexpr std::size_t kExtMaxSection = 0x50000;
// The engine reads at most this much of a file.
inline constexpr std::size_t kExtMaxFile = 1638200;

inline std::string extended_file_name(char letter) { return std::string("lumoq") + letter + "cz.zvd"; }

// Letters that have a file: every letter but the codes of ch, sh and zh,
// whose phrases are filed under c, s and z.
inline bool has_extended_file(char letter) {
  return letter >= 'a' && letter <= 'z' && letter != 'i' && letter != 'u' && letter != 'v';
}

struct ExtendedFile {
  std::string bytes;
  std::size_t phrases = 0;  // phrase entries written (a phrase may stand in two sections)
  std::size_t dropped = 0;  // left out because their section was full
};

// A section as stored: scrambled, unless scrambling happens to start it with
// its own letter (the reader would then take it as plain), when it stays plain.
inline std::string stored_section(char letter, std::string plain) {
  std::string scrambled = plain;
  lmfilejm0(scrambled.data(), scrambled.size());
  return scrambled[0] == letter ? plain : scrambled;
}

// Phrases (GB) in each section in the order given; a phrase that would push
// its section past kExtMaxSection is left out.
inline ExtendedFile build_extended_file(char letter, const std::array<std::vector<std::string>, 26>& sections) {
  ExtendedFile file;
  std::string& out = file.bytes;
  out.assign(kExtHeaderSize, '\0');
  for (int k = 0; k < 26; ++k) {
    const char section_letter = static_cast<char>('a' + k);
    set_u32(out, 4 + 4 * k, out.size());
    std::string plain{section_letter, ' '};
    for (const std::string& phrase : sections[k]) {
      if (plain.size() + phrase.size() + 1 > kExtMaxSection) {
        ++file.dropped;
        continue;
      }
      plain += phrase;
      plain += ' ';
      ++file.phrases;
    }
    out += stored_section(section_letter, std::move(plain));
  }
  if (out.size() > kExtMaxFile) throw std::length_error(extended_file_name(letter) + " is too large");
  set_u32(out, 4 + 4 * 26, out.size());
  set_u32(out, 112, out.size());
  for (std::size_t at : {std::size_t{0}, std::size_t{116}}) {
    out[at] = letter;
    out[at + 1] = 'C';
    out[at + 2] = 'K';
    out[at + 3] = 'Z';
  }
  return file;
}

}  // namespace pinyin_dict
