// User phrases of the Wubi dictionary: adding a phrase to the front of the
// dictionary (with its duplicate and collision tests), and the lists of
// phrases the user added ("suserck.txt") and deleted ("delck.txt").
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "common/datablock_layout.h"

// The phrase being added (GB); addzcbuf appends ";" and a blank to it.
inline constexpr std::size_t kHuhzSize = 80;
extern char huhz[kHuhzSize];
// Longest phrase taken into huhz: room is left for ";", a blank and the
// NUL, and the cut falls on a character boundary.
inline constexpr std::size_t kUserPhraseMax = 77;

inline constexpr char kUserPhrasesFile[] = "suserck.txt";
inline constexpr char kDeletedPhrasesFile[] = "delck.txt";
inline constexpr char kDictionaryBackupFile[] = "lumocyzk.bak";
// A list file larger than this is not a list the data manager writes: it
// is left untouched rather than rewritten from a part of it.
inline constexpr std::size_t kPhraseListFileMax = 16u << 20;

// Takes a phrase (GB) as the phrase to add: mode 1, or a phrase of the
// automatic-phrase lists (aazcbz1 set) with automatic phrases added without
// asking (settings byte 61 = 0), adds it at once; otherwise the data
// manager's add-phrase dialog asks the user first.
void addcz1(char* block, LMMEM* layout, const char* phrase, int mode);

// Adds the phrase in huhz to the front of the Wubi dictionary, records it in
// the user lists and writes the dictionary as "lumocyzk.bak" (folded into
// "lumocyzk.zvd" at the next start). The Pinyin dictionary takes it through
// addpyzcbuf. `layout` is the block's layout (lmmem0), which the block's
// write path keeps up to date. Returns 1 when the phrase was added, 0 when it was already
// there, collided, did not fit or no Wubi dictionary is loaded.
int addzcbuf(LMMEM* layout, char* block);

// Removes every occurrence of the phrase (count GB characters, followed in
// `phrase` by ";" and a blank) from the data dir's list file and, with add
// 1, appends it once at the end. The whole file is read and rewritten
// atomically. A missing or empty file is left alone when nothing is added.
// Returns false when the file could not be read whole or written.
bool delfilecz(int count, std::string_view file, const char* phrase, int add);
