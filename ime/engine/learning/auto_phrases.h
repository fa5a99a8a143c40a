// Automatic phrase making: runs of single characters typed one by one are
// kept in a run history, and a run of two to six characters typed at least
// twice becomes an entry of the automatic-phrase list, which the Wubi
// lookup offers for its four-letter code. Choosing such a phrase makes it a
// user phrase.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/datablock_layout.h"

// Places in the memo region.
inline constexpr std::size_t kRunBufferAt = 0x4000;
inline constexpr std::size_t kRunBufferSize = 512;
inline constexpr std::size_t kRunHistoryAt = 0x4200;
inline constexpr std::size_t kRunHistorySize = 24048;
// The automatic-phrase list keeps within this many bytes.
inline constexpr std::size_t kAutoListKept = 8176;
// Runs of more characters than this never become automatic phrases.
inline constexpr std::size_t kAutoPhraseMaxChars = 6;

// Run collection and automatic-phrase list upkeep after a Wubi commit.
void autozc(char* block);

// After a commit of more than one character while the candidates included
// automatic phrases: when the phrase is an entry of `list` (list_length
// bytes), the entry is removed and the phrase added as a user phrase.
// Returns 1 when it was found, else 0.
int autozc1(char* block, LMMEM* layout, char* list, const char* phrase, std::uint32_t list_length, int mode);
