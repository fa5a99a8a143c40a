#include "ime/engine/pinyin/chosen_phrases.h"

#include <algorithm>
#include <vector>

#include "common/chosen_phrases_file.h"
#include "common/dataload.h"
#include "common/settings.h"

namespace {

// Read and written by the key entry, the start-up load and the saves, all
// under the data-block lock.
std::vector<ChosenPhrase> choices;
// Changed since loaded or saved.
bool unsaved = false;

std::vector<ChosenPhrase>::iterator find_keys(std::string_view keys) {
  return std::find_if(choices.begin(), choices.end(), [keys](const ChosenPhrase& c) { return c.keys == keys; });
}

void changed() {
  unsaved = true;
  lmstrat3 = 1;
}

void load_saved() {
  choices = load_chosen_phrases();
  unsaved = false;
}

bool save_changed() {
  if (!unsaved) return true;
  if (!save_chosen_phrases(choices)) return false;
  unsaved = false;
  return true;
}

// The data store loads and saves the choices with the block's user files.
const bool saved_with_the_user_files = [] {
  set_outside_learning({&load_saved, &save_changed});
  return true;
}();

}  // namespace

void remember_chosen_phrase(std::string_view keys, std::string_view gb_text) {
  if (learning_paused()) return;
  // Only what the file can hold back: keys as typed and GB text.
  if (!chosen_keys_valid(keys) || !chosen_text_valid(gb_text)) return;
  if (const auto old = find_keys(keys); old != choices.end()) choices.erase(old);
  choices.insert(choices.begin(), ChosenPhrase{std::string(keys), std::string(gb_text)});
  if (choices.size() > kChosenPhrasesKept) choices.resize(kChosenPhrasesKept);
  changed();
}

void forget_chosen_phrase(std::string_view keys) {
  if (learning_paused()) return;
  const auto it = find_keys(keys);
  if (it == choices.end()) return;
  choices.erase(it);
  changed();
}

std::string chosen_phrase_for(std::string_view keys) {
  const auto it = find_keys(keys);
  return it == choices.end() ? std::string() : it->text;
}

void clear_chosen_phrases() {
  choices.clear();
  unsaved = false;
}
