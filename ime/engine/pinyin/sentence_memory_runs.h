// The runs of two to four characters of the sentence memory text, which the
// composed sentence consults for the words and the word pairs the user
// wrote before.
#pragma once

#include <cstdint>
#include <string_view>
#include <unordered_set>

class MemoryRuns {
 public:
  // Reads `text` (GB characters and other bytes) unless it is the text
  // read last.
  void read(std::string_view text);
  // The digest of the text read last.
  std::uint64_t digest() const { return digest_; }
  // Whether the text holds `gb`, two to four characters.
  bool holds(std::string_view gb) const;
  // Whether a run of two characters stands in the text more than once.
  bool repeated(std::string_view gb) const;
  // A quick test that rules most pairs out before written_together: the
  // first word of a run of two words is itself a run.
  bool may_start_run(std::string_view first) const;
  // Whether the text holds two words one right after the other (可能 会来
  // of 他们可能会来), which says more than either word found somewhere in
  // what was written. The first word and as much of the second as fits in
  // a run are compared, so that 打开 文件夹 counts as written together where
  // the user wrote 打开文件.
  bool written_together(std::string_view first, std::string_view second) const;

 private:
  std::unordered_set<std::uint64_t> runs_;
  std::unordered_set<std::uint64_t> repeated_;
  std::uint64_t digest_ = 0;
  bool read_ = false;
};
