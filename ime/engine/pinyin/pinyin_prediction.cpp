#include "ime/engine/pinyin/pinyin_prediction.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "common/common.h"
#include "ime/engine/candidate_list.h"
#include "ime/engine/composition.h"
#include "ime/engine/shared_state.h"
#include "ime/engine/learning/prediction.h"
#include "ime/engine/pinyin/partial_commit.h"
#include "ime/engine/pinyin/pinyin_state.h"
#include "ime/engine/pinyin/punctuation_sets.h"

namespace {

constexpr std::size_t kWorkTextSize = 300;  // hzcbuf1, hzcbuf2
constexpr std::size_t kMemoryKeyBytes = 8;
constexpr std::size_t kShortText = 7;

std::string_view search_result(char* data) {
  if (!data || lmmem0.pyscratch_len <= kSearchResultAt) return {};
  const char* text = data + lmmem0.pyscratch_off + kSearchResultAt;
  const std::size_t room = std::min<std::size_t>(kSearchResultMax, lmmem0.pyscratch_len - kSearchResultAt);
  return std::string_view(text, strnlen(text, room));
}

// The first item of the search-result text that begins with text: the rest
// of that item (empty when none begins so).
std::string_view continuation_in_results(std::string_view results, std::string_view text) {
  std::size_t i = 0;
  while (i < results.size()) {
    while (i < results.size() && static_cast<unsigned char>(results[i]) <= 0x20) ++i;
    std::size_t end = i;
    while (end < results.size() && static_cast<unsigned char>(results[end]) > 0x20) ++end;
    const std::string_view item = results.substr(i, end - i);
    if (item.size() >= text.size() && item.substr(0, text.size()) == text) return item.substr(text.size());
    i = end;
  }
  return {};
}

}  // namespace

void tsyjbdfhcl(char* text) {
  if (!text) return;
  auto* p = reinterpret_cast<unsigned char*>(text);
  for (std::size_t i = 0; p[i] != 0;) {
    if (p[i] > 0x80 && p[i + 1] > 0x3F) {
      if (isbdfh(static_cast<std::uint16_t>(p[i] | (p[i + 1] << 8)), 0)) {
        p[i] = 0;
        return;
      }
      i += 2;
      continue;
    }
    if (p[i] == ' ' || p[i] == ',' || p[i] == '?' || p[i] == ';') {
      p[i] = 0;
      return;
    }
    ++i;
  }
}

void pylmyj(const char* text, int offset, char* out, int mode, char* data) {
  if (!text || !out) return;
  out[0] = '\0';
  const std::string_view typed(text, strnlen(text, kPredictedFromMax));
  const std::string_view results = search_result(data);
  if (typed.size() > kMemoryKeyBytes && typed.size() < results.size()) {
    const std::string_view rest = continuation_in_results(results, typed);
    if (!rest.empty()) {
      bounded_copy(out, kWorkTextSize, rest.substr(0, kPredictedFromMax));
      return;
    }
  }
  const std::size_t from = std::clamp<std::size_t>(static_cast<std::size_t>(std::max(offset, 0)), 0, typed.size());
  const std::string tail(typed.substr(from));
  lmyj(tail.c_str(), out, static_cast<std::uint8_t>(mode), data);
}

void build_prediction(char* data) {
  if (!hzcbuf || !hzcbuf1 || !hzcbuf2) return;
  lumo.pred_tail[0] = '\0';
  lumo.pred_text[0] = '\0';
  const auto* b = reinterpret_cast<const unsigned char*>(hzcbuf);
  const std::size_t length = candidate_text_length();
  std::size_t i = 0;
  while (i < length && i < kPredictedFromMax && b[i] <= '?') ++i;
  // The whole first candidate: '.' commits it with the prediction, so a
  // candidate of 26 characters cut to 50 bytes would drop its last key.
  std::size_t end = i;
  while (end < length && end - i < kFirstCandidateMax && b[end] > '?') ++end;
  // A character cut in half is left out.
  std::size_t whole = i;
  while (whole < end) {
    if (b[whole] > 0x80) {
      if (whole + 1 >= end) break;
      whole += 2;
    } else {
      ++whole;
    }
  }
  const std::string first(hzcbuf + i, whole - i);
  // '.' and ',' take the prediction in place of the keys held: a candidate
  // that does not read all of them (a composed sentence cut to fit, a
  // phrase of the first syllables) is not continued, and the keys after
  // it stay composing.
  if (first.empty() || !reads_every_key(first.c_str(), data)) return;
  hzcbuf1[0] = '0';
  bounded_copy(hzcbuf1 + 1, kWorkTextSize - 1, first);
  hzcbuf2[0] = '\0';
  if (first.size() > kPredictedFromMax) {
    // Longer than any search result: the memory continues its last
    // characters.
    std::size_t tail = 0;
    for (std::size_t at = 0; at < first.size(); at += static_cast<unsigned char>(first[at]) > 0x80 ? 2 : 1)
      if (first.size() - at <= kMemoryKeyBytes) {
        tail = at;
        break;
      }
    lmyj(first.c_str() + tail, hzcbuf2, 1, data);
  } else if (first.size() > kShortText) {
    pylmyj(first.c_str(), static_cast<int>(first.size() - kMemoryKeyBytes), hzcbuf2, 1, data);
  } else {
    lmyj(first.c_str(), hzcbuf2, 1, data);
  }
  tsyjbdfhcl(hzcbuf2);
  const std::string prediction(hzcbuf2, strnlen(hzcbuf2, kWorkTextSize - 1));
  bounded_copy(lumo.pred_tail, sizeof lumo.pred_tail, prediction);
  const std::string whole_text = std::string(hzcbuf1) + prediction;
  bounded_copy(lumo.pred_text, sizeof lumo.pred_text, whole_text);
}

int addhzczyjjj() {
  if (!hzcbuf || hzcbuf[0] == '\0' || lumo.pred_text[0] == '\0') return 0;
  const std::size_t length = candidate_text_length();
  const char* blank = static_cast<const char*>(std::memchr(hzcbuf, ' ', length));
  if (!blank) return 0;
  const std::size_t b = static_cast<std::size_t>(blank - hzcbuf);
  const std::size_t predicted = strnlen(lumo.pred_text, sizeof lumo.pred_text);
  if (predicted <= b || std::memcmp(hzcbuf, lumo.pred_text, b) != 0) return 0;
  const auto* next = reinterpret_cast<const unsigned char*>(lumo.pred_text + b);
  std::size_t n = next[0] > 0x7F ? 2 : 1;
  if (b + n > predicted) return 0;
  if (next[0] <= 0x20) return 0;  // nothing predicted beyond the candidate
  if (length + n + 1 > kCandidateBufferSize) return 0;
  std::memmove(hzcbuf + b + n, hzcbuf + b, length - b + 1);
  std::memcpy(hzcbuf + b, lumo.pred_text + b, n);
  const std::string tail(lumo.pred_text + b + n);
  bounded_copy(lumo.pred_tail, sizeof lumo.pred_tail, tail);
  return static_cast<int>(n);
}
