#include "ime/engine/pinyin/search_passes.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "common/common.h"
#include "common/datablock.h"
#include "ime/engine/candidate_list.h"
#include "ime/engine/composition.h"
#include "ime/engine/freeform/freeform.h"
#include "ime/engine/shared_state.h"
#include "ime/engine/punctuation.h"
#include "ime/engine/selection.h"
#include "ime/engine/wubi/wubi_phrases.h"
#include "ime/engine/pinyin/candidate_insert.h"
#include "ime/engine/pinyin/candidate_items.h"
#include "ime/engine/pinyin/dictionary_search.h"
#include "ime/engine/pinyin/full_pinyin_parser.h"
#include "ime/engine/pinyin/pinyin_driver.h"
#include "ime/engine/pinyin/pinyin_state.h"
#include "ime/engine/pinyin/pyjm.h"
#include "ime/engine/pinyin/single_characters.h"
#include "ime/engine/pinyin/sentence_lattice.h"

std::int32_t pycz23bz = 0;
std::uint8_t zdyoutbz = 0;
std::int32_t rule_led_items = 0;

namespace {

constexpr int kRecentPass = 9;
constexpr int kUserCodeKeysBelow = 5;
constexpr int kLongInputFrom = 4;
constexpr int kLongInputTo = 9;
constexpr int kFourSyllablesFrom = 5;
constexpr int kFourSyllablesTo = 8;
constexpr int kRepeatSyllablesBelow = 5;
constexpr int kRepeatKeysFrom = 4;
// Ahead of every graded phrase (the grades stop at 15934).
constexpr std::uint16_t kSyllableSentencePriority = kFourSyllablePriority;

int keys_held() { return static_cast<int>(std::clamp<std::int64_t>(lumo.key_count, 0, kMaxParsedKeys)); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

const char* letter_list(char* data) { return pinyin_region(data) ? pinyin_region(data) + kPinyinLetterListAt : nullptr; }

// After a search that fell back to sentence composition the alternatives
// are searched again (the dictionary search skips those that found
// nothing).
void isqpyout(PYINBUF* pyinbuf) {
  for (int i = 0; i < sppys; ++i)
    if (pyinbuf[i].syllable_count < kRepeatSyllablesBelow || back1 == 1) pyinbuf[i].grade = 1;
  bool any = false;
  for (int i = 0; i < sppys; ++i) any = any || pyinbuf[i].grade >= 1 || pyinbuf[i].memory_hits > 0;
  if (!any && keys_held() >= kRepeatKeysFrom && sppys > 0) {
    pyinbuf[0].grade = 1;
    if (sppys > 1) pyinbuf[1].grade = 1;
  }
}

// The search-result text that the dictionary pass refills.
void clear_search_result(char* data) {
  if (lmmem0.pyscratch_len > kSearchResultAt) data[lmmem0.pyscratch_off + kSearchResultAt] = '\0';
}

// The texts of the user's codes and the symbol names, and the keys they
// were found for.
std::vector<std::string> code_texts;
std::string code_texts_keys;

std::string_view keys_now() {
  return std::string_view(lumo.keys, strnlen(lumo.keys, static_cast<std::size_t>(std::clamp<std::int64_t>(
                                                             lumo.key_count, 0, sizeof lumo.keys))));
}

int user_codes(char* data, bool symbol_names) {
  if (lmmem0.zdym_len == 0) return 0;
  const int mine = std::clamp<int>(gfhzbcd, 0, static_cast<int>(lmmem0.zdym_len));
  const int n = symbol_names ? zdymjs(data + lmmem0.zdym_off + mine, static_cast<int>(lmmem0.zdym_len) - mine)
                             : zdymjs(data + lmmem0.zdym_off, mine);
  if (n > 0) {
    // The lookup appends its items.
    const std::vector<RankedItem> items = read_ranked_items();
    for (std::size_t i = items.size() - std::min(items.size(), static_cast<std::size_t>(n)); i < items.size(); ++i)
      code_texts.emplace_back(item_gb_text(items[i].raw));
  }
  return n;
}

// The recent phrases for two or three keys, searched along the longest
// alternative.
int recent_phrases(char* data, PYINBUF* pyinbuf) {
  int best = -1;
  for (int i = 0; i < sppys; ++i)
    if (best < 0 || pyinbuf[i].code_len > pyinbuf[best].code_len) best = i;
  if (best < 0) return 0;
  const std::size_t length = code_length(pyinbuf[best]);
  std::memcpy(inbuf1, pyinbuf[best].codes, length);
  inbuf1[length] = '\0';
  inkey1 = static_cast<std::int32_t>(std::min<std::size_t>(length, std::max(0, pyinbuf[best].code_len)));
  spczcd = pyinbuf[best].syllable_count;
  setqpyt(inbuf1, inkey1);
  const char* recent = data + lmmem0.memo_off + kRecentPhraseListAt;
  const std::size_t recent_length = strnlen(recent, kRecentPhraseScanned);
  const std::int32_t saved = dzbz2;
  dzbz2 = kRecentPass;
  const int found = pyczjs3_sp(recent, reading_table(data), static_cast<int>(recent_length), data, 0);
  dzbz2 = saved;
  return found;
}

// The graded search of every alternative. Returns the total the pass
// reports (b) and adds the alternatives' own results to d.
int dictionary_pass(char* data, PYINBUF* pyinbuf, int& d) {
  int b = 0;
  int h = 0;
  for (int i = 0; i < sppys; ++i) {
    dzbz2 = i;
    returnhzcs = 0;
    soyjs0 = 0;
    soyjs = 0;
    d += lmpyqpy2(pyinbuf[i], 2, data);
    pyinbuf[i].grade = returnhzcs;
    pyinbuf[i].memory_hits = soyjs != 0 ? soyjs : soyjs0;
    pydzczout += returnhzcs;
    b += returnhzcs;
    h += soyjs;
  }
  return b + h;
}

// Symbol names for the keys as typed; the keys are kept in page_texts
// meanwhile, as the lookup may rewrite them.
int symbol_names(char* data, int& e) {
  inkey1 = keys_held();
  const std::string keys(lumo.keys, static_cast<std::size_t>(inkey1));
  const std::size_t old_length = candidate_text_length();
  const int m = user_codes(data, true);
  if (m > 0) {
    e += m;
    pyczzs0 += m;
    zdyoutbz = 1;
    if (e > pyczzs0) gfdhztz(e, pyczzs0, old_length, m);
    if (m > 1) sdbdfh();
  }
  lumo.key_count = inkey1;
  std::memcpy(lumo.keys, keys.data(), keys.size());
  lumo.keys[keys.size()] = '\0';
  return m;
}

// The sentence for keys that no phrase covers whole, unless no syllable of
// it has its final typed: initials alone ("zggcd") are composed key by key,
// where the searches still take the keys (`initials_alone` otherwise).
std::string composed_sentence(char* data, bool initials_alone = false) {
  if (fywbbz == 1) return {};
  ComposedSentence s = compose_best_sentence(data);
  return s.whole_syllables > 0 || initials_alone ? std::move(s.gb) : std::string();
}

// Where phrases cover all the keys, the dictionary orders them phrase by
// phrase, not as a sentence: 不全 before 补全 (buquan), 说过 before 水果
// (shuiguo, as 说 is also read shui), the four characters 淡而无味 before
// 的末尾. The composed sentence of two or more whole syllables then goes
// first, behind the user's own codes and recent phrases (the first `ahead`
// items); the memory's order (zc5ycpx) may still put a phrase the user
// wrote more than once ahead of it. True when the sentence was not listed
// before.
bool sentence_ahead_of_phrases(char* data, int ahead) {
  if (fywbbz == 1) return false;
  // Only for whole syllables: keys that end in an initial or hold initials
  // alone (zgren: 中国人) are the phrase search's to read.
  const ComposedSentence composed = compose_best_sentence(data);
  const std::string& sentence = composed.gb;
  const std::size_t characters = gb_character_count(sentence);
  if (characters < 2 || static_cast<std::size_t>(composed.whole_syllables) != characters) return false;
  std::vector<RankedItem> items = read_ranked_items();
  const std::size_t first = static_cast<std::size_t>(std::max(ahead, 0));
  if (first >= items.size() || item_gb_text(items[first].raw) == sentence) return false;
  const auto listed = std::find_if(items.begin() + static_cast<std::ptrdiff_t>(first), items.end(),
                                   [&sentence](const RankedItem& r) { return item_gb_text(r.raw) == sentence; });
  const bool added = listed == items.end();
  if (!added) items.erase(listed);
  RankedItem item;
  item.raw = "0" + sentence;
  // At least the rank of the four-syllable phrases, which are inserted
  // later, and no lower than the phrase it goes ahead of.
  item.priority = std::max(items[first].priority, kSyllableSentencePriority);
  item.ranked = items[first].ranked;
  items.insert(items.begin() + static_cast<std::ptrdiff_t>(first), std::move(item));
  return write_ranked_items(items) && added;
}

int search_best_phrase(char* data) {
  lumo.out_text[0] = '\0';
  qpyczdj0 = 0;
  pywbbuf[0] = '\0';
  return pyczjs1_sp(data + lmmem0.dict_off, reading_table(data), 0, data);
}

int passes(char* data, PYINBUF* pyinbuf) {
  fywbyjczsj(data, &lmmem0);
  rule_led_items = 0;
  code_texts.clear();
  code_texts_keys = keys_now();
  const int held = keys_held();
  if (held == 1) {
    const int r = pyjm1(letter_list(data), 0);
    pyczzs0 = r;
    return r;
  }
  if (lumo.key_count > kMaxSearchedKeys) {
    // Candidates of fewer keys must not stay behind: '.' would commit the
    // prediction made from them. A clause still gets its sentence (seven
    // syllables of full Pinyin often take more keys than the searches take),
    // initials alone too, as nothing else reads these keys; one too long to
    // be offered whole is offered as far as it fits, and choosing it leaves
    // the rest of the keys composing.
    clear_candidates();
    const std::string sentence = composed_sentence(data, true);
    if (sentence.empty() || pyczaddout(hzcbuf, sentence.c_str(), kSyllableSentencePriority, 1) <= 0) return 0;
    yjsoms = 1;
    syyjbz = 0;
    pydzczout = 0;
    pyczzs0 = 1;
    return 1;
  }
  pydzczout = 0;
  if (held <= 2) {
    soyjs = 0;
    yjsoms = 0;
    syyjbz = 0;
  }
  if (yjsoms == 1) isqpyout(pyinbuf);
  yjsoms = 0;
  pycz23bz = 0;
  yjjsbz = 0;
  clear_candidates();
  zdyoutbz = 0;
  zdycd = 0;
  int e = 0;

  const char first = lumo.keys[0];
  if (is_digit(first) || held < kUserCodeKeysBelow) {
    e = user_codes(data, false);
    if (e > 0) {
      zdyoutbz = 1;
      zdycd = static_cast<std::int32_t>(candidate_text_length());
    }
    if (e > 1) sdbdfh();
    rule_led_items = e;
    if (first >= '1' && first <= '9' && e > 0) {
      pyczzs0 += e;
      return e;
    }
    if (is_digit(first)) return e;
  }

  if (held == 2 || held == 3) {
    pycz23bz = recent_phrases(data, pyinbuf);
    e += pycz23bz;
  }
  rule_led_items = e;
  pyczplclea(e);
  clear_search_result(data);
  pyczzs0 += e;

  int d = 0;
  const int ahead = e;
  int b = dictionary_pass(data, pyinbuf, d);
  pydzczout = b;
  pyczzs0 += b;
  if (b == 0 && pyczzs0 > 0) b = pyczzs0;
  const std::string sentence = b == 0 ? composed_sentence(data) : std::string();
  if (!sentence.empty()) {
    // Whole syllables typed: the likeliest reading of all the keys goes
    // first; the phrases of the first syllables stay behind it. Choosing
    // one commits the syllables it covers, as for any phrase.
    yjsoms = 1;
    syyjbz = 0;
    if (pyczaddout(hzcbuf, sentence.c_str(), kSyllableSentencePriority, 1) > 0) ++d;
    pyczzs0 = 1;
  } else if (b == 0) {
    // Nothing complete in the dictionaries: sentence composition. When it
    // composes nothing either, the partial phrases found stay, and a choice
    // among them is a partial commit as usual.
    const std::string partial(candidate_text());
    const std::vector<std::uint16_t> ranks(datbuf1, datbuf1 + kPriorityEntries);
    const std::int32_t partial_count = hzcs;
    yjsoms = 1;
    syyjbz = 1;
    clear_candidates();
    pyczzs0 = 0;
    d = getfywbyj(data, &lmmem0);
    pyczzs0 += d;
    pyczplclea(d);
    returnhzcs = 0;
    d += getfywbhx(data, &lmmem0);
    pyczzs0 += returnhzcs;
    if (d == 0) {
      syyjbz = 0;
      append_candidate_text(partial, kCandidateBufferSize);
      std::copy(ranks.begin(), ranks.end(), datbuf1);
      hzcs = partial_count;
    }
  } else {
    yjsoms = 0;
    syyjbz = 0;
    if (sentence_ahead_of_phrases(data, ahead)) {
      ++d;
      ++pyczzs0;
      ++pydzczout;
    }
  }
  e += d;

  symbol_names(data, e);
  bool initials = false;
  if (held >= kLongInputFrom && held <= kLongInputTo) {
    e += dacz4so(data, pyinbuf);
    initials = true;
  }
  e += pydhzbc(data, pyinbuf);
  lumo.out_text[0] = '\0';
  inkey1 = initials ? 2 * held : held;
  return e;
}

}  // namespace

namespace {

int passes_in_full_pinyin(char* data, PYINBUF* pyinbuf) {
  pyczzs0 = hzcs;
  const std::uint8_t mode = pyszsj[2];
  pyszsj[2] = 2;
  const int added = passes(data, pyinbuf);
  pyszsj[2] = mode;
  return added;
}

// More keys than the searches take and no sentence of them all (the
// sentence model missing or refused): the first keys are searched as
// usual, so that a candidate commits what it reads and the keys after it
// stay composing, as after a sentence cut to fit. The keys and their parse
// are all the keys' again afterwards.
int leading_keys_search(char* data, PYINBUF* pyinbuf) {
  const int held = static_cast<int>(std::clamp<std::int64_t>(lumo.key_count, 0, kMaxHeldKeys + 1));
  if (held <= kMaxSearchedKeys) return 0;
  const std::string all(lumo.keys, static_cast<std::size_t>(held));
  lumo.key_count = kMaxSearchedKeys;
  lumo.keys[kMaxSearchedKeys] = '\0';
  spykey_sp(pyinbuf, lumo.keys, kMaxSearchedKeys, kParseAfresh, data, pyinbuf);
  const int added = passes_in_full_pinyin(data, pyinbuf);
  std::memcpy(lumo.keys, all.data(), all.size());
  lumo.keys[all.size()] = '\0';
  lumo.key_count = held;
  spykey_sp(pyinbuf, lumo.keys, held, kParseAfresh, data, pyinbuf);
  return added;
}

}  // namespace

int lmpyqpy1_sp(char* data, PYINBUF* pyinbuf, char* /*pyinback*/) {
  if (!data || !pyinbuf || !hzcbuf) return 0;
  set_iuv_shortcut();
  const int added = passes_in_full_pinyin(data, pyinbuf);
  if (added == 0 && lumo.key_count > kMaxSearchedKeys) return leading_keys_search(data, pyinbuf);
  return added;
}

int dacz4so(char* data, PYINBUF* pyinbuf) {
  const int held = keys_held();
  const char* region = pinyin_region(data);
  if (!region) return 0;
  if (held >= kFourSyllablesFrom && held <= kFourSyllablesTo) {
    const std::int32_t alternatives = sppys;
    PYINBUF* fresh = pyinbuf + alternatives;
    const int limit = alternative_limit(data, fresh);
    if (limit > 0) {
      qpykey(fresh, lumo.keys, held, syllable_text_table(region), 0, limit);
      const std::int32_t made = sppys;
      for (int i = 0; i < made; ++i) {
        if (fresh[i].syllable_count != 4) continue;
        const std::size_t length = code_length(fresh[i]);
        std::memcpy(inbuf1, fresh[i].codes, length);
        inbuf1[length] = '\0';
        inkey1 = static_cast<std::int32_t>(length);
        yjjsbz = 3;
        if (search_best_phrase(data) > 0 && pywbbuf[0] != '\0')
          pyczaddout(hzcbuf, pywbbuf, kFourSyllablePriority, 1);
      }
    }
    sppys = alternatives;
  }
  // Initials only: every key the initial of one syllable.
  int n = 0;
  for (int i = 0; i < held && 2 * n + 2 < static_cast<int>(kInbuf1Size); ++i, ++n) {
    inbuf1[2 * n] = lumo.keys[i];
    inbuf1[2 * n + 1] = kWildcard;
  }
  inbuf1[2 * n] = '\0';
  inkey1 = 2 * n;
  yjjsbz = 2;
  const int found = search_best_phrase(data);
  if (found > 0 && pywbbuf[0] != '\0') addfistcz(pywbbuf);
  lumo.out_text[0] = '\0';
  yjjsbz = 0;
  return found;
}

int pydhzbc(char* data, const PYINBUF* pyinbuf) {
  int r = pyjm1(letter_list(data), 0);
  const int held = keys_held();
  int chosen = -1;
  for (int i = 0; i < sppys; ++i) {
    const PYINBUF& a = pyinbuf[i];
    if (a.code_len >= 2 * held || a.codes[0] == '\0' || a.codes[1] == kWildcard) continue;
    if (chosen < 0 || a.code_len < pyinbuf[chosen].code_len) chosen = i;
  }
  if (chosen < 0) return r;
  inbuf1[0] = pyinbuf[chosen].codes[0];
  inbuf1[1] = pyinbuf[chosen].codes[1];
  inbuf1[2] = '\0';
  const std::uint8_t saved = xghbh;
  xghbh = 1;  // the general character lists only
  r += pydzk(data, &lmmem0, 0, nullptr);
  xghbh = saved;
  return r;
}

namespace {

struct MarkPair {
  const char* keys;
  const std::uint8_t* flag;  // 1 while the opening mark was output last
  const char open[3];
  const char close[3];
};

const MarkPair* pair_due() {
  static const MarkPair kPairs[] = {
      {"smh", &symbsmh, "\xA1\xB6", "\xA1\xB7"}, {"yh", &symbsyh, "\xA1\xB0", "\xA1\xB1"},
      {"syh", &symbsyh, "\xA1\xB0", "\xA1\xB1"}, {"dyh", &symbdyh, "\xA1\xAE", "\xA1\xAF"},
      {"fkh", &symbfkh, "\xA3\xDB", "\xA3\xDD"},
  };
  const std::string_view keys = keys_now();
  for (const MarkPair& p : kPairs)
    if (keys == p.keys) return *p.flag == 1 ? &p : nullptr;
  return nullptr;
}

}  // namespace

bool stands_for_the_keys(std::string_view gb_text) {
  const std::string_view text = item_gb_text(gb_text);
  return !text.empty() && keys_now() == code_texts_keys &&
         std::find(code_texts.begin(), code_texts.end(), text) != code_texts.end();
}

bool closing_mark_due(std::string& open, std::string& close) {
  const MarkPair* p = pair_due();
  if (!p) return false;
  open = p->open;
  close = p->close;
  return true;
}

void sdbdfh() {
  const MarkPair* p = pair_due();
  if (!p) return;
  // The marks may come from the user's codes (then they lead the list) or
  // from the symbol names behind the phrases: wherever the pair stands.
  std::vector<RankedItem> items = read_ranked_items();
  const std::string open = std::string("0") + p->open;
  const std::string close = std::string("0") + p->close;
  for (std::size_t i = 0; i + 1 < items.size(); ++i) {
    if (items[i].raw != open || items[i + 1].raw != close) continue;
    std::swap(items[i].raw, items[i + 1].raw);
    write_ranked_items(items);
    return;
  }
}

void gfdhztz(int total, int phrases, std::size_t old_length, int added) {
  const int trailing = total - phrases;
  const std::size_t length = candidate_text_length();
  if (length <= old_length + 2 || trailing <= 0 || added <= 0) return;
  std::vector<RankedItem> items = read_ranked_items();
  const std::size_t n = items.size();
  if (static_cast<std::size_t>(added + trailing) > n) return;
  // The appended items go ahead of the `trailing` items before them.
  const auto appended = items.end() - added;
  std::rotate(appended - trailing, appended, items.end());
  write_ranked_items(items);
}
