// The search passes of one Pinyin key: for the typed keys and their parse
// alternatives, the candidate buffer is filled by a fixed sequence of
// passes (user-defined codes, recent phrases, the graded dictionary search
// of every alternative, sentence composition when the dictionaries give
// nothing, symbol names, the long-input and initials-only searches, the
// single characters of the first syllable).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "ime/engine/pinyin/parse_alternatives.h"

// Candidates of the recent-phrase pass in the last search.
extern std::int32_t pycz23bz;
// 1 = user-defined codes or symbol names gave candidates in the last search.
extern std::uint8_t zdyoutbz;
// The items the last search put first by rule: the user's own codes and
// the recent phrases. Nothing learned goes ahead of them.
extern std::int32_t rule_led_items;

// Most keys the passes search. With more, the sentence of all the keys is
// the one candidate; without one, the first keys are searched and the rest
// stay composing.
inline constexpr int kMaxSearchedKeys = 26;
// Priority of a four-syllable dictionary phrase of five to eight keys.
inline constexpr std::uint16_t kFourSyllablePriority = 15934;

// Runs the passes for the keys held (already parsed into pyinbuf; hzcs the
// count already in the buffer), every search held in full-Pinyin mode.
// Returns the candidates the passes added.
int lmpyqpy1_sp(char* data, PYINBUF* pyinbuf, char* pyinback);

// The internal passes, exposed for their tests.
int dacz4so(char* data, PYINBUF* pyinbuf);
int pydhzbc(char* data, const PYINBUF* pyinbuf);
// Puts the closing mark of a pair before its opening mark when the keys
// name the pair and its opening mark was the last one output.
void sdbdfh();
// Whether a candidate's GB text came from the user's codes or the symbol
// names of the last search: it stands for all the keys held (a mark whose
// reading is also a syllable's, ［ for fkh, covers the code, not "f").
bool stands_for_the_keys(std::string_view gb_text);
// The pair of marks (GB texts) whose closing mark goes first for the keys
// held, as sdbdfh orders them; false when no pair is due.
bool closing_mark_due(std::string& open, std::string& close);
// Moves the `added` items appended last ahead of the (total - phrases)
// items that ended the buffer before them.
void gfdhztz(int total, int phrases, std::size_t old_length, int added);
