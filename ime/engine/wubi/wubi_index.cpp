#include "ime/engine/wubi/wubi_index.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "common/block_writes.h"
#include "common/datablock.h"
#include "common/datablock_layout.h"
#include "common/gbindex.h"
#include "ime/engine/wubi/wubi_phrases.h"
#include "ime/engine/wubi/wubi_table.h"

namespace {

bool indexes_enabled = true;

// Bytes at the head of a table that an index also remembers. The learned
// tables change at their front (new phrases, moves to the front), so a
// change that somehow bypassed the block's write paths is still seen there.
constexpr std::size_t kHeadBytes = 64;

std::uint64_t head_of(const char* data, std::size_t length) {
  // FNV-1a over the first bytes.
  std::uint64_t hash = 14695981039346656037ull;
  const std::size_t n = data ? std::min(length, kHeadBytes) : 0;
  for (std::size_t i = 0; i < n; ++i) hash = (hash ^ static_cast<unsigned char>(data[i])) * 1099511628211ull;
  return hash;
}

// What an index was built from; any difference means rebuild.
struct Source {
  const char* table = nullptr;
  const char* data = nullptr;
  std::size_t length = 0;
  int kind = 0;
  std::uint64_t version = 0;  // block writes and loads
  std::uint64_t head = 0;

  bool operator==(const Source& o) const {
    return table == o.table && data == o.data && length == o.length && kind == o.kind && version == o.version &&
           head == o.head;
  }
};

Source source_of(const char* table, const char* data, std::size_t length, int kind) {
  return Source{table, data, length, kind, block_write_version(), head_of(data, length)};
}

// ---- Character codes ------------------------------------------------------

// A decoded code: letter p in byte p of `letters`, the length flags of b0.
struct PackedCode {
  std::uint32_t letters;
  std::uint8_t flags;
  std::uint16_t item;
};

PackedCode decode(const unsigned char* entry, const char* table, std::uint16_t item) {
  char letters[4];
  wb_code_letters(entry, 4, table, letters);
  std::uint32_t word = 0;
  std::memcpy(&word, letters, 4);
  return PackedCode{word, static_cast<std::uint8_t>(entry[0] & 0xE0), item};
}

unsigned char letter_of(std::uint32_t letters, int p) { return static_cast<unsigned char>(letters >> (8 * p)); }

// Items with four code letters (letter p in byte p of `letters`) in walk
// order, and copies of them grouped by their first letter and by their
// first two letters. The grouping is a stable counting sort, so each group
// keeps walk order, and a group is one contiguous run: a key reads a few
// cache lines, not the whole walk.
template <typename Item>
struct PrefixIndex {
  static constexpr std::uint16_t kUnseen = 0xFFFF;
  std::vector<Item> items;
  std::array<std::uint16_t, 256> slot{};  // dense number of a leading letter byte
  std::size_t slots = 0;
  std::vector<Item> by_first;
  std::vector<std::uint32_t> first_start;
  std::vector<Item> by_two;
  std::vector<std::uint32_t> two_start;

  struct Span {
    const Item* begin;
    const Item* end;
  };

  void clear() { items.clear(); }

  void group() {
    slot.fill(kUnseen);
    slots = 0;
    for (const Item& x : items) {
      for (int p = 0; p < 2; ++p) {
        std::uint16_t& s = slot[letter_of(x.letters, p)];
        if (s == kUnseen) s = static_cast<std::uint16_t>(slots++);
      }
    }
    group_by(by_first, first_start, slots, [&](const Item& x) { return slot[letter_of(x.letters, 0)]; });
    group_by(by_two, two_start, slots * slots, [&](const Item& x) {
      return slot[letter_of(x.letters, 0)] * slots + slot[letter_of(x.letters, 1)];
    });
  }

  template <typename GroupOf>
  void group_by(std::vector<Item>& out, std::vector<std::uint32_t>& start, std::size_t groups, GroupOf group_of) {
    start.assign(groups + 1, 0);
    for (const Item& x : items) ++start[group_of(x) + 1];
    for (std::size_t g = 0; g < groups; ++g) start[g + 1] += start[g];
    std::vector<std::uint32_t> fill(start.begin(), start.end() - 1);
    out.resize(items.size());
    for (const Item& x : items) out[fill[group_of(x)]++] = x;
  }

  // The items that can match: the group of the first two typed letters or
  // of the first one, or all when the first key is the universal key.
  Span candidates(std::uint32_t keys, std::uint32_t mask) const {
    const Span none{items.data(), items.data()};
    if (!(mask & 0xFF)) return Span{items.data(), items.data() + items.size()};
    const std::uint16_t first = slot[keys & 0xFF];
    if (first == kUnseen) return none;
    if (!(mask & 0xFF00)) return Span{by_first.data() + first_start[first], by_first.data() + first_start[first + 1]};
    const std::uint16_t second = slot[keys >> 8 & 0xFF];
    if (second == kUnseen) return none;
    const std::size_t g = first * slots + second;
    return Span{by_two.data() + two_start[g], by_two.data() + two_start[g + 1]};
  }
};

// The typed keys as a word to compare with the letters under a mask that
// leaves out universal keys and untyped places.
struct KeyPattern {
  std::uint32_t keys = 0;
  std::uint32_t mask = 0;
};

KeyPattern pattern_of(const char* keys, int count, char universal) {
  KeyPattern k;
  for (int p = 0; p < count; ++p) {
    if (keys[p] == universal) continue;
    k.keys |= std::uint32_t{static_cast<unsigned char>(keys[p])} << (8 * p);
    k.mask |= 0xFFu << (8 * p);
  }
  return k;
}

// The codes of a walk: order list then records, or the Extension-A table.
struct CodeListIndex {
  Source source;
  PrefixIndex<PackedCode> codes;
};

void build_characters(CodeListIndex& index, const char* table, const char* order_list, int list_length,
                      int with_records) {
  auto& codes = index.codes.items;
  codes.clear();
  if (order_list) {
    for (int k = 0; k < list_length; ++k) {
      std::uint16_t character;
      std::memcpy(&character, order_list + 2 * static_cast<std::size_t>(k), sizeof character);
      const unsigned char* entry = wb_code_entry(character, table);
      if (entry) codes.push_back(decode(entry, table, character));
    }
  }
  if (with_records) {
    for (std::size_t at = kWbRecordsAt; at + kWbRecordSize <= kWbRecordsAt + kWbRecordsRoom; at += kWbRecordSize) {
      const unsigned char* record = reinterpret_cast<const unsigned char*>(table) + at;
      if (record[0] == 0) break;
      if (!is_gb_lead(record[3]) || record[4] < 0x40) continue;
      codes.push_back(decode(record, table, gb_code(record[3], record[4])));
    }
  }
  index.codes.group();
}

void build_extension(CodeListIndex& index, const char* table, const char* extension_table, std::size_t length) {
  auto& codes = index.codes.items;
  codes.clear();
  const auto* entries = reinterpret_cast<const unsigned char*>(extension_table);
  for (std::size_t at = 0; at + 3 <= length; at += 3) {
    codes.push_back(decode(entries + at, table, static_cast<std::uint16_t>(at / 3)));
  }
  index.codes.group();
}

// A few walks are in use at a time (the two order lists, the GBK list
// without records, the Extension-A table); the least recently used slot is
// rebuilt for a new one.
template <typename Index>
struct Slots {
  std::array<Index, 4> slots;
  std::array<std::uint64_t, 4> used{};
  std::uint64_t clock = 0;

  template <typename Build>
  Index& get(const Source& source, Build build) {
    std::size_t pick = 0;
    for (std::size_t i = 0; i < slots.size(); ++i) {
      if (used[i] != 0 && slots[i].source == source) {
        used[i] = ++clock;
        return slots[i];
      }
      if (used[i] < used[pick]) pick = i;
    }
    slots[pick].source = source;
    build(slots[pick]);
    used[pick] = ++clock;
    return slots[pick];
  }
};

Slots<CodeListIndex>& code_slots() {
  static Slots<CodeListIndex> slots;
  return slots;
}

int walk(const CodeListIndex& index, const WubiCodeQuery& query, int limit, WubiMatchSink& on_match) {
  std::uint8_t flag = 0;
  switch (query.key_count) {
    case 2: flag = kWbListedUnder2; break;
    case 3: flag = kWbListedUnder3; break;
    case 4: flag = kWbListedUnder4; break;
    default: return 0;
  }
  const KeyPattern k = pattern_of(query.keys, query.key_count, query.universal);
  const auto span = index.codes.candidates(k.keys, k.mask);
  int count = 0;
  for (const PackedCode* code = span.begin; code != span.end; ++code) {
    if (!(code->flags & flag) || ((code->letters ^ k.keys) & k.mask) != 0) continue;
    char letters[4];
    std::memcpy(letters, &code->letters, 4);
    if (!on_match(WubiCodeMatch{letters, code->item})) return count;
    if (++count >= limit) return count;
  }
  return count;
}

// ---- Phrase codes ---------------------------------------------------------

struct PhraseEntry {
  std::uint32_t letters;  // the phrase's code, letter p in byte p
  WubiPhraseRef phrase;
};

struct PhraseIndex {
  Source source;
  PrefixIndex<PhraseEntry> codes;  // in list order
  std::vector<WubiPhraseRef> short_phrases;
  std::vector<WubiPhraseRef> found;
  // The bytes the index was made from: the list and the part of the code
  // table a phrase's code is made from. A reload of the same files or a
  // write elsewhere (the character order lists) counts as a change of the
  // block, yet leaves these bytes as they were, and the index with them.
  bool bytes_kept = false;
  std::string list_bytes;
  std::string table_bytes;
};

// Letters, key names and the codes of every GBK position: all that a
// phrase's code is made from (Lmhzcode, Lmhzcode1).
constexpr std::size_t kPhraseCodeTableBytes = kWbCodesAt + 3 * static_cast<std::size_t>(kGbkIndexCount);
static_assert(kPhraseCodeTableBytes <= kWbRecordsAt, "the character codes end before the additional records");

// Whether `table` is the block's code table with all those bytes in it
// (tests hand in tables of their own, whose extent is not known here).
bool table_in_block(const char* table) {
  const char* base = lmmemqvsrf0.load();
  return base && table == base + lmmem0.wbcode_off && lmmem0.wbcode_len >= kPhraseCodeTableBytes &&
         std::uint64_t{lmmem0.wbcode_off} + kPhraseCodeTableBytes <= memj.load();
}

void keep_bytes(PhraseIndex& index, const char* table, const char* list, std::size_t length) {
  index.bytes_kept = table_in_block(table);
  if (!index.bytes_kept) {
    index.list_bytes.clear();
    index.table_bytes.clear();
    return;
  }
  index.list_bytes.assign(list, length);
  index.table_bytes.assign(table, kPhraseCodeTableBytes);
}

// The index was made from another version of the block, but from the same
// place and the same bytes.
bool same_bytes(const PhraseIndex& index, const Source& now, const char* table, const char* list,
                std::size_t length) {
  const Source& was = index.source;
  return index.bytes_kept && was.table == now.table && was.data == now.data && was.length == now.length &&
         was.kind == now.kind && was.head == now.head && table_in_block(table) &&
         std::string_view(index.list_bytes) == std::string_view(list, length) &&
         std::string_view(index.table_bytes) == std::string_view(table, kPhraseCodeTableBytes);
}

void build_phrases(PhraseIndex& index, const char* table, const char* list, std::size_t length) {
  // Computing codes goes through Lmhzcode, whose letters the lookups see.
  char saved[sizeof hzjm];
  std::memcpy(saved, hzjm, sizeof hzjm);
  index.codes.clear();
  index.short_phrases.clear();
  const auto* b = reinterpret_cast<const unsigned char*>(list);
  std::size_t i = wubi_next_phrase_start(list, 0, length);
  while (i < length) {
    std::size_t end = i;
    while (end < length && b[end] > 0x3F) ++end;
    const std::size_t run = end - i;
    if (run <= kWbMaxPhraseBytes) {
      const WubiPhraseRef phrase{static_cast<std::uint32_t>(i), static_cast<std::uint32_t>(run)};
      const int n = static_cast<int>(run / 2);
      if (n == 2 || n == 3) index.short_phrases.push_back(phrase);
      char code[4];
      std::uint32_t letters = 0;
      if (wbcode1(table, list + i, n, code)) {
        std::memcpy(&letters, code, 4);
        index.codes.items.push_back(PhraseEntry{letters, phrase});
      }
    }
    i = wubi_next_phrase_start(list, end, length);
  }
  index.codes.group();
  std::memcpy(hzjm, saved, sizeof hzjm);
}

PhraseIndex& phrase_index() {
  static PhraseIndex index;
  return index;
}

// The phrase index made to match the list; null for an empty list.
PhraseIndex* current_phrase_index(const char* table, const char* list, int list_length) {
  if (list_length <= 0) return nullptr;
  PhraseIndex& index = phrase_index();
  const std::size_t length = static_cast<std::size_t>(list_length);
  const Source source = source_of(table, list, length, 3);
  if (!(index.source == source)) {
    if (!same_bytes(index, source, table, list, length)) {
      build_phrases(index, table, list, length);
      keep_bytes(index, table, list, length);
    }
    index.source = source;
  }
  return &index;
}

}  // namespace

std::size_t wubi_next_phrase_start(const char* list, std::size_t i, std::size_t length) {
  const auto* b = reinterpret_cast<const unsigned char*>(list);
  while (i + 8 <= length) {
    std::uint64_t word;
    std::memcpy(&word, b + i, sizeof word);
    if (word & 0x8080808080808080ull) break;
    i += 8;
  }
  while (i < length && b[i] <= 0x80) ++i;
  return i;
}

void note_wubi_data_changed() { note_tables_written(); }
std::uint64_t wubi_data_generation() { return block_write_version(); }
void set_wubi_indexes_enabled(bool enabled) { indexes_enabled = enabled; }
bool wubi_indexes_enabled() { return indexes_enabled; }

int wubi_indexed_characters(const char* table, const WubiCodeQuery& query, const char* order_list,
                            int list_length, int with_records, int limit, WubiMatchSink& on_match) {
  const std::size_t length = order_list && list_length > 0 ? static_cast<std::size_t>(list_length) : 0;
  const Source source = source_of(table, length ? order_list : nullptr, length, with_records ? 1 : 0);
  const CodeListIndex& index = code_slots().get(source, [&](CodeListIndex& fresh) {
    build_characters(fresh, table, length ? order_list : nullptr, static_cast<int>(length), with_records);
  });
  return walk(index, query, limit, on_match);
}

int wubi_indexed_extension(const char* table, const char* extension_table, std::size_t length,
                           const WubiCodeQuery& query, WubiMatchSink& on_match) {
  const Source source = source_of(table, extension_table, length, 2);
  const CodeListIndex& index = code_slots().get(
      source, [&](CodeListIndex& fresh) { build_extension(fresh, table, extension_table, length); });
  return walk(index, query, static_cast<int>(index.codes.items.size()) + 1, on_match);
}

void wubi_prepare_phrase_index(const char* table, const char* list, int list_length) {
  if (indexes_enabled) current_phrase_index(table, list, list_length);
}

bool wubi_indexed_phrases(const char* table, const char* list, int list_length, const char* keys,
                          char universal, WubiPhraseMatches& out) {
  PhraseIndex* current = current_phrase_index(table, list, list_length);
  if (!current) return false;
  PhraseIndex& index = *current;
  const KeyPattern k = pattern_of(keys, 4, universal);
  const auto span = index.codes.candidates(k.keys, k.mask);
  index.found.clear();
  for (const PhraseEntry* e = span.begin; e != span.end; ++e) {
    if (((e->letters ^ k.keys) & k.mask) == 0) index.found.push_back(e->phrase);
  }
  out.found = index.found.data();
  out.found_count = index.found.size();
  out.short_phrases = index.short_phrases.data();
  out.short_count = index.short_phrases.size();
  return true;
}
