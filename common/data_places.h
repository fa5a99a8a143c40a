// Places inside regions of the data block that the loaders and the saver
// of the data files share (offsets from the region's start).
#pragma once

#include <cstddef>
#include <cstdint>

// Character attribute region (hzbs).
inline constexpr std::uint32_t kFrequentCharsOff = 0xA200;  // "lmcydhz.zvd"
inline constexpr std::uint32_t kFrequentCharsMax = 2100;
inline constexpr std::uint32_t kSyllableMruOff = 43572;  // "cyoutdhz.zvd"
inline constexpr std::uint32_t kSyllableMruMax = 2500;
inline constexpr std::uint32_t kSyllableMruSaved = 2478;

// Memo region.
inline constexpr std::uint32_t kSelectionLinesSize = 0x3FF0;  // selection lines at +0
inline constexpr std::uint32_t kMemoAutoPhrasesOff = 0xA000;  // automatic-phrase list
inline constexpr std::uint32_t kMemoAutoPhrasesSize = 8192;
inline constexpr std::uint32_t kSelectionCleared = 0x6000;
inline constexpr std::uint32_t kDoubleCharMemoOff = 0xC000;  // "lmdhzcm.zvd"
inline constexpr std::uint32_t kDoubleCharMemoSize = 0x3F00;
inline constexpr std::uint32_t kRecentListOff = 65568;  // "pycz23.txt"
inline constexpr std::uint32_t kRecentPinyinSaved = 8192;
inline constexpr std::uint32_t kLetterBlocksAt = 84080;  // "lmpyjm2.txt" / "lmwbjm2.txt"
inline constexpr std::uint32_t kLetterBlocksBytes = 5200;

// Sentence memory at the start of sentmem.
inline constexpr std::uint32_t kSentenceBytes = 0x10000;

// Automatic-phrase list at the start of autocz, with its length word.
inline constexpr std::uint32_t kAutoPhraseMax = 0xFFF8;
inline constexpr std::uint32_t kAutoPhraseLengthOff = 65530;

// The far guard byte of the sentence memory and the automatic-phrase list.
inline constexpr std::uint32_t kGuardFar = 0xFFFF;

// The automatic-phrase list's length word (the low 32 bits of the 64-bit
// value at autocz +65530).
void set_auto_phrase_length(char* base, std::uint32_t length);
std::uint32_t auto_phrase_length(const char* base);
// The list's current extent: its whole entries from the start, so entries
// that the engine added after the load are counted and bytes that are no
// list (garbage, a cut entry) are never saved.
std::uint32_t auto_phrase_extent(const char* base);
