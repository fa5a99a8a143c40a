// What the candidate keys do to the composition: BackSpace, Esc, Enter,
// Space, the selection digits and letter labels, the character-picking keys,
// paging, the prompt key and the pending delete; taking the chosen
// candidate into lumo.out_text; and the partial commit of a Pinyin or
// free-form sentence.
#pragma once

#include <cstddef>
#include <cstdint>

// Candidate-window paint flag of the numbers-and-short-texts state.
extern std::int64_t dw1001;
// 1 = Enter ended a semicolon or short-text state: the repaint runs a second
// pass. Nothing clears it.
extern std::int32_t outbz;
// 1 = this key was a shifted digit turned into a selection.
extern std::int32_t cxtzbz;
// 1 = the selection may be learned by the selection memory.
extern std::uint8_t sdxcbz;
// The page's first candidate, when it is one character and a later one was
// chosen.
extern std::uint16_t dhzword;
// Stroke-filter state of the Pinyin engine; a selection turns 1 into 2.
extern std::uint8_t wbhbz;
// 1 = a free-form sentence is being composed.
extern std::int32_t syyjbz;
// 1 after ',' lengthened the first candidate from the prediction.
extern std::int32_t kdh3;
// The Pinyin text the composition window shows in place of the keys.
inline constexpr std::size_t kPyouthzSize = 200;
extern char pyouthz[kPyouthzSize];
// Pinyin edit: the keys were changed while editing.
extern std::int32_t pyxgbhbz;

// Results of key2.
inline constexpr int kKeyHandled = 0;
inline constexpr int kKeyNotTaken = 1;
inline constexpr int kKeyEditLeft = 2;
inline constexpr int kKeySelected = 10;

// Candidate keys of Wubi, free-form Wubi, English mode and the semicolon
// state: 1 = not taken (the dispatcher goes on with the key), 0 = handled.
int key1(std::uint16_t key, char* block);
// Candidate keys of Pinyin mode: 0 handled, 1 not taken, 2 the Pinyin edit
// was left with Enter, 10 a candidate was selected into out_text.
int key2(std::uint16_t key, char* block);
// '1'..'9' take candidate 1..9 of the shown page, '0' the tenth; any other
// key, or one beyond the page, does nothing.
void selecthz(int key, char* block);
// After a selection in Pinyin or free-form mode: nonzero when keys remain in
// composition after the chosen text.
unsigned outyjcl(char* block, std::uint16_t key);

// The resets that end most handled keys: the full one also leaves the
// semicolon and short-text states and drops the prompt.
void candidate_short_reset();
void candidate_full_reset();
