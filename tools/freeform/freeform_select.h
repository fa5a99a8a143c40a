// Which phrases go where in the free-form Wubi data: ranking, the phrase
// library within its size budget, and the extended files for the rest.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/freeform/freeform_format.h"

namespace freeform {

// The free-form letter of every GB character (the first letter of its Wubi
// code, 'a'..'y'), indexed by the two bytes read little-endian (lead byte
// low); 0 for characters the mode cannot type.
using LetterTable = std::vector<char>;

inline LetterTable empty_letter_table() { return LetterTable(0x10000, 0); }

inline char letter_of(const LetterTable& letters, unsigned char lead, unsigned char trail) {
  return letters[static_cast<std::size_t>(lead | (trail << 8))];
}

// The letters of a GB phrase, one per character; empty when a byte is not
// part of a two-byte character or a character has no letter.
inline std::string phrase_letters(const std::string& gb, const LetterTable& letters) {
  if (gb.size() % 2 != 0) return {};
  std::string out;
  for (std::size_t i = 0; i < gb.size(); i += 2) {
    const auto lead = static_cast<unsigned char>(gb[i]);
    const auto trail = static_cast<unsigned char>(gb[i + 1]);
    if (lead < 0x81 || trail < 0x40 || trail == 0x7F || lead == 0xFF || trail == 0xFF) return {};
    const char letter = letter_of(letters, lead, trail);
    if (letter < 'a' || letter > 'y') return {};
    out += letter;
  }
  return out;
}

struct Phrase {
  std::string gb;        // GB bytes, two per character
  std::string letters;   // one free-form letter per character
  double frequency = 0;  // usage; higher first
};

// Most used first; equal usage in GB byte order, so the output never
// depends on the order in which the sources listed the phrases.
inline void rank_phrases(std::vector<Phrase>& phrases) {
  std::sort(phrases.begin(), phrases.end(), [](const Phrase& a, const Phrase& b) {
    if (a.frequency != b.frequency) return a.frequency > b.frequency;
    return a.gb < b.gb;
  });
}

inline std::size_t bucket_of(char letter) { return static_cast<std::size_t>(letter - 'a'); }

// A phrase of two or more characters, each with a letter the mode types.
inline bool typable(const Phrase& p) {
  if (p.letters.size() < 2 || p.letters.size() != p.gb.size() / 2) return false;
  for (char l : p.letters)
    if (l < 'a' || l > 'y') return false;
  return true;
}

struct LibrarySplit {
  std::array<std::vector<std::string>, kLetters> library;  // by first letter
  std::vector<Phrase> rest;                                 // ranked, not in the library
};

// The library takes the ranked phrases from the top for as long as the whole
// file stays within `budget` bytes; the rest keep their rank.
inline LibrarySplit split_library(const std::vector<Phrase>& ranked, std::size_t budget) {
  LibrarySplit split;
  std::size_t size = phrase_frame_size(split.library);
  std::size_t i = 0;
  for (; i < ranked.size(); ++i) {
    if (!typable(ranked[i])) continue;
    const std::size_t cost = phrase_cost(ranked[i].gb);
    if (size + cost > budget) break;
    size += cost;
    split.library[bucket_of(ranked[i].letters[0])].push_back(ranked[i].gb);
  }
  split.rest.assign(ranked.begin() + static_cast<std::ptrdiff_t>(i), ranked.end());
  return split;
}

// Sections of one extended file, by the letter of the second character.
using ExtendedSections = std::array<std::vector<std::string>, kLetters>;

struct ExtendedSet {
  std::array<ExtendedSections, kLetters> files;  // by the letter of the first character
  std::size_t placed = 0;
  std::size_t dropped = 0;  // phrases that no longer fitted their section or file
};

// Files the ranked phrases by their first two letters; a phrase that would
// push its section or its file past what the engine reads is left out.
inline ExtendedSet distribute_extended(const std::vector<Phrase>& ranked) {
  ExtendedSet set;
  std::array<std::array<std::size_t, kLetters>, kLetters> section_size{};
  std::array<std::size_t, kLetters> file_size{};
  for (auto& sizes : section_size) sizes.fill(extended_section_size({}));
  file_size.fill(kExtendedHeaderBytes + kLetters * extended_section_size({}));
  for (const Phrase& p : ranked) {
    if (!typable(p)) continue;
    const std::size_t f = bucket_of(p.letters[0]);
    const std::size_t s = bucket_of(p.letters[1]);
    const std::size_t cost = phrase_cost(p.gb);
    if (section_size[f][s] + cost > kExtendedSectionMax || file_size[f] + cost > kExtendedReadLimit) {
      ++set.dropped;
      continue;
    }
    section_size[f][s] += cost;
    file_size[f] += cost;
    set.files[f][s].push_back(p.gb);
    ++set.placed;
  }
  return set;
}

}  // namespace freeform
