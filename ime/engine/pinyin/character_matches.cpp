#include "ime/engine/pinyin/character_matches.h"

#include <array>
#include <cstring>

#include "common/block_writes.h"
#include "common/gbindex.h"
#include "common/pinyin_tables.h"
#include "common/settings.h"
#include "ime/engine/pinyin/bytes_digest.h"
#include "ime/engine/pinyin/fuzzy_match.h"
#include "ime/engine/pinyin/match_context.h"
#include "ime/engine/pinyin/pinyin_state.h"
#include "ime/engine/pinyin/syllable_codes.h"

namespace {

constexpr std::size_t kReadingBytes = 4;
// Codes kept: the syllables typed lately (a few hundred exist).
constexpr std::size_t kKept = 128;

// The digest of a list's bytes, worked out again only after a write of the
// block: choices reorder the shipped lists (the character chosen moves to
// the front), which moves the characters' offsets but not which of them
// match.
std::uint64_t list_digest(const char* list, std::size_t bytes) {
  struct Kept {
    const char* list = nullptr;
    std::size_t bytes = 0;
    std::uint64_t version = 0;
    std::uint64_t digest = 0;
  };
  thread_local std::array<Kept, 4> kept;
  thread_local std::size_t next = 0;
  const std::uint64_t version = block_write_version();
  for (Kept& k : kept) {
    if (k.list != list || k.bytes != bytes) continue;
    if (k.version != version || version == 0) k = Kept{list, bytes, version, bytes_digest(list, bytes)};
    return k.digest;
  }
  Kept& k = kept[next++ % kept.size()];
  k = Kept{list, bytes, version, bytes_digest(list, bytes)};
  return k.digest;
}

struct Question {
  const char* list = nullptr;
  std::size_t bytes = 0;
  char typed[2] = {0, 0};
  MatchContext context;
  std::uint64_t list_bytes = 0;  // the list's digest

  static Question asked(const char* list, std::size_t bytes, const char* typed, char* block) {
    Question q;
    q.list = list;
    q.bytes = bytes;
    q.typed[0] = typed[0];
    q.typed[1] = typed[1];
    q.context = MatchContext::now(block, reading_table(block));
    q.list_bytes = list ? list_digest(list, bytes) : 0;
    return q;
  }

  // The same characters match (the list may hold them in another order).
  bool same_matches(const Question& o) const {
    return list == o.list && bytes == o.bytes && typed[0] == o.typed[0] && typed[1] == o.typed[1] &&
           context == o.context;
  }
  bool same(const Question& o) const { return same_matches(o) && list_bytes == o.list_bytes; }
};

struct Answer {
  Question question;
  std::vector<std::uint32_t> offsets;
  std::vector<std::uint16_t> matched;  // the characters at the offsets
  std::uint64_t characters = 0;        // characters_sum of the list
  std::uint64_t used = 0;  // 0: empty
};

struct Answers {
  std::array<Answer, kKept> kept;
  std::uint64_t clock = 0;
};

thread_local Answers answers;

bool is_gb_pair(const unsigned char* p) { return p[0] > 0x80 && p[1] > 0x3F; }

// One character's share of a sum that is the same in any order of the
// list: equal sums mean the same characters (a reordered list), whose
// matches are known.
std::uint64_t spread(std::uint16_t c) {
  std::uint64_t h = (c + 0x9E3779B97F4A7C15ull) * 0xBF58476D1CE4E5B9ull;
  return h ^ (h >> 31);
}

void note_matched(const Question& q, Answer& a) {
  const auto* p = reinterpret_cast<const unsigned char*>(q.list);
  a.matched.clear();
  for (const std::uint32_t i : a.offsets) a.matched.push_back(gb_code(p[i], p[i + 1]));
}

void work_out(const Question& q, Answer& a) {
  std::vector<std::uint32_t>& out = a.offsets;
  out.clear();
  a.matched.clear();
  if (!q.list || !q.context.table) return;
  const InitialFilter filter(q.typed);
  const auto* p = reinterpret_cast<const unsigned char*>(q.list);
  a.characters = 0;
  for (std::size_t i = 0; i + 1 < q.bytes; i += 2) {
    if (!is_gb_pair(p + i)) continue;
    a.characters += spread(gb_code(p[i], p[i + 1]));
    const int k = gbk_index(p[i], p[i + 1]);
    if (k >= 0 && !filter.may_match(q.context.table + static_cast<std::size_t>(k) * kReadingBytes)) continue;
    pycode1(gb_code(p[i], p[i + 1]), q.context.table);
    if (dzcom1(q.typed, pybm1, q.context.block)) out.push_back(static_cast<std::uint32_t>(i));
  }
  note_matched(q, a);
}

// The list's bytes changed: when it holds the same characters in another
// order (a choice moved one to the front), the characters that match are
// known and only their offsets are found again; else it is worked out anew.
void find_again(const Question& q, Answer& a) {
  thread_local std::vector<bool> wanted(1u << 16, false);
  for (const std::uint16_t c : a.matched) wanted[c] = true;
  std::vector<std::uint32_t> offsets;
  std::uint64_t characters = 0;
  const auto* p = reinterpret_cast<const unsigned char*>(q.list);
  for (std::size_t i = 0; i + 1 < q.bytes; i += 2) {
    if (!is_gb_pair(p + i)) continue;
    const std::uint16_t c = gb_code(p[i], p[i + 1]);
    characters += spread(c);
    if (wanted[c]) offsets.push_back(static_cast<std::uint32_t>(i));
  }
  for (const std::uint16_t c : a.matched) wanted[c] = false;
  if (characters != a.characters) {
    work_out(q, a);
    return;
  }
  a.offsets.swap(offsets);
  note_matched(q, a);
}

}  // namespace

const std::vector<std::uint32_t>& matching_characters(const char* list, std::size_t bytes, const char* typed,
                                                      char* block) {
  const Question q = Question::asked(list, bytes, typed, block);
  ++answers.clock;
  Answer* oldest = &answers.kept[0];
  Answer* reordered = nullptr;
  for (Answer& a : answers.kept) {
    if (a.used != 0 && a.question.same_matches(q)) {
      if (!a.question.same(q)) reordered = &a;
      else {
        a.used = answers.clock;
        return a.offsets;
      }
    }
    if (a.used < oldest->used) oldest = &a;
  }
  if (reordered) {
    reordered->question = q;
    find_again(q, *reordered);
    reordered->used = answers.clock;
    return reordered->offsets;
  }
  oldest->question = q;
  work_out(q, *oldest);
  oldest->used = answers.clock;
  return oldest->offsets;
}
