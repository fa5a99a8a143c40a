// Pieces the parts of the free-form engine share: the letter rule and the
// scores, the letter frames of the table and the library, the letter
// blocks, the ranked insertion and the position records.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/datablock_layout.h"

class FirstCodeMemo;

namespace freeform {

using Keys = std::string_view;

// ---- Characters and letters --------------------------------------------------

inline bool is_gb_char(const char* p) {
  return static_cast<unsigned char>(p[0]) > 0x80 && static_cast<unsigned char>(p[1]) > 0x3F;
}
inline std::uint16_t char_at(const char* p) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(p[0]) | static_cast<unsigned char>(p[1]) << 8);
}
inline bool is_code_letter(char c) { return c >= 'a' && c <= 'y'; }
// A typed key stands for a letter: itself, or 'z' for any letter.
inline bool key_matches(char key, char letter) { return is_code_letter(letter) && (key == 'z' || key == letter); }

const char* code_table(const char* block);
// The first Wubi code letter of a character, 0 when it is not 'a'..'y'.
char letter_of(std::uint16_t character, const char* table);
// Whether the text is whole GB characters none of which is sentence
// punctuation.
bool plain_phrase(std::string_view text);
bool is_sentence_mark(std::uint16_t character);
// Pinyin mode with the free-form mode off: phrases are matched by the
// initials of their readings.
bool pinyin_scoring();

// ---- Scores ----------------------------------------------------------------------

int fywbdhzbmbj(std::uint16_t character, const char* table, Keys keys);
// The standard phrase code (four letters), empty when a letter is missing.
std::string hzczcode(std::string_view phrase, const char* table);
int isoldwb(std::string_view phrase, const char* table, Keys keys);
int isnewwb(std::string_view text, const char* table, Keys keys);
int pyczbmbj(std::string_view phrase, Keys keys, char* block);
// pyczbmbj for many phrases against the same keys, as a walk of the
// sentence region asks it: the reading pattern made once, and the answers
// for characters remembered across phrases.
class InitialsMatcher {
 public:
  InitialsMatcher(Keys keys, char* block);
  ~InitialsMatcher();
  InitialsMatcher(const InitialsMatcher&) = delete;
  InitialsMatcher& operator=(const InitialsMatcher&) = delete;
  int pyczbmbj(std::string_view phrase);

 private:
  int characters_;
  std::string pattern_;
  const char* readings_;
  char* block_;
  std::unique_ptr<FirstCodeMemo> memo_;
};
int fywbczbmbj(std::string_view phrase, Keys keys, char* block);
int fywbczbmbj0(std::string_view phrase, Keys keys, char* block);

// ---- Areas -------------------------------------------------------------------------

// The bucket of `letter` ('a'..'y') in a letter frame that starts with
// `mark`: its entries, after the letter pair; empty when absent.
std::string_view frame_bucket(const char* frame, std::size_t size, char letter, const char* mark);
// The phrase library's bucket of the letter (tag "SW" in the free-form
// mode, the Pinyin dictionary's "PY" otherwise).
std::string_view library_bucket(const char* block, char letter);
// The GB phrases of a bucket: runs of bytes above 0x3F of whole characters.
template <typename F>
void for_each_phrase(std::string_view bucket, F&& f);
// The characters of the letter's block (record 0, records 1..48, the
// spare), in order; empty when the block is not valid.
std::string letter_block_chars(const char* block, char letter);
// Appends the characters of the letter's block not listed yet as "0" +
// character items; the number appended.
int list_letter_block(const char* block, char letter);
// The sentence region and the span the searches walk.
struct SentenceScan {
  const char* text;
  std::size_t memory_end;  // past it the walk jumps to the corpus
  std::size_t end;
};
SentenceScan sentence_scan(const char* block, bool whole_region);
// A bound for a walk of the scan: no character begins at or past
// (characters_end - 1). At most scan.end.
std::size_t characters_end(const SentenceScan& scan);

// ---- Candidates ----------------------------------------------------------------------

struct Added {
  bool added = false;
  bool stop = false;  // the buffer holds more than the free-form mark
};
// Inserts "0" + text with the weight (a text already listed keeps the
// higher weight). Texts that do not fit the 60-byte scratch are skipped.
Added add_ranked(std::string_view text, int weight);
// Items in hzcbuf.
int candidate_count();
// Priorities for items appended without one: `weight` for each.
void rank_appended(std::uint16_t weight);
// Count n, priority w for items 1..n, the rest (up to 999) 0.
void fywbplclea(int n, std::uint16_t w);

// ---- Searches --------------------------------------------------------------------------

// The phrases of the Wubi recent-phrase list's entries of 2 to 4
// characters, in list order.
std::vector<std::string_view> recent_phrases(const char* list);

int fywbdhzso(char* block, Keys keys, int flag);
int fywbcz23so(char* block, Keys keys, int mode, bool first_bonus);
int fywbczso(char* block, Keys keys, int source);
int fywbyjso(char* block, Keys keys);
// The keys held, as typed.
Keys held_keys();
// The candidates of one key: the letter's learned characters, then the
// characters of its bucket ('z' alone: the last committed text).
int one_key_search(char* block);

// ---- Position records --------------------------------------------------------------------

inline constexpr int kRecordCount = 28;
inline constexpr std::size_t kRecordSize = 1156;
inline constexpr int kMaxSlots = 5;
inline constexpr int kMaxComposedKeys = 26;

class PositionRecord {
 public:
  explicit PositionRecord(char* at) : at_(at) {}
  bool valid() const { return at_ != nullptr; }
  int length() const;
  void set_length(int length);
  void clear();
  void clear_slots(int characters);
  // Slot s of the phrases of `characters` (1..4) characters; empty when not
  // all GB characters.
  std::string_view slot(int characters, int s) const;
  bool put_slot(int characters, int s, std::string_view phrase);
  bool has_slot(int characters, std::string_view phrase) const;
  int filled_slots(int characters) const;
  void swap_slots(int characters, int a, int b);
  std::uint16_t score(int characters, int s = 0) const;
  void set_score(int characters, int s, std::uint16_t score);
  std::string five_plus() const;
  void set_five_plus(std::string_view text);
  std::string_view context() const;
  bool add_context(std::string_view piece);
  void clear_context();
  // The low byte of record 0's last score word: the first segment's length.
  int first_segment() const;
  void set_first_segment(int length);
  char* bytes() { return at_; }

 private:
  char* at_;
};

PositionRecord position_record(char* block, int position);

}  // namespace freeform

template <typename F>
void freeform::for_each_phrase(std::string_view bucket, F&& f) {
  std::size_t i = 0;
  while (i < bucket.size()) {
    if (static_cast<unsigned char>(bucket[i]) <= 0x3F) {
      ++i;
      continue;
    }
    const std::size_t start = i;
    while (i < bucket.size() && static_cast<unsigned char>(bucket[i]) > 0x3F) ++i;
    const std::string_view run = bucket.substr(start, i - start);
    bool whole = run.size() % 2 == 0;
    for (std::size_t k = 0; whole && k < run.size(); k += 2) whole = is_gb_char(run.data() + k);
    if (whole && !f(run)) return;
  }
}
