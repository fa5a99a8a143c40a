#include "ime/engine/pinyin/partial_commit.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "common/common.h"
#include "ime/engine/candidate_list.h"
#include "ime/engine/composition.h"
#include "ime/engine/selection.h"
#include "ime/engine/shared_state.h"
#include "ime/engine/system_keys.h"
#include "ime/engine/pinyin/candidate_insert.h"
#include "ime/engine/pinyin/candidate_items.h"
#include "ime/engine/pinyin/candidate_order.h"
#include "ime/engine/pinyin/chosen_phrases.h"
#include "ime/engine/pinyin/dictionary_search.h"
#include "ime/engine/pinyin/full_pinyin_parser.h"
#include "ime/engine/pinyin/pinyin_driver.h"
#include "ime/engine/pinyin/pinyin_state.h"
#include "ime/engine/pinyin/pyjm.h"
#include "ime/engine/pinyin/search_passes.h"
#include "ime/engine/pinyin/sentence_lattice.h"
#include "ime/engine/pinyin/syllable_codes.h"

namespace {

constexpr std::size_t kFirstKeysCopyAt = 276;
constexpr int kClearedBestPhrases = 10;
constexpr int kFewPhraseCandidates = 9;
constexpr int kInitialsTaken = 3;
constexpr std::uint16_t kLeadingCharPriority = 1000;
constexpr std::uint16_t kOtherCharPriority = 500;
constexpr std::uint16_t kRecentPhrasePriority = 800;
constexpr int kLongestSyllable = 6;

bool is_letter(char c) { return c >= 'a' && c <= 'z'; }
// Every key the driver holds, one more than the parse takes: a choice that
// covers the parsed keys leaves the last one composing, not dropped.
int keys_held() { return static_cast<int>(std::clamp<std::int64_t>(lumo.key_count, 0, kMaxHeldKeys + 1)); }

bool has_gb_character(const char* text) {
  for (const auto* p = reinterpret_cast<const unsigned char*>(text); p[0] && p[1]; ++p)
    if (p[0] > 0x80 && p[1] > 0x3F) return true;
  return false;
}

// Keys of one syllable code as they were typed from keys[at]: the longest
// run of letters the parser reads as that code (zhong and its shortcut
// vong both give the code of zhong); the code's own spelling when none does.
int typed_length(char* data, const char code[2], const char* keys, int at, int held) {
  const char* region = pinyin_region(data);
  if (!region) return 1;
  const char* table = syllable_text_table(region);
  const std::uint16_t wanted = static_cast<std::uint16_t>(static_cast<unsigned char>(code[0]) |
                                                          (static_cast<unsigned char>(code[1]) << 8));
  int letters = 0;
  while (at + letters < held && letters < kLongestSyllable && is_letter(keys[at + letters])) ++letters;
  for (int m = letters; m >= 1; --m)
    if (qpymbzh(table, keys + at, m) == wanted) return m;
  if (code[1] == kWildcard) return 1;
  char code4[4] = {code[0], code[1], 0, 0};
  return std::max(1, getqpy1(region, code4, 1));
}

// Moves the free-form position records of keys p.. to the front.
void shift_position_records(char* data, int p, int held) {
  if (!data || lmmem0.posrec_len == 0) return;
  const std::size_t records = lmmem0.posrec_len / kPositionRecordSize;
  char* base = data + lmmem0.posrec_off;
  for (int from = p, to = 0; from < held; ++from, ++to) {
    if (static_cast<std::size_t>(from) >= records) break;
    std::memmove(base + to * kPositionRecordSize, base + from * kPositionRecordSize, kPositionRecordSize);
  }
}

// A choice past the first candidate is remembered for the keys it covers.
// Taking the first forgets an earlier choice for them that is no longer
// listed; one still listed stands behind what leads by rule (the user's
// codes, the recent phrases, a closing mark due), and taking that says
// nothing against it.
void note_choice(std::string_view keys, std::string_view chosen) {
  const std::vector<RankedItem> items = read_ranked_items();
  if (items.empty()) return;
  if (item_gb_text(items.front().raw) != chosen) {
    remember_chosen_phrase(keys, chosen);
    return;
  }
  const std::string earlier = chosen_phrase_for(keys);
  if (earlier.empty() || earlier == chosen) return;
  const bool listed = std::any_of(items.begin(), items.end(),
                                  [&earlier](const RankedItem& r) { return item_gb_text(r.raw) == earlier; });
  if (!listed) forget_chosen_phrase(keys);
}

}  // namespace

int gethzpybm(const char* text, int code_len, const char* codes, char* data) {
  if (!text || !codes || code_len <= 0) return 0;
  const std::size_t bytes = strnlen(text, kWorkPhraseSize);
  const int chars = static_cast<int>(bytes / 2);
  const int a = pycom_sp(text, bytes, code_len, codes, reading_table(data), 0, data);
  if (a == 0 || a != chars) return 0;
  // The letters as they were typed, walked along the alternative's
  // syllables: a shortcut or a fuzzy spelling covers the keys it took, not
  // the letters of the syllable's own spelling.
  const int held = keys_held();
  int at = 0;
  int sum = 0;
  for (int s = 0; s < chars && 2 * s + 1 < code_len + 1 && codes[2 * s]; ++s) {
    while (at < held && !is_letter(lumo.keys[at])) ++at;
    const int m = typed_length(data, codes + 2 * s, lumo.keys, at, held);
    sum += m;
    at += m;
  }
  return sum;
}

int getpyxzoutpy(const char* text, char* data, std::uint16_t /*key*/) {
  const PYINBUF* pyinbuf = parse_records(data);
  const int held = keys_held();
  if (!pyinbuf) return held;
  int c = 0;
  for (int i = 0; i < sppys && i < kParseRecords; ++i)
    c = std::max(c, gethzpybm(text, pyinbuf[i].code_len, pyinbuf[i].codes, data));
  int j = 0;
  for (int letters = 0; j < held && letters < c; ++j)
    if (is_letter(lumo.keys[j])) ++letters;
  if (c == 0) j = 0;
  while (j > 0 && j < held && !is_letter(lumo.keys[j])) ++j;
  return j < 1 || j > held ? held : j;
}

int lmpypyxg(char* data, int count) {
  const int held = keys_held();
  if (held <= 2) return count;
  const int taken = held == 3 ? 2 : kInitialsTaken;
  for (int i = 0; i < taken; ++i) {
    inbuf1[2 * i] = lumo.keys[i];
    inbuf1[2 * i + 1] = kWildcard;
  }
  inbuf1[2 * taken] = '\0';
  inkey1 = 2 * taken;
  const char* region = pinyin_region(data);
  int singles = 0;
  if (region) {
    pyjm1(region + kPinyinLetterListAt, 2);
    const std::string leading(gbks1, strnlen(gbks1, kLetterLookupBytes));
    for (std::size_t i = 0, n = 0; i + 1 < leading.size(); i += 2, ++n) {
      if (static_cast<unsigned char>(leading[i]) < 0x81) break;
      const std::string character = leading.substr(i, 2);
      const std::uint16_t priority = n < 2 ? kLeadingCharPriority : kOtherCharPriority;
      const int r = pyczaddout(hzcbuf, character.c_str(), priority, 1);
      if (r != 0 && r != kInsertRefused) ++singles;
    }
  }
  const char* recent = data + lmmem0.memo_off + kRecentPhraseListAt;
  pyczjs3_sp(recent, reading_table(data), static_cast<int>(strnlen(recent, kRecentPhraseScanned)), data, 2);
  const std::string phrases(gbks1, strnlen(gbks1, sizeof gbks1));
  for (std::size_t i = 0; i < phrases.size();) {
    const std::size_t end = std::min(phrases.find(' ', i), phrases.size());
    const std::string phrase = phrases.substr(i, end - i);
    if (phrase.size() == 4 || phrase.size() == 6) pyczaddout(hzcbuf, phrase.c_str(), kRecentPhrasePriority, 2);
    i = end + 1;
  }
  return count + singles;
}

namespace {

// Keys a chosen text covers (p of the partial commit; 0 or the keys held
// when it covers them all), and whether it was the composed sentence.
int covered_keys(const char* text, char* data, const PYINBUF* pyinbuf, std::uint16_t key, bool& composed) {
  const int held = keys_held();
  composed = false;
  if (xghbh != 0 || (held > 0 && lumo.keys[held - 1] == '?')) return held;
  if (stands_for_the_keys(std::string_view(text, strnlen(text, kWorkPhraseSize)))) return held;
  if (const std::size_t read = composed_sentence_keys(std::string_view(text, strnlen(text, kWorkPhraseSize)));
      read > 0) {
    composed = true;
    return static_cast<int>(std::min<std::size_t>(read, static_cast<std::size_t>(held)));
  }
  if (!in_double_pinyin()) return has_gb_character(text) ? getpyxzoutpy(text, data, key) : held;
  return getstrpymcd(text, 0, data, pyinbuf, 0);
}

}  // namespace

bool reads_every_key(const char* text, char* data) {
  const PYINBUF* pyinbuf = parse_records(data);
  if (!text || !pyinbuf) return true;
  const int held = keys_held();
  const std::string_view chosen(text, strnlen(text, kWorkPhraseSize));
  // As the selection commits it: a sentence composed a character a key
  // reads one key a character.
  if (syyjbz > 0 && !stands_for_the_keys(chosen)) {
    const std::size_t characters = chosen.size() / 2;
    return characters == 0 || characters >= static_cast<std::size_t>(held);
  }
  bool composed = false;
  const int p = covered_keys(text, data, pyinbuf, 0, composed);
  return p >= held || p <= 0;
}

int getouthzbmkey(const char* text, char* data, PYINBUF* pyinbuf, char* pyinback, std::uint16_t key) {
  if (!text || !data || !pyinbuf) return 0;
  const int held = keys_held();
  bool composed = false;
  const int p = covered_keys(text, data, pyinbuf, key, composed);
  xghbh = 0;
  dzbz2 = 0;
  note_pinyin_commit(composed);
  note_choice(std::string_view(lumo.keys, static_cast<std::size_t>(p >= held || p <= 0 ? held : p)),
              std::string_view(text, strnlen(text, kWorkPhraseSize)));
  if (p >= held || p <= 0) {
    lumo.keys[kFirstKeysCopyAt] = lumo.keys[0];
    lumo.keys[kFirstKeysCopyAt + 1] = lumo.keys[1];
    return 0;
  }
  shift_position_records(data, p, held);
  if (pyinback) *reinterpret_cast<std::int32_t*>(pyinback) = 0;
  const std::string rest(lumo.keys + p, static_cast<std::size_t>(held - p));
  setlumo1();
  for (int i = 0; i < kClearedBestPhrases; ++i) pyinbuf[i].best_phrase[0] = '\0';
  std::memcpy(lumo.keys, rest.data(), rest.size());
  lumo.keys[rest.size()] = '\0';
  lumo.key_count = static_cast<std::int64_t>(rest.size());
  pygbwz = static_cast<std::int32_t>(rest.size());
  spykey_sp(pyinbuf, lumo.keys, static_cast<int>(rest.size()), 2, data, pyinbuf);
  clear_candidates();
  hzcs = 0;
  yjsoms = 0;
  dzbz2 = 0;
  yjjsbz = 0;
  int e = lmpyqpy1_sp(data, pyinbuf, pyinback);
  if (e >= 2 && pyczzs0 <= kFewPhraseCandidates) e = lmpypyxg(data, e);
  chosen_phrase_first();
  return e;
}
