#include "ime/engine/learning/auto_phrases.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "common/datablock.h"
#include "common/settings.h"
#include "ime/engine/composition.h"
#include "ime/engine/learning/gb_chars.h"
#include "ime/engine/learning/learning_state.h"
#include "ime/engine/learning/phrase_hint.h"
#include "ime/engine/learning/user_phrases.h"
#include "ime/engine/wubi/wubi_phrases.h"

namespace {

constexpr std::uint16_t kDe = gb_code(0xB5, 0xC4);   // 的
constexpr std::uint16_t kShi = gb_code(0xCA, 0xC7);  // 是
constexpr char kEntryEnd[] = "; ";

char* memo(char* block) { return block + lmmem0.memo_off; }
char* run_buffer(char* block) { return memo(block) + kRunBufferAt; }
std::size_t run_length(char* block) { return strnlen(run_buffer(block), kRunBufferSize); }

// Finds an entry of the list that is exactly the phrase (it begins an entry
// and a byte below 0x80 follows it); its offset, or npos.
std::size_t find_entry(const char* list, std::size_t length, std::string_view phrase) {
  std::size_t i = 0;
  while (i < length) {
    while (i < length && learning::byte_at(list, i) < 0x80) {
      if (list[i] == '\0' && (i + 1 >= length || list[i + 1] == '\0')) return std::string_view::npos;
      ++i;
    }
    if (i >= length) break;
    if (i + phrase.size() < length && std::memcmp(list + i, phrase.data(), phrase.size()) == 0 &&
        learning::byte_at(list, i + phrase.size()) < 0x80)
      return i;
    while (i < length && learning::byte_at(list, i) >= 0x80) i += learning::char_len(list, i, length);
  }
  return std::string_view::npos;
}

// The list ends at its last complete entry within `kept` bytes; the rest is
// cleared so no piece of an entry remains.
void trim_list(char* list, std::size_t size, std::size_t kept) {
  std::size_t end = 0;
  for (std::size_t i = 0; i + 1 < kept; ++i) {
    if (list[i] == ';' && list[i + 1] == ' ') end = i + 2;
    if (list[i] == '\0') break;
  }
  std::memset(list + end, 0, size - end);
}

// Puts the run first in the automatic-phrase list.
void promote(char* list, std::string_view run) {
  const std::size_t at = find_entry(list, kAutoPhraseCandidatesSize, run);
  const std::string entry = std::string(run) + kEntryEnd;
  if (at != std::string_view::npos) {
    if (at == 0) return;
    std::memmove(list + entry.size(), list, at);
    std::memcpy(list, entry.data(), entry.size());
    return;
  }
  std::memmove(list + entry.size(), list, kAutoPhraseCandidatesSize - entry.size());
  std::memcpy(list, entry.data(), entry.size());
  trim_list(list, kAutoPhraseCandidatesSize, kAutoListKept);
}

// Occurrences of the run in the history at even offsets.
int occurrences(const char* history, std::string_view run) {
  int count = 0;
  for (std::size_t i = 0; i + run.size() <= kRunHistorySize; i += 2)
    if (std::memcmp(history + i, run.data(), run.size()) == 0) ++count;
  return count;
}

// A finished run goes to the front of the history; one of two to six
// characters seen twice becomes an automatic phrase.
void record_run(char* block, std::string_view run) {
  if (run.size() < 4) return;
  char* history = memo(block) + kRunHistoryAt;
  const std::size_t entry = run.size() + 2;
  if (entry > kRunHistorySize) return;
  std::memmove(history + entry, history, kRunHistorySize - entry);
  std::memcpy(history, run.data(), run.size());
  history[run.size()] = '\0';
  history[run.size() + 1] = '\0';
  if (run.size() / 2 > kAutoPhraseMaxChars) return;
  if (occurrences(history, run) >= 2) promote(memo(block) + kAutoPhraseCandidatesAt, run);
}

void end_run(char* block) {
  char* run = run_buffer(block);
  record_run(block, std::string_view(run, run_length(block)));
  std::memset(run, 0, kRunBufferSize);
}

}  // namespace

void autozc(char* block) {
  if (learning_paused()) return;  // privacy: nothing typed is learned
  if (!block || szsj1.auto_phrase != 0) return;
  const std::size_t n = strnlen(lumo.out_text, sizeof lumo.out_text);
  if (n == 0) return;
  if (aazcbz == 0) {
    aazcbz = 100;
    lmczts(block + lmmem0.dict_off, lumo.out_text, static_cast<int>(n / 2), lmmem0.dict_len / 2,
           memo(block) + kAutoPhraseCandidatesAt);
  }
  const std::uint16_t c = n == 2 ? learning::pair_at(lumo.out_text, 0) : 0;
  if (n == 2 && learning::is_gb2312_hanzi(c) && c != kDe && c != kShi && aazcbz <= 1) {
    // A run that fills its buffer is recorded as it stands and a new one
    // begins, so that no character is lost and nothing is written past it.
    if (run_length(block) + 2 + 1 > kRunBufferSize) end_run(block);
    const std::size_t at = run_length(block);
    std::memcpy(run_buffer(block) + at, lumo.out_text, 2);
    run_buffer(block)[at + 2] = '\0';
    return;
  }
  if (aazcbz > 1 && n == 2) {
    // The run's last characters form a phrase with this one: they are no
    // part of the run.
    const std::size_t have = run_length(block);
    const std::size_t cut = aazcbz < have ? aazcbz : have;
    std::memset(run_buffer(block) + have - cut, 0, cut);
  }
  end_run(block);
}

int autozc1(char* block, LMMEM* layout, char* list, const char* phrase, std::uint32_t list_length, int /*mode*/) {
  if (learning_paused()) return 0;  // privacy: nothing typed is learned
  if (!block || !list || !phrase) return 0;
  if (szsj1.pinyin_mode == 0 && szsj1.auto_phrase != 0) return 0;
  const std::string_view text(phrase, strnlen(phrase, 300));
  const std::size_t at = find_entry(list, list_length, text);
  if (at == std::string_view::npos) return 0;
  const std::size_t gone = std::min<std::size_t>(text.size() + 2, list_length - at);
  std::memmove(list + at, list + at + gone, list_length - at - gone);
  std::memset(list + list_length - gone, 0, gone);
  const std::string copy(text);
  addcz1(block, layout, copy.c_str(), 0);
  return 1;
}
