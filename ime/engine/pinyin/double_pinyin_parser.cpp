#include "ime/engine/pinyin/double_pinyin_parser.h"

#include <cstring>

#include "ime/engine/composition.h"
#include "ime/engine/pinyin/pinyin_state.h"
#include "ime/engine/pinyin/syllable_codes.h"

namespace {

constexpr char kSemicolon = ';';

// Appends k and a pending '?' (a new syllable opened by key k). False when
// the codes field is full.
bool open_syllable(PYINBUF& a, char k, int counted) {
  const std::size_t length = code_length(a);
  if (length + 2 > kMaxCodeBytes) return false;
  a.codes[length] = k;
  a.codes[length + 1] = kWildcard;
  a.codes[length + 2] = '\0';
  a.code_len += counted;
  ++a.syllable_count;
  a.last_complete = 0;
  return true;
}

// Marks an alternative for removal by the pruning step.
void mark_removed(PYINBUF& a) {
  std::size_t length = code_length(a);
  if (length < 2) length = 2;
  a.codes[length - 2] = kSemicolon;
  a.codes[length - 1] = kWildcard;
  a.codes[length] = '\0';
}

bool marked_removed(const PYINBUF& a) {
  const std::size_t length = code_length(a);
  return length >= 2 && a.codes[length - 2] == kSemicolon && a.codes[length - 1] == kWildcard;
}

void first_two_keys(PYINBUF* records, const char* keys, char final_id) {
  int made = 0;
  if (final_id != 0) {
    const char codes[] = {keys[0], final_id};
    set_alternative(records[made], codes, 2, 2);
    records[made].syllable_count = 1;
    records[made].last_complete = 1;
    ++made;
  }
  if (keys[1] != kSemicolon) {
    const char codes[] = {keys[0], kWildcard, keys[1], kWildcard};
    set_alternative(records[made], codes, 4, 2);
    records[made].code_len = 3;
    records[made].syllable_count = 2;
    records[made].last_complete = 0;
    ++made;
  }
  sppys = made;
}

void next_key(PYINBUF* records, char k, int n, char final_id, int limit) {
  const int before = sppys;
  for (int i = 0; i < before; ++i) {
    PYINBUF& a = records[i];
    bool fits = true;
    if (a.last_complete == 1) {
      fits = open_syllable(a, k, 1);
    } else if (final_id != 0) {
      // Completed here; a clone keeps the pending initial and opens a new
      // syllable with k.
      if (sppys < limit) {
        PYINBUF& clone = records[sppys];
        clone = a;
        if (open_syllable(clone, k, 2)) {
          clone.key_start = n;
          clone.key_span = n;
          clone.grade = 1;
          clone.best_phrase[0] = '\0';
          ++sppys;
        }
      }
      a.codes[code_length(a) - 1] = final_id;
      ++a.code_len;
      a.last_complete = 1;
    } else {
      fits = open_syllable(a, k, 2);
    }
    // An alternative that outgrows its codes cannot stand for the keys.
    if (!fits) mark_removed(a);
    a.key_span = n;
  }
}

// Readings of more than four syllables that mix initials and whole
// syllables go (they multiply with every key and mean little); the reading
// in whole syllables stays, so a long word can still be typed. Readings
// that use ';' as an initial go too.
void prune(PYINBUF* records, int n) {
  int kept = 0;
  for (int i = 0; i < sppys; ++i) {
    PYINBUF& a = records[i];
    if (a.syllable_count > 4 && a.syllable_count < n && !in_whole_syllables(a)) mark_removed(a);
    if (marked_removed(a)) continue;
    if (kept != i) records[kept] = a;
    ++kept;
  }
  sppys = kept;
}

}  // namespace

bool in_whole_syllables(const PYINBUF& a) {
  const std::size_t length = code_length(a);
  if (length < 2) return false;
  // Every syllable but the last has its final; the last may be pending.
  const std::size_t last = (length - 1) / 2 * 2;
  for (std::size_t i = 0; i < last; i += 2)
    if (a.codes[i + 1] == kWildcard || a.codes[i + 1] == '\0') return false;
  return true;
}

void addspkey_sp(PYINBUF* records, const char* keys, int n, int mode, char* block, PYINBUF* main_records) {
  if (!records || !keys || n < 2) return;
  if (mode == 0 && back1) {
    spykey1_sp(keys, n, main_records);
    return;
  }
  const char* region = pinyin_region(block);
  const char k = keys[n - 1];
  const char final_id = region ? getspym_sp(keys[n - 2], k, scheme_table(region)) : 0;
  if (n == 2) {
    first_two_keys(records, keys, final_id);
  } else {
    next_key(records, k, n, final_id, alternative_limit(block, records));
  }
  prune(records, n);
}

void spykey1_sp(const char*, int n, PYINBUF* records) {
  if (!records) return;
  int kept = 0;
  for (int i = 0; i < sppys; ++i) {
    PYINBUF& a = records[i];
    if (a.key_span > n) {
      // Alternatives made after n keys are the youngest; they go.
      if (a.key_start > n) continue;
      std::size_t length = code_length(a);
      if (a.last_complete == 1 && length >= 1) {
        a.codes[length - 1] = kWildcard;
        --a.code_len;
        a.last_complete = 0;
      } else if (length >= 2) {
        a.codes[length - 2] = '\0';
        length -= 2;
        if (a.syllable_count > 0) --a.syllable_count;
        --a.code_len;
        a.last_complete = 1;
        if (length > 0 && a.codes[length - 1] == kWildcard) {
          --a.code_len;
          a.last_complete = 0;
        }
      }
      a.grade = 1;
      a.key_span = n;
    }
    if (kept != i) records[kept] = a;
    ++kept;
  }
  sppys = kept;
}
