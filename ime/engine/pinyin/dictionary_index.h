// The entries of a stretch of the Pinyin phrase dictionary grouped by their
// first character. A search reads only the entries whose first character
// reads as the first typed syllable, instead of walking a whole letter
// block (thousands of entries) for each parse alternative on every key.
//
// The index is derived from the dictionary bytes. After any write of the
// data block (block_write_version; every writer of the dictionary counts
// its writes there: user phrases, weights and their order, loads) the
// stretch's bytes are compared by digest, and the index is made again when
// they changed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct DictionaryStretchIndex {
  // Entry starts (offsets from the stretch's first byte), as a walk from
  // the first byte finds them: an entry begins at a byte above 0x80 and
  // runs over whole GB characters. Grouped by first character; in
  // ascending order within a group.
  std::vector<std::uint32_t> starts;
  // Group g: its first character (lead | trail << 8) and its starts at
  // [group_begin[g], group_begin[g + 1]).
  std::vector<std::uint16_t> first_chars;
  std::vector<std::uint32_t> group_begin;
  // The second character of the entry at starts[i] (0 when it has one
  // character only): a scan for two syllables or more settles most
  // entries by it without reading the text.
  std::vector<std::uint16_t> seconds;
  // Every entry in the text's order: its start, its group and its second
  // character.
  std::vector<std::uint32_t> walk_starts;
  std::vector<std::uint32_t> walk_groups;
  std::vector<std::uint16_t> walk_seconds;
};

// The index of the `length` bytes at `text`.
const DictionaryStretchIndex& dictionary_stretch_index(const char* text, std::size_t length);

// The entry walk the index follows (and the scans that walk entries
// themselves): the next entry at or after `j`, with its end; false at the
// end of the text.
bool next_dictionary_entry(const unsigned char* bytes, std::size_t end, std::size_t& j, std::size_t& entry_end);
