#include "ime/engine/pinyin/sentence_model.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <utility>

#include "common/dirs.h"
#include "ime/engine/pinyin/sentence_model_format.h"

namespace fmt = sentence_model_format;

namespace {

// A model far beyond this is no file of ours; refusing it keeps a bad file
// from being mapped and walked.
constexpr std::size_t kMaxFileSize = 64u << 20;

std::uint32_t u32_at(const unsigned char* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::uint32_t u24_at(const unsigned char* p) { return p[0] | (p[1] << 8) | (static_cast<std::uint32_t>(p[2]) << 16); }
std::uint16_t u16_at(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
bool is_initial(char code) { return code >= 'a' && code <= 'z'; }

}  // namespace

SentenceModel::~SentenceModel() {
  if (map_) munmap(map_, map_size_);
}

std::unique_ptr<SentenceModel> SentenceModel::open(const std::string& path) {
  static std::atomic<std::uint64_t> opened{0};
  std::unique_ptr<SentenceModel> model(new SentenceModel());
  model->serial_ = ++opened;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    std::fprintf(stderr, "pinyin sentence model: cannot open %s\n", path.c_str());
    return model;
  }
  struct stat st {};
  if (fstat(fd, &st) == 0 && st.st_size > 0 && static_cast<std::size_t>(st.st_size) <= kMaxFileSize) {
    void* map = mmap(nullptr, static_cast<std::size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
    if (map != MAP_FAILED) {
      model->map_ = map;
      model->map_size_ = static_cast<std::size_t>(st.st_size);
    }
  }
  ::close(fd);
  std::string why;
  if (!model->map_ || !model->check(why)) {
    std::fprintf(stderr, "pinyin sentence model %s not used: %s\n", path.c_str(),
                 model->map_ ? why.c_str() : "cannot be mapped");
    model->count_ = 0;
  } else {
    // The check read every page; let them go again, so the process keeps
    // resident only the pages the sentences use (the kernel's page cache
    // still holds the file, so a page comes back cheaply when needed). The
    // lookups jump about the file: reading ahead of them would only bring
    // back pages nobody asked for.
    ::madvise(model->map_, model->map_size_, MADV_DONTNEED);
    ::madvise(model->map_, model->map_size_, MADV_RANDOM);
  }
  return model;
}

const SentenceModel* SentenceModel::shared() {
  static std::mutex lock;
  static std::string opened_path;
  static std::unique_ptr<SentenceModel> model;
  const std::lock_guard<std::mutex> hold(lock);
  const std::string path = install_path(fmt::kFileName);
  if (!model || path != opened_path) {
    model = open(path);
    opened_path = path;
  }
  return model->empty() ? nullptr : model.get();
}

// Every offset and length is checked here once, so the lookups can trust
// them: the entry array and the text area inside the file, each entry's
// codes and characters inside the text area, the order the search needs.
bool SentenceModel::check(std::string& why) {
  const auto* base = static_cast<const unsigned char*>(map_);
  if (map_size_ < fmt::kHeaderSize || std::memcmp(base, fmt::kMagic, 4) != 0) return why = "no model header", false;
  if (u32_at(base + 4) != fmt::kVersion) return why = "unknown version", false;
  const std::size_t count = u32_at(base + 8);
  const std::size_t entries_off = u32_at(base + 12);
  const std::size_t text_off = u32_at(base + 16);
  const std::size_t text_size = u32_at(base + 20);
  const std::size_t pairs_off = u32_at(base + 28);
  const std::size_t pair_count = u32_at(base + 32);
  const std::size_t contexts_off = u32_at(base + 36);
  const std::size_t context_count = u32_at(base + 40);
  const std::size_t triple_count = u32_at(base + 44);
  if (entries_off != fmt::kHeaderSize || count > (map_size_ - entries_off) / fmt::kEntrySize ||
      text_off != entries_off + count * fmt::kEntrySize || text_size > map_size_ - text_off ||
      pairs_off != text_off + text_size || pair_count > (map_size_ - pairs_off) / fmt::kPairSize ||
      contexts_off != pairs_off + pair_count * fmt::kPairSize ||
      context_count > (map_size_ - contexts_off) / fmt::kContextSize ||
      triple_count > (map_size_ - contexts_off - context_count * fmt::kContextSize) / fmt::kTripleSize ||
      contexts_off + context_count * fmt::kContextSize + triple_count * fmt::kTripleSize != map_size_)
    return why = "areas do not fit the file", false;
  std::uint32_t sum = 0;
  for (std::size_t i = fmt::kHeaderSize; i < map_size_; ++i) sum += base[i];
  if (sum != u32_at(base + 24)) return why = "byte sum differs", false;
  entries_ = base + entries_off;
  text_ = reinterpret_cast<const char*>(base + text_off);
  text_size_ = text_size;
  count_ = count;
  for (std::size_t i = 0; i < count; ++i) {
    const unsigned char* e = entries_ + i * fmt::kEntrySize;
    const std::size_t syllables = e[4];
    if (syllables == 0 || syllables > fmt::kMaxSyllables || u32_at(e) > text_size ||
        4 * syllables > text_size - u32_at(e))
      return why = "entry outside the text area", false;
    if (i > 0 && codes_of(i - 1) > codes_of(i)) return why = "entries out of order", false;
  }
  pairs_ = base + pairs_off;
  pair_count_ = pair_count;
  // Each entry's pairs follow the last entry's, inside the pair array, and
  // name entries in ascending order.
  if (count > 0 && first_pair(0) != 0) return why = "word pairs out of order", false;
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t lo = first_pair(i), hi = first_pair(i + 1);
    if (lo > hi || hi > pair_count) return why = "word pairs out of order", false;
    for (std::size_t k = lo; k < hi; ++k) {
      const std::size_t second = u24_at(pairs_ + k * fmt::kPairSize);
      if (second >= count) return why = "word pair outside the entries", false;
      if (k > lo && u24_at(pairs_ + (k - 1) * fmt::kPairSize) >= second) return why = "word pairs out of order", false;
    }
  }
  if (!check_triples(contexts_off, context_count, triple_count, why)) return false;
  for (auto& row : initial_pairs_)
    for (std::uint32_t& slot : row) slot = kNoPairWord;
  for (std::size_t i = 0; i < count; ++i) {
    const std::string_view codes = codes_of(i);
    if (codes.size() == 4 && is_initial(codes[0]) && is_initial(codes[2])) {
      std::uint32_t& slot = initial_pairs_[codes[0] - 'a'][codes[2] - 'a'];
      if (slot == kNoPairWord || word(i).cost < word(slot).cost) slot = static_cast<std::uint32_t>(i);
    }
    if (codes.size() != 2 || !is_initial(codes[0])) continue;
    const int slot = codes[0] - 'a';
    const Word w = word(i);
    if (!has_initial_[slot] || w.cost < initials_[slot].cost) {
      initials_[slot] = w;
      has_initial_[slot] = true;
    }
  }
  return true;
}

// The contexts in order of their two entries, each inside the entries,
// their triples one after the other within the triple array, each triple's
// word inside the entries and in order within its context.
bool SentenceModel::check_triples(std::size_t contexts_off, std::size_t context_count, std::size_t triple_count,
                                  std::string& why) {
  const auto* base = static_cast<const unsigned char*>(map_);
  contexts_ = base + contexts_off;
  triples_ = contexts_ + context_count * fmt::kContextSize;
  const auto first_triple = [&](std::size_t c) {
    return c < context_count ? u24_at(contexts_ + c * fmt::kContextSize + 8) : triple_count;
  };
  context_start_.assign(count_ + 1, static_cast<std::uint32_t>(context_count));
  for (std::size_t c = context_count; c-- > 0;) {
    const unsigned char* p = contexts_ + c * fmt::kContextSize;
    if (u24_at(p) >= count_ || u24_at(p + 3) >= count_) return why = "word triple outside the entries", false;
    if (c + 1 < context_count) {
      const unsigned char* q = p + fmt::kContextSize;
      if (std::make_pair(u24_at(p), u24_at(p + 3)) >= std::make_pair(u24_at(q), u24_at(q + 3)))
        return why = "word triples out of order", false;
    }
    const std::size_t lo = first_triple(c), hi = first_triple(c + 1);
    if (lo > hi || hi > triple_count) return why = "word triples out of order", false;
    for (std::size_t t = lo; t < hi; ++t) {
      const std::size_t third = u24_at(triples_ + t * fmt::kTripleSize);
      if (third >= count_) return why = "word triple outside the entries", false;
      if (t > lo && u24_at(triples_ + (t - 1) * fmt::kTripleSize) >= third)
        return why = "word triples out of order", false;
    }
    context_start_[u24_at(p)] = static_cast<std::uint32_t>(c);
  }
  if (context_count > 0 && first_triple(0) != 0) return why = "word triples out of order", false;
  for (std::size_t i = count_; i-- > 0;)
    if (context_start_[i] == context_count && context_start_[i + 1] < context_count)
      context_start_[i] = context_start_[i + 1];
  context_count_ = context_count;
  triple_count_ = triple_count;
  return true;
}

SentenceModel::Context SentenceModel::context(std::size_t first, std::size_t second) const {
  Context r;
  if (first >= count_ || second >= count_) return r;
  std::size_t lo = context_start_[first], hi = context_start_[first + 1];
  const auto second_at = [this](std::size_t c) { return u24_at(contexts_ + c * fmt::kContextSize + 3); };
  while (lo < hi) {
    const std::size_t mid = lo + (hi - lo) / 2;
    if (second_at(mid) < second) lo = mid + 1;
    else hi = mid;
  }
  if (lo >= context_start_[first + 1] || second_at(lo) != second) return r;
  const unsigned char* p = contexts_ + lo * fmt::kContextSize;
  r.backoff = static_cast<std::int16_t>(u16_at(p + 6));
  r.lo = u24_at(p + 8);
  r.hi = lo + 1 < context_count_ ? u24_at(p + fmt::kContextSize + 8) : triple_count_;
  return r;
}

int SentenceModel::triple_change(const Context& context, std::size_t third) const {
  std::size_t lo = context.lo, hi = context.hi;
  const auto third_at = [this](std::size_t t) { return u24_at(triples_ + t * fmt::kTripleSize); };
  while (lo < hi) {
    const std::size_t mid = lo + (hi - lo) / 2;
    if (third_at(mid) < third) lo = mid + 1;
    else hi = mid;
  }
  return lo < context.hi && third_at(lo) == third ? static_cast<std::int16_t>(u16_at(triples_ + lo * fmt::kTripleSize + 3))
                                                   : context.backoff;
}

std::string_view SentenceModel::codes_of(std::size_t index) const {
  const unsigned char* e = entries_ + index * fmt::kEntrySize;
  return {text_ + u32_at(e), 2u * e[4]};
}

SentenceModel::Word SentenceModel::word(std::size_t index) const {
  const unsigned char* e = entries_ + index * fmt::kEntrySize;
  return {std::string_view(text_ + u32_at(e) + 2u * e[4], 2u * e[4]), u16_at(e + 6)};
}

SentenceModel::Range SentenceModel::find(std::string_view codes) const {
  Range r;
  std::size_t lo = 0, hi = count_;
  while (lo < hi) {
    const std::size_t mid = lo + (hi - lo) / 2;
    if (codes_of(mid) < codes) lo = mid + 1;
    else hi = mid;
  }
  r.first = r.last = lo;
  while (r.last < count_ && codes_of(r.last) == codes) ++r.last;
  if (r.last < count_) {
    const std::string_view next = codes_of(r.last);
    r.extends = next.size() > codes.size() && next.compare(0, codes.size(), codes) == 0;
  }
  return r;
}

const SentenceModel::Word* SentenceModel::best_for_initial(char initial) const {
  if (initial < 'a' || initial > 'z' || !has_initial_[initial - 'a']) return nullptr;
  return &initials_[initial - 'a'];
}

std::size_t SentenceModel::best_for_initials(char first, char second) const {
  if (!is_initial(first) || !is_initial(second)) return kNoWord;
  const std::uint32_t entry = initial_pairs_[first - 'a'][second - 'a'];
  return entry == kNoPairWord ? kNoWord : entry;
}

int SentenceModel::pair_change(std::size_t first, std::size_t second) const {
  return pair_change(pairs_after(first), second);
}

std::size_t SentenceModel::first_pair(std::size_t index) const {
  return index < count_ ? u32_at(entries_ + index * fmt::kEntrySize + 8) : pair_count_;
}

SentenceModel::Pairs SentenceModel::pairs_after(std::size_t first) const {
  Pairs r;
  r.first = first;
  if (first < count_) {
    r.lo = first_pair(first);
    r.hi = first_pair(first + 1);
  }
  return r;
}

void SentenceModel::pair_changes(const Pairs& after, const std::size_t* seconds, std::size_t count, int* out) const {
  const int backoff = after.first < count_ ? 4 * entries_[after.first * fmt::kEntrySize + 5] : 0;
  const auto second_at = [this](std::size_t i) { return u24_at(pairs_ + i * fmt::kPairSize); };
  std::size_t cursor = after.lo;
  for (std::size_t k = 0; k < count; ++k) {
    const std::size_t second = seconds[k];
    // Gallop from the last place found to bracket the first pair not
    // before `second`, then halve the bracket.
    std::size_t low = cursor, high = cursor, step = 1;
    while (high < after.hi && second_at(high) < second) {
      low = high + 1;
      high += step;
      step <<= 1;
    }
    high = std::min(high, after.hi);
    while (low < high) {
      const std::size_t mid = low + (high - low) / 2;
      if (second_at(mid) < second) low = mid + 1;
      else high = mid;
    }
    cursor = low;
    out[k] = low < after.hi && second_at(low) == second
                 ? static_cast<std::int16_t>(u16_at(pairs_ + low * fmt::kPairSize + 3))
                 : backoff;
  }
}

int SentenceModel::pair_change(const Pairs& after, std::size_t second) const {
  int change = 0;
  pair_changes(after, &second, 1, &change);
  return change;
}
