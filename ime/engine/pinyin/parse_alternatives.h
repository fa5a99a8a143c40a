// Parse alternatives: each is one way of cutting the typed Pinyin keys into
// syllables, written as a string of syllable codes. The dictionary search
// runs once per alternative. Double Pinyin is parsed one key at a time
// (double_pinyin_parser.cpp), full Pinyin afresh at every key
// (full_pinyin_parser.cpp); both fill the PYINBUF array at pyinbuf_off.
#pragma once

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
struct PYINBUF {
  std::int32_t code_len;     // code bytes; a '?' still awaiting its final is not counted
  std::int32_t grade;        // 1 = to be searched; after a search what it found
  std::int32_t memory_hits;  // sentence-memory hits of its last search
  std::int32_t key_span;     // typed keys it covers
  std::int32_t key_start;    // typed keys when it was made
  std::uint8_t syllable_count;
  std::uint8_t last_complete;  // double Pinyin: the last syllable has its final
  char codes[60];            // syllable codes, NUL-terminated
  char best_phrase[82];      // GB text of the best phrase its search found
};
#pragma pack(pop)
static_assert(sizeof(PYINBUF) == 164, "PYINBUF is a fixed 164-byte record");

// Records in the array, and how many of them the parsers fill: the rest
// holds the tail parses of a partial commit.
inline constexpr int kParseRecords = 150;
inline constexpr int kMaxAlternatives = 98;
// The codes field always keeps its terminator: at most 29 syllables.
inline constexpr std::size_t kMaxCodeBytes = 58;
// Most keys the parsers read.
inline constexpr int kMaxParsedKeys = 40;

// Live alternatives (records 0 .. sppys - 1 of the array handed in).
extern std::int32_t sppys;
// Work codes of the parse and of the search (byte 270 is scratch).
inline constexpr std::size_t kInbuf1Size = 280;
extern char inbuf1[kInbuf1Size];
extern std::int32_t inkey1;  // bytes in inbuf1
// Key map: entry k = typed keys taken by the first k syllables.
inline constexpr std::size_t kInbuftSize = 100;
extern std::uint8_t inbuft[kInbuftSize];
// 1 while the extra cuts of full Pinyin are made.
extern std::uint32_t hzcc2;

// The alternatives and the checkpoint stack of a data block (null when the
// block has no layout).
PYINBUF* parse_records(char* block);
char* parse_checkpoints(char* block);

// How many alternatives a parse may keep in records: kMaxAlternatives, or
// fewer when records lies so far into the array that they would not fit.
int alternative_limit(char* block, const PYINBUF* records);

// Clears an alternative and gives it codes (cut to kMaxCodeBytes, on a
// syllable boundary) for key_span = key_start = keys.
void set_alternative(PYINBUF& record, const char* codes, std::size_t length, int keys);
// The codes of a record as a bounded length.
std::size_t code_length(const PYINBUF& record);

// Parses keys[0..n) into records: mode 0 the user's keys (records are the
// main array), mode 2 a fresh parse of a tail of the keys into records
// beyond the live ones. main_records is the array that a deletion rolls
// back. Result in sppys and the records.
void spykey_sp(PYINBUF* records, const char* keys, int n, int mode, char* block, PYINBUF* main_records);
// spykey_sp's mode for every key parsed anew.
inline constexpr int kParseAfresh = 2;

// Checkpoint stack: 1 when the keys still begin with the keys of its first
// checkpoint; drops the checkpoints that reach the key count. The stack is
// never pushed, so both see an empty stack.
int isbackbz(char* block, char* checkpoints);
void backdelcl(char* checkpoints);

// Copies n bytes; returns n.
int lmcopymem(const char* source, char* destination, int n);

// Keys that a phrase covers along the alternatives: the best score
// (typed keys of its syllables) over the alternatives it fits.
int getstrpymcd(const char* phrase, int mode, char* block, const PYINBUF* alternatives, int extra);
