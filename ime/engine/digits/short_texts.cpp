// Short texts of the table "lumodwdw.txt" (the dwdw region of the block):
// entries separated by runs of '$', each a code followed by control bytes
// (the first of them 13 or below) and the text up to the next '$'; two '#'
// right after a separator run end the table.
#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "common/datablock.h"
#include "common/datablock_layout.h"
#include "common/encoding.h"
#include "ime/engine/candidate_list.h"
#include "ime/engine/composition.h"
#include "ime/engine/digits/digit_input.h"
#include "ime/engine/digits/digit_keys.h"
#include "ime/engine/shared_state.h"

namespace {

// Places in hzcbuf.
constexpr std::size_t kShortTextSlot = 200;  // the whole text of the entry shown
constexpr std::size_t kShortTextRoom = 2790;
// The first entry's place ends where the soft keyboard's lane pick (3200)
// begins: a long first entry is cut here, never run into the pick.
constexpr std::size_t kFirstEntrySlot = 3000;
constexpr std::size_t kFirstEntryRoom = 200;
// The candidate shows the beginning of the text.
constexpr std::size_t kCandidatePreview = 40;
constexpr char kEllipsis[] = "\xA1\xAD\xA1\xAD";  // ……
// Paging back from the first entry asks for this number: the last entry.
constexpr int kPageFromTheEnd = 250;
constexpr unsigned char kLastCodeEnd = 13;

struct ShortText {
  std::string_view code;
  bool code_closed = false;  // the byte after the code is 13 or below
  std::size_t text_at = 0;   // offset of the text in the table
  std::string_view text;
};

bool is_control(char c) { return static_cast<unsigned char>(c) < 0x20; }

// The entry after `at`; false at the end of the table.
bool next_short_text(std::string_view table, std::size_t& at, ShortText& entry) {
  at = table.find('$', at);
  if (at == std::string_view::npos) return false;
  while (at < table.size() && table[at] == '$') ++at;
  while (at < table.size() && is_control(table[at]) && table[at] != '\0') ++at;
  if (at >= table.size() || table[at] == '\0' || table.substr(at, 2) == "##") return false;
  const std::size_t code_at = at;
  while (at < table.size() && static_cast<unsigned char>(table[at]) > kLastCodeEnd && table[at] != '$') ++at;
  entry.code = table.substr(code_at, at - code_at);
  entry.code_closed = at < table.size() && static_cast<unsigned char>(table[at]) <= kLastCodeEnd;
  while (at < table.size() && is_control(table[at]) && table[at] != '\0') ++at;
  const std::size_t end = std::min(table.find('$', at), table.find('\0', at));
  entry.text_at = at;
  entry.text = table.substr(at, std::min(end, table.size()) - at);
  at = std::min(end, table.size());
  return true;
}

std::string_view short_text_table(const char* block) {
  if (!block || lmmem0.dwdw_len == 0) return {};
  return std::string_view(block + lmmem0.dwdw_off, lmmem0.dwdw_len);
}

void show_in_slot(std::string_view text) {
  const std::size_t n = cut_on_char_boundary(text, kShortTextRoom);
  std::memcpy(hzcbuf + kShortTextSlot, text.data(), n);
  hzcbuf[kShortTextSlot + n] = '\0';
}

void clear_short_text_places() {
  hzcbuf[0] = '\0';
  hzcbuf[kShortTextSlot] = '\0';
  hzcbuf[kFirstEntrySlot] = '\0';
  dw1 = 0;
  lumo.page_count = 0;
}

// Candidate 0: the beginning of the text, blanks and control bytes shown
// as '_', cut on a character boundary, "……" when the text goes on.
void offer_short_text(std::string_view text) {
  const std::size_t n = cut_on_char_boundary(text, kCandidatePreview);
  std::string item = "0";
  for (char c : text.substr(0, n)) item += static_cast<unsigned char>(c) < 0x21 ? '_' : c;
  if (n < text.size()) item += kEllipsis;
  std::memcpy(hzcbuf, item.data(), item.size());
  hzcbuf[item.size()] = '\0';
}

int short_text_by_code(std::uint16_t key, std::string_view table) {
  std::int64_t& kc = lumo.key_count;
  if (kc <= 0) {
    kc = 0;
    std::memset(lumo.keys, 0, 30);
  }
  // Codes are short, but the same keys are read as a number or a date,
  // which take more of them.
  if (kc < static_cast<std::int64_t>(kDigitKeysMax)) {
    lumo.keys[kc] = static_cast<char>(key & 0xFF);
    ++kc;
    lumo.keys[kc] = '\0';
  }
  pygbwz = static_cast<std::int32_t>(kc);
  const std::string_view typed = digits::typed_keys();
  std::size_t at = 0;
  ShortText entry;
  while (next_short_text(table, at, entry)) {
    if (entry.code != typed || !entry.code_closed) continue;
    offer_short_text(entry.text);
    dw1 = static_cast<std::int32_t>(entry.text_at);
    show_in_slot(entry.text);
    return 1;
  }
  return 0;
}

// Entries are numbered from 1. A number one past the last shows the last
// entry again under that number; the number 250 asks for the last entry.
int short_text_by_number(int page, std::string_view table) {
  pygbwz = static_cast<std::int32_t>(lumo.key_count);
  std::size_t at = 0;
  ShortText entry;
  std::string_view first;
  bool have_first = false;
  int number = 0;
  int entries = 0;
  bool shown = false;
  while (next_short_text(table, at, entry)) {
    ++entries;
    if (!have_first) {
      first = entry.text;
      have_first = true;
      number = 1;
      bounded_copy(hzcbuf + kFirstEntrySlot, kFirstEntryRoom, first);
    }
    show_in_slot(entry.text);
    shown = true;
    if (number == page) break;
    ++number;
  }
  if (page == number && shown && hzcbuf[kShortTextSlot] != '\0') return page;
  if (page == kPageFromTheEnd && entries > 1) return number - 1;
  // The fallback shows the first entry whole, from the table: its slot
  // keeps only the beginning.
  if (have_first && !first.empty()) {
    show_in_slot(first);
    return 1;
  }
  return 0;
}

}  // namespace

int lmgbk3(std::uint16_t key, int count, char* block) {
  if (!hzcbuf) return 0;
  clear_short_text_places();
  const std::string_view table = short_text_table(block);
  if (count == 0) return short_text_by_code(key, table);
  return short_text_by_number(count, table);
}
