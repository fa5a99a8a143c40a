#include "ime/engine/learning/user_phrases.h"

#include <cstring>
#include <string>

#include "common/block_writes.h"
#include "common/dataload.h"
#include "common/debuglog.h"
#include "common/encoding.h"
#include "common/fileio.h"
#include "common/settings.h"
#include "ime/engine/composition.h"
#include "ime/engine/shared_state.h"
#include "ime/engine/learning/pinyin_user_phrases.h"
#include "ime/engine/window_seam.h"
#include "ime/engine/wubi/wubi_index.h"
#include "ime/engine/wubi/wubi_lookup.h"
#include "ime/engine/wubi/wubi_phrases.h"

char huhz[kHuhzSize] = {};

namespace {

constexpr char kEntryEnd[] = "; ";

bool is_wubi_dictionary(const char* block, const LMMEM& layout) {
  const char* dict = block + layout.dict_off;
  return dict_tags_are(block, kTagWubi) && std::strncmp(dict, kTagFreeForm, 2) != 0;
}

// Whether the dictionary holds the phrase as a whole entry.
bool dictionary_has(const char* dict, std::size_t length, std::string_view phrase) {
  std::size_t i = 0;
  while (i < length) {
    while (i < length && static_cast<unsigned char>(dict[i]) <= 0x3F) ++i;
    if (i >= length) break;
    if (i + phrase.size() <= length && std::memcmp(dict + i, phrase.data(), phrase.size()) == 0 &&
        (i + phrase.size() == length || static_cast<unsigned char>(dict[i + phrase.size()]) < 0x40))
      return true;
    while (i < length && static_cast<unsigned char>(dict[i]) > 0x3F) ++i;
  }
  return false;
}

// An automatic phrase whose code already belongs to a character being typed
// or to another phrase would take that code's place: it is not added.
bool collides(const char* block, const LMMEM& layout, const char* phrase) {
  const char* table = block + layout.wbcode_off;
  const int typed = static_cast<int>(lumo.key_count);
  if (typed >= 2 && typed <= 4 &&
      wbjscm(table, lumo.keys, typed, block + layout.gbchars_off, static_cast<int>(layout.gbchars_len / 2), 1) > 0)
    return true;
  return wbckcmjs(table, block + layout.dict_off, static_cast<int>(layout.dict_len), phrase) > 0;
}

bool read_whole(std::string_view file, std::string& content) {
  const long size = lookup_file_size(file, kDataOnly);
  if (size <= 0) return true;  // missing or empty: an empty list
  if (static_cast<unsigned long>(size) > kPhraseListFileMax) {
    log_error("phrase list " + std::string(file) + " is too large to rewrite; left as it is");
    return false;
  }
  content.assign(static_cast<std::size_t>(size), '\0');
  const std::size_t got = lmreadwj(file, content.data(), content.size(), kDataOnly);
  if (got != content.size()) {
    log_error("phrase list " + std::string(file) + " could not be read whole; left as it is");
    return false;
  }
  return true;
}

}  // namespace

bool delfilecz(int count, std::string_view file, const char* phrase, int add) {
  if (!phrase || count <= 0) return false;
  const std::string entry(phrase, strnlen(phrase, static_cast<std::size_t>(2 * count)));
  std::string content;
  if (!read_whole(file, content)) return false;
  if (content.empty() && add != 1) return true;
  // Every entry, the first one included, is preceded by ";" and a blank.
  // A GB trail byte is never ';' or a blank, so a match of "; phrase; "
  // always starts at an entry.
  std::string text = kEntryEnd + content;
  const std::string whole = kEntryEnd + entry + kEntryEnd;
  bool changed = false;
  for (std::size_t at = text.find(whole); at != std::string::npos; at = text.find(whole, at)) {
    text.erase(at + 2, entry.size() + 2);
    changed = true;
  }
  if (add == 1) {
    text += entry;
    text += kEntryEnd;
    changed = true;
  }
  if (!changed) return true;
  return lmwsjwj(file, text.data() + 2, text.size() - 2);
}

void addcz1(char* block, LMMEM* layout, const char* phrase, int mode) {
  if (!phrase) return;
  const std::string_view text(phrase, strnlen(phrase, 300));
  const std::size_t cut = cut_on_char_boundary(text, kUserPhraseMax);
  std::memcpy(huhz, text.data(), cut);
  huhz[cut] = '\0';
  if (mode == 1 || (aazcbz1 != 0 && szsj1.auto_phrase_prompt == 0)) {
    addzcbuf(layout, block);
  } else {
    adddelcz(block, 1, huhz);
  }
}

int addzcbuf(LMMEM* layout, char* block) {
  if (!layout || !block) return 0;
  char* dict = block + layout->dict_off;
  if (std::strncmp(dict, kTagPinyin, 2) == 0) return addpyzcbuf(layout, block);
  if (!is_wubi_dictionary(block, *layout)) return 0;
  const std::string phrase(huhz, strnlen(huhz, kUserPhraseMax));
  // A single character has no phrase code: no lookup could ever offer it.
  if (phrase.size() < 4) return 0;
  if (dictionary_has(dict, layout->dict_len, phrase)) return 0;
  if (aazcbz1 != 0 && szsj1.allow_auto_duplicates == 0 && collides(block, *layout, phrase.c_str())) return 0;

  // The dictionary grows in place into the room behind it, never past it;
  // the write path also tells the lookups' indexes that it changed.
  const std::string entry = phrase + kEntryEnd;
  if (!dict_insert_front(block, entry)) {
    log_error("user phrase not added: the dictionary area is full");
    return 0;
  }
  addcd = static_cast<int>(entry.size());
  lmstrat3 = 1;

  bounded_copy(huhz, sizeof huhz, entry);
  const int characters = static_cast<int>(phrase.size() / 2);
  delfilecz(characters, kUserPhrasesFile, huhz, 1);
  delfilecz(characters, kDeletedPhrasesFile, huhz, 0);
  if (!write_own_backup(kDictionaryBackupFile, dict, layout->dict_len))
    log_error("user phrase added, but the dictionary copy could not be written; it is saved with the user data");
  return 1;
}
