#include "ime/threads/phrase_store.h"

#include <chrono>
#include <cstring>
#include <string>
#include <string_view>
#include <thread>

#include "common/block_files.h"
#include "common/block_writes.h"
#include "common/data_freeform.h"
#include "common/data_places.h"
#include "common/datablock.h"
#include "common/dataload.h"
#include "common/debuglog.h"
#include "common/encoding.h"
#include "common/fileio.h"
#include "ime/engine/freeform/freeform.h"
#include "ime/engine/learning/user_phrases.h"

std::atomic<int> lock1bz{0};

namespace {

constexpr int kAddPhrase = 1;
constexpr int kDeletePhrase = 2;
// addwbcz23's mode that removes a phrase from the free-form list.
constexpr int kRemoveFromList = 1;
// A change the block is asked for this many times (each a full wait of the
// lock) before it is given up.
constexpr int kBlockTries = 20;

constexpr char kEntryEnd[] = "; ";
constexpr std::size_t kEntryEndLength = 2;
constexpr char kDictionaryFile[] = "lumocyzk.zvd";

bool is_separator(char c) { return static_cast<unsigned char>(c) <= 0x3F; }

// The offset of the entry that equals the phrase, searched only within the
// dictionary's text; npos when there is none.
std::size_t find_entry(std::string_view dict, std::string_view phrase) {
  std::size_t i = 0;
  while (i < dict.size()) {
    while (i < dict.size() && is_separator(dict[i])) ++i;
    if (i >= dict.size()) break;
    if (dict.compare(i, phrase.size(), phrase) == 0 &&
        (i + phrase.size() == dict.size() || is_separator(dict[i + phrase.size()])))
      return i;
    while (i < dict.size() && !is_separator(dict[i])) ++i;
  }
  return std::string_view::npos;
}

// The separators that really follow the entry, at most the ";" and blank
// of a normal entry end (a reference such as "&#..." that starts the next
// entry stays whole).
std::size_t separators_after(std::string_view dict, std::size_t end) {
  std::size_t n = 0;
  while (n < kEntryEndLength && end + n < dict.size() && is_separator(dict[end + n])) ++n;
  return n;
}

int delete_from_wubi_dictionary(char* block, const LMMEM& layout, std::string_view phrase) {
  const std::string_view dict(block + layout.dict_off, layout.dict_len);
  const std::size_t at = find_entry(dict, phrase);
  if (at == std::string_view::npos) return 0;
  const std::size_t length = phrase.size() + separators_after(dict, at + phrase.size());
  if (!dict_remove(block, static_cast<std::uint32_t>(at), static_cast<std::uint32_t>(length))) {
    log_error("phrase not deleted: the dictionary could not be changed");
    return 0;
  }
  subcd = static_cast<int>(length);

  const std::string listed = std::string(phrase) + kEntryEnd;
  bounded_copy(huhz, sizeof huhz, listed);
  const int characters = static_cast<int>(phrase.size() / 2);
  delfilecz(characters, kUserPhrasesFile, huhz, 0);
  delfilecz(characters, kDeletedPhrasesFile, huhz, 1);
  const char* text = block + layout.dict_off;
  // Saved as the user's dictionary at once; an own backup of an earlier
  // phrase edit is now older and goes, a data manager's pending one stays.
  if (!save_block_bytes(kDictionaryFile, text, layout.dict_len))
    log_error("phrase deleted, but the dictionary could not be written; it is saved with the user data");
  return 1;
}

}  // namespace

int delcz1(char* block, LMMEM* layout, const char* phrase) {
  if (!block || !layout || !phrase) return 0;
  const std::string_view given(phrase, strnlen(phrase, kHuhzSize));
  bounded_copy(huhz, sizeof huhz, given.substr(0, cut_on_char_boundary(given, kUserPhraseMax)));
  const std::string text(huhz);
  if (text.empty()) return 0;
  if (layout != &lmmem0) {
    log_error("delcz1: not the block's own layout; nothing deleted");
    return 0;
  }
  const char* dict = block + layout->dict_off;
  if (std::strncmp(dict, kTagPinyin, 2) == 0) return 0;
  if (std::strncmp(dict, kTagFreeForm, 2) == 0) {
    // The free-form library is read-only: the phrase leaves the user's
    // recent-phrase list, which reports nothing back.
    if (char* list = wubi_recent_list(block)) addwbcz23(text.c_str(), list, kRemoveFromList);
    return 0;
  }
  if (!dict_tags_are(block, kTagWubi)) return 0;
  return delete_from_wubi_dictionary(block, *layout, text);
}

void adddelcz0(const char* phrase, int op) {
  struct Done {
    ~Done() { lock1bz = 0; }
  } done;
  if (!phrase || (op != kAddPhrase && op != kDeletePhrase)) return;
  for (int attempt = 0; attempt < kBlockTries; ++attempt) {
    DataBlockLock block(kCallerPhraseMailbox);
    if (!block) continue;
    if (op == kAddPhrase) {
      addcz1(block.get(), &lmmem0, phrase, 1);
    } else {
      delcz1(block.get(), &lmmem0, phrase);
    }
    return;
  }
  log_error("phrase not " + std::string(op == kAddPhrase ? "added" : "deleted") + ": the data block stayed busy");
}
