/*
 * Answers the keys that edit, page through or pick from a candidate list. key1 and key2 are the
 * two ways in: both empty lumo.out_text, branch on the key, and return a code that tells whether
 * the key was used up or goes on. A pick runs through selecthz, which cuts the chosen text out of
 * lumo.page_texts into lumo.out_text; outyjcl settles whether typed keys are left over to go on
 * composing. All of them share lumo and the global flags, so whatever a step needs from these must
 * be read before a reset clears it.
 */
#include "ime/engine/selection.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "common/datablock.h"
#include "common/datablock_layout.h"
#include "common/encoding.h"
#include "common/settings.h"
#include "ime/engine/candidate_list.h"
#include "ime/engine/candidate_paging.h"
#include "ime/engine/composition.h"
#include "ime/engine/freeform/freeform.h"
#include "ime/engine/shared_state.h"
#include "ime/engine/learning/learning.h"
#include "ime/engine/pinyin/partial_commit.h"
#include "ime/engine/pinyin/pinyin_driver.h"
#include "ime/engine/pinyin/search_passes.h"
#include "ime/engine/prompt_sound.h"
#include "ime/engine/fullwidth.h"
#include "ime/engine/system_keys.h"

std::int64_t dw1001 = 0;
std::int32_t outbz = 0;
// 1 while the key in hand was a shifted symbol that shifted_digit turned into a digit; other_key
// puts it back to 0 at its start.
std::int32_t cxtzbz = 0;
std::uint8_t sdxcbz = 0;
std::uint16_t dhzword = 0;
std::uint8_t wbhbz = 0;
std::int32_t syyjbz = 0;
// Above 0 in double Pinyin, Backspace at the end of the keys removes two keys instead of one.
std::int32_t kdh3 = 0;
// When this is not empty, Enter commits it in place of the raw typed keys.
char pyouthz[kPyouthzSize] = {};
std::int32_t pyxgbhbz = 0;

namespace {

// lumo.key_count is clamped to 0..kMaxKeys before it serves as a length or an index into
// lumo.keys; a negative count cast to size_t would become a huge length.
constexpr std::int64_t kMaxKeys = 278;
// The typed keys proper; the bytes behind them are work areas of the
// digit input and the Pinyin parser, which the resets leave alone.
constexpr std::size_t kTypedKeyBytes = 100;
// The Extension-A code points of the last Wubi lookup: a u16 list in the
// uwb area, at most this many.
constexpr std::size_t kExtensionAListOffset = 0x5700;
constexpr std::int64_t kExtensionAMax = 51;
// The longest short text Space sends through the "DWDW" marker, and where
// it is put in the candidate buffer.
constexpr std::size_t kShortTextMax = 1000;
constexpr std::size_t kShortTextOffset = 200;

bool pinyin_mode() { return szsj1.pinyin_mode != 0; }
bool free_form() { return fywbbz.load() == 1; }
bool english_mode() { return szsj1.english_mode == 1; }
bool semicolon_state() { return fhbz != 0; }

void set_out_text(std::string_view text) { bounded_copy(lumo.out_text, sizeof lumo.out_text, text); }

void beep(char* block) { lmbeep(1, block); }

bool typed_key_is_universal() {
  const std::int64_t count = std::clamp<std::int64_t>(lumo.key_count, 0, kMaxKeys);
  return std::memchr(lumo.keys, help1, static_cast<std::size_t>(count)) != nullptr;
}

// Candidate number n (1..10) for a selection key, 0 for any other key.
int selection_index(int key) {
  if (key == '0') return 10;
  if (key >= '1' && key <= '9') return key - '0';
  return 0;
}

// The characters of a GB text, as offsets.
std::vector<std::size_t> character_starts(std::string_view text) {
  // A length of 0 from gb_char_len still moves on by one byte, so the loop ends on malformed text
  // too.
  std::vector<std::size_t> starts;
  for (std::size_t i = 0; i < text.size();) {
    starts.push_back(i);
    const std::size_t length = gb_char_len(text, i);
    i += length == 0 ? 1 : length;
  }
  return starts;
}

// Keeps only character `which` (0 first, -1 last) of out_text when the text
// is longer than one character; `keep_single` keeps a lone character.
void keep_character(int which, bool keep_single) {
  // Works on a copy, because set_out_text writes into the same buffer the text comes from. With
  // three two-byte characters the starts are 0, 2, 4: `which` -1 gives index 2 and keeps bytes 4
  // and 5, `which` 1 keeps bytes 2 and 3. A lone character is dropped unless keep_single is set,
  // which leaves nothing to commit.
  const std::string text(lumo.out_text);
  const std::vector<std::size_t> starts = character_starts(text);
  if (starts.size() < 2) {
    if (!keep_single) lumo.out_text[0] = '\0';
    return;
  }
  const std::size_t index = which < 0 ? starts.size() - 1 : static_cast<std::size_t>(which);
  if (index >= starts.size()) {
    lumo.out_text[0] = '\0';
    return;
  }
  const std::size_t end = index + 1 < starts.size() ? starts[index + 1] : text.size();
  set_out_text(std::string_view(text).substr(starts[index], end - starts[index]));
}

// Page down or up for key1 and key2; returns true when the key paged.
bool page_down_key(std::uint16_t key) {
  return key == '=' || key == '>' || (key == '"' && sokey == 1);
}

int page_down_cap(bool wubi_like) {
  // The highest page number, counted from 0. With 23 candidates the last has index 22, so ten to a
  // page gives page 2 and three to a page gives page 7. An empty list gives 0, not a negative
  // page. Other window styles get a fixed cap that does not depend on the number of candidates.
  const int last = std::max(0, (hzcs - 1));
  if (szsj1.window_style == 3) return last / 10;
  if (wubi_like && (szsj1.window_style == 2 || szsj1.window_style == 4)) return last / 3;
  return sfhbz ? kMaxPages - 2 : 99;
}

int show_symbol_page(char* block) {
  for (;;) {
    // Steps back from a symbol page that has no entries until one has some or page 0 is reached,
    // so paging past the end lands on the last filled page. fys stays 0 here, because sfh1 does
    // the counting for symbol pages.
    fys = 0;
    hzcs = lmfh1(static_cast<int>(sfh1), block);
    if (hzcs > 0 || sfh1 <= 0) break;
    --sfh1;
  }
  lumo.page_count = fyhzcz(0, block);
  return kKeyHandled;
}

int page_down(char* block, bool wubi_like) {
  fys = std::min(fys + 1, page_down_cap(wubi_like));
  if (sfhbz) {
    ++sfh1;
    return show_symbol_page(block);
  }
  lumo.page_count = fyhzcz(fys, block);
  return kKeyHandled;
}

int page_up(char* block, bool clamp_at_first) {
  // Without the clamp fys may go below 0, down to -(kMaxPages - 2), and fyhzcz is handed that
  // negative number; key1 asks for the clamp outside Pinyin mode only.
  if (clamp_at_first) {
    fys = std::max(fys - 1, 0);
  } else {
    fys = std::max(fys - 1, -(kMaxPages - 2));
  }
  if (sfhbz) {
    if (sfh1 > 0) --sfh1;
    return show_symbol_page(block);
  }
  lumo.page_count = fyhzcz(fys, block);
  return kKeyHandled;
}

void commit_typed_keys() {
  if (pyouthz[0] != '\0') {
    set_out_text(std::string_view(pyouthz, strnlen(pyouthz, kPyouthzSize)));
  } else {
    const std::size_t count = static_cast<std::size_t>(std::clamp<std::int64_t>(lumo.key_count, 0, kMaxKeys));
    set_out_text(std::string_view(lumo.keys, strnlen(lumo.keys, count)));
  }
}

int escape(char* block) {
  lumo.hint[0] = '\0';
  escbz = 1;
  beep(block);
  gbt1 = 0;
  pyxgkey2 = 0;
  yjdhbz = 0;
  candidate_full_reset();
  return kKeyHandled;
}

int enter(char* block) {
  // Enter has three outcomes: Pinyin or free-form keys are committed as text; a short-text state
  // with dw1 at 1, or keys in the semicolon state, raise outbz and leave out_text empty;
  // everything else is treated like Esc, beep included.
  if ((pinyin_mode() || free_form()) && lumo.key_count > 0) {
    commit_typed_keys();
    candidate_full_reset();
    return kKeyHandled;
  }
  if ((gbkbz == 1 && dw1 == 1) || (semicolon_state() && lumo.key_count > 0)) {
    outbz = 1;
    gbt1 = 0;
    pyxgkey2 = 0;
    yjdhbz = 0;
    candidate_full_reset();
    return kKeyHandled;
  }
  return escape(block);
}

void remove_key_at(std::int64_t position) {
  const std::int64_t count = std::clamp<std::int64_t>(lumo.key_count, 0, kMaxKeys);
  if (position < 0 || position >= count) return;
  // Closes the gap: with "nihao" and position 1, three bytes move down and give "nhao", then the
  // old last byte is zeroed and the count becomes 4.
  std::memmove(lumo.keys + position, lumo.keys + position + 1, static_cast<std::size_t>(count - position - 1));
  lumo.keys[count - 1] = '\0';
  lumo.key_count = count - 1;
}

int backspace(char* block) {
  (void)block;
  // The Wubi and English path deletes at the end of the keys, the Pinyin and free-form path at the
  // caret pygbwz. On both, losing the last key ends the composition with a short reset, which
  // leaves fhbz alone so that the semicolon state survives.
  const bool pinyin_path = (pinyin_mode() && !english_mode()) || free_form();
  if (!pinyin_path) {
    if (lumo.key_count > 0) {
      lumo.key_count = std::min<std::int64_t>(lumo.key_count, kMaxKeys) - 1;
      lumo.keys[lumo.key_count] = '\0';
    }
    if (english_mode()) return kKeyHandled;
    if (yjdhbz > 0) --yjdhbz;
    if (lumo.key_count <= 0) {
      candidate_short_reset();
      return kKeyHandled;
    }
    back1 = 1;
    return kKeyNotTaken;
  }
  // Keys lie behind the caret and pyxgkey2 is set: no key is deleted here, only xgccd1 moves on by
  // 2 and the key is passed on.
  if (lumo.key_count > pygbwz && pyxgkey2 > 0) {
    xgccd1 += 2;
    back1 = 1;
    return kKeyNotTaken;
  }
  if (lumo.key_count > 0 && pygbwz > 0) {
    const bool caret_at_end = pygbwz >= lumo.key_count;
    remove_key_at(pygbwz - 1);
    --pygbwz;
    // For example, "nihk" with the caret at 4 becomes "ni" when kdh3 is above 0. With the caret
    // further left only the single key before it goes.
    if (szsj1.double_pinyin != 0 && kdh3 > 0 && caret_at_end && pygbwz > 0) {
      remove_key_at(pygbwz - 1);
      --pygbwz;
    }
    if (lumo.key_count > kMaxKeys) lumo.key_count = 0;
  }
  if (yjdhbz > 0) --yjdhbz;
  if (lumo.key_count <= 0) {
    candidate_short_reset();
    return kKeyHandled;
  }
  if (semicolon_state()) return kKeyNotTaken;
  back1 = 1;
  return kKeyNotTaken;
}

// Space with a short text found: the whole text goes out through the
// "DWDW" marker, copied from the short-text region to byte 200 of hzcbuf.
int send_short_text(char* block) {
  char* out = hzcbuf + kShortTextOffset;
  std::size_t length = 0;
  // A dw1 outside the region leaves the text empty, yet the marker still goes out. Otherwise
  // copying runs from dw1 to a '$', a byte of 9 or less, the end of the region or kShortTextMax
  // bytes.
  if (block && dw1 > 0 && static_cast<std::uint32_t>(dw1) < lmmem0.dwdw_len) {
    const char* region = block + lmmem0.dwdw_off;
    for (std::uint32_t i = static_cast<std::uint32_t>(dw1); i < lmmem0.dwdw_len && length < kShortTextMax; ++i) {
      const unsigned char c = static_cast<unsigned char>(region[i]);
      if (c == '$' || c <= 9) break;
      out[length++] = static_cast<char>(c);
    }
  }
  // The limit may fall inside a two-byte character; cutting on a boundary keeps half a character
  // out of the text.
  length = cut_on_char_boundary(std::string_view(out, length), length);
  out[length] = '\0';
  skeyout = 9;
  set_out_text("DWDW");
  return kKeyNotTaken;
}

// Space with nothing typed, or four keys without a candidate.
void space_on_nothing(char* block) {
  // In the semicolon state the predicted tail is made the only candidate and picked as number 1.
  // The page has to be built first, since selecthz ignores a number above lumo.page_count.
  if (semicolon_state()) {
    std::string prompt(lumo.pred_tail, strnlen(lumo.pred_tail, sizeof lumo.pred_tail));
    if (yjdhbz > 0) prompt.resize(static_cast<std::size_t>(lmyjcd(prompt.c_str(), static_cast<int>(yjdhbz))));
    clear_candidates();
    if (!prompt.empty()) add_candidate(prompt, {}, kCandidateBufferSize);
    hzcs = 1;
    lumo.page_count = fyhzcz(0, block);
    selecthz('1', block);
  } else if (english_mode() || szsj1.full_width == 0) {
    set_out_text(" ");
  } else if (szsj1.chinese_space == 1) {
    set_out_text("\xA1\xA1");
  } else {
    set_out_text("  ");
  }
  candidate_full_reset();
}

// The selection proper of a digit on the shown page.
int select_candidate(int key, char* block) {
  const int n = selection_index(key);
  if (n == 0 || n > lumo.page_count) {
    beep(block);
    return kKeyHandled;
  }
  if (pinyin_mode()) sdxcbz = 1;
  // Outside the semicolon state this replaces the value set just above: 0 when the typed keys
  // contain help1, else 1.
  if (!semicolon_state()) sdxcbz = typed_key_is_universal() ? 0 : 1;
  selecthz(key, block);
  // A result other than 0 means that keys are left to compose, so the full reset, which would wipe
  // them, is skipped.
  if (syyjbz > 0 && fywbyjxzcl(block, &lmmem0) != 0) return kKeyHandled;
  candidate_full_reset();
  return kKeyHandled;
}

int space(char* block) {
  // A Pinyin composition that begins with a capital is taken as literal text: Space commits the
  // typed keys as Enter does, instead of the first candidate.
  if (pinyin_mode() && !english_mode() && lumo.key_count > 0 && lumo.keys[0] >= 'A' && lumo.keys[0] <= 'Z') {
    return enter(block);
  }
  if (syyjbz > 0 && lumo.key_count > 0) return select_candidate('1', block);
  dw1001 = 0;
  // Must come before any reset, because candidate_short_reset sets dw1, the position of the short
  // text, back to 0.
  if (gbkbz == 1 && dw1 > 1) return send_short_text(block);
  lmdel = 0;
  if ((lumo.key_count == 0 && !sfhbz) || (lumo.key_count == 4 && lumo.page_count == 0)) {
    space_on_nothing(block);
    return kKeyHandled;
  }
  if (lumo.page_count <= 0) {
    beep(block);
    candidate_full_reset();
    return kKeyHandled;
  }
  // Space takes the second candidate only with the setting on, a full four-key code and at least
  // two candidates shown. It is worked out before selecthz, which sets page_count to 0.
  const bool second = szsj1.space_selects_second == 1 && !semicolon_state() && lumo.page_count >= 2 &&
                      lumo.key_count == 4;
  selecthz(second ? '2' : '1', block);
  lumo.prev_page = 0;
  lumo.next_page = 0;
  if (wbhbz == 1) wbhbz = 2;
  candidate_full_reset();
  return kKeyHandled;
}

// Shift+digit selects when word_choice is 2 ('!' is left alone).
std::uint16_t shifted_digit(std::uint16_t key) {
  static constexpr char kShifted[] = "@#$%^&*()";
  static constexpr char kDigits[] = "234567890";
  // The two strings run in parallel: '$' is at index 2 and gives '4', ')' at index 8 gives '0',
  // the tenth candidate. Key 0 is kept out because strchr would match the terminating NUL, whose
  // index lies behind the last digit.
  const char* found = key < 0x80 && key != 0 ? std::strchr(kShifted, key) : nullptr;
  if (!found) return key;
  cxtzbz = 1;
  return static_cast<std::uint16_t>(kDigits[found - kShifted]);
}

int other_key(std::uint16_t key, char* block) {
  cxtzbz = 0;
  // With a single candidate or none there is nothing to choose between, so the shifted symbols
  // stay symbols.
  if (szsj22 == 2 && lumo.page_count > 1) key = shifted_digit(key);

  if (!pinyin_mode() && lmdel == 1 && lumo.key_count == 1 && lumo.keys[0] == help1) {
    selecthz('1', block);
    delcz(block);
    lmdel = 0;
    candidate_full_reset();
    return kKeyHandled;
  }

  int label_kind = 0;
  // Letters serve as candidate labels only while szbz10 is 1: small a to h outside Pinyin and free
  // form, capitals in Pinyin mode, where small letters are still needed for spelling.
  if (!pinyin_mode() && !free_form() && key >= 'a' && key <= 'h' && szbz10 == 1) label_kind = 1;
  if (pinyin_mode() && key >= 'A' && key <= 'H' && szbz10 == 1) label_kind = 2;

  if (key == static_cast<unsigned char>(zlkey) &&
      (lumo.key_count == 0 || (lumo.key_count == 4 && !pinyin_mode() && lumo.page_count == 0))) {
    if (!english_mode() && !semicolon_state()) {
      // The state is entered with the short reset on purpose: the full one would set fhbz back to
      // 0 at once. Pressing the key again leaves the state and passes the key on, or commits ";"
      // in English mode.
      fhbz = 2;
      candidate_short_reset();
      return kKeyHandled;
    }
    fhbz = 0;
    if (!english_mode()) return kKeyNotTaken;
    set_out_text(";");
    candidate_full_reset();
    return kKeyHandled;
  }

  const bool is_digit = key >= '0' && key <= '9';
  const bool picking = (key == '[' || key == ']' || key == '\'') && (pinyin_mode() || free_form()) && szbz10 == 0;
  // In the semicolon state outside Pinyin, digits pick only while at most two keys are typed;
  // after that they are not taken as selections.
  const bool digit_selects = szbz10 == 0 && is_digit && (pinyin_mode() || !semicolon_state() || lumo.key_count <= 2);
  bool selects = label_kind == 1;
  if (!selects && (digit_selects || label_kind == 2 || picking)) {
    // Small-letter labels skip this test, so one without a candidate reaches select_candidate and
    // beeps. The other selecting keys fall through to paging and beyond when nothing is shown.
    selects = ((lumo.page_count > 0 && lumo.key_count > 0) || sfhbz) && dw1 == 0;
  }
  if (selects) {
    sfhbz = 0;
    if (key == '[' || key == ']' || key == '\'') {
      // These keys commit one character of the first candidate: '[' the first, ']' the last, the
      // apostrophe the second. If the candidate is a single character, only '[' commits it.
      selecthz('1', block);
      if (key == '[') keep_character(0, true);
      if (key == ']') keep_character(-1, false);
      if (key == '\'') keep_character(1, false);
      candidate_full_reset();
      return kKeyHandled;
    }
    // Labels become digits for the common path below: 'c' turns into '3'.
    if (label_kind == 1) key = static_cast<std::uint16_t>('1' + (key - 'a'));
    if (label_kind == 2) {
      key = static_cast<std::uint16_t>('1' + (key - 'A'));
      if (wbhbz == 1) wbhbz = 2;
    }
    if (lmdel == 1) {
      selecthz(key, block);
      delcz(block);
      lmdel = 0;
      candidate_full_reset();
      return kKeyHandled;
    }
    // With full spelling and a single candidate in the list, the digit is passed on rather than
    // selecting.
    if (szsj1.double_pinyin == 0 && pinyin_mode() && hzcs == 1) return kKeyNotTaken;
    return select_candidate(key, block);
  }

  // Paging.
  const bool typed_or_symbols = lumo.key_count > 0 || sfhbz;
  if (typed_or_symbols && page_down_key(key)) return page_down(block, !pinyin_mode());
  const bool digit_first = lumo.keys[0] >= '0' && lumo.keys[0] <= '9';
  // '-' does not page when the first typed key is a digit, so that it stays available to input
  // that starts with one.
  if (typed_or_symbols && ((key == '-' && !digit_first) || key == '<' || key == '!')) {
    return page_up(block, !pinyin_mode());
  }
  if ((key == '!' || key == '"') && sokey == 1) return kKeyHandled;
  if (english_mode()) {
    if (semicolon_state()) return kKeyNotTaken;
    const char text[2] = {static_cast<char>(key & 0xFF), '\0'};
    set_out_text(text);
    candidate_full_reset();
    return kKeyHandled;
  }
  return lmdel == 1 ? kKeyHandled : kKeyNotTaken;
}

}  // namespace

// Clears the composition but keeps fhbz, gbkbz and lumo.pred_tail, which candidate_full_reset
// clears as well. lumo.out_text is untouched by both, so a text chosen before the reset is still
// committed.
void candidate_short_reset() {
  lumo.prev_page = 0;
  lumo.next_page = 0;
  sfhbz = 0;
  lumo.key_count = 0;
  pygbwz = 0;
  lumo.page_count = 0;
  std::memset(lumo.keys, 0, kTypedKeyBytes);
  lumo.page_texts[0] = '\0';
  lumo.cand_line[0] = '\0';
  lmdel = 0;
  xsd1 = 0;
  szbz10 = 0;
  dw1 = 0;
  dww1 = 0;
  dw1001 = 0;
  lm18hz1 = 0;
  hz18 = 0;
  pyxg1 = 0;
  back1 = 0;
  kdh3 = 0;
  fys = 0;
  xgccd1 = 0;
  inkey1 = 0;
  pyxgbhbz = 0;
  pyczzs0 = 0;
}

void candidate_full_reset() {
  fhbz = 0;
  gbkbz = 0;
  lumo.pred_tail[0] = '\0';
  candidate_short_reset();
}

int key1(std::uint16_t key, char* block) {
  std::memset(lumo.out_text, 0, 99);
  switch (key) {
    case 8:
      return backspace(block);
    case 27:
      return escape(block);
    case 13:
      return enter(block);
    case 32:
      return space(block);
    default:
      return other_key(key, block);
  }
}

// Unlike key1, a pick here returns kKeySelected and resets nothing but sfhbz, so the caller still
// finds the typed keys in place.
int key2(std::uint16_t key, char* block) {
  std::memset(lumo.out_text, 0, 99);
  switch (key) {
    case 8:
      if (pyxg1 <= 0) {
        // The last remaining key is never deleted here: the count goes down only from 2 or more.
        if (lumo.key_count > 1) --lumo.key_count;
        lumo.key_count = std::clamp<std::int64_t>(lumo.key_count, 0, kMaxKeys);
        lumo.keys[lumo.key_count] = '\0';
        back1 = 1;
      } else {
        xgccd1 += 2;
      }
      return kKeyNotTaken;
    case 13: {
      pyxg1 = 0;
      // Enter puts the saved keys back: the count from pyxgkey, the keys from hzcbuf1, and the
      // text of hzcbuf2 without its first byte into hzcbuf3. A null buffer skips its own copy
      // only.
      lumo.key_count = std::clamp<std::int64_t>(pyxgkey, 0, kMaxKeys);
      if (hzcbuf1) bounded_copy(lumo.keys, sizeof lumo.keys, std::string_view(hzcbuf1, strnlen(hzcbuf1, 299)));
      if (hzcbuf2 && hzcbuf3) {
        const std::size_t length = strnlen(hzcbuf2, 299);
        bounded_copy(hzcbuf3, 600, length > 0 ? std::string_view(hzcbuf2 + 1, length - 1) : std::string_view());
      }
      back1 = 1;
      return kKeyEditLeft;
    }
    case 27:
      escbz = 1;
      krset();
      beep(block);
      return kKeyHandled;
    case 32:
      key = '1';
      break;
    default:
      break;
  }
  const int n = selection_index(key);
  if (n > 0 && n <= lumo.page_count) {
    sfhbz = 0;
    selecthz(key, block);
    return kKeySelected;
  }
  if (lumo.key_count > 0 || sfhbz) {
    if (page_down_key(key)) return page_down(block, false);
    if (key == '!' || key == '-' || key == '<') {
      if (fys > 0) {
        --fys;
      }
      if (sfhbz) {
        if (sfh1 > 0) --sfh1;
        return show_symbol_page(block);
      }
      lumo.page_count = fyhzcz(fys, block);
      return kKeyHandled;
    }
  }
  if ((key == '!' || key == '"') && sokey == 1) return kKeyHandled;
  if (key >= 'a' && key <= 'z') return kKeyNotTaken;
  beep(block);
  return kKeyHandled;
}

void selecthz(int key, char* block) {
  const int n = selection_index(key);
  if (n == 0 || n > lumo.page_count) return;

  // The last lm18hz1 numbers of the page stand for Extension-A characters, which come from the
  // code point list and not from page_texts. With five shown and lm18hz1 at 2, numbers 4 and 5 are
  // such entries; if lm18hz0 is 0 they are positions 1 and 2 of the list, otherwise the position
  // is n + lm18hz0.
  if (lm18hz1 > 0 && n > lumo.page_count - lm18hz1) {
    const std::int64_t position = lm18hz0 != 0 ? n + lm18hz0 : n - (lumo.page_count - lm18hz1);
    if (block && position >= 1 && position <= kExtensionAMax) {
      std::uint16_t code_point = 0;
      // Copied bytewise, since the block is plain char data with no promise of u16 alignment. The
      // code point goes out as a decimal reference: 0x3400 becomes "&#13312;".
      std::memcpy(&code_point,
                  block + lmmem0.uwb_off + kExtensionAListOffset + 2 * static_cast<std::size_t>(position - 1),
                  sizeof code_point);
      char reference[16];
      std::snprintf(reference, sizeof reference, "&#%u;", static_cast<unsigned>(code_point));
      set_out_text(reference);
    }
    lm18hz1 = 0;
    hz18 = 0;
    hzcs = 0;
    lumo.page_texts[0] = '\0';
    lumo.cand_line[0] = '\0';
    lumo.pred_tail[0] = '\0';
    lumo.page_count = 0;
    return;
  }

  // The whole line is scanned, so that the last candidates of a page of
  // long phrases stay selectable.
  const std::string_view texts(lumo.page_texts, strnlen(lumo.page_texts, sizeof lumo.page_texts));
  // When a later candidate is picked over a first one of exactly two bytes, that first character
  // is kept in dhzword, lead byte low.
  if (n > 1 && texts.size() > 2 && texts[2] == ' ') {
    dhzword = static_cast<std::uint16_t>(static_cast<unsigned char>(texts[0]) |
                                         (static_cast<unsigned char>(texts[1]) << 8));
  }
  std::size_t i = 0;
  std::string_view chosen;
  // Candidates are runs of bytes above 0x20, so blanks and control bytes separate them. If the
  // line holds fewer than n, `chosen` stays empty and so does the commit.
  for (int item = 1; item <= n && i < texts.size(); ++item) {
    while (i < texts.size() && static_cast<unsigned char>(texts[i]) <= 0x20) ++i;
    const std::size_t start = i;
    while (i < texts.size() && static_cast<unsigned char>(texts[i]) > 0x20) ++i;
    if (item == n) chosen = texts.substr(start, i - start);
  }
  set_out_text(chosen);
  // Until a new page is built, a further call returns at its first check and leaves the chosen
  // text as it is.
  lumo.page_count = 0;
}

unsigned outyjcl(char* block, std::uint16_t key) {
  if (lmstrat1 != 1) return 0;
  // The chosen text is kept aside because the calls below work on lumo; both branches write it
  // back to out_text at the end.
  const std::string chosen(lumo.out_text, strnlen(lumo.out_text, sizeof lumo.out_text));
  unsigned remaining = 0;
  // A mark or text of the user's codes or the symbol names stands for all
  // the keys, also among the characters composed one a key.
  if (syyjbz > 0 && !(pinyin_mode() && stands_for_the_keys(chosen))) {
    remaining = static_cast<unsigned>(fywbyjxzcl(block, &lmmem0));
    // The keys left may have no candidate of the character-a-key search
    // (one Pinyin letter): the Pinyin search takes them, so that they stay
    // composing rather than go with the commit.
    if (remaining == 0 && pinyin_mode() && lumo.key_count > 0)
      remaining = static_cast<unsigned>(std::max(search_keys_held(block, &lmmem0), 0));
  } else {
    remaining = static_cast<unsigned>(
        getouthzbmkey(lumo.out_text, block, parse_records(block), parse_checkpoints(block), key));
  }
  if (remaining != 0) {
    // The keys that remain go on composing; what was chosen is committed.
    set_out_text(chosen);
    // The first argument counts in units of two bytes: a chosen text of 6 bytes passes 3.
    addtjsj(static_cast<int>(chosen.size() / 2), 2, block);
    qvyjadd(block);
    lumo.pred_tail[0] = '\0';
    lumo.pred_text[0] = '\0';
  } else {
    // No keys are left: setlumo1 runs first and the chosen text is set after it, so the commit
    // does not depend on what that call leaves in out_text.
    setlumo1();
    set_out_text(chosen);
  }
  return remaining;
}
