// Byte layouts of the free-form Wubi files: the letter frame shared by the
// single-character table "fywbdhz.zvd" and the phrase library "fywbck.zvd",
// and the per-letter extended phrase files "fywbc<L>cz.zvd".
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/scrambler.h"

namespace freeform {

constexpr int kLetters = 26;

// Letter frame: "SW", then the u32 little-endian offset of each letter's
// bucket; a bucket starts with its letter in upper case twice.
constexpr std::size_t kFrameHeaderBytes = 2 + 4 * kLetters;
// The engine reads the character table for at most this many bytes.
constexpr std::size_t kCharTableReadLimit = 0xC000;

// Extended phrase file: a 120-byte header, then one section per letter of
// the phrase's second character.
constexpr std::size_t kExtendedHeaderBytes = 120;
// The engine reads an extended file for at most this many bytes.
constexpr std::size_t kExtendedReadLimit = 1638200;
// The phrase-library writer never lets a section grow beyond this.
constexpr std::size_t kExtendedSectionMax = 0x50000;

inline void put_le32(std::string& out, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

inline std::uint32_t get_le32(const std::string& in, std::size_t at) {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(in[at + i]);
  return v;
}

// Bytes a phrase adds to a bucket or section: the phrase and its blank.
inline std::size_t phrase_cost(const std::string& gb_phrase) { return gb_phrase.size() + 1; }

// A phrase bucket's entries: a blank right behind the letter pair, so the
// pair never runs into the first phrase, then every phrase followed by a
// blank.
inline std::string phrase_entries(const std::vector<std::string>& gb_phrases) {
  std::string body = " ";
  for (const std::string& p : gb_phrases) {
    body += p;
    body += ' ';
  }
  return body;
}

// Bytes of a phrase library holding these buckets' phrases.
inline std::size_t phrase_frame_size(const std::array<std::vector<std::string>, kLetters>& buckets) {
  std::size_t size = kFrameHeaderBytes;
  for (const auto& bucket : buckets) {
    size += 3;  // letter pair and the leading blank
    for (const std::string& p : bucket) size += phrase_cost(p);
  }
  return size;
}

// The whole frame from the entry bytes of each bucket ('a' first).
inline std::string build_letter_frame(const std::array<std::string, kLetters>& entries) {
  std::string out(kFrameHeaderBytes, '\0');
  out[0] = 'S';
  out[1] = 'W';
  for (int i = 0; i < kLetters; ++i) {
    put_le32(out, 2 + 4 * static_cast<std::size_t>(i), static_cast<std::uint32_t>(out.size()));
    out.append(2, static_cast<char>('A' + i));
    out += entries[static_cast<std::size_t>(i)];
  }
  return out;
}

inline std::string extended_file_name(char letter) {
  std::string name = "fywbcscz.zvd";
  name[5] = letter;
  return name;
}

// A section as the engine uses it once restored: its letter, a blank, then
// every phrase followed by a blank.
inline std::string extended_section(char letter, const std::vector<std::string>& gb_phrases) {
  std::string s(1, letter);
  s += phrase_entries(gb_phrases);
  return s;
}

// Bytes a section with these phrases takes.
inline std::size_t extended_section_size(const std::vector<std::string>& gb_phrases) {
  std::size_t size = 2;
  for (const std::string& p : gb_phrases) size += phrase_cost(p);
  return size;
}

// The extended file of `letter`: the plain header, then each section
// scrambled on its own, as the engine restores them one by one.
inline std::string build_extended_file(char letter,
                                       const std::array<std::vector<std::string>, kLetters>& sections) {
  std::string out(kExtendedHeaderBytes, '\0');
  out[0] = letter;
  out.replace(1, 3, "CKZ");
  out[116] = letter;
  out.replace(117, 3, "CKZ");
  for (int k = 0; k < kLetters; ++k) {
    put_le32(out, 4 + 4 * static_cast<std::size_t>(k), static_cast<std::uint32_t>(out.size()));
    const char section_letter = static_cast<char>('a' + k);
    std::string section = extended_section(section_letter, sections[static_cast<std::size_t>(k)]);
    if (section.size() > kExtendedSectionMax) throw std::length_error("extended section too large");
    lmfilejm0(section.data(), section.size());
    // The engine restores a section only when its first byte is not its
    // letter; a rotation that kept the letter would leave it scrambled.
    if (section[0] == section_letter) throw std::logic_error("scrambled section keeps its letter");
    out += section;
  }
  if (out.size() > kExtendedReadLimit) throw std::length_error("extended file too large");
  put_le32(out, 4 + 4 * kLetters, static_cast<std::uint32_t>(out.size()));
  put_le32(out, 4 + 4 * (kLetters + 1), static_cast<std::uint32_t>(out.size()));
  return out;
}

}  // namespace freeform
