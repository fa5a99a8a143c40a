#include "ime/engine/pinyin/syllable_sentence.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "common/block_writes.h"
#include "common/common.h"
#include "common/datablock.h"
#include "ime/engine/candidate_list.h"
#include "ime/engine/composition.h"
#include "ime/engine/pinyin/candidate_insert.h"
#include "ime/engine/pinyin/dictionary_search.h"
#include "ime/engine/pinyin/match_context.h"
#include "ime/engine/pinyin/pinyin_state.h"
#include "ime/engine/pinyin/single_characters.h"
#include "ime/engine/pinyin/syllable_codes.h"

namespace {

constexpr std::size_t kCodeBytes = 2;
constexpr std::size_t kCharBytes = 2;
// The composed text stays within what a candidate and a commit can hold.
constexpr std::size_t kSentenceBytes = 52;

bool any_final_typed(const char* codes, std::size_t length) {
  for (std::size_t i = 1; i < length; i += kCodeBytes)
    if (codes[i] != kWildcard) return true;
  return false;
}

// The whole GB characters at the start of text.
std::size_t gb_chars(const char* text, std::size_t size) {
  std::size_t n = 0;
  while (n + 1 < size && static_cast<unsigned char>(text[n]) > 0x80 && static_cast<unsigned char>(text[n + 1]) > 0x3F)
    n += kCharBytes;
  return n / kCharBytes;
}

// The search globals and the candidate buffer that the segment searches
// borrow, given back when the composition ends.
class SearchState {
 public:
  SearchState()
      : text_(candidate_text()),
        ranks_(datbuf1, datbuf1 + kPriorityEntries),
        count_(hzcs),
        inbuf_(inbuf1, inbuf1 + kInbuf1Size),
        inkey_(inkey1),
        syllables_(spczcd),
        best_grade_(qpyczdj0),
        best_(pywbbuf, pywbbuf + kBestPhraseSize),
        complete_(returnhzcs),
        longest_(oxgb),
        mode_(yjjsbz),
        searched_(dzbz2),
        general_only_(xghbh) {}
  ~SearchState() {
    clear_candidates();
    append_candidate_text(text_, kCandidateBufferSize);
    std::copy(ranks_.begin(), ranks_.end(), datbuf1);
    hzcs = count_;
    std::copy(inbuf_.begin(), inbuf_.end(), inbuf1);
    inkey1 = inkey_;
    spczcd = syllables_;
    qpyczdj0 = best_grade_;
    std::copy(best_.begin(), best_.end(), pywbbuf);
    returnhzcs = complete_;
    oxgb = longest_;
    yjjsbz = mode_;
    dzbz2 = searched_;
    xghbh = general_only_;
  }
  SearchState(const SearchState&) = delete;
  SearchState& operator=(const SearchState&) = delete;

 private:
  std::string text_;
  std::vector<std::uint16_t> ranks_;
  std::int32_t count_;
  std::vector<char> inbuf_;
  std::int32_t inkey_;
  std::int32_t syllables_;
  std::uint16_t best_grade_;
  std::vector<char> best_;
  std::int32_t complete_;
  std::int32_t longest_;
  std::int32_t mode_;
  std::int32_t searched_;
  std::uint8_t general_only_;
};

void search_codes(const char* codes, std::size_t length) {
  std::memcpy(inbuf1, codes, length);
  inbuf1[length] = '\0';
  inkey1 = static_cast<std::int32_t>(length);
  spczcd = static_cast<std::int32_t>(length / kCodeBytes);
  clear_candidates();
  pyczplclea(0);
}

// The best dictionary phrase of two or more characters that reads as the
// first syllables of codes; empty when there is none.
std::string best_phrase(char* data, const char* codes, std::size_t length) {
  if (length < 2 * kCodeBytes) return {};
  search_codes(codes, length);
  qpyczdj0 = 0;
  pywbbuf[0] = '\0';
  returnhzcs = 0;
  yjjsbz = 0;
  dzbz2 = 0;
  if (pyczjs1_sp(data + lmmem0.dict_off, reading_table(data), 0, data) <= 0) return {};
  const std::size_t chars = gb_chars(pywbbuf, strnlen(pywbbuf, kBestPhraseSize));
  if (chars < 2 || chars > length / kCodeBytes) return {};
  return std::string(pywbbuf, chars * kCharBytes);
}

// The first character listed for the first syllable of codes.
std::string list_first_character(char* data, const char* codes) {
  search_codes(codes, kCodeBytes);
  xghbh = 0;
  return first_listed_character(data, &lmmem0);
}

// The first characters of the syllables, kept from key to key: the sentence
// of the next key mostly repeats the syllables of this one, and listing a
// syllable's characters walks thousands of them to give the first. The
// answer for a code depends on the matching context, the block's layout,
// its character lists (known by the write version) and the recent and
// frequent characters, which learning writes in place: those are compared
// byte for byte.
class FirstCharacters {
 public:
  // Forgets the kept answers unless all they depend on is as it was.
  void check(char* data) {
    const std::uint64_t version = block_write_version();
    const MatchContext context = MatchContext::now(data, reading_table(data));
    in_place_now(data, scratch_);
    const bool same = usable_ && version == version_ && context == context_ &&
                      std::memcmp(&layout_, &lmmem0, sizeof layout_) == 0 && scratch_ == in_place_;
    if (same) return;
    kept_.clear();
    usable_ = version != 0;
    version_ = version;
    context_ = context;
    std::memcpy(&layout_, &lmmem0, sizeof layout_);
    in_place_.swap(scratch_);
  }

  std::string of(char* data, const char* codes) {
    if (!usable_) return list_first_character(data, codes);
    const std::uint16_t code = static_cast<std::uint16_t>(static_cast<unsigned char>(codes[0]) << 8 |
                                                          static_cast<unsigned char>(codes[1]));
    const auto found = kept_.find(code);
    if (found != kept_.end()) return found->second;
    constexpr std::size_t kMaxKept = 1024;
    if (kept_.size() >= kMaxKept) kept_.clear();
    return kept_.emplace(code, list_first_character(data, codes)).first->second;
  }

 private:
  // The recent characters per syllable and the frequent characters.
  static void in_place_now(const char* data, std::vector<char>& out) {
    out.clear();
    if (lmmem0.hzbs_off < kHeaderSize) return;
    const char* recent = data + lmmem0.hzbs_off + kSyllableMruAt;
    out.insert(out.end(), recent, recent + kSyllableMruRecords * kSyllableMruRecordSize);
    const char* frequent = data + lmmem0.hzbs_off + kFrequentCharsAt;
    out.insert(out.end(), frequent, frequent + kFrequentCharsScanned);
  }

  bool usable_ = false;
  std::uint64_t version_ = 0;
  MatchContext context_;
  LMMEM layout_{};
  std::vector<char> in_place_;
  std::vector<char> scratch_;
  std::unordered_map<std::uint16_t, std::string> kept_;
};

thread_local FirstCharacters first_characters;

}  // namespace

std::string compose_from_syllables(char* data, const PYINBUF& greedy) {
  if (!data || !hzcbuf || szsj1.double_pinyin == 1 || fywbbz == 1) return {};
  const std::size_t length = code_length(greedy) / kCodeBytes * kCodeBytes;
  if (length < 2 * kCodeBytes || !any_final_typed(greedy.codes, length)) return {};
  const std::vector<char> codes(greedy.codes, greedy.codes + length);
  SearchState borrowed;
  first_characters.check(data);
  std::string sentence;
  for (std::size_t at = 0; at < length;) {
    std::string piece = best_phrase(data, codes.data() + at, length - at);
    if (piece.empty()) piece = first_characters.of(data, codes.data() + at);
    if (piece.empty() || sentence.size() + piece.size() > kSentenceBytes) return {};
    sentence += piece;
    at += piece.size() / kCharBytes * kCodeBytes;
  }
  return sentence;
}
