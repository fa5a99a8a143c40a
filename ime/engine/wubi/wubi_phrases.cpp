#include "ime/engine/wubi/wubi_phrases.h"

#include <array>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "common/datablock.h"
#include "common/datablock_layout.h"
#include "common/dataload.h"
#include "common/block_writes.h"
#include "common/encoding.h"
#include "common/gbindex.h"
#include "common/settings.h"
#include "ime/engine/candidate_list.h"
#include "ime/engine/composition.h"
#include "ime/engine/pinyin/pyjm.h"
#include "ime/engine/wubi/wubi_index.h"
#include "ime/engine/wubi/wubi_lookup.h"
#include "ime/engine/wubi/wubi_table.h"

namespace {

std::uint16_t char_at(const char* phrase, int i) {
  return gb_code(static_cast<unsigned char>(phrase[2 * i]), static_cast<unsigned char>(phrase[2 * i + 1]));
}

// First and second code letter of a character, as Lmhzcode in mode 0 gives
// them (the second is 0 for a character without any length flag).
void first_two_letters(const char* table, std::uint16_t character, char& first, char& second) {
  Lmhzcode(character, 0, table);
  first = hzjm[0];
  second = hzjm[1];
}

// Letter p (0..3) of the code of a phrase of n >= 2 characters.
struct PhraseCoder {
  const char* table;
  const char* phrase;
  int n;
  char letters[4] = {};
  int known = 0;

  char letter(int p) {
    while (known <= p) compute(known++);
    return letters[p];
  }

  void compute(int p) {
    auto first = [&](int i) { return static_cast<char>(Lmhzcode1(char_at(phrase, i), table)); };
    if (n == 2) {
      if (p == 0) first_two_letters(table, char_at(phrase, 0), letters[0], letters[1]);
      if (p == 2) first_two_letters(table, char_at(phrase, 1), letters[2], letters[3]);
    } else if (n == 3) {
      if (p < 2) letters[p] = first(p);
      if (p == 2) first_two_letters(table, char_at(phrase, 2), letters[2], letters[3]);
    } else {
      letters[p] = first(p < 3 ? p : n - 1);
    }
  }
};

bool duplicate_codes_stop(int listed) {
  const int rule = szsj1.duplicate_code_phrases;
  return (rule == 1 && listed > 1) || rule == 2;
}

// Separates a new item from a text that does not end with a blank.
void end_with_blank() {
  const std::string_view text = candidate_text();
  if (!text.empty() && text.back() != ' ') append_candidate_text(" ", kCandidateBufferSize);
}

// The full-width and numeral forms of the ten digits, in GB.
struct DigitForms {
  std::array<std::string, 10> full_width;
  std::array<std::string, 10> numeral;
};

const DigitForms& digit_forms() {
  static const DigitForms forms = [] {
    static const char* const kFullWidth[10] = {"０", "１", "２", "３", "４", "５", "６", "７", "８", "９"};
    static const char* const kNumeral[10] = {"○", "一", "二", "三", "四", "五", "六", "七", "八", "九"};
    DigitForms f;
    char gb[16];
    for (int d = 0; d < 10; ++d) {
      f.full_width[d] = getgbbm(gb, sizeof gb, kFullWidth[d]);
      f.numeral[d] = getgbbm(gb, sizeof gb, kNumeral[d]);
    }
    return f;
  }();
  return forms;
}

std::string digit_variant(std::string_view item, const std::array<std::string, 10>& forms) {
  std::string out;
  if (item.empty()) return out;
  out += item[0];
  for (std::size_t i = 1; i < item.size();) {
    const unsigned char c = static_cast<unsigned char>(item[i]);
    if (c >= 0x81 && i + 1 < item.size()) {
      out.append(item, i, 2);
      i += 2;
    } else if (c >= '0' && c <= '9') {
      out += forms[c - '0'];
      ++i;
    } else {
      out += item[i++];
    }
  }
  return out;
}

// A line of the user-defined code text.
struct CodeLine {
  std::string_view code;
  std::string_view text;
};

bool is_code_char(unsigned char c) { return c == '%' || (c >= 0x41 && c <= 0x7D); }

// Reads the line at `at` (leading control bytes skipped) and moves `at` to
// its end. False at the end of the range, at a NUL or at the 0xFF end mark.
bool next_code_line(const char* text, std::size_t range, std::size_t& at, CodeLine& line) {
  const unsigned char* b = reinterpret_cast<const unsigned char*>(text);
  while (at < range && b[at] <= 0x20) {
    if (b[at] == 0) return false;
    ++at;
  }
  if (at >= range || b[at] == 0xFF) return false;
  const std::size_t code_start = at;
  while (at < range && is_code_char(b[at])) ++at;
  line.code = std::string_view(text + code_start, at - code_start);
  const std::size_t code_end = at;
  for (int blanks = 0; blanks < 10 && at < range && b[at] == ' '; ++blanks) ++at;
  const std::size_t text_start = at;
  while (at < range && b[at] >= 0x20) ++at;
  std::size_t text_end = at;
  if (text_end - code_end > kUserCodeTextMax) {
    text_end = code_end + kUserCodeTextMax;
    if (text_end < text_start) text_end = text_start;
    const std::string_view whole(text + text_start, text_end - text_start);
    text_end = text_start + cut_on_char_boundary(whole, whole.size());
  }
  line.text = std::string_view(text + text_start, text_end - text_start);
  // Move on to the line end, also past anything a cut left, but never stop
  // on a code character: a line without control bytes still ends the range.
  while (at < range && b[at] >= 0x20) ++at;
  if (at == code_start) ++at;
  return true;
}

bool code_matches(std::string_view code, std::string_view typed) {
  if (code.size() != typed.size()) return false;
  for (std::size_t i = 0; i < typed.size(); ++i) {
    if (typed[i] != code[i] && typed[i] != help1) return false;
  }
  return true;
}

// The lines of the block's user-code text (the user's own codes and the
// symbol names, some kilobytes) filed by code length and first byte, so
// that a key reads the few lines whose code can match instead of parsing
// the whole text. The text changes only when the block is loaded; an
// index is kept while no load or block write has happened since it was
// made, and only for text inside the block's user-code area (a text of
// the caller's own may be gone by the next call).
class UserCodeLines {
 public:
  // The lines whose code may match `typed`, in text order; null when the
  // text is not indexed (the caller walks it).
  const std::vector<CodeLine>* matching(const char* text, std::size_t range, std::string_view typed) {
    if (typed.empty() || typed.size() > kMaxCode || !in_user_code_area(text, range)) return nullptr;
    Entry& e = entry(text, range);
    // A universal first key matches any first byte: all lines of the length.
    if (typed[0] == help1) return &e.by_length[typed.size()];
    const auto first = static_cast<unsigned char>(typed[0]);
    const auto found = e.by_start.find(key(typed.size(), first));
    return found == e.by_start.end() ? &kNone : &found->second;
  }

 private:
  static constexpr std::size_t kMaxCode = kUserCodeMaxKeys + 1;  // '%' and the keys after the digits
  struct Entry {
    const char* text = nullptr;
    std::size_t range = 0;
    std::uint64_t loads = 0;
    std::uint64_t writes = 0;
    std::array<std::vector<CodeLine>, kMaxCode + 1> by_length;
    std::unordered_map<std::uint32_t, std::vector<CodeLine>> by_start;
  };

  static std::uint32_t key(std::size_t length, unsigned char first) {
    return static_cast<std::uint32_t>(length) << 8 | first;
  }

  static bool in_user_code_area(const char* text, std::size_t range) {
    const char* base = lmmemqvsrf0.load();
    if (!base || !text || std::uint64_t{lmmem0.zdym_off} + lmmem0.zdym_len > memj.load()) return false;
    const char* area = base + lmmem0.zdym_off;
    return text >= area && range <= lmmem0.zdym_len && static_cast<std::size_t>(text - area) <= lmmem0.zdym_len - range;
  }

  Entry& entry(const char* text, std::size_t range) {
    const std::uint64_t loads = data_load_generation();
    const std::uint64_t writes = block_write_version();
    for (Entry& e : entries_)
      if (e.text == text && e.range == range && e.loads == loads && e.writes == writes) return e;
    Entry& e = entries_[next_];
    next_ = (next_ + 1) % entries_.size();
    e.text = text;
    e.range = range;
    e.loads = loads;
    e.writes = writes;
    for (auto& lines : e.by_length) lines.clear();
    e.by_start.clear();
    std::size_t at = 0;
    CodeLine line;
    while (next_code_line(text, range, at, line)) {
      if (line.code.empty() || line.code.size() > kMaxCode) continue;
      e.by_length[line.code.size()].push_back(line);
      e.by_start[key(line.code.size(), static_cast<unsigned char>(line.code[0]))].push_back(line);
    }
    return e;
  }

  // The calls in use at a time: Wubi's whole text, Pinyin's two parts.
  std::array<Entry, 4> entries_;
  std::size_t next_ = 0;
  static inline const std::vector<CodeLine> kNone;
};

UserCodeLines& user_code_lines() {
  static UserCodeLines lines;
  return lines;
}

// Offers a phrase whose code matched (the code in hzjm) unless it is an
// item already; false once the search must stop.
bool offer_phrase(const char* phrase, std::size_t run, int& count) {
  const std::string text(phrase, run);
  if (zccmcl(hzcbuf, text.c_str(), 1) == 0) return true;  // already listed
  std::string item = " ";
  if (szsj1.code_hints == 1) {
    item += '4';
    for (int p = 0; p < 4; ++p) item += hzjm[p] == 0 ? ' ' : hzjm[p];
  } else {
    item += '0';
  }
  item += text;
  item += ' ';
  if (!append_candidate_text(item, kWubiFillMark)) return false;
  ++count;
  return !(duplicate_codes_stop(hzcs + count) || candidate_text_length() > kWubiFillMark);
}

// Whether the plain walk's czcom1 on this two- or three-character phrase
// goes through Lmhzcode (and so rewrites hzjm) for the typed keys.
bool codes_through_lmhzcode(const char* table, const char* phrase, std::size_t run) {
  if (run / 2 == 2) return true;
  for (int p = 0; p < 2; ++p) {
    const char letter = static_cast<char>(Lmhzcode1(char_at(phrase, p), table));
    if (lumo.keys[p] != letter && lumo.keys[p] != help1) return false;
  }
  return true;
}

// The phrase search through the dictionary's code index. The offered
// phrases and the letters left in hzjm are those of the plain walk: hzjm
// holds what the last phrase the walk examined through Lmhzcode or the
// last offered phrase left there.
bool search_indexed(const char* table, const char* list, int list_length, int& count) {
  WubiPhraseMatches matches;
  if (!wubi_indexed_phrases(table, list, list_length, lumo.keys, help1, matches)) return false;
  std::uint32_t stopped_at = UINT32_MAX;
  bool offered_any = false;
  std::uint32_t last_offered = 0;
  for (std::size_t k = 0; k < matches.found_count; ++k) {
    const WubiPhraseRef& found = matches.found[k];
    const char* phrase = list + found.offset;
    if (!czcom1(table, phrase, static_cast<int>(found.run / 2), hzjm)) continue;
    offered_any = true;
    last_offered = found.offset;
    if (!offer_phrase(phrase, found.run, count)) {
      stopped_at = found.offset;
      break;
    }
  }
  const WubiPhraseRef* shorts = matches.short_phrases;
  for (std::size_t k = 0; k < matches.short_count && shorts[k].offset <= stopped_at; ++k) {
    if (codes_through_lmhzcode(table, list + shorts[k].offset, shorts[k].run)) {
      hzjm[4] = hzjm[5] = 0;
      break;
    }
  }
  if (stopped_at != UINT32_MAX) return true;
  for (std::size_t k = matches.short_count; k-- > 0;) {
    const WubiPhraseRef& last = shorts[k];
    if (offered_any && last.offset <= last_offered) break;
    if (codes_through_lmhzcode(table, list + last.offset, last.run)) {
      czcom1(table, list + last.offset, static_cast<int>(last.run / 2), hzjm);
      break;
    }
  }
  return true;
}

// wbckjs, through the dictionary's code index when `indexed`.
int search_phrase_list(const char* table, const char* list, int list_length, bool indexed) {
  if (!table || !list || list_length <= 0 || !hzcbuf) return 0;
  const int rule = szsj1.duplicate_code_phrases;
  if ((rule == 1 && hzcs > 1) || (rule == 2 && hzcs > 0)) return 0;
  int count = 0;
  if (!(indexed && wubi_indexes_enabled() && search_indexed(table, list, list_length, count))) {
    const unsigned char* b = reinterpret_cast<const unsigned char*>(list);
    const std::size_t length = static_cast<std::size_t>(list_length);
    std::size_t i = 0;
    while ((i = wubi_next_phrase_start(list, i, length)) < length) {
      std::size_t end = i;
      while (end < length && b[end] > 0x3F) ++end;
      const std::size_t run = end - i;
      const char* phrase = list + i;
      i = end;
      if (run > kWbMaxPhraseBytes) continue;
      if (!czcom1(table, phrase, static_cast<int>(run / 2), hzjm)) continue;
      if (!offer_phrase(phrase, run, count)) break;
    }
  }
  const std::size_t end = candidate_text_length();
  if (end + 1 < kCandidateBufferSize) hzcbuf[end + 1] = '\0';
  return count;
}

// Searches one phrase list and adds its matches to hzcs; the dictionary
// through its code index.
int search_phrases(char* block, std::size_t offset, std::size_t length) {
  const bool dictionary = offset == lmmem0.dict_off;
  const int found = search_phrase_list(block + lmmem0.wbcode_off, block + offset, static_cast<int>(length), dictionary);
  hzcs += found;
  return found;
}

}  // namespace

int wbcode1(const char* table, const char* phrase, int n, char* out) {
  if (n <= 1 || !table || !phrase || !out) return 0;
  PhraseCoder coder{table, phrase, n};
  char code[4];
  for (int p = 0; p < 4; ++p) code[p] = coder.letter(p);
  std::memcpy(out, code, 4);
  return 1;
}

int czcom1(const char* table, const char* phrase, int n, char* out) {
  if (n <= 1 || !table || !phrase || !out) return 0;
  PhraseCoder coder{table, phrase, n};
  char code[4];
  for (int p = 0; p < 4; ++p) {
    code[p] = coder.letter(p);
    if (lumo.keys[p] != code[p] && lumo.keys[p] != help1) return 0;
  }
  std::memcpy(out, code, 4);
  return 1;
}

int wbckjs(const char* table, const char* list, int list_length) {
  return search_phrase_list(table, list, list_length, false);
}

int wbckcmjs(const char* table, const char* list, int list_length, const char* phrase) {
  if (!table || !list || !phrase || list_length <= 0) return 0;
  char code[4];
  const int n = static_cast<int>(strnlen(phrase, kWbMaxPhraseBytes + 1) / 2);
  if (!wbcode1(table, phrase, n, code)) return 0;
  char saved[4];
  std::memcpy(saved, lumo.keys, 4);
  std::memcpy(lumo.keys, code, 4);
  const unsigned char* b = reinterpret_cast<const unsigned char*>(list);
  const std::size_t length = static_cast<std::size_t>(list_length);
  int count = 0;
  char out[4];
  for (std::size_t i = 0; i < length;) {
    if (b[i] <= 0x80) {
      ++i;
      continue;
    }
    std::size_t end = i;
    while (end < length && b[end] > 0x3F) ++end;
    const std::size_t run = end - i;
    if (run <= kWbMaxPhraseBytes && czcom1(table, list + i, static_cast<int>(run / 2), out)) ++count;
    i = end;
  }
  std::memcpy(lumo.keys, saved, 4);
  return count;
}

int zdymjs(const char* text, int text_length) {
  const int key_count = static_cast<int>(lumo.key_count);
  if (!text || text_length <= 0 || !hzcbuf || key_count < 1 || key_count > kUserCodeMaxKeys) return 0;
  const std::string_view keys(lumo.keys, static_cast<std::size_t>(key_count));
  std::string digits;
  std::string typed;
  if (keys[0] >= '0' && keys[0] <= '9') {
    std::size_t d = 0;
    while (d < keys.size() && keys[d] >= '0' && keys[d] <= '9') ++d;
    digits = std::string(keys.substr(0, d));
    typed = "%" + std::string(keys.substr(d));
  } else {
    typed = std::string(keys);
  }
  long long number = 0;
  for (char d : digits) number = number * 10 + (d - '0');
  const bool free_form = fywbbz.load() == 1;
  const int rule = szsj1.duplicate_code_phrases;
  if (!free_form && ((rule == 1 && hzcs >= 2) || (rule == 2 && hzcs > 0))) return 0;
  end_with_blank();
  std::size_t range = static_cast<std::size_t>(text_length);
  const bool whole = szsj1.new_standard_characters == 1 || szsj1.all_gb18030_characters == 1 ||
                     szsj1.pinyin_mode == 1 || free_form;
  if (!whole && gfhzbcd >= 0 && static_cast<std::size_t>(gfhzbcd) < range) range = static_cast<std::size_t>(gfhzbcd);
  int count = 0;
  // Offers the line's text; false once the search must stop.
  auto offer = [&](const CodeLine& line) {
    std::string item = "0";
    for (char c : line.text) {
      if (c == '%' && !digits.empty()) {
        item += digits;
      } else {
        item += c;
      }
    }
    item += ' ';
    if (!append_candidate_text(item, kWubiFillMark)) return false;
    ++count;
    if (!digits.empty()) count += getxhcz0(item.c_str(), number);
    return !((!free_form && duplicate_codes_stop(hzcs + count)) || candidate_text_length() > kWubiFillMark);
  };
  if (const std::vector<CodeLine>* lines = user_code_lines().matching(text, range, typed)) {
    for (const CodeLine& line : *lines) {
      if (line.text.empty() || !code_matches(line.code, typed)) continue;
      if (!offer(line)) break;
    }
    return count;
  }
  std::size_t at = 0;
  CodeLine line;
  while (next_code_line(text, range, at, line)) {
    if (line.text.empty() || !code_matches(line.code, typed)) continue;
    if (!offer(line)) break;
  }
  return count;
}

int getxhcz0(const char* item, long long number) {
  if (!item || !*item) return 0;
  const std::string_view source(item, strnlen(item, kCandidateBufferSize));
  const DigitForms& forms = digit_forms();
  if (!append_candidate_text(digit_variant(source, forms.full_width), kCandidateBufferSize)) return 0;
  if (number < 1 || number > 9) return 1;
  return append_candidate_text(digit_variant(source, forms.numeral), kCandidateBufferSize) ? 2 : 1;
}

char* getgbbm(char* dst, std::size_t dst_size, const char* utf8) {
  if (!dst || dst_size == 0) return dst;
  bounded_copy(dst, dst_size, utf8 ? utf8 : "");
  lmu8togb(dst, dst_size);
  return dst;
}

const char* add_phrase_item() {
  static const std::string item = "0" + utf8_to_gb("增加词组") + " ";
  return item.c_str();
}

WubiLookupResult wubi_code_lookup(char* block) {
  WubiLookupResult result;
  if (!block || !hzcbuf) return result;
  const char* table = block + lmmem0.wbcode_off;
  const int key_count = static_cast<int>(lumo.key_count);
  if (key_count < 1 || key_count > 4) return result;
  if (key_count == 1 && lumo.keys[0] == help1) {
    hzcbuf[0] = '\0';
    const char lead[] = {'1', help1};
    append_candidate_text(std::string_view(lead, 2), kCandidateBufferSize);
    append_candidate_text(std::string_view(endbuf, strnlen(endbuf, sizeof endbuf)), kCandidateBufferSize);
    hzcs = 1;
    result.universal_only = true;
    return result;
  }
  if (key_count == 4 && std::string_view(lumo.keys, 4).find_first_not_of(help1) == std::string_view::npos) {
    hzcs += lmynzb(table);
  }
  auto characters_and_codes = [&] {
    hzcs += wbdz(table, block);
    hzcs += zdymjs(block + lmmem0.zdym_off, static_cast<int>(lmmem0.zdym_len));
  };
  auto phrases = [&] {
    if (lumo.key_count == 4 && hzcs <= kPhraseSearchMaxCount) search_phrases(block, lmmem0.dict_off, lmmem0.dict_len);
  };
  characters_and_codes();
  phrases();
  if (key_count == 4 && hzcs <= kAutoPhraseSearchMaxCount && szsj1.auto_phrase == 0) {
    const int automatic = search_phrases(block, lmmem0.memo_off + kAutoPhraseCandidatesAt, kAutoPhraseCandidatesSize) +
                          search_phrases(block, lmmem0.autocz_off, kAutoPhraseListSize);
    if (automatic > 0) aazcbz1 = 1;
  }
  hz18 = wb18js(block + lmmem0.uwb_off, lumo.keys, key_count, block);
  hzcs += static_cast<std::int32_t>(hz18);
  bool looked_ahead = false;
  if (key_count <= 3 && szsj1.code_hints != 0 && hz18 == 0) {
    end_with_blank();
    lumo.keys[key_count] = help1;
    lumo.key_count = key_count + 1;
    characters_and_codes();
    phrases();
    lumo.keys[key_count] = '\0';
    lumo.key_count = key_count;
    looked_ahead = true;
  }
  if (key_count <= 3) aazcbz1 = 0;
  if (aazcbz1 == 1 && hzcs == 1) {
    if (append_candidate_text(add_phrase_item(), kCandidateBufferSize)) hzcs = 2;
  } else {
    result.order = !looked_ahead;
  }
  return result;
}
