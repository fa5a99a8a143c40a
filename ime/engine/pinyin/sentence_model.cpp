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
#include <tuple>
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
    // The lookups jump about the file: reading ahead of them would only
    // bring in pages nobody asked for.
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

// What a damaged file could break is checked here, once, and only that:
// the header and the areas inside the file. Nothing is walked: the index
// of each word's pairs and contexts and the cheapest words by their
// initials are in the file as written, and each entry, context and table
// slot is checked as it is read (a damaged one reads as no word, or as a
// word without pairs or triples). A pair or triple names a word that is
// only compared, never followed, so a damaged one changes a cost and reads
// nothing outside the file. The order of the records and the byte sum are
// the validator's, when the file is built; walking the file's 26 MB here
// would hold up the first keys after every start.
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
  if (entries_off != fmt::kHeaderSize + fmt::kInitialsSize || entries_off > map_size_ ||
      count > (map_size_ - entries_off) / fmt::kEntrySize || count >= fmt::kMaxRecords ||
      text_off != entries_off + count * fmt::kEntrySize || text_size > map_size_ - text_off ||
      pairs_off != text_off + text_size || pair_count > (map_size_ - pairs_off) / fmt::kPairSize ||
      contexts_off != pairs_off + pair_count * fmt::kPairSize ||
      context_count > (map_size_ - contexts_off) / fmt::kContextSize ||
      triple_count > (map_size_ - contexts_off - context_count * fmt::kContextSize) / fmt::kTripleSize ||
      contexts_off + context_count * fmt::kContextSize + triple_count * fmt::kTripleSize != map_size_)
    return why = "areas do not fit the file", false;
  initials_table_ = base + fmt::kHeaderSize;
  entries_ = base + entries_off;
  text_ = reinterpret_cast<const char*>(base + text_off);
  text_size_ = text_size;
  count_ = count;
  pairs_ = base + pairs_off;
  pair_count_ = pair_count;
  contexts_ = base + contexts_off;
  context_count_ = context_count;
  triples_ = contexts_ + context_count * fmt::kContextSize;
  triple_count_ = triple_count;
  for (std::size_t i = 0; i < fmt::kInitials; ++i) {
    const std::size_t entry = initial_entry(i, 1, static_cast<char>('a' + i), 0);
    has_initial_[i] = entry != kNoWord;
    if (has_initial_[i]) initials_[i] = word(entry);
  }
  return true;
}

bool SentenceModel::entry_sound(std::size_t index) const {
  if (index >= count_) return false;
  const unsigned char* e = entries_ + index * fmt::kEntrySize;
  const std::size_t syllables = e[4];
  if (syllables != 0 && syllables <= fmt::kMaxSyllables && u32_at(e) <= text_size_ &&
      4 * syllables <= text_size_ - u32_at(e))
    return true;
  damaged("an entry outside the text area");
  return false;
}

void SentenceModel::damaged(const char* what) const {
  if (!damage_reported_.exchange(true))
    std::fprintf(stderr, "pinyin sentence model: %s is read as no word; the file is damaged\n", what);
}

std::size_t SentenceModel::initial_entry(std::size_t slot, std::size_t syllables, char first, char second) const {
  const std::uint32_t entry = u32_at(initials_table_ + 4 * slot);
  if (entry == fmt::kNoWord) return kNoWord;
  const std::string_view codes = entry_sound(entry) ? codes_of(entry) : std::string_view();
  if (codes.size() != 2 * syllables || codes[0] != first || (syllables == 2 && codes[2] != second)) {
    damaged("a word of the initials table");
    return kNoWord;
  }
  return entry;
}

// [lo, hi) of the records an entry's field (at `field`) begins and the next
// entry's ends, `total` after the last entry; empty when they do not fit.
std::pair<std::size_t, std::size_t> SentenceModel::span(std::size_t index, std::size_t field,
                                                        std::size_t total) const {
  if (index >= count_) return {0, 0};
  const std::size_t lo = u32_at(entries_ + index * fmt::kEntrySize + field);
  const std::size_t hi = index + 1 < count_ ? u32_at(entries_ + (index + 1) * fmt::kEntrySize + field) : total;
  if (lo > hi || hi > total) {
    damaged("the pairs or contexts of an entry");
    return {0, 0};
  }
  return {lo, hi};
}

SentenceModel::Context SentenceModel::context(std::size_t first, std::size_t second) const {
  Context r;
  if (first >= count_ || second >= count_) return r;
  const auto [begin, end] = span(first, kFirstContextField, context_count_);
  const auto second_at = [this](std::size_t c) { return u24_at(contexts_ + c * fmt::kContextSize + 3); };
  std::size_t lo = begin, hi = end;
  while (lo < hi) {
    const std::size_t mid = lo + (hi - lo) / 2;
    if (second_at(mid) < second) lo = mid + 1;
    else hi = mid;
  }
  if (lo >= end || second_at(lo) != second) return r;
  const unsigned char* p = contexts_ + lo * fmt::kContextSize;
  const std::size_t triples_lo = u24_at(p + 8);
  const std::size_t triples_hi = lo + 1 < context_count_ ? u24_at(p + fmt::kContextSize + 8) : triple_count_;
  if (triples_lo > triples_hi || triples_hi > triple_count_) {
    damaged("the triples of a context");
    return r;
  }
  r.backoff = static_cast<std::int16_t>(u16_at(p + 6));
  r.lo = triples_lo;
  r.hi = triples_hi;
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
  if (!entry_sound(index)) return {};
  const unsigned char* e = entries_ + index * fmt::kEntrySize;
  return {text_ + u32_at(e), 2u * e[4]};
}

SentenceModel::Word SentenceModel::word(std::size_t index) const {
  if (!entry_sound(index)) return {std::string_view(), kNoCost};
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
  const std::size_t slot = fmt::kInitials + static_cast<std::size_t>(first - 'a') * fmt::kInitials +
                           static_cast<std::size_t>(second - 'a');
  return initial_entry(slot, 2, first, second);
}

int SentenceModel::pair_change(std::size_t first, std::size_t second) const {
  return pair_change(pairs_after(first), second);
}

SentenceModel::Pairs SentenceModel::pairs_after(std::size_t first) const {
  Pairs r;
  r.first = first;
  std::tie(r.lo, r.hi) = span(first, kFirstPairField, pair_count_);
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
