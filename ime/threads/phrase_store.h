// Applying a confirmed phrase to the user dictionary in the data block: the
// mailbox thread adds or deletes the phrase the data manager's dialog
// answered with.
#pragma once

#include <atomic>

#include "common/datablock_layout.h"

// 1 while the mailbox thread applies a message; cleared when the change is
// done.
extern std::atomic<int> lock1bz;

// Takes the data block and adds (op 1, as a user phrase) or deletes (op 2)
// the GB phrase; any other op changes nothing. A block that stays busy is
// asked for again a few times before the change is given up (logged).
void adddelcz0(const char* phrase, int op);

// Deletes the GB phrase from the dictionary that is loaded: from the Wubi
// dictionary (only an entry equal to the whole phrase, with the separators
// behind it; the user lists are updated and the dictionary written as
// "lumocyzk.bak" and "lumocyzk.zvd"), from the free-form Wubi user list,
// and never from the Pinyin dictionary. `layout` must be the block's own
// (lmmem0). The caller holds the block. 1 when the phrase was removed from
// the Wubi dictionary, else 0.
int delcz1(char* block, LMMEM* layout, const char* phrase);
