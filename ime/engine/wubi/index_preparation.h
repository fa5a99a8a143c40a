// Indexes the first keys after a load would otherwise build while the user
// waits: in Wubi, the dictionary's phrase-code index (the first code of
// four letters) and its phrase set (the first check of single characters
// committed in a row), some milliseconds each on the shipped dictionary;
// in Pinyin, the sentence model's word index.
// The indexes stay valid across the first key's reload of the same files.
#pragma once

// With the block held.
void prepare_key_indexes(char* block);
// Takes the block itself: for start-up, right after the data is loaded and
// before the process reports that it serves keys. In Pinyin it opens the
// sentence model instead (a few milliseconds); nothing to do otherwise.
void prepare_key_indexes_after_load();
