#include "ime/engine/pinyin/fuzzy_match.h"

#include <array>
#include <cstring>
#include <utility>
#include <vector>

#include "common/gbindex.h"

#include "common/pinyin_tables.h"
#include "common/settings.h"
#include "ime/engine/pinyin/match_context.h"
#include "ime/engine/pinyin/pinyin_state.h"
#include "ime/engine/pinyin/syllable_codes.h"

namespace {

constexpr std::size_t kFirstLetterAt = 9;
constexpr char kZeroInitial = 'o';

bool is_jqx(char c) { return c == 'j' || c == 'q' || c == 'x'; }

bool pair_matches(const char* typed, char initial, char final_id) {
  return (typed[0] == kWildcard || typed[0] == initial) && (typed[1] == kWildcard || typed[1] == final_id);
}

// The fuzzy partner of the typed final, 0 when it has none.
char final_partner(char initial, char final_id) {
  const auto pair = [final_id](char a, char b) -> char {
    if (final_id == a) return b;
    if (final_id == b) return a;
    return 0;
  };
  char partner = 0;
  if (fuzzy_on(szsj1.fuzzy_in_ing)) partner = pair('7', 'n');
  if (partner == 0 && fuzzy_on(szsj1.fuzzy_en_eng)) partner = pair('g', 'f');
  if (partner == 0 && fuzzy_on(szsj1.fuzzy_an_ang)) {
    partner = pair('h', 'j');
    if (partner == 0) partner = pair(kFuzzyFinals[kSlotIan], kFuzzyFinals[kSlotIang]);
    if (partner == 0) partner = pair(kFuzzyFinals[kSlotUang], kFuzzyFinals[kSlotUan]);
  }
  // The Microsoft layout types nü and lü with the u key.
  if (partner == 0 && in_double_pinyin() && szsj1.double_pinyin_layout == 3 && final_id == 'u' &&
      (initial == 'n' || initial == 'l'))
    partner = '5';
  return partner;
}

// Up to four partner codes of a typed code for the fuzzy initials, in the
// order they are tried.
struct Partners {
  char codes[4][2];
  int count = 0;
  void add(char initial, char final_id) {
    if (count < 4 && initial != 0) {
      codes[count][0] = initial;
      codes[count][1] = final_id;
      ++count;
    }
  }
};

void retroflex_partners(const char* typed, char plain, char retroflex, unsigned char setting, Partners& out) {
  if (retroflex == 0) return;
  if (typed[0] == retroflex && fuzzy_on(setting)) out.add(plain, typed[1]);
  if (typed[0] == plain && (fuzzy_on(setting) || (!in_double_pinyin() && typed[1] == kWildcard)))
    out.add(retroflex, typed[1]);
}

Partners initial_partners(const char* typed) {
  Partners out;
  const char initial = typed[0];
  const char final_id = typed[1];
  retroflex_partners(typed, 'c', smb[0], szsj1.fuzzy_c_ch, out);
  retroflex_partners(typed, 's', smb[1], szsj1.fuzzy_s_sh, out);
  retroflex_partners(typed, 'z', smb[2], szsj1.fuzzy_z_zh, out);
  const int slot = fuzzy_slot(final_id);
  const bool plain_final = slot >= 0 && slot < 16;  // the f/hu pairs
  switch (initial) {
    case 'h':
      if (fuzzy_on(szsj1.fuzzy_h_f)) out.add('f', final_id);
      if (fuzzy_on(szsj1.fuzzy_wang_huang) && slot == kSlotUang) out.add('w', kFuzzyFinals[kSlotAng]);
      if (fuzzy_on(szsj1.fuzzy_f_hu) && plain_final && slot % 2 == 1) out.add('f', kFuzzyFinals[slot - 1]);
      break;
    case 'f':
      if (fuzzy_on(szsj1.fuzzy_h_f)) out.add('h', final_id);
      if (fuzzy_on(szsj1.fuzzy_f_hu) && plain_final && slot % 2 == 0) out.add('h', kFuzzyFinals[slot + 1]);
      break;
    case 'l':
      if (fuzzy_on(szsj1.fuzzy_l_n)) out.add('n', final_id);
      if (fuzzy_on(szsj1.fuzzy_l_r)) out.add('r', final_id);
      break;
    case 'n':
      if (fuzzy_on(szsj1.fuzzy_l_n)) out.add('l', final_id);
      break;
    case 'r':
      if (fuzzy_on(szsj1.fuzzy_l_r)) out.add('l', final_id);
      break;
    case 'k':
      if (fuzzy_on(szsj1.fuzzy_k_g)) out.add('g', final_id);
      break;
    case 'g':
      if (fuzzy_on(szsj1.fuzzy_k_g)) out.add('k', final_id);
      break;
    case 'w':
      if (fuzzy_on(szsj1.fuzzy_wang_huang) && slot == kSlotAng) out.add('h', kFuzzyFinals[kSlotUang]);
      break;
    default:
      break;
  }
  return out;
}

}  // namespace

int fuzzy_slot(char final_id) {
  static const auto kSlots = [] {
    std::array<signed char, 256> slots{};
    slots.fill(-1);
    for (int i = 0; i < kFuzzyFinalSlots; ++i) slots[static_cast<unsigned char>(kFuzzyFinals[i])] = static_cast<signed char>(i);
    return slots;
  }();
  return kSlots[static_cast<unsigned char>(final_id)];
}

bool fuzzy_on(unsigned char setting) { return setting == 1; }

unsigned char dzcom2(const char* typed, const char* record) {
  if (pair_matches(typed, record[0], record[1])) return 1;
  if (record[2] != 0 && pair_matches(typed, record[2], record[3])) return 1;
  return typed[0] == kZeroInitial && record[0] == kZeroInitial &&
         (typed[1] == kWildcard || typed[1] == record[kFirstLetterAt]);
}

unsigned char dzcom12(const char* typed, const char* record) {
  if (dzcom2(typed, record)) return 1;
  const char partner = final_partner(typed[0], typed[1]);
  if (partner == 0) return 0;
  const char retry[2] = {typed[0], partner};
  return dzcom2(retry, record);
}

unsigned char dzcom11(const char* typed, const char* record) {
  if (dzcom12(typed, record)) return 1;
  const Partners partners = initial_partners(typed);
  for (int i = 0; i < partners.count; ++i)
    if (dzcom12(partners.codes[i], record)) return 1;
  return 0;
}

unsigned char dzcom1(const char* typed, const char* record, char* block) {
  if (record[0] == 0 || (record[0] == kNoReading[0] && record[1] == kNoReading[1])) return 0;
  if (dzcom11(typed, record)) return 1;
  char retry[2] = {kZeroInitial, typed[1]};
  bool first_letter_must_match = false;
  if (is_jqx(typed[0]) && typed[1] == 'v') {
    if (vym == 'u') return 0;
    retry[0] = typed[0];
    retry[1] = 'u';
  } else if (typed[0] == 'a' || typed[0] == 'e') {
    // A vowel typed alone finds only the syllables that begin with it.
    first_letter_must_match = typed[1] == kWildcard;
  } else if (in_double_pinyin() && zero_initial_keys_on() && typed[1] == kWildcard) {
    const char final_id = getspysm(block, typed[0], 0);
    if (final_id == 0) return 0;
    retry[1] = final_id;
  } else {
    return 0;
  }
  if (!dzcom11(retry, record)) return 0;
  if (first_letter_must_match && record[0] == kZeroInitial) return record[kFirstLetterAt] == typed[0];
  return 1;
}

namespace {

// Every initial that a fuzzy pair or a retry can reach from a typed
// initial, whatever the settings, as InitialFilter bits per letter; worked
// out once, as filters are made for every character a scan compares.
struct InitialGroups {
  std::uint64_t bits[128][2] = {};
  InitialGroups() {
    static constexpr const char* kGroups[] = {"ci", "su", "zv", "hfw", "lnr", "kg", "oae"};
    // strchr finds a NUL initial in every group, so it reaches them all.
    for (int c = 0; c < 128; ++c) {
      for (const char* group : kGroups) {
        if (!std::strchr(group, c)) continue;
        for (const char* g = group; *g; ++g) bits[c][*g >> 6] |= std::uint64_t{1} << (*g & 63);
      }
    }
  }
};

const InitialGroups& initial_groups() {
  static const InitialGroups groups;
  return groups;
}

}  // namespace

InitialFilter::InitialFilter(const char* typed) {
  const char initial = typed[0];
  if (initial == kWildcard || static_cast<unsigned char>(initial) >= 0x80) {
    any_ = true;
    return;
  }
  marks_ = initial == '&';
  add(initial);
  // Every initial that a fuzzy pair, a retroflex code or a retry can reach,
  // whatever the settings: the filter may let too much through, never too
  // little.
  const std::uint64_t* group = initial_groups().bits[static_cast<unsigned char>(initial)];
  bits_[0] |= group[0];
  bits_[1] |= group[1];
  for (int k = 0; k < 3; ++k)
    if (smb[k] == initial || "csz"[k] == initial) {
      add(smb[k]);
      add("csz"[k]);
    }
  add('o');
  add('a');
  add('e');
}

const InitialFilter& initial_filter(char initial) {
  struct Kept {
    char retroflex[3] = {0, 0, 0};
    std::array<InitialFilter, 256> filters;
    std::array<bool, 256> made{};
  };
  thread_local Kept kept;
  if (std::memcmp(kept.retroflex, smb, sizeof kept.retroflex) != 0) {
    std::memcpy(kept.retroflex, smb, sizeof kept.retroflex);
    kept.made.fill(false);
  }
  const auto k = static_cast<unsigned char>(initial);
  if (!kept.made[k]) {
    const char typed[2] = {initial, 0};
    kept.filters[k] = InitialFilter(typed);
    kept.made[k] = true;
  }
  return kept.filters[k];
}

// dzcom1's answers for the codes typed lately: two bits per GBK character
// for each code (known, matches; 32 characters a word), kept while the
// match context holds.
struct CodeAnswers {
  char typed[2] = {0, 0};
  std::vector<std::uint64_t> answers;
};
constexpr std::uint64_t kKnown = 1;
constexpr std::uint64_t kMatches = 2;

struct MemoStore {
  static constexpr std::size_t kMaxCodes = 64;
  static constexpr std::size_t kWords = (kGbkIndexCount + 31) / 32;
  std::uint64_t generation = 1;  // counts clear()
  MatchContext context;
  bool valid = false;
  std::vector<CodeAnswers> codes;
  // Slot + 1 of each code of two ASCII bytes (0: none yet).
  std::vector<std::uint8_t> slot_of = std::vector<std::uint8_t>(128 * 128, 0);

  void clear() {
    ++generation;
    codes.clear();
    std::fill(slot_of.begin(), slot_of.end(), 0);
  }

  std::size_t slot(const char* typed) {
    const auto a = static_cast<unsigned char>(typed[0]);
    const auto b = static_cast<unsigned char>(typed[1]);
    const bool ascii = a < 128 && b < 128;
    if (ascii && slot_of[a * 128 + b] != 0) return slot_of[a * 128 + b] - 1u;
    if (!ascii)
      for (std::size_t i = 0; i < codes.size(); ++i)
        if (codes[i].typed[0] == typed[0] && codes[i].typed[1] == typed[1]) return i;
    if (codes.size() >= kMaxCodes) clear();
    CodeAnswers fresh;
    fresh.typed[0] = typed[0];
    fresh.typed[1] = typed[1];
    fresh.answers.assign(kWords, 0);
    codes.push_back(std::move(fresh));
    if (ascii) slot_of[a * 128 + b] = static_cast<std::uint8_t>(codes.size());
    return codes.size() - 1;
  }
};

namespace {
thread_local MemoStore memo_store;
}  // namespace

FirstCodeMemo::FirstCodeMemo(const char* typed, const char* table, char* block)
    : typed_{typed[0], typed[1]}, table_(table), block_(block), store_(&memo_store), generation_(&memo_store.generation) {
  MemoStore& store = *store_;
  const MatchContext context = MatchContext::now(block, table);
  if (!store.valid || !(store.context == context)) {
    store.clear();
    store.context = context;
    store.valid = true;
  }
}

bool FirstCodeMemo::work_out(std::size_t place, const char* typed, unsigned char lead, unsigned char trail) {
  const int k = gbk_index(lead, trail);
  if (k < 0) {
    pycode1(gb_code(lead, trail), table_);
    return dzcom1(typed, pybm1, block_) != 0;
  }
  MemoStore& store = *store_;
  // The slot of the code asked at this place last time, while the store
  // has not been cleared since.
  std::size_t slot = 0;
  if (place < kPlaces && places_[place].generation == store.generation && places_[place].typed[0] == typed[0] &&
      places_[place].typed[1] == typed[1]) {
    slot = places_[place].slot;
  } else {
    slot = store.slot(typed);
    // A slot's answers stay where they are until the store is cleared
    // (which counts a new generation): more codes move the records, not
    // their answers.
    if (place < kPlaces)
      places_[place] = Place{store.generation, slot, {typed[0], typed[1]}, store.codes[slot].answers.data()};
  }
  std::uint64_t& word = store.codes[slot].answers[static_cast<std::size_t>(k) >> 5];
  const unsigned shift = 2 * (static_cast<unsigned>(k) & 31);
  const std::uint64_t known = (word >> shift) & 3;
  if (known & kKnown) return (known & kMatches) != 0;
  bool answer = false;
  if (initial_filter(typed[0]).may_match(table_ + static_cast<std::size_t>(k) * 4)) {
    pycode1(gb_code(lead, trail), table_);
    answer = dzcom1(typed, pybm1, block_) != 0;
  }
  word |= (kKnown | (answer ? kMatches : 0)) << shift;
  return answer;
}
