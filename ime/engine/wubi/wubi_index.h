// Derived indexes that keep a Wubi key from walking whole tables: the code
// letters of every character list, grouped by their first letters, and the
// four-letter codes of the phrase dictionary. They are built on first use
// and rebuilt before the next lookup whenever their source may have
// changed: a load or reload of the block, or any write through the block's
// write paths (common/block_writes.h), which every writer of the learned
// tables (dictionary, order lists) uses. As a second guard an index also
// remembers the first bytes of its table, where learning writes.
// The dictionary's phrase-code index also keeps a copy of the bytes it was
// made from (the list and the character codes of the table): after a
// reload of the same files, or a write that left them alone (the order
// lists), it is checked against them instead of made again.
// Lookups through an index give exactly the results of the plain walks,
// in the same order.
#pragma once

#include <cstddef>
#include <cstdint>

// For writers that changed the Wubi tables without the block's write paths
// (tests writing tables straight into the block): counts as a block write.
void note_wubi_data_changed();
// The version the indexes compare (block_write_version).
std::uint64_t wubi_data_generation();

// Whether the lookups use the indexes (on by default); off, they walk the
// tables as stored. Kept switchable so both can be compared.
void set_wubi_indexes_enabled(bool enabled);
bool wubi_indexes_enabled();

// One code to match: its key count (2..4), typed keys and universal key.
struct WubiCodeQuery {
  const char* keys;
  int key_count;
  char universal;
};

// A matching item of an indexed code list: its first key_count letters and
// its text (two GB bytes) or, for the Extension-A table, its entry number.
struct WubiCodeMatch {
  const char* letters;  // 4 letters
  std::uint16_t item;
};

// Receives the matches of an indexed walk; returns false to stop it.
struct WubiMatchSink {
  virtual bool operator()(const WubiCodeMatch& match) = 0;

 protected:
  ~WubiMatchSink() = default;
};

// Gives on_match each matching character of order_list (entries that are
// no GBK position are skipped) and, with with_records, of the additional
// records, in walk order, until on_match returns false (that match is not
// counted) or `limit` matches are counted. Returns the count.
int wubi_indexed_characters(const char* table, const WubiCodeQuery& query, const char* order_list,
                            int list_length, int with_records, int limit, WubiMatchSink& on_match);
// The same over the Extension-A table (`length` bytes of 3-byte entries);
// the item is the entry number. No limit but the sink's.
int wubi_indexed_extension(const char* table, const char* extension_table, std::size_t length,
                           const WubiCodeQuery& query, WubiMatchSink& on_match);

// A phrase of a phrase list: its offset and byte count.
struct WubiPhraseRef {
  std::uint32_t offset;
  std::uint32_t run;
};
// The phrases of `list` whose code matches the four typed keys (ascending
// offsets), and the phrases of two and three characters, whose code the
// plain walk computes through Lmhzcode (so that its letters in hzjm can be
// left as that walk leaves them). Valid until the next call. False for an
// empty list.
struct WubiPhraseMatches {
  const WubiPhraseRef* found = nullptr;
  std::size_t found_count = 0;
  const WubiPhraseRef* short_phrases = nullptr;
  std::size_t short_count = 0;
};
bool wubi_indexed_phrases(const char* table, const char* list, int list_length, const char* keys,
                          char universal, WubiPhraseMatches& out);
// Makes the phrase index of the list now (after a load) rather than at the
// first key of four letters. An index stays valid while its list and the
// code table hold the bytes it was made from, even across loads and writes
// elsewhere in the block.
void wubi_prepare_phrase_index(const char* table, const char* list, int list_length);

// The offset of the next byte from i on that can start a phrase of a
// phrase list (a byte above 0x80), or length. Skips eight bytes at a time
// through the empty stretches of a list.
std::size_t wubi_next_phrase_start(const char* list, std::size_t i, std::size_t length);
