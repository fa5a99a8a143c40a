#include "ime/engine/pinyin/character_matches.h"

#include <array>
#include <cstring>

#include "common/gbindex.h"
#include "common/pinyin_tables.h"
#include "common/settings.h"
#include "ime/engine/pinyin/fuzzy_match.h"
#include "ime/engine/pinyin/match_context.h"
#include "ime/engine/pinyin/pinyin_state.h"
#include "ime/engine/pinyin/syllable_codes.h"

namespace {

constexpr std::size_t kReadingBytes = 4;
// Codes kept: the syllables typed lately (a few hundred exist).
constexpr std::size_t kKept = 128;

struct Question {
  const char* list = nullptr;
  std::size_t bytes = 0;
  char typed[2] = {0, 0};
  MatchContext context;

  static Question asked(const char* list, std::size_t bytes, const char* typed, char* block) {
    Question q;
    q.list = list;
    q.bytes = bytes;
    q.typed[0] = typed[0];
    q.typed[1] = typed[1];
    q.context = MatchContext::now(block, reading_table(block));
    return q;
  }

  bool same(const Question& o) const {
    return list == o.list && bytes == o.bytes && typed[0] == o.typed[0] && typed[1] == o.typed[1] &&
           context == o.context;
  }
};

struct Answer {
  Question question;
  std::vector<std::uint32_t> offsets;
  std::uint64_t used = 0;  // 0: empty
};

struct Answers {
  std::array<Answer, kKept> kept;
  std::uint64_t clock = 0;
};

thread_local Answers answers;

bool is_gb_pair(const unsigned char* p) { return p[0] > 0x80 && p[1] > 0x3F; }

void work_out(const Question& q, std::vector<std::uint32_t>& out) {
  out.clear();
  if (!q.list || !q.context.table) return;
  const InitialFilter filter(q.typed);
  const auto* p = reinterpret_cast<const unsigned char*>(q.list);
  for (std::size_t i = 0; i + 1 < q.bytes; i += 2) {
    if (!is_gb_pair(p + i)) continue;
    const int k = gbk_index(p[i], p[i + 1]);
    if (k >= 0 && !filter.may_match(q.context.table + static_cast<std::size_t>(k) * kReadingBytes)) continue;
    pycode1(gb_code(p[i], p[i + 1]), q.context.table);
    if (dzcom1(q.typed, pybm1, q.context.block)) out.push_back(static_cast<std::uint32_t>(i));
  }
}

}  // namespace

const std::vector<std::uint32_t>& matching_characters(const char* list, std::size_t bytes, const char* typed,
                                                      char* block) {
  const Question q = Question::asked(list, bytes, typed, block);
  ++answers.clock;
  Answer* oldest = &answers.kept[0];
  for (Answer& a : answers.kept) {
    if (a.used != 0 && a.question.same(q)) {
      a.used = answers.clock;
      return a.offsets;
    }
    if (a.used < oldest->used) oldest = &a;
  }
  oldest->question = q;
  work_out(q, oldest->offsets);
  oldest->used = answers.clock;
  return oldest->offsets;
}
