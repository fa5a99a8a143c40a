#include "ime/engine/pinyin/pinyin_driver.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "common/common.h"
#include "ime/engine/candidate_list.h"
#include "ime/engine/composition.h"
#include "ime/engine/work_after_reply.h"
#include "ime/engine/digits/digit_input.h"
#include "ime/engine/freeform/freeform.h"
#include "ime/engine/shared_state.h"
#include "ime/engine/learning/duplicate_order.h"
#include "ime/engine/learning/extended_phrases.h"
#include "ime/engine/learning/letter_blocks.h"
#include "ime/engine/learning/semicolon_prompt.h"
#include "ime/engine/selection.h"
#include "ime/engine/pinyin/candidate_filter.h"
#include "ime/engine/pinyin/candidate_order.h"
#include "ime/engine/pinyin/dictionary_search.h"
#include "ime/engine/pinyin/full_pinyin_parser.h"
#include "ime/engine/pinyin/parse_alternatives.h"
#include "ime/engine/pinyin/pinyin_prediction.h"
#include "ime/engine/pinyin/pinyin_state.h"
#include "ime/engine/pinyin/pyjm.h"
#include "ime/engine/pinyin/search_passes.h"
#include "ime/engine/pinyin/sentence_model.h"
#include "ime/engine/pinyin/single_characters.h"
#include "ime/engine/pinyin/syllable_codes.h"

namespace {

constexpr char kSeparator = '\'';
constexpr char kFilter = '/';
constexpr char kPlaceholder = '?';
constexpr std::size_t kClearedKeys = 260;
constexpr std::size_t kEditByte = 278;
// The Wubi-to-Pinyin table: lines of four Wubi keys, a blank and the
// Pinyin letters, in the Pinyin region.
constexpr std::size_t kWubiToPinyinAt = 0x19200;
constexpr std::size_t kWubiToPinyinSize = 768;
constexpr std::size_t kWubiToPinyinLetters = 8;
constexpr int kMixedKeysMax = 7;
constexpr int kFreeFormKeysMax = 20;
constexpr int kWubiCodeKeys = 4;

// What the storing step decided.
enum class Stored { kYes, kDropped, kDone };

bool is_digit(std::uint16_t key) { return key >= '0' && key <= '9'; }
int held() { return static_cast<int>(std::clamp<std::int64_t>(lumo.key_count, 0, kMaxHeldKeys + 1)); }

// Appends the key at the caret, pulled back to the end when beyond it.
void store_key(char key) {
  const int count = held();
  if (count + 1 >= static_cast<int>(kClearedKeys)) return;
  const int caret = std::clamp(pygbwz, 0, count);
  std::memmove(lumo.keys + caret + 1, lumo.keys + caret, static_cast<std::size_t>(count - caret));
  lumo.keys[caret] = key;
  lumo.key_count = count + 1;
  lumo.keys[count + 1] = '\0';
  pygbwz = caret + 1;
}

// The '.' and ',' keys of the prediction. Returns true with result set when
// the key is settled here.
bool prediction_key(std::uint16_t key, int& result, Stored& stored) {
  if (szbz10) {
    result = hzcs;
    return true;
  }
  if (held() == 1) {
    stored = Stored::kDropped;
    return false;
  }
  if (strnlen(lumo.pred_text, sizeof lumo.pred_text) <= 1) {
    result = hzcs;
    return true;
  }
  if (key == '.') {
    const std::string sentence(lumo.pred_text + 1, strnlen(lumo.pred_text + 1, sizeof lumo.pred_text - 1));
    bounded_copy(lumo.out_text, sizeof lumo.out_text, sentence);
    hzcs = 0;
    kdh3 = 0;
    xghbh = 0;
    lumo.key_count = 0;
    result = 0;
    return true;
  }
  if (addhzczyjjj() > 0) {
    const int count = held();
    if (count + 1 < static_cast<int>(kClearedKeys)) {
      lumo.keys[count] = kPlaceholder;
      lumo.keys[count + 1] = '\0';
      lumo.key_count = count + 1;
      pygbwz = count + 1;
    }
  }
  kdh3 = 1;
  result = hzcs;
  return true;
}

// Step 3: whether and how the key is stored. Returns kDone with result set
// when the key is answered without a search.
Stored consider_key(char* data, LMMEM* lmmem, std::uint16_t& key, int& result) {
  const int count = held();
  // A deletion may have taken the '/' or the lengthened prediction away:
  // the filter ends at once (the search below runs for the keys held, not
  // the filtered list of the longer string), and letters count again.
  if (xghbh != 0 && (xghbh >= count || lumo.keys[xghbh] != kFilter)) xghbh = 0;
  if (back1 != 0) kdh3 = 0;
  if (count > kMaxHeldKeys || inkey1 > kMaxCodeString || back1 != 0) return Stored::kDropped;
  if (key == ';' && count > 0) {
    if (!in_double_pinyin()) {
      key = kSeparator;
    } else {
      const char* region = pinyin_region(data);
      if (!region || getspym_sp(lumo.keys[count - 1], ';', scheme_table(region)) == 0) return Stored::kDropped;
    }
  }
  if (key == '.' || is_digit(key)) {
    if (const int n = pyxsdout(key, data, lmmem); n > 0) {
      result = n;
      return Stored::kDone;
    }
  }
  if (key == '.' || key == ',') {
    Stored stored = Stored::kDone;
    if (prediction_key(key, result, stored)) return Stored::kDone;
    return stored;
  }
  if (kdh3 == 1) {
    result = hzcs;
    return Stored::kDone;
  }
  if (xghbh != 0 && (xghbh >= count || lumo.keys[xghbh] != kFilter)) xghbh = 0;
  if (xghbh != 0 && (key == kFilter || count - xghbh > kMaxFilterKeys)) return Stored::kDropped;
  if (key == kFilter) {
    if (count == 1) return Stored::kDropped;
    xghbh = static_cast<std::uint8_t>(count);
    pyhzczqpp(data);
  }
  if (key == '\\' || key == '`') return Stored::kDropped;
  if (key == kSeparator && (in_double_pinyin() || (count > 0 && lumo.keys[count - 1] == kSeparator)))
    return Stored::kDropped;
  store_key(static_cast<char>(key));
  return Stored::kYes;
}

// Step 5: digits, the filter, numbers and dates take the keys first.
bool keys_taken_first(char* data, LMMEM* lmmem, PYINBUF* pyinbuf, char* pyinback, int& result) {
  if (const int n = szwbhso(data, lmmem, pyinbuf); n > 0) {
    pyczzs0 = n;
    result = n;
    return true;
  }
  if (xghbh != 0) {
    const int from_slash = held() - xghbh;
    const char after = lumo.keys[xghbh + 1];
    const bool length_filter = from_slash >= 2 && (after == 'i' || after == 'u' || after == 'v');
    result = length_filter ? outczso() : hzdzczbhso(data, lmmem, pyinbuf, pyinback);
    pyczzs0 = result;
    return true;
  }
  hzcs = 0;
  szbz10 = 0;
  if (kdh3 == 0 && pyxgkey2 < 1) {
    if (const int n = szbuf(data, lmmem); n > 0) {
      szbz10 = 1;
      pyczzs0 = n;
      result = n;
      return true;
    }
    if (held() == 3 && std::memcmp(lumo.keys, "nyr", 3) == 0) {
      result = szbuf5(data);
      pyczzs0 = result;
      return true;
    }
  }
  return false;
}

// The parsed keys searched: the passes, their order and the prediction.
int search_parsed(char* data, PYINBUF* pyinbuf, char* pyinback) {
  const int r = lmpyqpy1_sp(data, pyinbuf, pyinback);
  zc5ycpx(data);
  build_prediction(data);
  return r;
}

// The strokes of the semicolon state are searched at once; the keys' parse
// and search are left as `left` says.
int search(char* data, LMMEM* lmmem, std::uint16_t key, PinyinSearch& left) {
  if (fhbz == 2) {
    clear_candidates();
    int r = lmzlrk1(key, data, lmmem);
    const int strokes = dhzpybh0(data, lmmem);
    if (strokes > 0) wbhbz = 1;
    r += strokes;
    pyczzs0 = r;
    return r;
  }
  left = held() == 1 || inkey1 == 1 ? PinyinSearch::kFirstKey : PinyinSearch::kParsedKeys;
  return 0;
}

}  // namespace

int lmpy1(char* data, LMMEM* lmmem, std::uint16_t key) {
  const PinyinKeyStep step = lmpy1_key(data, lmmem, key);
  return step.left != PinyinSearch::kNone ? lmpy1_search(data, lmmem, step) : step.result;
}

int lmpy1_search(char* data, LMMEM* lmmem, const PinyinKeyStep& step) {
  if (!data || !lmmem || !hzcbuf) return 0;
  if (step.extended_letter != 0) readpykzsj(data, lmmem, step.extended_letter, 0);
  PYINBUF* pyinbuf = parse_records(data);
  char* pyinback = parse_checkpoints(data);
  if (!pyinbuf) return 0;
  if (step.left == PinyinSearch::kFirstKey) {
    spykey_sp(pyinbuf, lumo.keys, 1, 0, data, pyinbuf);
    if (pyinback) *reinterpret_cast<std::int32_t*>(pyinback) = 0;
    const int r = pyjm2(data, lmmem, lumo.keys[0], 0);
    pyczzs0 = r;
    return r;
  }
  if (step.left != PinyinSearch::kParsedKeys) return 0;
  spykey_sp(pyinbuf, lumo.keys, held(), 0, data, pyinbuf);
  return search_parsed(data, pyinbuf, pyinback);
}

int search_keys_held(char* data, LMMEM* lmmem) {
  if (!data || !lmmem || !hzcbuf || held() <= 0) return 0;
  PYINBUF* pyinbuf = parse_records(data);
  if (!pyinbuf) return 0;
  clear_candidates();
  hzcs = 0;
  if (held() == 1) {
    PinyinKeyStep step;
    step.left = PinyinSearch::kFirstKey;
    return lmpy1_search(data, lmmem, step);
  }
  spykey_sp(pyinbuf, lumo.keys, held(), kParseAfresh, data, pyinbuf);
  return search_parsed(data, pyinbuf, parse_checkpoints(data));
}

namespace {

int take_key(char* data, LMMEM* lmmem, std::uint16_t key, PinyinSearch& left, char& extended_letter) {
  if (!data || !lmmem || !hzcbuf) return 0;
  PYINBUF* pyinbuf = parse_records(data);
  char* pyinback = parse_checkpoints(data);
  if (!pyinbuf) return 0;
  const int before = held();
  if (before <= 1) pyczzs0 = 0;
  setpyszsj();
  if (smb[3] != 'a') {
    if (char* region = pinyin_region(data)) {
      region[kPyMarkerOff] = 0;
      lmzhmb(region, 0);
    }
  }
  zdyoutbz = 0;
  lumo.page_count = 0;
  lumo.pred_tail[0] = '\0';
  pyhelp = kWildcard;
  lumo.keys[kEditByte] = 0;
  if (before <= 1) clear_candidates();
  if (before == 0) {
    std::memset(lumo.keys, 0, kClearedKeys);
    xghbh = 0;
    kdh3 = 0;
    inkey1 = 0;  // a long composition before must not hold the new one back
    pyouthz[0] = '\0';
    zlxc.clear();
    longest_pinyin_phrase = 0;
    // The sentence model is mapped and checked once, after this first key's
    // reply is out rather than inside a later key.
    leave_after_reply([](char*) { SentenceModel::shared(); });
  }

  int result = 0;
  if (consider_key(data, lmmem, key, result) == Stored::kDone) return result;
  // The first key's extended phrase file is read for the sentence search,
  // its only reader: it goes with the search, also when that is left.
  extended_letter = extended_phrase_letter();
  if (fhbz != 2 && keys_taken_first(data, lmmem, pyinbuf, pyinback, result)) return result;

  const char first = lumo.keys[0];
  if (is_digit(static_cast<unsigned char>(first)) && fhbz != 0 && fhbz != 2) return 0;
  if (first >= 'A' && first <= 'Z') {
    std::memset(inbuft, 0, std::min<std::size_t>(static_cast<std::size_t>(held()), kInbuftSize));
    return 0;
  }
  return search(data, lmmem, key, left);
}

}  // namespace

PinyinKeyStep lmpy1_key(char* data, LMMEM* lmmem, std::uint16_t key) {
  PinyinKeyStep step;
  step.result = take_key(data, lmmem, key, step.left, step.extended_letter);
  if (step.left == PinyinSearch::kNone && step.extended_letter != 0) {
    readpykzsj(data, lmmem, step.extended_letter, 0);
    step.extended_letter = 0;
  }
  return step;
}

int lmpy2(char* data, LMMEM* lmmem, std::uint16_t /*key*/) {
  if (!data || !lmmem || !hzcbuf) return 0;
  const int count = static_cast<int>(std::max<std::int64_t>(lumo.key_count, 0));
  const bool free_form = fywbbz == 1;
  if (count > kFreeFormKeysMax || (count > kMixedKeysMax && !free_form) || count == 0) return 0;
  PYINBUF* pyinbuf = parse_records(data);
  char* region = pinyin_region(data);
  if (!pyinbuf || !region) return 0;
  const std::string saved(lumo.keys, static_cast<std::size_t>(count));
  pyhelp = kWildcard;
  szbz10 = 0;
  std::string keys = saved;
  if (count == kWubiCodeKeys && !free_form) {
    // Four Wubi keys may stand for the Pinyin letters of the table.
    const char* table = region + kWubiToPinyinAt;
    for (std::size_t i = 0; i < kWubiToPinyinSize;) {
      while (i < kWubiToPinyinSize && static_cast<unsigned char>(table[i]) < 0x20) ++i;
      std::size_t end = i;
      while (end < kWubiToPinyinSize && static_cast<unsigned char>(table[end]) >= 0x20) ++end;
      const std::string_view line(table + i, end - i);
      if (line.size() > 5 && line.substr(0, 4) == saved && line[4] == ' ') {
        std::string letters;
        for (std::size_t k = 5; k < line.size() && letters.size() < kWubiToPinyinLetters && line[k] >= 'A'; ++k)
          letters += line[k];
        if (!letters.empty()) keys = letters;
        break;
      }
      i = end;
    }
  }
  std::memcpy(lumo.keys, keys.data(), keys.size());
  lumo.keys[keys.size()] = '\0';
  lumo.key_count = static_cast<std::int64_t>(keys.size());
  const std::uint8_t mode = pyszsj[2];
  pyszsj[2] = 2;  // the keys are read as full Pinyin
  // The lookup follows the settings, not what the last Pinyin composition
  // left: its shortcut choice and its '/' filter, which would drop the
  // recent and frequent characters from the list.
  set_iuv_shortcut();
  const std::uint8_t filter = xghbh;
  xghbh = 0;
  qpykey(pyinbuf, lumo.keys, static_cast<int>(keys.size()), syllable_text_table(region), 0);
  pyszsj[2] = mode;
  const int found = inkey1 == 2 ? pydzk(data, lmmem, 0, nullptr) : 0;
  xghbh = filter;
  std::memcpy(lumo.keys, saved.data(), saved.size());
  lumo.keys[saved.size()] = '\0';
  lumo.key_count = count;
  return found;
}
