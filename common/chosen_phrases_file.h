// The file of the Pinyin choices the user made for typed keys
// ("pyxzcz.zvd" in the data dir): one choice a line, "keys<TAB>text" and a
// line feed, newest first, the text in GB. Small enough to be rewritten
// whole at every save; checked line by line when read, since the engine
// offers these texts first for the keys they name.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

inline constexpr char kChosenPhrasesFile[] = "pyxzcz.zvd";
inline constexpr char kChosenPhrasesBackup[] = "pyxzcz.bak";

// Enough for the phrases a user corrects while writing; the oldest goes.
inline constexpr std::size_t kChosenPhrasesKept = 64;
// A choice covers at most the keys a composition holds, and is a phrase or
// a composed sentence of at most 26 characters.
inline constexpr std::size_t kChosenKeysMax = 64;
inline constexpr std::size_t kChosenTextMax = 52;
// The longest file the limits allow: larger is not ours.
inline constexpr std::size_t kChosenFileMax = kChosenPhrasesKept * (kChosenKeysMax + kChosenTextMax + 2);

struct ChosenPhrase {
  std::string keys;
  std::string text;
  bool operator==(const ChosenPhrase& other) const { return keys == other.keys && text == other.text; }
};

// Keys as the Pinyin driver holds them: letters, the syllable separator
// and the ';' that double-Pinyin schemes use as a key.
bool chosen_keys_valid(std::string_view keys);
// Whole two-byte GB characters only.
bool chosen_text_valid(std::string_view gb_text);

struct ChosenPhrasesRead {
  std::vector<ChosenPhrase> choices;  // every sound line, bad ones passed over
  bool damaged = false;               // a bad or cut line, a CR line end, a repeated key, too many lines
};
ChosenPhrasesRead parse_chosen_phrases(std::string_view bytes);
// The check of a pending backup of the file.
bool chosen_phrases_sound(std::string_view bytes);
std::string format_chosen_phrases(const std::vector<ChosenPhrase>& choices);

// The choices of the data dir's file (none when there is none). A damaged
// file is logged and set aside, and its sound lines are written back in its
// place, so the next start does not meet it again.
std::vector<ChosenPhrase> load_chosen_phrases();
// Replaces the data dir's file; false (logged) when the write failed.
bool save_chosen_phrases(const std::vector<ChosenPhrase>& choices);
