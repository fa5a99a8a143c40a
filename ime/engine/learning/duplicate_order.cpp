/*
 * Reorders the candidates in hzcbuf by past use. zlxcfx1 splits the list into items, gives each a
 * score in zlxc, sorts by score and writes the items back. With szsj22 at 0, score_memory adds up
 * occurrences in three memories, weighted by the characters in front of them; otherwise lmzlxc4
 * ranks a text by where its line stands in the single-character memory. The context is read from
 * endword and yjtjq during scoring, so both must already describe the last commit.
 */
#include "ime/engine/learning/duplicate_order.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "common/datablock.h"
#include "common/settings.h"
#include "ime/engine/candidate_list.h"
#include "ime/engine/composition.h"
#include "ime/engine/learning/gb_chars.h"
#include "ime/engine/learning/learning_state.h"
#include "ime/engine/selection.h"
#include "ime/engine/wubi/wubi_table.h"

std::vector<int> zlxc;

namespace {

constexpr int kMinCandidates = 2;
constexpr int kMaxCandidates = 10;
constexpr std::uint16_t kContextMin = 0xA0A0;  // a context character counts above this

// The characters before the last output: L1 the last committed character,
// L2 and L3 the two before it in the sentence being gathered.
struct Context {
  std::uint16_t l1 = 0;
  std::uint16_t l2 = 0;
  std::uint16_t l3 = 0;
};

Context last_output() {
  Context c;
  c.l1 = endword;
  const std::size_t n = strnlen(yjtjq, sizeof yjtjq);
  // The final pair of yjtjq is passed over because endword supplies l1. With eight bytes ABCD, two
  // per character, l2 is C and l3 is B; a shorter text leaves them 0, which counts() rejects.
  if (n >= 4) c.l2 = learning::pair_at(yjtjq, n - 4);
  if (n >= 6) c.l3 = learning::pair_at(yjtjq, n - 6);
  return c;
}

bool counts(std::uint16_t c) { return c > kContextMin; }

// Whether text occurs at p: all its characters equal, two bytes at a time,
// each with a lead byte above 0xA0.
bool occurs_at(const char* memory, std::size_t length, std::size_t p, std::string_view text) {
  if (text.size() < 2 || p + text.size() > length) return false;
  for (std::size_t k = 0; k + 1 < text.size(); k += 2) {
    if (learning::byte_at(text.data(), k) <= 0xA0) return false;
    if (memory[p + k] != text[k] || memory[p + k + 1] != text[k + 1]) return false;
  }
  return true;
}

// One hit in the single-character memory outweighs ten in the selection memory or ten thousand in
// the sentence memory, before context is added.
constexpr int occurrence_score(int kind) { return kind == kSentenceKind ? 1 : kind == kSelectionKind ? 1000 : 10000; }
constexpr int weight_factor(int kind) { return kind == kSentenceKind ? 10 : kind == kSelectionKind ? 1000 : 5000; }

// Scores every text in one walk over the memory (a walk per text would read
// the sentence region once for each candidate).
void score_memory(const char* memory, std::size_t span, std::size_t length, const std::vector<std::string_view>& texts,
                  int kind, std::vector<int>& scores) {
  const Context ctx = last_output();
  // Weights last for the whole walk, so context found at one occurrence also affects later ones of
  // the same text. Each memory starts again from 0.
  std::vector<int> weights(texts.size(), 0);
  // The span limits where a match may start; its bytes may reach past the span but not past
  // length.
  const std::size_t walk_end = std::min(span, length);
  std::size_t p = 0;
  while (p < walk_end) {
    const unsigned char lead = learning::byte_at(memory, p);
    // Stepping over both bytes of a character keeps p on character boundaries, so a trail byte is
    // never taken for the start of a match.
    const std::size_t step = lead >= 0x80 ? 2 : 1;
    if (lead > 0xA0) {
      for (std::size_t t = 0; t < texts.size(); ++t) {
        if (scores[t] < 0 || !occurs_at(memory, length, p, texts[t])) continue;
        int& w = weights[t];
        scores[t] += occurrence_score(kind);
        const bool l1 = p >= 2 && counts(ctx.l1) && learning::pair_at(memory, p - 2) == ctx.l1;
        if (l1) w += 2;
        const bool l2 = p >= 4 && kind == kSentenceKind && counts(ctx.l2) && learning::pair_at(memory, p - 4) == ctx.l2;
        if (l2) w += 200;
        if (p >= 6 && kind == kSentenceKind && counts(ctx.l3) && learning::pair_at(memory, p - 6) == ctx.l3) w += 400;
        // Unless both l1 and l2 match here, a weight above 2 is set to 10. In the sentence memory
        // a first hit after l1 and l2 has weight 202 and adds 1 + 2020; a next hit without context
        // drops to 10 and adds 1 + 100. In the selection memory l2 is never tested, so two hits
        // after l1 add 1000 + 2000 and then 1000 + 10000.
        if ((!l1 || !l2) && w > 2) w = 10;
        scores[t] += w * weight_factor(kind);
      }
    }
    p += step;
  }
}

bool no_gb2312_hanzi(std::string_view t) {
  return t.size() < 2 || learning::byte_at(t.data(), 0) < 0xB0 || learning::byte_at(t.data(), 1) < 0xA0;
}

}  // namespace

int lmzlxc3(const char* memory, std::size_t length, std::string_view text, int kind) {
  if (!memory || text.empty() || learning::byte_at(text.data(), 0) < 0x80) return 0;
  const std::size_t span = kind == kSentenceKind ? kSentenceMemorySpan
                           : kind == kSelectionKind ? kSelectionMemorySize
                                                    : kSingleCharMemorySize;
  // The score starts at 0 because score_memory skips negative entries.
  std::vector<int> score(1, 0);
  score_memory(memory, span, length, {text}, kind, score);
  return score[0];
}

int lmzlxc4(const char* memory, std::size_t length, std::string_view text) {
  if (!memory || text.empty()) return 0;
  const std::size_t end = std::min(length, kSingleCharMemorySize);
  std::size_t i = 0;
  while (i < end) {
    while (i < end && learning::byte_at(memory, i) <= 0x20) ++i;
    if (i >= end) break;
    const std::size_t line = i;
    // The byte after the text must be a control character, so a longer line that merely begins
    // with the text is no match. A line at offset 3 scores 6 more than one at offset 9, which
    // makes the front of the memory the most recent.
    if (line + text.size() < length && std::memcmp(memory + line, text.data(), text.size()) == 0 &&
        learning::byte_at(memory, line + text.size()) <= 0x1F)
      return static_cast<int>(kSingleCharMemorySize - line);
    while (i < end && learning::byte_at(memory, i) > 0x1F) ++i;
  }
  return 0;
}

void zlxcfx1(char* block) {
  if (learning_paused()) return;  // privacy: nothing typed is learned
  if (!block || !hzcbuf) return;
  const std::int64_t kc = lumo.key_count;
  // Longer lists, single candidates and codes of one key keep the order they were found in, as
  // does any code containing the help1 key.
  if (hzcs < kMinCandidates || hzcs > kMaxCandidates || kc < 2) return;
  for (std::int64_t i = 0; i < kc && i < static_cast<std::int64_t>(sizeof lumo.keys); ++i)
    if (lumo.keys[i] == help1) return;

  const std::string text(candidate_text());
  std::vector<CandidateItem> items;
  std::size_t offset = 0;
  CandidateItem item;
  while (next_candidate_item(text, offset, item)) items.push_back(item);
  if (items.size() < 2) return;

  const bool intelligent = szsj22 == 0;
  dhzword = 0;
  if (!intelligent) {
    // Outside intelligent mode a first candidate longer than one character stops the ordering and
    // leaves dhzword at 0. Otherwise dhzword keeps the candidate that stood first before sorting.
    if (items[0].text.size() > 2) return;
    dhzword = learning::pair_at(items[0].text.data(), 0);
  }

  const char* memo = block + lmmem0.memo_off;
  const char* selection = memo + kSelectionMemoryAt;
  const char* single = memo + kSingleCharMemoryAt;
  const std::size_t selection_room = lmmem0.memo_len - kSelectionMemoryAt;
  const std::size_t single_room = lmmem0.memo_len > kSingleCharMemoryAt ? lmmem0.memo_len - kSingleCharMemoryAt : 0;
  const char* table = block + lmmem0.wbcode_off;

  // A score of -1 marks a text the memories are not asked about.
  zlxc.assign(items.size(), 0);
  std::vector<std::string_view> texts;
  for (const CandidateItem& it : items) texts.push_back(it.text);
  std::vector<int> remembered(items.size(), -1);
  for (std::size_t i = 0; i < items.size(); ++i) {
    const std::string_view t = items[i].text;
    if (t.size() == 2 && t[1] == '9' && t[0] <= '8') {
      zlxc[i] = 1;
    } else if (!intelligent) {
      int score = 2 + lmzlxc4(single, single_room, t);
      // A text without a remembered line has score 2, so a symbol falls to 1 and sorts behind
      // characters that are equally unused.
      if (no_gb2312_hanzi(t) && score <= 9) score = 1;
      zlxc[i] = score;
    } else if (t.size() == 2 &&
               (no_gb2312_hanzi(t) || Lmhzcode(learning::pair_at(t.data(), 0), 1, table) < kc)) {
      // Score 1 sorts behind the base score of 2 and leaves remembered at -1, so past use can't
      // lift this character.
      zlxc[i] = 1;
    } else if (learning::byte_at(t.data(), 0) >= 0x80) {
      remembered[i] = 0;
    } else {
      zlxc[i] = 2;
    }
  }
  if (intelligent) {
    // The three walks add into the same vector, so a candidate's score is the sum over all
    // memories.
    score_memory(selection, kSelectionMemorySize, selection_room, texts, kSelectionKind, remembered);
    score_memory(single, kSingleCharMemorySize, single_room, texts, kSingleCharKind, remembered);
    score_memory(block + lmmem0.sentmem_off, kSentenceMemorySpan, lmmem0.sentmem_len, texts, kSentenceKind,
                 remembered);
    for (std::size_t i = 0; i < items.size(); ++i)
      if (remembered[i] >= 0) zlxc[i] = 2 + remembered[i];
  }

  // Highest score first; equal scores keep their order.
  std::vector<std::size_t> order(items.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  // Indexes are sorted rather than items, so zlxc stays in the order found. Scores 2, 1, 3002 give
  // the order 2, 0, 1.
  std::stable_sort(order.begin(), order.end(), [](std::size_t a, std::size_t b) { return zlxc[a] > zlxc[b]; });
  std::string rebuilt;
  for (std::size_t i : order) {
    rebuilt.append(text, items[i].start, items[i].end - items[i].start);
    rebuilt += ' ';
  }
  // The extra byte is for the closing zero. A list that would not fit leaves hzcbuf untouched,
  // though zlxc already holds the new scores.
  if (rebuilt.size() + 1 > kCandidateBufferSize) return;
  std::memcpy(hzcbuf, rebuilt.data(), rebuilt.size());
  hzcbuf[rebuilt.size()] = '\0';
}
