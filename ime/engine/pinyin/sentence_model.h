// The Pinyin sentence model "pyjzmx.dat" in the install dir: word costs by
// the syllable codes of their reading, word pairs and word triples (layout
// in sentence_model_format.h).
// The file is mapped read-only once. Its header and areas are checked
// before use and each record as it is read (the byte sum and the order of
// the records are the validator's, when the file is built): a file that
// is missing or whose areas do not fit leaves the model empty, and the
// composed sentence falls back to what the engine did without it; a
// damaged record reads as no word.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class SentenceModel {
 public:
  struct Word {
    std::string_view gb;  // GB characters, one per syllable
    std::uint16_t cost;   // centinats, lower is likelier
  };

  // Maps and checks the file; empty() when it is missing or damaged (the
  // reason is logged once).
  static std::unique_ptr<SentenceModel> open(const std::string& path);
  // The model of the current install dir, opened on first use and again
  // when the install dir changes.
  static const SentenceModel* shared();

  ~SentenceModel();
  SentenceModel(const SentenceModel&) = delete;
  SentenceModel& operator=(const SentenceModel&) = delete;

  bool empty() const { return count_ == 0; }
  // A number no other model opened by this process has: what was worked
  // out from one model is never taken for another's.
  std::uint64_t serial() const { return serial_; }
  std::size_t size() const { return count_; }

  // Index range [first, last) of the words whose codes are exactly `codes`
  // (2 bytes a syllable, zero-initial codes with 'o'), cheapest first;
  // `extends` tells whether a longer reading starts with these codes.
  struct Range {
    std::size_t first = 0;
    std::size_t last = 0;
    bool extends = false;
  };
  Range find(std::string_view codes) const;
  Word word(std::size_t index) const;
  // The syllable codes of entry `index`.
  std::string_view codes(std::size_t index) const { return codes_of(index); }
  // The likeliest single character whose reading has this initial code.
  const Word* best_for_initial(char initial) const;
  // The entry of the likeliest two-character word whose syllables have
  // these initial codes (zg: zhe ge), or kNoWord.
  static constexpr std::size_t kNoWord = static_cast<std::size_t>(-1);
  std::size_t best_for_initials(char first, char second) const;
  // How much likelier (negative) or rarer the word of entry `second` is
  // right after that of entry `first`; the first word's back-off when the
  // pair is not listed.
  int pair_change(std::size_t first, std::size_t second) const;
  // The listed pairs that begin with entry `first`, found once for all the
  // words that may follow it.
  struct Pairs {
    std::size_t first = 0;
    std::size_t lo = 0;
    std::size_t hi = 0;
  };
  Pairs pairs_after(std::size_t first) const;
  int pair_change(const Pairs& after, std::size_t second) const;
  // pair_change(after, seconds[k]) into out[k] for `count` entries in
  // ascending order: one walk along the first word's pairs, which stay
  // close together, instead of a search from scratch for each.
  void pair_changes(const Pairs& after, const std::size_t* seconds, std::size_t count, int* out) const;
  std::size_t pairs() const { return pair_count_; }

  // The word triples after two words (entries `first` and `second`), found
  // once for all the words that may follow the two.
  struct Context {
    std::size_t lo = 0;
    std::size_t hi = 0;
    int backoff = 0;
  };
  Context context(std::size_t first, std::size_t second) const;
  // How much likelier (negative) or rarer `third` is right after the
  // context's two words than right after the second alone: the listed
  // triple's change, else the context's back-off (0 for two words that are
  // no context).
  int triple_change(const Context& context, std::size_t third) const;
  std::size_t contexts() const { return context_count_; }
  std::size_t triples() const { return triple_count_; }

 private:
  SentenceModel() = default;
  std::string_view codes_of(std::size_t index) const;
  bool check(std::string& why);
  // Whether entry `index` lies inside the entries with its text inside the
  // text area; a damaged one is reported once.
  bool entry_sound(std::size_t index) const;
  void damaged(const char* what) const;
  // The entry of a slot of the initials table when it is a word of
  // `syllables` syllables with these initials, else kNoWord.
  std::size_t initial_entry(std::size_t slot, std::size_t syllables, char first, char second) const;
  static constexpr std::size_t kFirstPairField = 8;
  static constexpr std::size_t kFirstContextField = 12;
  std::pair<std::size_t, std::size_t> span(std::size_t index, std::size_t field, std::size_t total) const;
  static constexpr std::uint16_t kNoCost = 0xFFFF;

  std::uint64_t serial_ = 0;
  void* map_ = nullptr;
  std::size_t map_size_ = 0;
  const unsigned char* initials_table_ = nullptr;
  const unsigned char* entries_ = nullptr;
  const char* text_ = nullptr;
  std::size_t text_size_ = 0;
  std::size_t count_ = 0;
  const unsigned char* pairs_ = nullptr;
  std::size_t pair_count_ = 0;
  const unsigned char* contexts_ = nullptr;
  std::size_t context_count_ = 0;
  const unsigned char* triples_ = nullptr;
  std::size_t triple_count_ = 0;
  Word initials_[26] = {};
  bool has_initial_[26] = {};
  mutable std::atomic<bool> damage_reported_{false};
};
