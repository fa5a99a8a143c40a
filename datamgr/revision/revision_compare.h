// Comparing a revised text with its old version and writing the revision
// as a proof-reader marks it on paper: deleted text struck through, inserted
// text underlined, unchanged text plain, moved paragraphs framed with their
// old place. Both texts are GB18030, characters outside GBK as their
// four-byte sequences; the result is an HTML fragment in GB18030.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace datamgr {

// Longest text compared, in bytes.
inline constexpr std::size_t kRevisionTextMax = 131072;

// Longest clause: a longer run without a clause end is cut into clauses of
// at most this many bytes (on a character boundary), so that comparing two
// clauses stays a bounded piece of work.
inline constexpr std::size_t kClauseMax = 1024;

// What one comparison may spend while it pairs paragraphs and clauses: a
// stop request, tested now and then, and a budget of character steps. Once
// the budget is spent, the pairs not yet examined count as unlike (their
// text is shown inserted and deleted), so two texts at the size limit are
// marked in a bounded time whatever they hold.
inline constexpr std::uint64_t kCompareBudget = 300'000'000;
class CompareLimit {
 public:
  using StopFn = std::function<bool()>;
  explicit CompareLimit(StopFn stop = {}, std::uint64_t budget = kCompareBudget)
      : stop_(std::move(stop)), left_(budget) {}
  // Takes `steps` from the budget; false once the budget is spent or a stop
  // was asked for.
  bool spend(std::uint64_t steps);
  // A stop request only; the budget is not touched.
  bool stop_requested();
  bool stopped() const { return stopped_; }
  bool exhausted() const { return left_ == 0; }

 private:
  StopFn stop_;
  std::uint64_t left_;
  std::uint64_t since_check_ = 0;
  bool stopped_ = false;
};

// Paragraph states.
inline constexpr std::int32_t kUnpaired = 0;
inline constexpr std::int32_t kSimilar = 1;
inline constexpr std::int32_t kIdentical = 2;

// One paragraph of a text (a run of bytes of 0x20 and above).
struct WGXGSJJG {
  std::int32_t number = 0;   // 1-based
  std::int32_t clauses = 0;  // clause count
  std::int32_t start = 0;    // byte offset in the text
  std::int32_t length = 0;
  std::int32_t partner = 0;  // paired paragraph of the other text, 0 none
  std::int32_t state = kUnpaired;
};
using WGXGSJJGZDS = std::vector<WGXGSJJG>;

// One clause of a paragraph.
struct WGJUSJJG {
  std::int32_t number = 0;   // 1-based within its paragraph
  std::int32_t start = 0;    // byte offset in the paragraph
  std::int32_t length = 0;
  std::int32_t partner = 0;
  std::int32_t score = 0;    // 0 none, 2 identical, else the similarity in percent
};

// Map value of a revision byte without a match. Larger than any position,
// so a map holds clauses of any length.
inline constexpr std::int32_t kNoMatch = 0x7fffffff;

// True for a clause end: one of "，。：；？！、" (GB) or ",.?!;".
bool isbdfh(std::string_view text, std::size_t at);

// The paragraph table of a text.
WGXGSJJGZDS Getwgdsj(std::string_view text);
// The clauses of one paragraph (at most `count`).
std::vector<WGJUSJJG> Getwgdjusj(std::string_view paragraph, int count);

// Position maps of a clause pair: one entry per byte, 0 not examined, the
// 1-based position of the matching byte, or kNoMatch (revision side only).
struct ClauseMaps {
  std::vector<std::int32_t> revision;
  std::vector<std::int32_t> old;
};
ClauseMaps clause_maps(std::string_view revision, std::string_view old);

// Compares two clauses and updates their records' pairing and scores.
void GetJuxrd(std::string_view revision, WGJUSJJG& rev_clause, std::string_view old, WGJUSJJG& old_clause);

// Pairs the paragraphs of the two texts.
void GetwgXRD(WGXGSJJGZDS& revision_table, std::string_view revision, WGXGSJJGZDS& old_table,
              std::string_view old);

// The comparison table as HTML (GB), from the revision and the old text;
// none when a stop was asked for.
std::optional<std::string> httpwgxgqv(std::string_view revision, std::string_view old, CompareLimit& limit);
// The same with the default budget and no stop.
std::string httpwgxgqv(std::string_view revision, std::string_view old);

// HTML-escapes GB text: blanks become "&nbsp;", '<', '>' and '&' references;
// two- and four-byte characters are copied as they are.
std::string wwgyjhtml(std::string_view text);

}  // namespace datamgr
