#include "ime/engine/pinyin/chosen_phrases.h"

#include <algorithm>
#include <vector>

#include "common/settings.h"

namespace {

// Enough for the phrases a user corrects while writing; the oldest goes.
constexpr std::size_t kChoicesKept = 64;
// A choice is a phrase or a composed sentence of at most 26 characters
// over the keys a composition holds.
constexpr std::size_t kKeysMax = 64;
constexpr std::size_t kTextMax = 52;

struct Choice {
  std::string keys;
  std::string text;
};

// Read and written by the key entry only, under the data-block lock.
std::vector<Choice> choices;

std::vector<Choice>::iterator find_keys(std::string_view keys) {
  return std::find_if(choices.begin(), choices.end(), [keys](const Choice& c) { return c.keys == keys; });
}

}  // namespace

void remember_chosen_phrase(std::string_view keys, std::string_view gb_text) {
  if (learning_paused()) return;
  if (keys.empty() || gb_text.empty() || keys.size() > kKeysMax || gb_text.size() > kTextMax) return;
  if (const auto old = find_keys(keys); old != choices.end()) choices.erase(old);
  choices.insert(choices.begin(), Choice{std::string(keys), std::string(gb_text)});
  if (choices.size() > kChoicesKept) choices.resize(kChoicesKept);
}

void forget_chosen_phrase(std::string_view keys) {
  if (learning_paused()) return;
  const auto it = find_keys(keys);
  if (it != choices.end()) choices.erase(it);
}

std::string chosen_phrase_for(std::string_view keys) {
  const auto it = find_keys(keys);
  return it == choices.end() ? std::string() : it->text;
}

void clear_chosen_phrases() { choices.clear(); }
