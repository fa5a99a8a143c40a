#include "ime/engine/learning/prediction.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "common/datablock_layout.h"
#include "common/settings.h"
#include "ime/engine/candidate_list.h"
#include "ime/engine/composition.h"
#include "ime/engine/shared_state.h"
#include "ime/engine/learning/gb_chars.h"
#include "ime/engine/pinyin/punctuation_sets.h"
#include "ime/engine/learning/prediction_index.h"
#include "ime/engine/learning/search_indexes.h"
#include "ime/engine/learning/sentence_memory.h"

namespace {

// The key: up to four character codes, right-aligned (k[3] the last).
struct PredictionKey {
  std::uint16_t k[4] = {};
  int n = 0;
};

bool is_gb_position(const char* text, std::size_t p, std::size_t end) {
  return learning::char_len(text, p, end) == 2;
}

// Whether the `count` characters from p equal k[4 - count .. 3]; `after`
// receives the offset behind them.
bool matches(const char* region, std::size_t p, std::size_t end, const PredictionKey& key, int count,
             std::size_t& after) {
  std::size_t q = p;
  for (int i = 4 - count; i < 4; ++i) {
    if (q >= end || learning::char_code(region, q, end) != key.k[i]) return false;
    q += learning::char_len(region, q, end);
  }
  after = q;
  return true;
}

bool stops_continuation(const char* region, std::size_t q, std::size_t end) {
  const unsigned char c = learning::byte_at(region, q);
  if (c <= 0x20 || c == ',' || c == '?' || c == ';' || c == '!') return true;
  return learning::char_len(region, q, end) == 2 && isbdfh(learning::pair_at(region, q), 0);
}

// Copies the continuation from q into out; true when it is not empty.
bool continuation(const char* region, std::size_t q, std::size_t end, char* out) {
  std::size_t copied = 0;
  while (q < end && !stops_continuation(region, q, end)) {
    const std::size_t len = learning::char_len(region, q, end);
    if (copied + len > kPredictionMax) break;
    std::memcpy(out + copied, region + q, len);
    copied += len;
    q += len;
  }
  out[copied] = '\0';
  return copied > 0;
}

// Bytes of zero are single-byte characters that match nothing: a run of
// them (most of a memory that is not full yet) is passed eight at a time.
std::size_t skip_zeros(const char* region, std::size_t p, std::size_t limit) {
  while (p + 8 <= limit) {
    std::uint64_t word;
    std::memcpy(&word, region + p, 8);
    if (word != 0) break;
    p += 8;
  }
  return p;
}

// The matches tried at p, a GB character that is one of the key's; best
// is the best match length so far. True when the scan ends here (the first
// four-character match decides, even with an empty continuation).
bool visit(const char* region, std::size_t p, std::size_t region_length, const PredictionKey& key, int& best,
           char* out) {
  std::size_t after = 0;
  if (key.n == 4 && best <= 3 && matches(region, p, region_length, key, 4, after)) {
    if (continuation(region, after, region_length, out)) best = 4;
    return true;
  }
  if (key.n >= 3 && best <= 2 && matches(region, p, region_length, key, 3, after)) {
    if (continuation(region, after, region_length, out)) best = 3;
  } else if (key.n >= 2 && best <= 1 && matches(region, p, region_length, key, 2, after)) {
    if (continuation(region, after, region_length, out)) best = 2;
  } else if (best == 0 && matches(region, p, region_length, key, 1, after)) {
    if (continuation(region, after, region_length, out)) best = 1;
  }
  return false;
}

bool is_key_character(const PredictionKey& key, std::uint16_t here) {
  return here == key.k[0] || here == key.k[1] || here == key.k[2] || here == key.k[3];
}

// The plain walk over [from, to), from a character boundary; true when the
// scan ended.
bool walk_part(const char* region, std::size_t region_length, std::size_t from, std::size_t to,
               const PredictionKey& key, int& best, char* out) {
  std::size_t p = from;
  while (p < to) {
    if (region[p] == 0) {
      p = skip_zeros(region, p, to);
      if (p < to && region[p] == 0) ++p;
      continue;
    }
    const std::size_t step = learning::char_len(region, p, region_length);
    // A match of any length starts with one of the key's characters.
    if (step == 2 && is_key_character(key, learning::pair_at(region, p)) &&
        visit(region, p, region_length, key, best, out))
      return true;
    p += step;
  }
  return false;
}

// The same over the hot words and article texts below `to`, through the
// index: the places of the key's characters, merged in ascending order, are
// the places at which the walk would try a match.
void indexed_part(const char* region, std::size_t region_length, std::size_t to, const PredictionKey& key,
                  int& best, char* out) {
  ArticlePositions& index = article_positions();
  index.refresh(region, region_length);
  struct Run {
    const std::uint32_t* next;
    const std::uint32_t* end;
  };
  Run runs[4];
  int count = 0;
  for (int i = 0; i < 4; ++i) {
    const std::uint16_t code = key.k[i];
    bool seen = false;
    for (int j = 0; j < i; ++j) seen = seen || key.k[j] == code;
    if (seen || index.begin(code) == index.end(code)) continue;
    runs[count++] = {index.begin(code), index.end(code)};
  }
  for (;;) {
    Run* lowest = nullptr;
    for (int i = 0; i < count; ++i)
      if (runs[i].next != runs[i].end && (!lowest || *runs[i].next < *lowest->next)) lowest = &runs[i];
    if (!lowest || *lowest->next >= to) return;
    const std::size_t p = *lowest->next++;
    if (visit(region, p, region_length, key, best, out)) return;
  }
}

// The sentence memory below span 0, then (past span 0) the hot words and
// article texts from byte 65536, both below span 1.
void lmyj1(const char* region, std::size_t region_length, const PredictionKey& key, char* out) {
  const std::size_t span0 = static_cast<std::size_t>(getyjkjscd(0));
  const std::size_t limit = std::min(static_cast<std::size_t>(getyjkjscd(1)), region_length);
  int best = 0;
  if (walk_part(region, region_length, 0, std::min(span0, limit), key, best, out)) return;
  if (span0 >= limit || limit <= kSentenceMemorySize) return;
  if (learning_indexes_enabled()) {
    indexed_part(region, region_length, limit, key, best, out);
  } else {
    walk_part(region, region_length, kSentenceMemorySize, limit, key, best, out);
  }
}

// The next-character list of the big keyboard, into cand_line.
void next_characters(char* block, const PredictionKey& key) {
  lxhzzs = 0;
  if (lumo.key_count > 0 || key.n == 0) return;
  lumo.cand_line[0] = '\0';
  struct Entry {
    std::uint16_t character;
    int score;
  };
  std::vector<Entry> list;
  std::string line;
  auto scan = [&](const char* text, std::size_t length, int cap) {
    const std::size_t first = list.size();
    for (std::size_t p = 0; p + 3 < length && static_cast<int>(list.size()) < cap;
         p += learning::char_len(text, p, length)) {
      if (!is_gb_position(text, p, length) || learning::pair_at(text, p) != key.k[3]) continue;
      if (!is_gb_position(text, p + 2, length)) continue;
      const std::uint16_t next = learning::pair_at(text, p + 2);
      if (isbdfh(next, 0)) continue;
      int score = 1;
      for (int back = 1; back <= 3; ++back) {
        const std::size_t at = 2 * static_cast<std::size_t>(back);
        if (p >= at && learning::pair_at(text, p - at) == key.k[3 - back]) ++score;
      }
      bool known = false;
      for (const Entry& e : list) known = known || e.character == next;
      if (!known) list.push_back({next, score});
    }
    std::vector<Entry> found(list.begin() + static_cast<std::ptrdiff_t>(first), list.end());
    std::stable_sort(found.begin(), found.end(), [](const Entry& a, const Entry& b) { return a.score > b.score; });
    for (const Entry& e : found) {
      line += ' ';
      line += static_cast<char>(gb_lead(e.character));
      line += static_cast<char>(gb_trail(e.character));
    }
  };
  scan(block + lmmem0.sentmem_off, kSentenceMemorySize, kNextFromMemory);
  const std::uint32_t dict_length = szsj1.pinyin_mode == 1 ? lmmem0.pydict_len : lmmem0.dict_len;
  scan(block + lmmem0.dict_off, dict_length, kNextMax);
  const std::size_t n = std::min(line.size(), sizeof lumo.cand_line - 1);
  std::memcpy(lumo.cand_line, line.data(), n);
  lumo.cand_line[n] = '\0';
  lxhzzs = static_cast<std::int32_t>(list.size());
}

}  // namespace

void lmyj(const char* text, char* out, std::uint8_t predict, char* block) {
  if (!out) return;
  out[0] = '\0';
  if (predict == 0 || !text || !block) return;
  const std::size_t length = strnlen(text, kYjendSize);
  std::vector<std::uint16_t> codes;
  for (std::size_t i = 0; i < length; i += learning::char_len(text, i, length)) {
    const unsigned char c = learning::byte_at(text, i);
    // Single bytes above 0x80 are doubled like the others.
    codes.push_back(learning::char_len(text, i, length) == 2 ? learning::pair_at(text, i)
                                                              : static_cast<std::uint16_t>(c | c << 8));
  }
  if (codes.empty() || codes.size() > kPredictionKeyMaxChars) return;
  PredictionKey key;
  key.n = static_cast<int>(std::min<std::size_t>(codes.size(), 4));
  for (int i = 0; i < key.n; ++i) key.k[4 - key.n + i] = codes[codes.size() - key.n + i];
  lmyj1(block + lmmem0.sentmem_off, lmmem0.sentmem_len, key, out);
  if (bigkeybz == 1) next_characters(block, key);
}
