// Matching a typed syllable code against a character record (pybm1), with
// the user's fuzzy-pronunciation settings. Every search of the Pinyin
// engine asks dzcom1 once per character it compares.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/gbindex.h"

// The finals that the fuzzy settings pair, slot by slot: ang, uang, an,
// uan, a, ua, ai, uai, o, uo, ei, ui, en, un, eng, ong, ian, iang. The
// pairs are (0, 1), (2, 3), ... (16, 17).
//
// The matching compares final ids, in full and in double Pinyin alike:
// typed codes carry final ids in both modes (the double-Pinyin parser turns
// key pairs into final ids through the scheme), so the key table that the
// soft keyboard uses (mhymb, which holds layout keys in double Pinyin and
// leaves ian/iang out in full Pinyin) cannot serve here.
inline constexpr char kFuzzyFinals[] = "h1j3a6lyo2zvfpg4md";
inline constexpr int kFuzzyFinalSlots = 18;
enum FuzzySlot : int {
  kSlotAng = 0, kSlotUang = 1, kSlotAn = 2, kSlotUan = 3, kSlotAi = 6, kSlotUai = 7,
  kSlotEn = 12, kSlotIan = 16, kSlotIang = 17,
};

// The slot of a final id among kFuzzyFinals, or -1.
int fuzzy_slot(char final_id);

// Whether a fuzzy switch of the settings is on (only the value 1 is on).
bool fuzzy_on(unsigned char setting);

// Plain match: the typed code equals the record's first or second reading
// ('?' on the typed side matches any letter), or both initials are 'o' and
// the typed final is '?' or the first letter of the record's text.
unsigned char dzcom2(const char* typed, const char* record);
// dzcom2, then once more with the fuzzy partner of the typed final.
unsigned char dzcom12(const char* typed, const char* record);
// dzcom12, then with each fuzzy partner initial of the typed code.
unsigned char dzcom11(const char* typed, const char* record);
// The full match used by every search: the fuzzy layers and the retries for
// j/q/x + v, a typed 'a' or 'e' initial, and double-Pinyin zero-initial
// keys. A record without a reading never matches.
unsigned char dzcom1(const char* typed, const char* record, char* block);

// A quick test that lets a scan skip characters that cannot match a typed
// code without building their record: a character can match only when one
// of its readings has an initial that the typed initial, one of its fuzzy
// partners, or the zero initial stands for. It never rejects a character
// that dzcom1 would accept.
class InitialFilter {
 public:
  InitialFilter() : any_(true) {}
  explicit InitialFilter(const char* typed);
  // reading: the character's 4 bytes in the reading table.
  bool may_match(const char* reading) const {
    if (any_) return true;
    const unsigned char first = static_cast<unsigned char>(reading[0]) & 0x7F;
    if (first == 0) return marks_;
    const unsigned char second = static_cast<unsigned char>(reading[2]);
    return has(first) || (second != 0 && has(second));
  }

 private:
  bool has(unsigned char c) const { return (bits_[c >> 6] >> (c & 63)) & 1u; }
  void add(char c) {
    const auto u = static_cast<unsigned char>(c);
    if (u == 0 || u >= 128) return;
    bits_[u >> 6] |= std::uint64_t{1} << (u & 63);
  }
  std::uint64_t bits_[2] = {0, 0};
  bool any_ = false;
  bool marks_ = false;
};

// The filter of a typed code with this initial, as InitialFilter(typed)
// makes it; kept per initial (and the retroflex keys it was made with), as
// a scan asks for one at every character it compares.
const InitialFilter& initial_filter(char initial);

// dzcom1 of typed codes against characters, remembered per code and
// character for as long as the settings, the tables and the data block
// stay as they are (a scan meets the same characters again and again, and
// the next key asks about the same codes). The record (pybm1) is left as
// pycode1 leaves it only when the answer was not remembered.
struct MemoStore;
class FirstCodeMemo {
 public:
  FirstCodeMemo(const char* typed, const char* table, char* block);
  // The code given at construction.
  bool matches(unsigned char lead, unsigned char trail) { return matches_at(0, typed_, lead, trail); }
  // Any two-byte code.
  bool matches_code(const char* typed, unsigned char lead, unsigned char trail) {
    return matches_at(kPlaces, typed, lead, trail);
  }
  // The code at character `place` of a phrase (the codes there change
  // seldom within a scan, so each place keeps its code's answers at hand).
  // A scan asks this for nearly every character it passes: an answer
  // already known is read here, without a call.
  bool matches_at(std::size_t place, const char* typed, unsigned char lead, unsigned char trail) {
    if (place < kPlaces) {
      const Place& p = places_[place];
      const int k = gbk_index(lead, trail);
      if (k >= 0 && p.answers && p.generation == *generation_ && p.typed[0] == typed[0] && p.typed[1] == typed[1]) {
        const std::uint64_t known = (p.answers[static_cast<std::size_t>(k) >> 5] >> (2 * (k & 31))) & 3u;
        if (known & 1u) return (known & 2u) != 0;
      }
    }
    return work_out(place, typed, lead, trail);
  }

  static constexpr std::size_t kPlaces = 26;

 private:
  struct Place {
    std::uint64_t generation = 0;
    std::size_t slot = 0;
    char typed[2] = {0, 0};
    const std::uint64_t* answers = nullptr;  // the slot's answers, while the generation holds
  };
  // The answer from the store, or worked out and kept there.
  bool work_out(std::size_t place, const char* typed, unsigned char lead, unsigned char trail);

  char typed_[2];
  const char* table_;
  char* block_;
  MemoStore* store_;
  const std::uint64_t* generation_;
  Place places_[kPlaces];
};
