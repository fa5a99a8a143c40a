// The key entry of the free-form mode.
#include <algorithm>
#include <cstring>
#include <string>

#include "common/data_freeform.h"
#include "common/datablock.h"
#include "common/dataload.h"
#include "common/encoding.h"
#include "common/settings.h"
#include "ime/engine/candidate_list.h"
#include "ime/engine/composition.h"
#include "ime/engine/digits/digit_input.h"
#include "ime/engine/freeform/freeform.h"
#include "ime/engine/freeform/internal.h"
#include "ime/engine/shared_state.h"
#include "ime/engine/learning/duplicate_order.h"
#include "ime/engine/learning/extended_phrases.h"
#include "ime/engine/learning/prediction.h"
#include "ime/engine/pinyin/candidate_insert.h"
#include "ime/engine/pinyin/parse_alternatives.h"
#include "ime/engine/pinyin/pinyin_driver.h"
#include "ime/engine/pinyin/pinyin_prediction.h"
#include "ime/engine/selection.h"
#include "ime/engine/wubi/wubi_phrases.h"

std::int32_t pyxgkey1 = 0;

namespace {

using freeform::Keys;

// Key bytes cleared when a composition starts.
constexpr std::size_t kKeyBytesCleared = 260;
constexpr std::int32_t kMaxParsedKeys = 56;
constexpr std::size_t kZlxcCleared = 30;
// A prediction starts from at most this much of the first candidate, and
// continues from its last eight bytes once it is longer than seven.
constexpr std::size_t kPredictedFrom = 50;
constexpr std::size_t kPredictionTail = 8;
// Digits may be followed by this many letters before the converter has to
// accept them.
constexpr int kLettersAfterDigits = 2;

std::int64_t& kc() { return lumo.key_count; }
bool is_digit(std::uint16_t k) { return k >= '0' && k <= '9'; }
bool is_letter(std::uint16_t k) { return (k >= 'a' && k <= 'z') || (k >= 'A' && k <= 'Z'); }

void sync_parsed_keys() {
  inkey1 = static_cast<std::int32_t>(kc());
  bounded_copy(inbuf1, kInbuf1Size, std::string_view(lumo.keys, static_cast<std::size_t>(kc())));
}

void append_key(std::uint16_t key) {
  lumo.keys[kc()] = static_cast<char>(key);
  ++kc();
  lumo.keys[kc()] = '\0';
  sync_parsed_keys();
}

void start_composition() {
  std::memset(lumo.keys, 0, kKeyBytesCleared);
  // A new composition starts with no sentence in progress.
  syyjbz = 0;
  inkey1 = 0;
  kdh3 = 0;
  pyouthz[0] = '\0';
  std::fill_n(zlxc.begin(), std::min(zlxc.size(), kZlxcCleared), 0);
}

// Whether a letter may follow keys that begin with digits: the number
// converter takes the keys with it, or the digits have at most two letters
// behind them.
bool getszcz(char* block, LMMEM* layout, std::uint16_t key) {
  int letters = 0;
  for (std::int64_t i = 0; i < kc(); ++i)
    if (is_letter(static_cast<unsigned char>(lumo.keys[i]))) ++letters;
  if (letters + 1 <= kLettersAfterDigits) return true;
  append_key(key);
  const bool taken = szbuf(block, layout) > 0;
  clear_candidates();
  --kc();
  lumo.keys[kc()] = '\0';
  sync_parsed_keys();
  return taken;
}

bool all_digits(Keys keys) {
  return !keys.empty() && std::all_of(keys.begin(), keys.end(), [](char c) { return is_digit(c) || c == '.'; });
}

// '/' ends the keys: strokes after digits, today's date after "nyr", else
// the keys read as Pinyin.
int slash(char* block, LMMEM* layout) {
  const Keys keys = freeform::held_keys();
  clear_candidates();
  int count = 0;
  if (all_digits(keys)) {
    count = wbh(block, layout);
  } else if (keys == "nyr") {
    count = szbuf5(block);
  } else {
    count = lmpy2(block, layout, '/');
    const int from = pygfhz0;
    const int to = static_cast<int>(layout->zdym_len);
    if (from >= 0 && to > from) count += zdymjs(block + layout->zdym_off + from, to - from);
    pyxgkey1 = 1;
  }
  pyczzs0 = count;
  hzcs = count;
  append_key('/');
  return count;
}

// The composition window shows the first candidate with its predicted
// continuation; '.' commits both.
void predict_first_candidate(char* block) {
  if (!hzcbuf1 || !hzcbuf2) return;
  char first[kPredictedFrom + 1] = {};
  gethczbuf(0, first, sizeof first);
  const std::size_t length = strnlen(first, kPredictedFrom);
  hzcbuf2[0] = '\0';
  if (length > kPredictionTail - 1) {
    pylmyj(first, static_cast<int>(length - kPredictionTail), hzcbuf2, 1, block);
  } else {
    lmyj(first, hzcbuf2, 1, block);
  }
  tsyjbdfhcl(hzcbuf2);
  const std::string tail(hzcbuf2, strnlen(hzcbuf2, kHzcbuf2Size - 1));
  bounded_copy(lumo.pred_tail, sizeof lumo.pred_tail, tail);
  const std::string shown = "0" + std::string(first, length) + tail;
  bounded_copy(hzcbuf1, kHzcbuf1Size, shown);
  bounded_copy(lumo.pred_text, sizeof lumo.pred_text, shown);
}

// '.' and ',' after letters: '.' commits the prompted text, ',' takes one
// more character of it into the first candidate. False when the key is
// not taken that way.
bool prediction_key(std::uint16_t key) {
  if (kc() <= 1 || strnlen(lumo.pred_text, sizeof lumo.pred_text) <= 1) return false;
  if (key == '.') {
    bounded_copy(lumo.out_text, sizeof lumo.out_text,
                 std::string_view(lumo.pred_text + 1, strnlen(lumo.pred_text + 1, sizeof lumo.pred_text - 1)));
    kc() = 0;
    lumo.keys[0] = '\0';
    kdh3 = 0;
    hzcs = 0;
    return true;
  }
  if (addhzczyjjj() > 0 && pygbwz >= 0 && pygbwz < kFreeFormMaxKeys) {
    const std::int32_t at = std::min<std::int32_t>(pygbwz, static_cast<std::int32_t>(kc()));
    std::memmove(lumo.keys + at + 1, lumo.keys + at, static_cast<std::size_t>(kc() - at));
    lumo.keys[at] = '?';
    ++kc();
    lumo.keys[kc()] = '\0';
  }
  kdh3 = 1;
  return true;
}

enum class Take { kSearch, kEnd };

// Step 2 of a key: whether it is taken, ignored or searched for.
Take take_key(char* block, LMMEM* layout, std::uint16_t key, int& result) {
  if (kc() > kFreeFormMaxKeys - 1 || inkey1 > kMaxParsedKeys) return Take::kSearch;
  if (back1 != 0) {
    syyjbz = 0;
    return Take::kSearch;
  }
  const bool letters_first = kc() > 0 && is_letter(static_cast<unsigned char>(lumo.keys[0]));
  if ((key == '.' || key == ',') && letters_first) {
    if (!prediction_key(key)) return Take::kSearch;
    result = hzcs;
    return Take::kEnd;
  }
  if (kdh3 == 1 || (kc() > 0 && lumo.keys[kc() - 1] == '/')) return Take::kEnd;
  if (key == '\'' || key == ';' || key == '\\' || key == '`') return Take::kSearch;
  if (key == '/') {
    result = slash(block, layout);
    return Take::kEnd;
  }
  if (kc() > 0 && is_digit(static_cast<unsigned char>(lumo.keys[0]))) {
    if (is_letter(key) && !getszcz(block, layout, key)) return Take::kSearch;
    if (!is_letter(key) && !is_digit(key) && key != '.') return Take::kSearch;
  }
  append_key(key);
  pygbwz = static_cast<std::int32_t>(kc());
  return Take::kSearch;
}

int search(char* block, LMMEM* layout) {
  if (kc() == 1) lmfywbsj(block);
  if (fhbz != 2) {
    hzcs = 0;
    szbz10 = 0;
    if (kdh3 == 0 && pyxgkey2 <= 0) {
      const int numbers = szbuf(block, layout);
      if (numbers > 0) {
        szbz10 = 1;
        pyczzs0 = numbers;
        return hzcs = numbers;
      }
    }
    if (kc() > 0 && is_digit(static_cast<unsigned char>(lumo.keys[0])) && fhbz != 0) return hzcs = 0;
  }
  if (kc() <= 1 || inkey1 == 1) {
    pyczzs0 = freeform::one_key_search(block);
    return hzcs = pyczzs0;
  }
  hzcs = fywbyjczso(block, layout);
  predict_first_candidate(block);
  return hzcs;
}

}  // namespace

void lmfywbsj(char* block) {
  if (!block || kc() != 1 || fywbbz != 1) return;
  const char letter = lumo.keys[0];
  if (letter >= 'a' && letter <= 'z') readpykzsj(block, &lmmem0, letter, 1);
}

int fywbjs(char* block, LMMEM* layout, std::uint16_t key) {
  if (!block || !layout) return 0;
  if (kc() <= 1) {
    pyczzs0 = 0;
    clear_candidates();
  }
  lumo.page_count = 0;
  lumo.pred_tail[0] = '\0';
  if (kc() <= 0) start_composition();

  int result = 0;
  if (take_key(block, layout, key, result) == Take::kEnd) {
    pygbwz = static_cast<std::int32_t>(kc());
    return result;
  }
  sync_parsed_keys();
  const int found = search(block, layout);
  pygbwz = static_cast<std::int32_t>(kc());
  return found;
}
