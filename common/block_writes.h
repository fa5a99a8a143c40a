// The write paths of the data block's learned tables: the Wubi phrase
// dictionary and the character order lists, which the lookups read through
// indexes derived from them (ime/engine/wubi_index.h). Every change of those
// tables after a load goes through these functions: each one counts the
// write, and an index compares that count (block_write_version) to know
// that it must be rebuilt before the next key. A writer that changed the
// tables some other way would leave the lookups on stale indexes.
//
// All of them expect the caller to hold the block's lock, check their
// offsets against the block and the table's area, and change nothing (and
// return false) when an edit does not fit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// The number of writes through these paths and of loads of the block; any
// change means the learned tables may differ from what an index was built
// from.
std::uint64_t block_write_version();
// Counts a change made by a whole load or reload of the block (the loaders
// call it) or by a writer outside the helpers below (tests that write
// straight into the block). Counts for the texts below too.
void note_block_written();
// Counts a change of the learned tables made outside the helpers below (a
// user phrase written in place): the tables' version only.
void note_tables_written();

// The hot words and article texts behind the sentence memory change only
// when they are loaded: their loaders (and whole loads, note_block_written)
// count here. The learned tables change with almost every choice; their
// writes leave this version alone, so an index of the texts outlives them.
std::uint64_t article_texts_version();
void note_article_texts_written();

// ---- Raw writes, inside the block ------------------------------------------

bool block_write(char* base, std::uint32_t offset, const void* data, std::size_t length);
bool block_move(char* base, std::uint32_t to, std::uint32_t from, std::size_t length);
bool block_fill(char* base, std::uint32_t offset, unsigned char value, std::size_t length);
// Moves the `length` bytes at `at` to `area_off`, shifting the bytes between
// behind them: the move-to-front of the learned lists.
bool block_move_to_front(char* base, std::uint32_t area_off, std::uint32_t at, std::uint32_t length);

// ---- Writes inside a table the caller has located -------------------------
// For the learning steps that are handed a table (an order list, a section
// or the whole of the Pinyin dictionary) rather than block offsets: the
// table's first byte and its size bound the edit, so a step can never write
// past what it was given. Each accepted edit counts as a block write; a
// refused one changes nothing.

// Writes `length` bytes at `at`.
bool table_write(char* table, std::size_t table_bytes, std::size_t at, const void* data, std::size_t length);
// Moves the `length` bytes at `at` back to `to` (to <= at), shifting the
// bytes between behind them: a move-to-front within the table.
bool table_move_back(char* table, std::size_t table_bytes, std::size_t to, std::size_t at, std::size_t length);
// Of a table whose first `used` bytes are in use, shifts the bytes from `at`
// up by `length` and writes `data` into the gap; false when the grown text
// would not fit in the table.
bool table_insert(char* table, std::size_t table_bytes, std::size_t used, std::size_t at, const void* data,
                  std::size_t length);

// ---- The Wubi phrase dictionary (dict_off, dict_len bytes) -----------------
// Offsets are from the dictionary's start. After every edit dict_len holds
// the text's length and two NULs end it.

// Inserts `entry` (a phrase, ";" and a blank) at the front, where new
// phrases go; false when the dictionary area has no room left for it.
bool dict_insert_front(char* base, std::string_view entry);
// Removes `length` bytes at `at` (a phrase and its separators).
bool dict_remove(char* base, std::uint32_t at, std::uint32_t length);
// Moves the `length` bytes at `at` (a chosen phrase with its separators) to
// the front.
bool dict_move_to_front(char* base, std::uint32_t at, std::uint32_t length);

// ---- Character order lists (u16 GB codes, most used first) -----------------

// Moves the character at entry `index` of the list of `list_bytes` bytes
// at `list_off` to its front.
bool order_list_move_to_front(char* base, std::uint32_t list_off, std::uint32_t list_bytes,
                              std::uint32_t index);
