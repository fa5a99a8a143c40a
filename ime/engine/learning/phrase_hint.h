// The phrase check after a commit: whether the characters just committed
// one by one form a phrase of the Wubi dictionary (or of the automatic
// phrase candidates), for the hint line and the automatic phrase making.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The last four committed GB characters, oldest first, and for the
// character at position 3 - i of tshz the length in characters (at most 4)
// of the commit that began with it, 0 when it began none.
extern std::uint16_t tshz[4];
extern std::uint8_t tshzs[4];

// Items (u16) of the automatic-phrase candidate list the check also reads.
inline constexpr std::size_t kAutoCandidateItems = 4096;

// The phrase check for a commit of n characters (`committed`, GB): pushes
// the commit into the recent-commit window, then looks the spans of the
// last 4, 3 and 2 characters that hold more than one commit up in the
// dictionary (`dictionary_items` u16 items) and, with automatic phrases on
// and no phrase found, in the automatic-phrase candidates. Sets aazcbz
// (2 x L - 2 for a dictionary phrase of L characters, else 1) and returns
// the hint (UTF-8; empty when none or while aazcbz is 100). Wubi and
// free-form mode only: in Pinyin mode nothing happens.
std::string lmczts(const char* dictionary, const char* committed, int n, std::size_t dictionary_items,
                   const char* auto_candidates);

// Empties the recent-commit window.
void reset_phrase_window();

// Makes the dictionary's phrase set, which the check asks, now (after a
// load) rather than at the first commit that needs it. The set stays valid
// while the dictionary holds the bytes it was made from, even across
// reloads and writes elsewhere in the block.
void prepare_dictionary_phrases(const char* dictionary, std::size_t dictionary_items);
