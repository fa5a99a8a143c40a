#include "datamgr/revision/revision_compare.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <limits>
#include <unordered_map>

#include "common/encoding.h"

namespace datamgr {

// How often the stop request is tested, in character steps.
constexpr std::uint64_t kStopCheckSteps = 1 << 16;

bool CompareLimit::stop_requested() {
  if (!stopped_ && stop_ && stop_()) stopped_ = true;
  return stopped_;
}

bool CompareLimit::spend(std::uint64_t steps) {
  if (stopped_) return false;
  since_check_ += steps;
  if (since_check_ >= kStopCheckSteps) {
    since_check_ = 0;
    if (stop_requested()) return false;
  }
  if (steps >= left_) {
    left_ = 0;
    return false;
  }
  left_ -= steps;
  return true;
}

namespace {

// The limit of the comparison running on this thread (none: unbounded, as
// for the single clause pairs that tests and the writer compare). Every
// comparison runs on one thread from start to end.
thread_local CompareLimit* active_limit = nullptr;

bool spend(std::uint64_t steps) { return !active_limit || active_limit->spend(steps); }

class LimitScope {
 public:
  explicit LimitScope(CompareLimit* limit) : saved_(active_limit) { active_limit = limit; }
  ~LimitScope() { active_limit = saved_; }
  LimitScope(const LimitScope&) = delete;
  LimitScope& operator=(const LimitScope&) = delete;

 private:
  CompareLimit* saved_;
};

unsigned char byte_at(std::string_view text, std::size_t i) { return static_cast<unsigned char>(text[i]); }

bool gb_digit(unsigned char c) { return c >= 0x30 && c <= 0x39; }
bool gb_lead(unsigned char c) { return c >= 0x81 && c <= 0xFE; }

// Bytes of the character at i: four for a four-byte GB18030 sequence (lead,
// digit, lead, digit: the characters outside GBK, such as emoji and the
// rarer ideographs), two for a lead byte of 0x80 or more followed by a
// trail byte of 0x40 or more, else one.
std::size_t char_len(std::string_view text, std::size_t i) {
  const unsigned char c = byte_at(text, i);
  if (c < 0x80 || i + 1 >= text.size()) return 1;
  if (i + 3 < text.size() && gb_lead(c) && gb_digit(byte_at(text, i + 1)) && gb_lead(byte_at(text, i + 2)) &&
      gb_digit(byte_at(text, i + 3)))
    return 4;
  return byte_at(text, i + 1) >= 0x40 ? 2 : 1;
}

// The longest character, in bytes.
constexpr std::size_t kLongestChar = 4;

bool ideographic_space(std::string_view text, std::size_t i) {
  return i + 1 < text.size() && byte_at(text, i) == 0xA1 && byte_at(text, i + 1) == 0xA1;
}
bool two_blanks(std::string_view text, std::size_t i) {
  return i + 1 < text.size() && text[i] == ' ' && text[i + 1] == ' ';
}

// Bytes matched when the character at a (in `x`, before x_end) equals the
// one at b (in `y`, before y_end); 0 when they differ. An ideographic space
// equals two blanks; matches always take as many bytes on both sides.
std::size_t match_at(std::string_view x, std::size_t a, std::size_t x_end, std::string_view y, std::size_t b,
                     std::size_t y_end) {
  if (a + 1 < x_end && b + 1 < y_end &&
      ((ideographic_space(x, a) && two_blanks(y, b)) || (two_blanks(x, a) && ideographic_space(y, b))))
    return 2;
  const std::size_t n = char_len(x, a);
  if (a + n > x_end || b + n > y_end || char_len(y, b) != n) return 0;
  return x.compare(a, n, y.substr(b, n)) == 0 ? n : 0;
}

const std::string& gb_clause_ends() {
  static const std::string ends = utf8_to_gb("，。：；？！、");
  return ends;
}

// A clause this long ends here: one more character could take it past
// kClauseMax.
bool clause_full(std::size_t length) { return length + kLongestChar > kClauseMax; }

bool is_matched(std::int32_t value, std::size_t other_length) {
  return value >= 1 && static_cast<std::size_t>(value) <= other_length;
}

// Longest common run between the revision gap [rs, re) and the old gap
// [os, oe); the earliest revision start wins among equal runs, then the
// earliest old start. Records the run in the maps, or marks the whole
// revision gap unmatched.
// Every start in the revision gap is tried against every start in the old
// gap, in order, and extended as far as the characters match. A start that
// lies inside a run already found on the same diagonal (same offset between
// the two starts) would only repeat the rest of that run, which is shorter,
// so it is skipped: each pair of positions is extended over at most once,
// where extending every start made repetitive text cost a third power of
// its length. Matches are one character or an ideographic space against two
// blanks, so the positions inside a run that are character starts on both
// sides are exactly the steps of that run.
// False when the comparison's limit ended the search (the maps are then
// incomplete and the pair is not judged).
bool jxrd0(std::string_view rev, std::size_t rs, std::size_t re, std::string_view old, std::size_t os,
           std::size_t oe, ClauseMaps& maps) {
  std::size_t best = 0, best_r = 0, best_o = 0;
  const std::size_t longest_possible = std::min(re - rs, oe - os);
  // Per diagonal (old offset - revision offset + revision gap length): the
  // revision position where the last run on it ended.
  std::vector<std::size_t> run_end(re - rs + oe - os + 1, 0);
  for (std::size_t i = rs; i < re && best < longest_possible; i += char_len(rev, i)) {
    std::uint64_t steps = 0;
    for (std::size_t j = os; j < oe; j += char_len(old, j)) {
      ++steps;
      std::size_t& end = run_end[(j - os) + (re - rs) - (i - rs)];
      if (i < end) continue;
      std::size_t a = i, b = j;
      while (a < re && b < oe) {
        ++steps;
        const std::size_t n = match_at(rev, a, re, old, b, oe);
        if (n == 0) break;
        a += n;
        b += n;
      }
      end = a;
      if (a - i > best) {
        best = a - i;
        best_r = i;
        best_o = j;
        if (best >= longest_possible) break;
      }
    }
    if (!spend(steps)) return false;
  }
  if (best == 0) {
    std::fill(maps.revision.begin() + rs, maps.revision.begin() + re, kNoMatch);
    return true;
  }
  for (std::size_t k = 0; k < best; ++k) {
    maps.revision[best_r + k] = static_cast<std::int32_t>(best_o + k + 1);
    maps.old[best_o + k] = static_cast<std::int32_t>(best_r + k + 1);
  }
  return true;
}

// The characters of a clause as sorted codes (an ideographic space as two
// blanks, which it matches). Two clauses can have no more bytes in common
// runs than their characters have in common, which rules most pairs out
// before the search.
// A character's bytes as one number: a one-byte character stays below
// 0x100, a two-byte one below 0x10000, a four-byte one (whose lead byte is
// 0x81 or more) above 0x80FFFFFF.
using CharacterBag = std::vector<std::uint32_t>;
CharacterBag character_bag(std::string_view text) {
  CharacterBag bag;
  bag.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t n = char_len(text, i);
    if (ideographic_space(text, i)) {
      bag.insert(bag.end(), 2, ' ');
    } else {
      std::uint32_t code = 0;
      for (std::size_t k = 0; k < n; ++k) code = code << 8 | byte_at(text, i + k);
      bag.push_back(code);
    }
    i += n;
  }
  std::sort(bag.begin(), bag.end());
  return bag;
}

std::size_t code_bytes(std::uint32_t code) { return code > 0xFFFF ? 4 : code > 0xFF ? 2 : 1; }

std::size_t common_bytes(const CharacterBag& a, const CharacterBag& b) {
  std::size_t bytes = 0;
  for (std::size_t i = 0, j = 0; i < a.size() && j < b.size();) {
    if (a[i] < b[j]) {
      ++i;
    } else if (b[j] < a[i]) {
      ++j;
    } else {
      bytes += code_bytes(a[i]);
      ++i;
      ++j;
    }
  }
  return bytes;
}

// Writes the revision's units in order with the old text's deleted units
// (partner 0) placed among them: a run of deleted units goes before
// revision unit r when the counterpart of the old unit before the run has
// been written and that of the one after it has not. Runs that the order of
// moved units leaves unplaced are written after the last revision unit, so
// no deleted text is ever dropped from the page.
void place_units(int rev_count, int old_count, const std::function<std::int32_t(int)>& old_partner, bool clamp,
                 const std::function<void(int)>& write_revision, const std::function<void(int, int)>& write_deleted) {
  int o = 0;
  std::int32_t h = 0;
  for (int r = 0; r <= rev_count; ++r) {
    while (true) {
      while (o < old_count && old_partner(o) != 0) h = old_partner(o++);
      if (o >= old_count) break;
      if (clamp && (h < 0 || h > rev_count)) h = rev_count;
      int e = o;
      while (e < old_count && old_partner(e) == 0) ++e;
      const std::int32_t n = e < old_count ? old_partner(e) : rev_count + 1;
      if ((h <= r && r < n) || r == rev_count) {
        write_deleted(o, e);
        o = e;
        continue;
      }
      break;
    }
    if (r < rev_count) write_revision(r);
  }
}

constexpr char kDeletedOpen[] = "<font color=\"#aa8888\" ><s>";
constexpr char kDeletedClose[] = "</s></font>";
constexpr char kInsertedOpen[] = "<font color=\"#aa0000\" ><u>";
constexpr char kInsertedClose[] = "</u></font>";
constexpr char kPlainOpen[] = "<font color=\"#000000\" >";
constexpr char kPlainClose[] = "</font>";

void put(std::string& out, const char* open, std::string_view text, const char* close) {
  out += open;
  out += wwgyjhtml(text);
  out += close;
}

// Character-level content of a similar clause pair.
void write_clause_pair(std::string_view rev, std::string_view old, std::string& out) {
  const ClauseMaps maps = clause_maps(rev, old);
  const int l1 = static_cast<int>(rev.size());
  const int l2 = static_cast<int>(old.size());
  enum class Run { None, Inserted, Plain };
  Run run = Run::None;
  int run_start = 0;
  std::int32_t last_old = 0;
  int written = 0;
  auto flush = [&](int end) {
    if (run == Run::Inserted) put(out, kInsertedOpen, rev.substr(run_start, end - run_start), kInsertedClose);
    if (run == Run::Plain) put(out, kPlainOpen, rev.substr(run_start, end - run_start), kPlainClose);
    run = Run::None;
  };
  place_units(
      l1, l2, [&](int o) { return maps.old[o]; }, false,
      [&](int r) {
        const std::int32_t m = maps.revision[r];
        const bool matched = is_matched(m, old.size());
        const Run kind = matched ? Run::Plain : Run::Inserted;
        if (run != kind || (matched && m != last_old + 1)) {
          flush(r);
          run = kind;
          run_start = r;
        }
        if (matched) last_old = m;
        written = r + 1;
      },
      [&](int from, int to) {
        flush(written);
        put(out, kDeletedOpen, old.substr(from, to - from), kDeletedClose);
      });
  flush(l1);
}

}  // namespace

bool isbdfh(std::string_view text, std::size_t at) {
  if (at >= text.size()) return false;
  if (char_len(text, at) == 2) {
    const std::string& ends = gb_clause_ends();
    for (std::size_t k = 0; k + 1 < ends.size(); k += 2)
      if (text[at] == ends[k] && text[at + 1] == ends[k + 1]) return true;
    return false;
  }
  return std::string_view(",.?!;").find(text[at]) != std::string_view::npos;
}

WGXGSJJGZDS Getwgdsj(std::string_view text) {
  WGXGSJJGZDS table;
  std::size_t i = 0;
  while (i < text.size()) {
    if (byte_at(text, i) < 0x20) {
      ++i;
      continue;
    }
    std::size_t end = i;
    while (end < text.size() && byte_at(text, end) >= 0x20) ++end;
    WGXGSJJG paragraph;
    paragraph.number = static_cast<std::int32_t>(table.size() + 1);
    paragraph.start = static_cast<std::int32_t>(i);
    paragraph.length = static_cast<std::int32_t>(end - i);
    const std::string_view body = text.substr(i, end - i);
    bool open = false;
    std::size_t clause_length = 0;
    for (std::size_t k = 0; k < body.size(); k += char_len(body, k)) {
      clause_length += char_len(body, k);
      if (isbdfh(body, k) || clause_full(clause_length)) {
        ++paragraph.clauses;
        open = false;
        clause_length = 0;
      } else {
        open = true;
      }
    }
    if (open) ++paragraph.clauses;
    table.push_back(paragraph);
    i = end;
  }
  return table;
}

std::vector<WGJUSJJG> Getwgdjusj(std::string_view paragraph, int count) {
  std::vector<WGJUSJJG> clauses;
  if (count <= 1) {
    clauses.push_back({1, 0, static_cast<std::int32_t>(paragraph.size()), 0, 0});
    return clauses;
  }
  std::size_t start = 0;
  for (std::size_t k = 0; k < paragraph.size() && static_cast<int>(clauses.size()) < count;) {
    const bool end = isbdfh(paragraph, k);
    k += char_len(paragraph, k);
    if (end || k >= paragraph.size() || clause_full(k - start)) {
      // The last clause allowed runs to the end of the paragraph.
      const std::size_t stop = static_cast<int>(clauses.size()) + 1 == count ? paragraph.size() : k;
      clauses.push_back({static_cast<std::int32_t>(clauses.size() + 1), static_cast<std::int32_t>(start),
                         static_cast<std::int32_t>(stop - start), 0, 0});
      start = stop;
      k = stop;
    }
  }
  return clauses;
}

namespace {

// False when the comparison's limit ended the search.
bool fill_clause_maps(std::string_view rev, std::string_view old, ClauseMaps& maps) {
  maps.revision.assign(rev.size(), 0);
  maps.old.assign(old.size(), 0);
  const std::size_t l2 = old.size();
  while (true) {
    const auto open = std::find(maps.revision.begin(), maps.revision.end(), 0);
    if (open == maps.revision.end()) break;
    const std::size_t rs = static_cast<std::size_t>(open - maps.revision.begin());
    std::size_t os = 0;
    if (rs > 0) {
      const std::int32_t before = maps.revision[rs - 1];
      os = before > static_cast<std::int64_t>(l2) ? l2 : static_cast<std::size_t>(before);
    }
    std::size_t re = rs;
    while (re < rev.size() && maps.revision[re] == 0) ++re;
    std::size_t oe = os;
    while (oe < l2 && maps.old[oe] == 0) ++oe;
    if (!jxrd0(rev, rs, re, old, os, oe, maps)) return false;
  }
  return true;
}

// GetJuxrd with the character bags of both clauses at hand.
void compare_clauses(std::string_view rev, const CharacterBag& rev_bag, WGJUSJJG& rc, std::string_view old,
                     const CharacterBag& old_bag, WGJUSJJG& oc) {
  if (rc.score == kIdentical || oc.score == kIdentical) return;
  const long l1 = static_cast<long>(rev.size());
  const long l2 = static_cast<long>(old.size());
  // Matched bytes are counted on both sides: at most twice what the two
  // clauses have in common.
  const long half = (l1 + l2 - 1) / 2;
  if (2 * std::min(l1, l2) <= half) return;
  if (!spend(rev_bag.size() + old_bag.size())) return;
  if (2 * static_cast<long>(common_bytes(rev_bag, old_bag)) <= half) return;
  ClauseMaps maps;
  if (!fill_clause_maps(rev, old, maps)) return;
  long d = 0;
  for (std::int32_t v : maps.revision) d += is_matched(v, old.size());
  for (std::int32_t v : maps.old) d += is_matched(v, rev.size());
  if (d <= half) return;
  if (d / 2 == l1 && l1 == l2) {
    rc.score = oc.score = kIdentical;
    rc.partner = oc.number;
    oc.partner = rc.number;
    return;
  }
  const std::int32_t t = static_cast<std::int32_t>(d * 100 / (l1 + l2));
  if (rc.score < t && oc.score < t) {
    rc.score = oc.score = t;
    rc.partner = oc.number;
    oc.partner = rc.number;
  }
}

}  // namespace

ClauseMaps clause_maps(std::string_view rev, std::string_view old) {
  ClauseMaps maps;
  fill_clause_maps(rev, old, maps);
  return maps;
}

void GetJuxrd(std::string_view rev, WGJUSJJG& rc, std::string_view old, WGJUSJJG& oc) {
  compare_clauses(rev, character_bag(rev), rc, old, character_bag(old), oc);
}

namespace {

struct ClausePairing {
  std::vector<WGJUSJJG> revision;
  std::vector<WGJUSJJG> old;
};

std::string_view body_of(std::string_view text, const WGXGSJJG& p) { return text.substr(p.start, p.length); }
std::string_view clause_of(std::string_view paragraph, const WGJUSJJG& c) {
  return paragraph.substr(c.start, c.length);
}

// The clauses of every paragraph of one text and their character bags,
// made once per text rather than once per pair of paragraphs.
struct TextClauses {
  std::vector<std::vector<WGJUSJJG>> clauses;
  std::vector<std::vector<CharacterBag>> bags;
};

TextClauses text_clauses(std::string_view text, const WGXGSJJGZDS& table) {
  TextClauses out;
  for (const WGXGSJJG& p : table) {
    const std::string_view body = body_of(text, p);
    out.clauses.push_back(Getwgdjusj(body, p.clauses));
    std::vector<CharacterBag> bags;
    for (const WGJUSJJG& c : out.clauses.back()) bags.push_back(character_bag(clause_of(body, c)));
    out.bags.push_back(std::move(bags));
  }
  return out;
}

// A paragraph with each ideographic space as two blanks: two paragraphs
// that are equal so are identical clause by clause.
std::string blank_folded(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t n = char_len(text, i);
    if (ideographic_space(text, i))
      out += "  ";
    else
      out.append(text.substr(i, n));
    i += n;
  }
  return out;
}

// One comparison of two texts: their paragraph tables, clauses, and the
// clause pairings of the paragraph pairs that were paired (the writer uses
// them again).
struct Comparison {
  Comparison(WGXGSJJGZDS& rt, std::string_view rev, WGXGSJJGZDS& ot, std::string_view old)
      : rt(rt), rev(rev), ot(ot), old(old), rev_clauses(text_clauses(rev, rt)), old_clauses(text_clauses(old, ot)) {}

  WGXGSJJGZDS& rt;
  std::string_view rev;
  WGXGSJJGZDS& ot;
  std::string_view old;
  TextClauses rev_clauses;
  TextClauses old_clauses;
  std::unordered_map<long long, ClausePairing> pairings;

  static long long key(int k1, int k2) { return static_cast<long long>(k1) << 32 | static_cast<unsigned>(k2); }

  ClausePairing pair_clauses(int k1, int k2) const;
  const ClausePairing& pairing(int k1, int k2);
  int GetDxrd(int k1, int k2);
  void pair_paragraphs();
};

ClausePairing Comparison::pair_clauses(int k1, int k2) const {
  const std::string_view p1 = body_of(rev, rt[k1]);
  const std::string_view p2 = body_of(old, ot[k2]);
  ClausePairing pairing{rev_clauses.clauses[k1], old_clauses.clauses[k2]};
  const auto& rb = rev_clauses.bags[k1];
  const auto& ob = old_clauses.bags[k2];
  for (std::size_t r = 0; r < pairing.revision.size(); ++r)
    for (std::size_t o = 0; o < pairing.old.size(); ++o)
      compare_clauses(clause_of(p1, pairing.revision[r]), rb[r], pairing.revision[r], clause_of(p2, pairing.old[o]),
                      ob[o], pairing.old[o]);
  auto keep_mutual = [](std::vector<WGJUSJJG>& mine, const std::vector<WGJUSJJG>& theirs) {
    for (WGJUSJJG& c : mine) {
      if (c.partner < 1 || c.partner > static_cast<std::int32_t>(theirs.size()) ||
          theirs[c.partner - 1].partner != c.number)
        c.partner = 0;
      if (c.partner == 0) c.score = 0;
    }
  };
  keep_mutual(pairing.revision, pairing.old);
  keep_mutual(pairing.old, pairing.revision);
  return pairing;
}

const ClausePairing& Comparison::pairing(int k1, int k2) {
  auto found = pairings.find(key(k1, k2));
  if (found == pairings.end()) found = pairings.emplace(key(k1, k2), pair_clauses(k1, k2)).first;
  return found->second;
}

void release(WGXGSJJGZDS& table, std::int32_t number) {
  if (number < 1 || number > static_cast<std::int32_t>(table.size())) return;
  table[number - 1].state = kUnpaired;
  table[number - 1].partner = 0;
}

// Both paragraphs become identical partners; a similar partner either had
// before is released.
void pair_identical(WGXGSJJG& p1, WGXGSJJGZDS& ot, WGXGSJJG& p2, WGXGSJJGZDS& rt) {
  if (p1.state == kSimilar && p1.partner != p2.number) release(ot, p1.partner);
  if (p2.state == kSimilar && p2.partner != p1.number) release(rt, p2.partner);
  p1.partner = p2.number;
  p2.partner = p1.number;
  p1.state = p2.state = kIdentical;
}

int Comparison::GetDxrd(int k1, int k2) {
  WGXGSJJG& p1 = rt[k1];
  WGXGSJJG& p2 = ot[k2];
  if (p2.partner != 0) return 0;
  if (p1.state == kIdentical || p2.state == kIdentical) return 0;
  ClausePairing computed = pair_clauses(k1, k2);
  int s = 0, i = 0;
  for (const auto* side : {&computed.revision, &computed.old})
    for (const WGJUSJJG& c : *side) {
      s += c.score > 0;
      i += c.score == kIdentical;
    }
  const int c1 = static_cast<int>(computed.revision.size());
  const int c2 = static_cast<int>(computed.old.size());
  if (s > (c1 + c2) / 2) {
    if (p1.state == kUnpaired && p2.state == kUnpaired) {
      p1.partner = p2.number;
      p2.partner = p1.number;
      p1.state = p2.state = kSimilar;
    }
    if (i == s && s >= c1 + c2) pair_identical(p1, ot, p2, rt);
    if (p1.partner == p2.number) pairings[key(k1, k2)] = std::move(computed);
  }
  return p1.state;
}

// Two passes; each revision paragraph is compared with the old ones in
// order and stays with the first identical one. A paragraph equal to a
// free old one (blanks folded) is paired with the first such at once:
// comparing it clause by clause with every old paragraph before would come
// to the same pairing, and in a long text that is most of the work.
void Comparison::pair_paragraphs() {
  std::unordered_map<std::string, std::vector<int>> equal_old;
  for (int k2 = 0; k2 < static_cast<int>(ot.size()); ++k2) equal_old[blank_folded(body_of(old, ot[k2]))].push_back(k2);
  for (int pass = 0; pass < 2; ++pass)
    for (int k1 = 0; k1 < static_cast<int>(rt.size()); ++k1) {
      WGXGSJJG& p1 = rt[k1];
      if (p1.state == kIdentical) continue;
      const auto equal = equal_old.find(blank_folded(body_of(rev, p1)));
      if (equal != equal_old.end()) {
        const auto free = std::find_if(equal->second.begin(), equal->second.end(),
                                       [this](int k2) { return ot[k2].partner == 0; });
        if (free != equal->second.end()) {
          pair_identical(p1, ot, ot[*free], rt);
          continue;
        }
      }
      // Once the budget is spent only equal paragraphs are still paired.
      for (int k2 = 0; k2 < static_cast<int>(ot.size()); ++k2) {
        if (active_limit && active_limit->stopped()) return;
        if (active_limit && active_limit->exhausted()) break;
        if (GetDxrd(k1, k2) == kIdentical) break;
      }
    }
}

// The lower mark of the moved test: the partner of the last unit that kept
// its order, and whether the unit just written was moved.
struct MoveMarks {
  std::int32_t lower = 0;
  bool previous_moved = false;
};

}  // namespace

void GetwgXRD(WGXGSJJGZDS& rt, std::string_view rev, WGXGSJJGZDS& ot, std::string_view old) {
  Comparison(rt, rev, ot, old).pair_paragraphs();
}

std::string wwgyjhtml(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t n = char_len(text, i);
    if (n > 1) {
      out.append(text.substr(i, n));
    } else {
      switch (text[i]) {
        case ' ': out += "&nbsp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '&': out += "&amp;"; break;
        default: out += text[i];
      }
    }
    i += n;
  }
  return out;
}

namespace {

// The moved test of the paragraph level: the partner is not above the
// previous in-order partner, or above the smallest larger partner among the
// next paragraphs (at least three looked at).
bool paragraph_moved(const WGXGSJJGZDS& table, int k, std::int32_t lower, std::int32_t old_count) {
  const std::int32_t p = table[k].partner;
  std::int32_t upper = -1;
  const int count = static_cast<int>(table.size());
  for (int j = k + 1; j < count; ++j) {
    const std::int32_t q = table[j].partner;
    if (q > lower && (upper < 0 || q < upper)) upper = q;
    if (j - k >= 3 && upper >= 0) break;
  }
  if (upper < 0 || k + 1 == count) upper = old_count;
  return p < 1 || p <= lower || p > upper;
}

bool clause_moved(const std::vector<WGJUSJJG>& clauses, int k, std::int32_t lower, std::int32_t old_count) {
  const std::int32_t p = clauses[k].partner;
  std::int32_t upper = old_count;
  if (k + 1 < static_cast<int>(clauses.size()))
    for (int j = k + 1; j < static_cast<int>(clauses.size()); ++j)
      if (clauses[j].partner > lower) {
        upper = clauses[j].partner;
        break;
      }
  return p < 1 || p < lower || p > upper;
}

void write_paragraph_pair(std::string_view p1, std::string_view p2, const ClausePairing& pairing, std::string& out) {
  const auto& rc = pairing.revision;
  const auto& oc = pairing.old;
  const std::int32_t old_count = static_cast<std::int32_t>(oc.size());
  MoveMarks marks;
  place_units(
      static_cast<int>(rc.size()), static_cast<int>(oc.size()), [&](int o) { return oc[o].partner; }, true,
      [&](int r) {
        if (r > 0 && !marks.previous_moved && rc[r - 1].partner > 0) marks.lower = rc[r - 1].partner;
        const WGJUSJJG& c = rc[r];
        const std::string_view text = clause_of(p1, c);
        const bool moved = c.partner > 0 && clause_moved(rc, r, marks.lower, old_count);
        marks.previous_moved = moved;
        if (moved) out += "<span class='kuang'>";
        if (c.partner == 0)
          put(out, kInsertedOpen, text, kInsertedClose);
        else if (c.score == kIdentical)
          put(out, kPlainOpen, text, kPlainClose);
        else
          write_clause_pair(text, clause_of(p2, oc[c.partner - 1]), out);
        if (moved) out += "</span>";
      },
      [&](int from, int to) {
        for (int o = from; o < to; ++o) put(out, kDeletedOpen, clause_of(p2, oc[o]), kDeletedClose);
      });
}

}  // namespace

std::optional<std::string> httpwgxgqv(std::string_view rev, std::string_view old, CompareLimit& limit) {
  WGXGSJJGZDS rt = Getwgdsj(rev);
  WGXGSJJGZDS ot = Getwgdsj(old);
  Comparison comparison(rt, rev, ot, old);
  {
    const LimitScope scope(&limit);
    comparison.pair_paragraphs();
  }
  if (limit.stop_requested()) return std::nullopt;
  // Writing repeats only the searches of pairs already judged alike: it
  // heeds a stop but not the budget, which would leave those pairs unmarked.
  CompareLimit writing([&limit] { return limit.stop_requested(); }, std::numeric_limits<std::uint64_t>::max());
  const LimitScope scope(&writing);
  std::string out = "<table width=\"100%\"><tr><td><span class=\"xghjclass\">";
  const std::int32_t old_count = static_cast<std::int32_t>(ot.size());
  static const std::string moved_label = utf8_to_gb("<span class='xgyd'>(移自原第%d段）</span>");
  MoveMarks marks;
  place_units(
      static_cast<int>(rt.size()), static_cast<int>(ot.size()), [&](int o) { return ot[o].partner; }, true,
      [&](int r) {
        if (r > 0 && !marks.previous_moved && rt[r - 1].partner > 0) marks.lower = rt[r - 1].partner;
        const WGXGSJJG& p = rt[r];
        const std::string_view text = body_of(rev, p);
        const bool moved = p.partner > 0 && paragraph_moved(rt, r, marks.lower, old_count);
        marks.previous_moved = moved;
        if (moved)
          out += "<DIV style='BORDER-RIGHT: #aa0000 2px solid; BORDER-TOP: #aa0000 2px solid; "
                 "BORDER-LEFT: #aa0000 2px solid; BORDER-BOTTOM: #aa0000 2px solid;"
                 "margin-top : 5px;margin-bottom : 5px'>";
        if (p.partner == 0)
          put(out, kInsertedOpen, text, kInsertedClose);
        else if (p.state == kIdentical)
          put(out, kPlainOpen, text, kPlainClose);
        else
          write_paragraph_pair(text, body_of(old, ot[p.partner - 1]), comparison.pairing(r, p.partner - 1), out);
        if (moved) {
          char label[128];
          std::snprintf(label, sizeof label, moved_label.c_str(), p.partner);
          out += label;
          out += "<br></div>";
        } else {
          out += "<br>";
        }
      },
      [&](int from, int to) {
        for (int o = from; o < to; ++o) {
          put(out, kDeletedOpen, body_of(old, ot[o]), kDeletedClose);
          out += "<br>";
        }
      });
  out += "</span></td></tr></table><br>\r\n";
  if (writing.stopped()) return std::nullopt;
  return out;
}

std::string httpwgxgqv(std::string_view rev, std::string_view old) {
  CompareLimit limit;
  return *httpwgxgqv(rev, old, limit);
}

}  // namespace datamgr
