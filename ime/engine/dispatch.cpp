#include "ime/engine/dispatch.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "common/common.h"
#include "common/data_freeform.h"
#include "ime/engine/candidate_list.h"
#include "ime/engine/candidate_paging.h"
#include "ime/engine/composition.h"
#include "ime/engine/digits/digit_input.h"
#include "ime/engine/fullwidth.h"
#include "ime/engine/freeform/freeform.h"
#include "ime/engine/shared_state.h"
#include "ime/engine/order_learning.h"
#include "ime/engine/pinyin/pinyin_driver.h"
#include "ime/engine/pinyin/single_characters.h"
#include "ime/engine/learning/learning.h"
#include "ime/engine/prompt_sound.h"
#include "ime/engine/punctuation.h"
#include "ime/engine/selection.h"
#include "ime/engine/selection_memory.h"
#include "ime/engine/system_keys.h"
#include "ime/engine/wubi/wubi_phrases.h"
#include "ime/engine/wubi/wubi_table.h"
#include "ime/engine/work_after_reply.h"
#include "ime/engine/softkey_pages.h"

namespace {

// Where a step sends the key next.
enum class Next {
  kOn,      // the following step
  kCommit,  // commit processing, then end
  kEnd,     // the end step only
  kReturn,  // leave at once (no commit processing, no end step)
};

// Typed keys stay clear of the areas the digit input (from byte 100) and
// the Pinyin parser keep inside lumo.keys.
constexpr std::int64_t kMaxTypedKeys = 99;
constexpr std::size_t kRecentPhrasesAt = 0x10020;  // in the memo region
constexpr std::int64_t kMaxPromptCharacters = 38;
constexpr int kBeepsForSeveral = 3;  // a full code with several candidates
constexpr int kBeepsForNone = 1;     // a full code with none
constexpr std::int64_t kFullWubiCode = 4;
constexpr char kEnglishWordEnds[] = " ,;'.=+-";

struct Key {
  std::uint16_t code;
  char* block;
  const char* table;  // the Wubi key table
  bool pinyin;        // Pinyin mode (pinyin_mode set)
  bool english;
  bool free_form;
  bool wubi;          // neither Pinyin nor free-form
};

std::int64_t& kc() { return lumo.key_count; }
bool empty(const char* text) { return text[0] == '\0'; }
void clear(char* text) { text[0] = '\0'; }
bool is_digit(std::uint16_t key) { return key >= '0' && key <= '9'; }
bool is_alnum(std::uint16_t key) {
  return is_digit(key) || (key >= 'a' && key <= 'z') || (key >= 'A' && key <= 'Z');
}
std::size_t out_length() { return strnlen(lumo.out_text, sizeof lumo.out_text); }

void first_page(char* block) {
  fys = 0;
  lumo.page_count = fyhzcz(0, block);
}

void set_out_text(std::string_view text) { bounded_copy(lumo.out_text, sizeof lumo.out_text, text); }

// The dictionary in the block must be the one of the current mode.
bool dictionary_fits_mode(const char* block, const Key& k) {
  if (k.english) return true;
  if (k.pinyin) return dict_tags_are(block, kTagPinyin);
  if (k.free_form) return dict_tags_are(block, kTagFreeForm);
  return dict_tags_are(block, kTagWubi);
}

// ---- Step 4: Pinyin per-key state -----------------------------------------------

void pinyin_key_start(const Key& k) {
  if (kc() == 0) {
    inbuf1[270] = 0;
    lumo.keys[276] = 0;
  }
  if (!(pyxgkey2 != 0 && k.code == enginekey::kBackSpace)) xgccd1 = 0;
  if (kc() == 0 && sfhbz != 1) {
    if (fhbz == 0) lumo.page_count = 0;
    clear(lumo.out_text);
  }
}

// ---- Step 12: text the soft keyboard stored for its dummy key -------------------

Next stored_soft_keyboard_text(const Key& k) {
  const char* stored = hzcbuf + kSoftKeyStoredTextAt;
  const std::size_t length = strnlen(stored, 50);
  if (stored[0] == '9' && length >= 2 && length <= 49 && (k.code == 'a' || k.code == 'A'))
    set_out_text(std::string_view(stored + 1, length - 1));
  skoutbz = 0;
  skbz0 = 0;
  clear(lumo.page_texts);
  kc() = 0;
  return Next::kCommit;
}

// ---- Step 13: keys while the soft keyboard is shown --------------------------------

void soft_keyboard_symbol(const Key& k) {
  clear(lumo.out_text);
  lumo.page_count = 0;
  if (skeyout == 8) {
    const char* symbol = hzcbuf + kSoftKeySymbolAt;
    set_out_text(std::string_view(symbol, strnlen(symbol, 100)));
    skeyout = 0;
    return;
  }
  const char* keys = k.block + lmmem0.softkey_off;
  const std::size_t room = std::min<std::size_t>(kSoftKeyCount, lmmem0.softkey_len);
  const auto wanted = static_cast<char>(k.code & 0xFF);
  std::size_t j = 0;
  while (j < room && keys[j] != wanted) ++j;
  if (j >= room) return;  // no key of the keyboard: nothing to type
  if (skna == 4) {
    getbqfhstr(szsj1.softkey_symbol_page, static_cast<int>(j) + 1, lumo.out_text, k.block);
    skeyout = 10;
    return;
  }
  const int page = std::max<int>(szsj1.softkey_symbol_page, 1);
  const std::size_t off = (page - 1) * kSoftKeySymbolPageSize + kSoftKeySymbolsAt + 2 * j;
  if (off + 2 > lmmem0.softkey_len) return;
  std::uint16_t v;
  std::memcpy(&v, keys + off, 2);
  if (off > kSoftKeyUnicodeFrom) {
    char ref[16];
    std::snprintf(ref, sizeof ref, "&#%d;", v);
    set_out_text(ref);
    return;
  }
  char text[3] = {};
  std::size_t n = 0;
  if ((v & 0xFF) > 0x20) text[n++] = static_cast<char>(v & 0xFF);
  if ((v >> 8) > 0x20) text[n++] = static_cast<char>(v >> 8);
  set_out_text(std::string_view(text, n));
}

Next soft_keyboard_key(const Key& k) {
  const std::uint16_t key = k.code;
  if (key == '=' || key == '>' || (key == enginekey::kPageDown && sokey == kSysNavigation)) {
    adddelfuhym(1);
  } else if (key == '-' || key == '<' || key == enginekey::kPageUp) {
    adddelfuhym(0);
  } else if (key == enginekey::kSoftPageLeft) {
    skna = std::max(skna - 1, 1);
    if (skna == 1 && szsj1.pinyin_mode == 0) skbz = 0;
  } else if (key == enginekey::kSoftPageRight) {
    skna = std::min(skna + 1, 4);
  } else if (skna == 1) {
    skbz = 0;
    return Next::kOn;  // an ordinary key
  } else if (skna == 2) {
    if (key == ' ') {
      skeyout = 9;
      set_out_text("DWDW");
    }
  } else {
    soft_keyboard_symbol(k);
  }
  skbz0 = 0;
  clear(lumo.page_texts);
  kc() = 0;
  return Next::kCommit;
}

// ---- Step 14: Pinyin candidate keys ----------------------------------------------

bool pinyin_candidate_key(std::uint16_t key) {
  if ((kc() > 0 && is_digit(static_cast<unsigned char>(lumo.keys[0]))) || lmdel == 1 || fhbz == 2)
    return false;
  if (pyxg1 == 1) return true;
  if (fhbz <= 1 && lumo.page_count > 0 && key == ' ') return true;
  if (key >= '1' && key <= '0' + lumo.page_count) return true;
  if ((key == '1' || key == ' ') && fys > 0) return true;
  return key == '0' && lumo.page_count == 10;
}

// The Pinyin candidate handler; on an Enter that restored the keys the key
// becomes 'a' and goes straight to the letter step.
Next pinyin_candidates(Key& k, bool& to_letters) {
  back1 = 0;
  if (!pinyin_candidate_key(k.code)) return Next::kOn;
  const int r = key2(k.code, k.block);
  if (r == kKeySelected) {
    hzcs = static_cast<std::int32_t>(outyjcl(k.block, k.code));
    if (hzcs == 0) return Next::kCommit;
    first_page(k.block);
    return Next::kReturn;
  }
  if (r == kKeyHandled) return Next::kCommit;
  if (r == kKeyEditLeft) {
    k.code = 'a';
    to_letters = true;
    return Next::kOn;
  }
  clear_candidates();
  fhbz = 1;
  first_page(k.block);
  return Next::kCommit;
}

// ---- Step 16: the candidate keys of the other modes -----------------------------

// After BackSpace took a key off, the last remaining key is typed again so
// the lookup runs for the shortened code.
void retype_last_key(Key& k) {
  if (back1 == 0 || kc() <= 0 || kc() > kMaxTypedKeys) return;
  k.code = static_cast<unsigned char>(lumo.keys[kc() - 1]);
  if (k.wubi || (k.pinyin && gbkbz == 1 && fhbz == 2)) {
    --kc();
    lumo.keys[kc()] = '\0';
    clear(lumo.out_text);
    lumo.page_count = 0;
  }
}

// ---- Step 18: letters of Pinyin and free-form mode ------------------------------

bool letter_for_engine(const Key& k) {
  if (gbkbz == 1 || fhbz == 2) return false;
  const std::uint16_t key = k.code;
  if (k.pinyin && szsj1.double_pinyin != 1 && kc() > 0 && lumo.keys[0] == 'v' && key >= 0x21 &&
      key <= 0x7F)
    return true;
  if (!(k.pinyin || k.free_form)) return false;
  if (is_alnum(key)) return true;
  return kc() > 0 && key != 0 && key < 0x80 &&
         std::strchr("';,?\\-.@:/[]", static_cast<char>(key)) != nullptr;
}

void show_found(char* block) {
  first_page(block);
  if (kc() > 1) lumo.prev_page = 1;
}

Next engine_letter(const Key& k) {
  clear(lumo.pred_tail);
  if (k.free_form) {
    hzcs = fywbjs(k.block, &lmmem0, k.code);
    show_found(k.block);
    return Next::kCommit;
  }
  const PinyinKeyStep step = lmpy1_key(k.block, &lmmem0, k.code);
  if (step.left == PinyinSearch::kNone) {
    hzcs = step.result;
    show_found(k.block);
    return Next::kCommit;
  }
  auto search = [step](char* block) {
    hzcs = lmpy1_search(block, &lmmem0, step);
    show_found(block);
  };
  // The rest of the key (no text is committed, so nothing is learnt) reads
  // nothing the search writes: the search may wait for the reply.
  if (!empty(lumo.out_text) || !leave_after_reply(search)) search(k.block);
  return Next::kCommit;
}

// ---- Step 20: punctuation -------------------------------------------------------

Next punctuation(const Key& k) {
  if (fhbz == 0 && lumo.page_count > 0) selecthz('1', k.block);
  lumo.page_count = 0;
  append_punctuation(k.code);
  clear(lumo.page_texts);
  kc() = 0;
  return Next::kCommit;
}

// ---- Step 21: Wubi code keys ------------------------------------------------------

// The keys typed for the candidate that a code key commits before it starts
// a new code: the hint step of that commit (the short-code hint) must judge
// the keys that chose the character, which the new code has replaced by then.
struct CommittedCode {
  bool set = false;
  char keys[kInbufSize] = {};
  std::int32_t count = 0;
};
CommittedCode g_committed_code;

void remember_committed_code() {
  g_committed_code.set = true;
  std::memcpy(g_committed_code.keys, inbuf, kInbufSize);
  g_committed_code.count = inkey;
}

// For one scope the typed keys are those of the committed code, when a code
// key committed one; the new code's keys come back at its end.
class CommittedCodeKeys {
 public:
  CommittedCodeKeys() : active_(g_committed_code.set) {
    if (!active_) return;
    std::memcpy(saved_, inbuf, kInbufSize);
    saved_count_ = inkey;
    std::memcpy(inbuf, g_committed_code.keys, kInbufSize);
    inkey = g_committed_code.count;
  }
  ~CommittedCodeKeys() {
    if (!active_) return;
    std::memcpy(inbuf, saved_, kInbufSize);
    inkey = saved_count_;
  }
  CommittedCodeKeys(const CommittedCodeKeys&) = delete;
  CommittedCodeKeys& operator=(const CommittedCodeKeys&) = delete;

 private:
  bool active_;
  char saved_[kInbufSize] = {};
  std::int32_t saved_count_ = 0;
};

void append_typed_key(std::uint16_t key) {
  if (kc() == 0) {
    std::memset(lumo.keys, 0, 30);
    clear(lumo.pred_tail);
    inkey = 0;
  }
  if (kc() >= kMaxTypedKeys) return;
  lumo.keys[kc()] = static_cast<char>(key);
  ++kc();
  lumo.keys[kc()] = '\0';
  if (inkey >= 0 && static_cast<std::size_t>(inkey) + 1 < kInbufSize) {
    inbuf[inkey++] = static_cast<char>(key);
    inbuf[inkey] = '\0';
  }
}

// The candidates of the typed code and their first page; false when only
// the universal key's characters were found.
bool look_up_code(char* block, std::uint16_t key, bool ordered) {
  if (kc() == 3 && std::memcmp(lumo.keys, "nyr", 3) == 0) hzcs = szbuf5(block);
  const WubiLookupResult found = wubi_code_lookup(block);
  if (found.universal_only) {
    lumo.page_count = fyhzcz(fys, block);
    return false;
  }
  if (found.order && !ordered) zlxcfx1(block);

  hzcs += fywbzjso(block, &lmmem0, hzcs);
  if (szsj1.wubi_pinyin_mixed == 1 && hz18 == 0) hzcs += lmpy2(block, &lmmem0, key);
  first_page(block);
  return true;
}

Next wubi_code_key(const Key& k) {
  sfhbz = 0;
  bool ordered = false;
  // The candidates of a finished code are still shown: the new code key
  // commits the first of them.
  if (kc() == 0 && lumo.page_count > 0) {
    remember_committed_code();
    lumo.keys[0] = static_cast<char>(k.code);
    zlxcfx1(k.block);
    selecthz('1', k.block);
    ordered = true;
  }
  lumo.page_count = 0;
  append_typed_key(k.code);

  // Before the fourth key the code's candidates commit nothing: the lookup
  // may wait for the reply.
  if (kc() < kFullWubiCode &&
      leave_after_reply([ordered, key = k.code](char* block) { look_up_code(block, key, ordered); }))
    return Next::kCommit;
  if (!look_up_code(k.block, k.code, ordered)) return Next::kCommit;

  if (kc() == kFullWubiCode) {
    if (hzcs == 1) {
      selecthz('1', k.block);
      kc() = 0;
    } else {
      lmbeep(hzcs > 1 ? kBeepsForSeveral : kBeepsForNone, k.block);
    }
  }
  return Next::kCommit;
}

// ---- Step 22: the semicolon state ------------------------------------------------

Next semicolon_key(const Key& k) {
  const std::uint16_t key = k.code;
  const bool prompt = !empty(lumo.pred_tail);
  if (kc() == 0 && key == '\'' && gbkbz != 1) {
    gbkbz = 1;
    clear(lumo.pred_tail);
    return Next::kCommit;
  }
  if (kc() == 0 && gbkbz == 0 && key >= '1' && key <= '9') {
    fhbz = 0;
    aazcbz1 = 0;
    fzbz1 = 2;
    addcz(k.block, &lmmem0, key);
    clear(lumo.pred_tail);
    lumo.page_count = 0;
    return Next::kEnd;
  }
  if (gbkbz == 1 && key >= 0x21 && key <= 0x7F) {
    dww1 = 0;
    hzcs = lmgbk3(key, 0, k.block);
    if (hzcs == 0) {
      const int n = szbuf(k.block, &lmmem0);
      if (n != 0) dww1 = 1;
      if (n > 0) {
        szbz10 = 1;
        dw1 = 1;
        hzcs = n;
      }
    }
    lumo.page_count = fyhzcz(0, k.block);
    return Next::kCommit;
  }
  if (key == '.' && kc() == 0) {
    if (!prompt) {
      fhbz = 0;
    } else {
      clear_candidates();
      add_candidate(lumo.pred_tail);
      hzcs = 1;
      lumo.page_count = fyhzcz(0, k.block);
      selecthz('1', k.block);
      kc() = 0;
      pygbwz = 0;
    }
  } else if (key == ',' && kc() == 0) {
    if (!prompt) {
      fhbz = 0;
    } else {
      yjdhbz = std::min(yjdhbz + 1, kMaxPromptCharacters);
      yjdhbz1 = 1;
    }
  } else if (key == '/' && kc() == 0) {
    clear(lumo.pred_tail);
    sfhbz = 1;
    hzcs = lmfh1(static_cast<int>(sfh1), k.block);
    lumo.page_count = fyhzcz(0, k.block);
    fhbz = 0;
  } else if (key == enginekey::kDeleteSentence) {
    if (prompt) {
      delyj(lumo.pred_tail, k.block);
      clear(lumo.pred_tail);
    }
    fhbz = 0;
  } else {
    hzcs = lmzlrk1(key, k.block, &lmmem0);
    clear(lumo.pred_tail);
    const std::size_t whole = strnlen(lumo.pred_text, sizeof lumo.pred_text - 1);
    const std::string text(lumo.pred_text, whole);
    const auto from = static_cast<std::size_t>(lmyjcd(text.c_str(), static_cast<int>(kc()) + 1));
    if (whole > from) bounded_copy(lumo.pred_tail, sizeof lumo.pred_tail, text.substr(from));
    lumo.page_count = fyhzcz(0, k.block);
  }
  return Next::kCommit;
}

// ---- Step 23: commit processing ---------------------------------------------------

// English mode gathers the committed characters into a word for the English
// word list: a change between letters and other characters or a separator
// ends the word, a longer text is a word of its own.
void gather_english_word(const Key& k) {
  char* memory = k.block + lmmem0.sentmem_off;
  const std::size_t n = out_length();
  auto hand_over = [memory]() {
    if (!empty(endbuf)) ywzfcktz(memory, endbuf, 1);
    clear(endbuf);
  };
  if (n != 1) {
    hand_over();
    ywzfcktz(memory, lumo.out_text, 1);
    return;
  }
  const char c = lumo.out_text[0];
  if (std::strchr(kEnglishWordEnds, c)) {
    hand_over();
    return;
  }
  const std::size_t have = strnlen(endbuf, sizeof endbuf);
  auto letter = [](char ch) { return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z'); };
  if (have > 0 && letter(endbuf[have - 1]) != letter(c)) hand_over();
  const std::size_t now = strnlen(endbuf, sizeof endbuf);
  if (now + 1 < sizeof endbuf) {
    endbuf[now] = c;
    endbuf[now + 1] = '\0';
  }
  if (strnlen(endbuf, sizeof endbuf) > kEnglishWordMax) clear(endbuf);
}

std::uint16_t last_gb_character(const char* text) {
  const std::size_t n = strnlen(text, sizeof endbuf);
  if (n < 2) return 0;
  return static_cast<std::uint16_t>(static_cast<unsigned char>(text[n - 2]) |
                                    static_cast<unsigned char>(text[n - 1]) << 8);
}

// Something was committed: the learning is due for saving, or in privacy
// mode, where nothing was learned, only the typing counts.
void note_typed() {
  if (learning_paused())
    tjstrat = 1;
  else
    lmstrat3 = 1;
}

void learn_commit(const Key& k) {
  const std::size_t n = out_length();
  char* recent = k.block + lmmem0.memo_off + kRecentPhrasesAt;
  // Both Wubi modes keep their phrases in the Wubi list, apart from the
  // Pinyin one.
  char* wubi_recent = wubi_recent_list(k.block);
  if (k.wubi) {
    lmsdxc(k.block);
    if ((n == 4 || n == 6) && wubi_recent) addwbcz23(lumo.out_text, wubi_recent, 0);
    return;
  }
  if (n == 2) {
    if (k.free_form && pyxgkey1 == 1) {
      addynhz(k.block, &lmmem0, lumo.out_text);
      pyxgkey1 = 0;
    }
    addpyjm1(k.block, &lmmem0, last_gb_character(lumo.out_text));
  } else if (!k.free_form && (n == 4 || n == 6)) {
    addpycz23(lumo.out_text, recent, 0);
  } else if (k.free_form && n >= 4 && n <= 8 && wubi_recent) {
    addwbcz23(lumo.out_text, wubi_recent, 0);
  }
  if (!k.free_form)
    lmcxtz3(lumo.out_text, k.block + lmmem0.dict_off, lmmem0.dict_len, k.block + lmmem0.gbchars_off,
            lmmem0.gbchars_len / 2);
}

void learn_from_commit(const Key& k) {
  learn_commit(k);
  yjtj(lumo.out_text, lumo.pred_tail, szsj1.sentence_prompt, k.block);
  if (!k.free_form) {
    lmcxtz1(k.block);
    if (!learning_paused()) addpydhz(k.block, &lmmem0, lumo.out_text);
  }
  bounded_copy(endbuf, sizeof endbuf, lumo.out_text);
  yjdhbz = 0;
  gbkbz = 0;
  fhbz = 0;
  if (kc() > 0) clear(lumo.pred_tail);
  endword = last_gb_character(endbuf);
}

void hint_and_auto_phrases(const Key& k) {
  aazcbz = 0;
  {
    const CommittedCodeKeys typed;
    lmtsxx(k.block, &lmmem0);
  }
  if (k.wubi) {
    autozc(k.block);
    if (aazcbz1 == 1 && out_length() > 2 &&
        autozc1(k.block, &lmmem0, k.block + lmmem0.memo_off + kAutoPhraseCandidatesAt,
                lumo.out_text, kAutoPhraseCandidatesSize, 0) != 1)
      autozc1(k.block, &lmmem0, k.block + lmmem0.autocz_off, lumo.out_text, kAutoPhraseListSize, 0);
  }
  if (!empty(lumo.out_text)) aazcbz1 = 0;
}

Next commit_processing(const Key& k) {
  if (escbz == 1 || skna > 1) return Next::kEnd;
  if (!empty(lumo.out_text)) {
    note_typed();
    addtjsj(static_cast<int>(out_length() / 2), 2, k.block);
    if (k.english) {
      gather_english_word(k);
      return Next::kEnd;
    }
    pyxgkey2 = 0;
    clear(lumo.pred_tail);
    lmfhfx(lumo.out_text);
    // What a commit teaches and hints decides nothing of its reply: it may
    // wait for it, unless the rest of the key still reads what it changes
    // (the semicolon state's end) or changes what it reads (the committed
    // text turned traditional or taken by the soft keyboard).
    const bool may_wait = fhbz != 2 && big5bz <= 0 && skeyout == 0;
    if (may_wait && leave_after_reply([key = k](char* block) {
          Key k = key;
          k.block = block;
          k.table = block + lmmem0.wbcode_off;
          learn_from_commit(k);
          hint_and_auto_phrases(k);
        }))
      return Next::kEnd;
    run_work_left();
    learn_from_commit(k);
  }
  hint_and_auto_phrases(k);
  return Next::kEnd;
}

// ---- Step 24: end ------------------------------------------------------------------

void end_step(const Key& k) {
  if (k.pinyin && fhbz == 2) pygbwz = static_cast<std::int32_t>(kc());
  if (k.code != 0 && k.code != enginekey::kDeleteSentence) lmdel = 0;
  kkey2 = 0;
  if (!empty(lumo.out_text)) note_typed();
}

// Steps 12 to 22: which engine takes the key.
Next route(Key& k) {
  if (skoutbz == 5) return stored_soft_keyboard_text(k);
  if (skbz == 1) {
    const Next next = soft_keyboard_key(k);
    if (next != Next::kOn) return next;
  }

  bool to_letters = false;
  if (k.pinyin && !k.english) {
    const Next next = pinyin_candidates(k, to_letters);
    if (next != Next::kOn) return next;
  }

  if (!to_letters) {
    if (k.english && isszzm0(static_cast<std::uint8_t>(k.code))) return Next::kCommit;
    if (key1(k.code, k.block) != kKeyNotTaken || k.english) return Next::kCommit;
    if (fhbz != 0 && k.code == enginekey::kDeleteSentence) return semicolon_key(k);
    lmdel = 0;
    retype_last_key(k);
    if (k.wubi && kc() >= kFullWubiCode && fhbz == 0) kc() = 0;
    if (decimal_point_key(k.code, waylandbz == 1)) return Next::kCommit;
  }

  if (letter_for_engine(k)) return engine_letter(k);

  const int m = bcharints(k.code, k.table);
  const bool capital_universal = help1 == 'z' && k.code == 'Z' && szsj1.uppercase_letters == 0;
  if (fhbz == 0 && !capital_universal &&
      ((m == 255 && k.code != static_cast<unsigned char>(help1)) || k.code == '?'))
    return punctuation(k);

  fys = 0;
  clear_candidates();
  if (fhbz != 0) return semicolon_key(k);
  return wubi_code_key(k);
}

}  // namespace

int lumokey0(std::uint16_t key, char* block) {
  wParam9 = static_cast<std::uint8_t>(key & 0xFF);
  szsj22 = szsj1.word_choice;
  g_committed_code.set = false;
  lxhzzs = 0;
  if (lmdel == 2 && key == '.') {
    key = enginekey::kDeleteSentence;
    lmdel = 0;
  }
  if (lmstrat1 == 0 ||
      (szsj1.state_marker != kMarkerLoaded && szsj1.state_marker != kMarkerChanged)) {
    lmstrat1 = 1;
    readszsj(block);
  }

  Key k{};
  k.code = key;
  k.block = block;
  k.pinyin = szsj1.pinyin_mode == 1;
  k.english = szsj1.english_mode == 1;
  k.free_form = fywbbz == 1;
  k.wubi = szsj1.pinyin_mode == 0 && !k.free_form;

  if (k.pinyin) pinyin_key_start(k);
  escbz = 0;
  pyxgkey2 = 0;
  back1 = 0;
  ggxsbz0 = 0;
  clear(lumo.out_text);

  if (!block) {
    wlmdbg("lumokey000lpstr0=ERR-end1=" + std::to_string(lmmem0.kzck_off));
    lumo.page_count = 0;
    return 0;
  }
  // A block that holds another mode's dictionary is reloaded, at most twice;
  // a key must never search the wrong dictionary.
  if (!dictionary_fits_mode(block, k)) {
    readbmpczwj(block);
    if (!dictionary_fits_mode(block, k)) {
      readbmpczwj(block);
      log_error("key dropped: the dictionary of the current mode could not be loaded");
      return 0;
    }
  }
  lmstrat2 = 1;
  if (k.pinyin && kc() > 0 && key == '`') {
    end_step(k);
    return 0;
  }
  setbig5(szsj1.traditional_output == 1, 0);

  k.table = block + lmmem0.wbcode_off;
  zlkey = k.table[kWbPromptKeyAt];
  help1 = szsj1.pinyin_mode != 0 ? '?' : k.table[kWbUniversalKeyAt];
  if (help1 == 'Z') help1 = 'z';

  Next next = route(k);
  if (next == Next::kReturn) return 0;
  if (next == Next::kCommit) next = commit_processing(k);
  end_step(k);
  return 0;
}
