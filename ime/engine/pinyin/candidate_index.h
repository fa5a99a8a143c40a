// The items of the ranked candidate buffer as a list the ranked insertion
// can consult without walking the buffer: a scan inserts hundreds of
// phrases, and each insertion looked the text up, counted the items before
// it and found its place byte by byte.
//
// The index describes one buffer text and keeps a copy of it: whenever the
// buffer holds anything else (another engine or a reordering changed it)
// the index is made again from the buffer before it answers, so its answers
// are always those of the walks it replaces. The insertion tells it of its
// own changes, which it follows in place.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "ime/engine/pinyin/key_counts.h"
#include "ime/engine/pinyin/pyjm.h"

class CandidateIndex {
 public:
  // Makes the index describe buffer[0, length).
  void sync(const char* buffer, std::size_t length);
  // find_candidate_text(buffer, length, text, false, found) over the synced
  // text.
  bool find(const char* text, CandidateTextMatch& found) const;
  // Offset of the text of item i (1-based) as the insertion counts items
  // (separators and the bytes up to '0' but '&' and '#' skipped), or the
  // length when there are fewer items.
  std::size_t text_at(int i) const;
  // The synced buffer's bytes [from, from + removed) became `added` bytes.
  void replaced(const char* buffer, std::size_t from, std::size_t removed, std::size_t added);

 private:
  struct Run {
    std::uint32_t start = 0;     // first byte above 0x20
    std::uint32_t end = 0;       // the separator (or the end) after it
    std::uint32_t text_pos = 0;  // first byte the insertion counts as text
    std::uint32_t key_begin = 0;  // first GB byte
    std::uint32_t key_end = 0;    // end of its GB characters
    std::uint64_t key_hash = 0;
    bool counted = false;  // has a byte the insertion counts as text
    bool keyed = false;    // its GB characters end the item
  };
  Run make_run(std::size_t start, std::size_t end) const;
  void parse(std::size_t from, std::size_t to, std::vector<Run>& out) const;

  void count_keys(const Run& r, int step);

  const char* buffer_ = nullptr;
  std::string text_;
  std::vector<Run> runs_;
  std::size_t uncounted_ = 0;  // runs the insertion does not count
  // How many keyed runs have each key hash: most texts asked for are not
  // in the buffer, which this settles without a look at the runs.
  KeyCounts key_counts_;
  std::vector<Run> fresh_;  // runs parsed again by replaced(), kept for their room
};

// The index of hzcbuf's ranked insertions (key-service thread).
CandidateIndex& candidate_index();
