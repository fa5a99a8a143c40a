/*
 * Splits a copy of the buffer into runs between separators and keeps, for each run, its offsets
 * and a hash of its GB characters. A lookup asks the hash counts first and walks the runs only on
 * a hit. sync() must come before the lookups; replaced() then carries an edit into the copy, the
 * runs and the counts together, and these three have to agree for later answers to hold.
 */
#include "ime/engine/pinyin/candidate_index.h"

#include <algorithm>
#include <cstring>

namespace {

bool is_separator(unsigned char c) { return c <= 0x20; }
bool is_gb_byte(unsigned char c) { return c >= 0x80; }
// Bytes the insertion skips before an item's text; '&' and '#' begin the
// numeric references of characters outside GBK.
bool before_text(unsigned char c) { return c != 0 && c <= '0' && c != '&' && c != '#'; }

// 64-bit FNV-1a. Runs and looked-up texts both go through it, so equal bytes give equal hashes.
std::uint64_t hash_bytes(const unsigned char* p, std::size_t n) {
  std::uint64_t h = 1469598103934665603ull;
  for (std::size_t i = 0; i < n; ++i) {
    h ^= p[i];
    h *= 1099511628211ull;
  }
  return h;
}

}  // namespace

CandidateIndex::Run CandidateIndex::make_run(std::size_t start, std::size_t end) const {
  const auto* b = reinterpret_cast<const unsigned char*>(text_.data());
  Run r;
  r.start = static_cast<std::uint32_t>(start);
  r.end = static_cast<std::uint32_t>(end);
  std::size_t t = start;
  while (t < end && before_text(b[t])) ++t;
  r.counted = t < end;
  r.text_pos = static_cast<std::uint32_t>(t);
  std::size_t g = start;
  while (g < end && !is_gb_byte(b[g])) ++g;
  std::size_t p = g;
  while (p + 1 < end && is_gb_byte(b[p])) p += 2;
  r.key_begin = static_cast<std::uint32_t>(g);
  r.key_end = static_cast<std::uint32_t>(p);
  // A GB byte left without its partner leaves the run unkeyed, so find() passes over it; an
  // ordinary byte after the characters does not.
  r.keyed = p > g && (p >= end || !is_gb_byte(b[p]));
  if (r.keyed) r.key_hash = hash_bytes(b + g, p - g);
  return r;
}

// `to` limits only where a run may begin: one begun before it is read on to its separator.
void CandidateIndex::parse(std::size_t from, std::size_t to, std::vector<Run>& out) const {
  const auto* b = reinterpret_cast<const unsigned char*>(text_.data());
  const std::size_t length = text_.size();
  std::size_t pos = from;
  while (true) {
    while (pos < length && pos < to && is_separator(b[pos])) ++pos;
    if (pos >= length || pos >= to) return;
    const std::size_t start = pos;
    while (pos < length && !is_separator(b[pos])) ++pos;
    out.push_back(make_run(start, pos));
  }
}

void CandidateIndex::count_keys(const Run& r, int step) {
  if (!r.keyed) return;
  if (step > 0) key_counts_.add(r.key_hash);
  else key_counts_.remove(r.key_hash);
}

void CandidateIndex::sync(const char* buffer, std::size_t length) {
  // The bytes are compared too, since the buffer can be rewritten in place at the same address and
  // length.
  if (buffer == buffer_ && text_.size() == length && std::memcmp(text_.data(), buffer, length) == 0) return;
  buffer_ = buffer;
  text_.assign(buffer, length);
  runs_.clear();
  parse(0, length, runs_);
  uncounted_ = static_cast<std::size_t>(std::count_if(runs_.begin(), runs_.end(), [](const Run& r) { return !r.counted; }));
  key_counts_.clear();
  for (const Run& r : runs_) count_keys(r, 1);
}

bool CandidateIndex::find(const char* text, CandidateTextMatch& found) const {
  if (!text) return false;
  const auto* t = reinterpret_cast<const unsigned char*>(text);
  std::size_t n = 0;
  while (is_gb_byte(t[n]) && t[n + 1] != 0) n += 2;
  // The item's characters must end where the text's do.
  if (n == 0 || is_gb_byte(t[n])) return false;
  const std::uint64_t h = hash_bytes(t, n);
  if (!key_counts_.contains(h)) return false;
  for (std::size_t k = 0; k < runs_.size(); ++k) {
    // Equal hashes do not prove equal texts, so length and bytes decide. The first match in buffer
    // order wins.
    const Run& r = runs_[k];
    if (!r.keyed || r.key_hash != h || r.key_end - r.key_begin != n ||
        std::memcmp(text_.data() + r.key_begin, text, n) != 0)
      continue;
    found.number = static_cast<int>(k + 1);
    found.scan_begin = k == 0 ? 0 : runs_[k - 1].end;
    found.end = r.end;
    return true;
  }
  return false;
}

std::size_t CandidateIndex::text_at(int i) const {
  if (i < 1) return 0;
  // With no uncounted run, item i is simply run i - 1. Otherwise a run such as "0" takes no
  // number, and the walk below steps over it.
  if (uncounted_ == 0) return static_cast<std::size_t>(i) <= runs_.size() ? runs_[i - 1].text_pos : text_.size();
  int k = 0;
  for (const Run& r : runs_)
    if (r.counted && ++k == i) return r.text_pos;
  return text_.size();
}

// Call after the buffer has been edited: the added bytes are read from it, while text_ still holds
// the old ones.
void CandidateIndex::replaced(const char* buffer, std::size_t from, std::size_t removed, std::size_t added) {
  if (buffer != buffer_ || from + removed > text_.size()) {
    buffer_ = nullptr;  // made again on the next sync
    return;
  }
  const std::size_t hi = from + removed;
  // The runs that touch the changed bytes (or stand right next to them)
  // are parsed again; the later ones move.
  const auto first = std::lower_bound(runs_.begin(), runs_.end(), from,
                                      [](const Run& r, std::size_t at) { return r.end < at; });
  auto last = first;
  while (last != runs_.end() && last->start <= hi) ++last;
  // Widened to whole runs so that none is parsed from its middle. With runs 0..4 and 5..9,
  // inserting 3 bytes at 4 reparses 0..7, and the second run moves to 8..12.
  std::size_t region_start = from;
  std::size_t region_end = hi;
  if (first != last) {
    region_start = std::min<std::size_t>(first->start, from);
    region_end = std::max<std::size_t>((last - 1)->end, hi);
  }
  text_.replace(from, removed, buffer + from, added);
  const std::ptrdiff_t delta = static_cast<std::ptrdiff_t>(added) - static_cast<std::ptrdiff_t>(removed);
  std::vector<Run>& fresh = fresh_;
  fresh.clear();
  parse(region_start, static_cast<std::size_t>(static_cast<std::ptrdiff_t>(region_end) + delta), fresh);
  // The old runs' counts come off while the runs still exist; the erase below would lose their
  // hashes.
  for (auto it = first; it != last; ++it) {
    uncounted_ -= it->counted ? 0 : 1;
    count_keys(*it, -1);
  }
  for (const Run& r : fresh) {
    uncounted_ += r.counted ? 0 : 1;
    count_keys(r, 1);
  }
  // Done before the erase, which invalidates `last`.
  for (auto it = last; it != runs_.end(); ++it) {
    it->start = static_cast<std::uint32_t>(it->start + delta);
    it->end = static_cast<std::uint32_t>(it->end + delta);
    it->text_pos = static_cast<std::uint32_t>(it->text_pos + delta);
    it->key_begin = static_cast<std::uint32_t>(it->key_begin + delta);
    it->key_end = static_cast<std::uint32_t>(it->key_end + delta);
  }
  const auto at = runs_.erase(first, last);
  runs_.insert(at, fresh.begin(), fresh.end());
}

CandidateIndex& candidate_index() {
  thread_local CandidateIndex index;
  return index;
}
