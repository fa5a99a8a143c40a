// The Wubi code table "cwb.ov1" as it lies in the data block's Wubi code
// region: the key table (first 256 bytes), the packed three-byte code of
// every GBK position, the additional character records and the hard-to-code
// character list. Gives the code of a character and maps key letters to and
// from table indexes and key-name characters.
//
// `table` is always the start of the region (block + lmmem0.wbcode_off). A
// character is a GB code as a 16-bit number whose low byte is the lead byte
// (common/gbindex.h).
#pragma once

#include <cstddef>
#include <cstdint>

// Key table.
inline constexpr std::size_t kWbUniversalKeyAt = 9;   // the universal key
inline constexpr std::size_t kWbLetterCountAt = 10;   // N, the number of code letters
inline constexpr std::size_t kWbPromptKeyAt = 11;     // the prompt key
inline constexpr std::size_t kWbIndexZeroLetterAt = 15;
inline constexpr std::size_t kWbLettersAt = 16;       // letter of index i at 16 + i - 1
inline constexpr std::size_t kWbKeyNamesAt = 48;      // key-name character of letter i at 48 + 2i
inline constexpr int kWbMaxLetters = 31;              // a 5-bit index reaches no further

// Code table and the regions behind it.
inline constexpr std::size_t kWbCodesAt = 256;             // 3 bytes per GBK position
inline constexpr std::size_t kWbRecordsAt = 0x12000;       // additional 5-byte records
inline constexpr std::size_t kWbRecordsRoom = 0x8000;
inline constexpr std::size_t kWbRecordSize = 5;
inline constexpr std::size_t kWbHardCharsAt = 0x1D000;     // hard-to-code list ("lumoynhz.txt")
inline constexpr std::size_t kWbHardCharsRoom = 512;

// Length flags of the first code byte.
inline constexpr unsigned char kWbListedUnder4 = 0x80;
inline constexpr unsigned char kWbListedUnder3 = 0x40;
inline constexpr unsigned char kWbListedUnder2 = 0x20;

// Letters of the last Lmhzcode call (byte 4: the key letter of a key-name
// character in mode 9); letters not set are 0.
extern char hzjm[6];
// The typed keys folded to lower case, for the GBK search.
extern char gbkinbuf[6];

// The letter of a table index: a blank for index < 1, the code letter for
// 1..N, 0 beyond N or without a table.
char bintschar(int index, const char* table);
// 0-based position of the key among the N code letters, 255 when it is
// none. 'A'..'Z' are folded to lower case unless capital letters are typed
// as themselves (settings uppercase_letters = 1).
int bcharints(int key, const char* table);
// The key-name character of a key, 0 when the key is no code letter.
std::uint16_t bcharword(int key, const char* table);
// 0-based position of a character among the key-name characters, 255 when
// absent, 0 without a table.
int bwordints(std::uint16_t character, const char* table);

// The code of a character: its length (0 to 4; 2, 3 or 4 the shortest length
// it is listed under) with the letters in hzjm. With mode != 0 a key-name
// character gives 1 and its key letter in hzjm[0]; with mode 9 the key
// letter goes to hzjm[4] instead and all four letters are stored whatever
// the length. A character outside GBK gives 0 and an empty hzjm.
int Lmhzcode(std::uint16_t character, int mode, const char* table);
// The first code letter alone: 0xFF when the lead or trail byte is below
// 0x20, 0 for a character outside GBK. hzjm is not touched.
unsigned char Lmhzcode1(std::uint16_t character, const char* table);

// The three code bytes of a character, null for a pair that is no GBK
// position (nothing outside the table is ever read).
const unsigned char* wb_code_entry(std::uint16_t character, const char* table);
// The four letter indexes of a packed entry.
void wb_code_indexes(const unsigned char* entry, int indexes[4]);
// Whether a packed entry matches `count` typed keys (2..4): its flag for
// that length is set and every key equals the code letter at its place or
// the universal key `universal`.
bool wb_code_matches(const unsigned char* entry, const char* keys, int count, char universal,
                     const char* table);
// Writes the first `count` code letters of a packed entry to `out`.
void wb_code_letters(const unsigned char* entry, int count, const char* table, char* out);
