// State shared by the parts of the Pinyin engine: the mode bytes, the
// search globals that one alternative's search leaves for the search
// passes, and where the Pinyin tables lie in the data block.
//
// Everything here is read and written on the key-service thread, under the
// data block's lock that the key entry holds.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/datablock_layout.h"
#include "common/pinyin_tables.h"

// ---- Mode bytes ------------------------------------------------------------------

// [0] always 3; [1] 1 = zero-initial keys on; [2] 1 = double Pinyin,
// 2 = full Pinyin (the search passes hold it at 2 while they run).
extern std::uint8_t pyszsj[5];
// The wildcard code letter: a '?' final means "final not typed", a '?'
// initial matches any initial.
extern char pyhelp;
inline constexpr char kWildcard = '?';

bool in_double_pinyin();
bool zero_initial_keys_on();

// Sets pyszsj from the settings record (full or double Pinyin, zero-initial
// keys).
void setpyszsj();

// ---- Search state ------------------------------------------------------------------

extern std::int32_t spczcd;      // syllables of the code string being searched
extern std::int32_t yjjsbz;      // search mode: 0 normal, 2 initials only, 3 four syllables
extern std::int32_t dzbz2;       // alternative being searched; 9 in the recent-phrase pass
extern std::int32_t oxgb;        // longest phrase (characters) of the last dictionary search
extern std::uint16_t qpyczdj0;   // best grade seen in the current alternative's search
inline constexpr std::size_t kBestPhraseSize = 300;
extern char pywbbuf[kBestPhraseSize];  // ... and its phrase
extern std::int32_t returnhzcs;  // candidates of the alternative that cover all its syllables
extern std::int32_t pydzczout;   // dictionary candidates of the current pass so far
inline constexpr std::size_t kWorkPhraseSize = 60;
extern char pyczout[kWorkPhraseSize];  // the phrase being inserted
extern std::int32_t soyjs;       // sentence-memory hits of the alternative
extern std::int32_t soyjs0;      // complete sentence-memory matches met
extern std::int32_t yjsoms;      // 1 while the last search fell back to sentence composition
extern std::uint8_t qsphhbz;     // 1 = i, u, v start ch, sh, zh
// Sets qsphhbz from the settings (iuv_shortcut_off).
void set_iuv_shortcut();
extern std::uint8_t xghbh;       // '/' filter position in the keys; 0 = none
extern std::uint16_t zcdjjb;     // grade of the best sentence match while yjsoms is 1

// ---- Where the tables lie ------------------------------------------------------------

// The Pinyin region, its reading table and its syllable text table; null
// when the block has no layout yet.
char* pinyin_region(char* block);
const char* reading_table(const char* block);
inline const char* syllable_text_table(const char* region) { return region + kPySyllableOff; }
inline const char* scheme_table(const char* region) { return region + kPySchemeOff; }
// The region that holds a reading table or a syllable text table (each lies
// at a fixed offset).
inline const char* region_of_reading_table(const char* table) { return table - kPyReadingOff; }
inline const char* region_of_syllable_table(const char* table) { return table - kPySyllableOff; }

// Offsets of the Pinyin areas in other regions.
inline constexpr std::size_t kSyllableMruAt = 43572;    // hzbs: recent characters per syllable
inline constexpr std::size_t kSyllableMruRecords = 412;
inline constexpr std::size_t kSyllableMruRecordSize = 6;
inline constexpr std::size_t kFrequentCharsAt = 0xA200;  // hzbs: characters in order of use
inline constexpr std::size_t kFrequentCharsScanned = 2100;
inline constexpr std::size_t kRecentPhraseListAt = 65568;  // memo: "pycz23.txt"
inline constexpr std::size_t kRecentPhraseScanned = 8192;
inline constexpr std::size_t kExtendedFileAt = 8192;       // kzck: "lumoq<L>cz.zvd"
inline constexpr std::size_t kExtendedFileMax = 1638200;
inline constexpr std::size_t kSearchResultAt = 2048;       // pyscratch: search-result text
inline constexpr std::size_t kSearchResultMax = 0xEFFF;
