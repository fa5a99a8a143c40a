// The recent-phrase list of the Pinyin mode (memo + 0x10020, 8192 bytes,
// saved as "pycz23.txt"): two- and three-character phrases committed in
// Pinyin mode, newest first, each a phrase, ";" and a blank.
#pragma once

#include <cstddef>

inline constexpr std::size_t kRecentPhraseListSize = 8192;

// Puts the phrase (GB) first in the list, or with remove 1 deletes it.
// Texts that are not wholly GB characters, or hold punctuation, are not
// taken. Returns the phrase's former offset in the list, -1 when absent.
int addpycz23(const char* phrase, char* list, int remove);
