// The Pinyin tables of the data block: the key table, the reading table,
// letter lists and syllables in the Pinyin region, the chosen double-Pinyin
// scheme and its key file, the per-letter character blocks in the memo
// region, the soft keyboard's double-Pinyin key records, and the small key
// tables the Pinyin engine reads (`smb`, `mhymb`, `vym`, `ymb`).
//
// Everything here runs with the data block's lock held by the caller.
#pragma once

#include <cstddef>

// Sub-layout of the Pinyin region (offsets from pinyin_off).
inline constexpr std::size_t kPyKeyTableOff = 0;  // "lmpykey0.txt"
inline constexpr std::size_t kPyKeyTableSize = 768;
// lmzhmb reads the chosen layout's key file over this part of the key table
// and takes the ch/sh/zh keys from it.
inline constexpr std::size_t kPyKeyFileCopyOff = 336;
inline constexpr std::size_t kPyKeyFileCopySize = 336;
// getym looks for finals in these bytes of the key table.
inline constexpr std::size_t kPyFinalsFrom = 48;
inline constexpr std::size_t kPyFinalsEnd = 336;
inline constexpr std::size_t kPyReadingOff = 768;  // "lumopymb.ov1"
inline constexpr std::size_t kPyReadingSize = 96512;
inline constexpr std::size_t kPyReadingConvertedBytes = 96400;
// Last byte of the reading table: 0 raw, 1 or 2 converted by lmzhmb.
inline constexpr std::size_t kPyMarkerOff = kPyReadingOff + kPyReadingSize - 1;  // 97279
inline constexpr std::size_t kPyLetterListOff = 97280;  // "lmpyjm1.txt"
inline constexpr std::size_t kPyLetterListSize = 768;
// The letter list's text ends here; the rest of its area holds the first
// bytes of the user's letter blocks.
inline constexpr std::size_t kPyLetterListTextSize = 640;
inline constexpr std::size_t kPyPinnedLettersOff = kPyLetterListOff + kPyLetterListTextSize;  // 97920
inline constexpr std::size_t kPyPinnedLettersSize = 128;
inline constexpr std::size_t kPySyllableOff = 98048;  // "pyqspmb.txt"
inline constexpr std::size_t kPySyllableSize = 3840;
inline constexpr std::size_t kPySchemeOff = 0x19900;  // "lmspk1.txt".."lmspk4.txt"
inline constexpr std::size_t kPySchemeSize = 3072;
inline constexpr std::size_t kPyKeyFileOff = 0x1A500;  // "lmpykey2.txt".."lmpykey5.txt"
inline constexpr std::size_t kPyKeyFileSize = 512;
// Only this much of a key file holds lines that spskey reads.
inline constexpr std::size_t kPyKeyFileScanned = 336;
inline constexpr std::size_t kPinyinRegionSize = 0x1A700;
static_assert(kPyKeyFileOff + kPyKeyFileSize == kPinyinRegionSize);
static_assert(kPySyllableOff + kPySyllableSize <= 0x18F00);

// Per-letter character blocks, 26 of 200 bytes, at memo +84080 and in the
// user's "lmpyjm2.txt".
inline constexpr std::size_t kLetterBlocksOff = 84080;
inline constexpr std::size_t kLetterBlockSize = 200;
inline constexpr std::size_t kLetterBlockCount = 26;
inline constexpr std::size_t kLetterBlocksSize = kLetterBlockSize * kLetterBlockCount;  // 5200
// Two letter bytes and 4-byte entries must stay inside a block.
inline constexpr std::size_t kLetterBlockMaxEntries = (kLetterBlockSize - 2) / 4;  // 49
// Recent two- and three-character phrases ("pycz23.txt") at memo +65568.
inline constexpr std::size_t kRecentPhrasesOff = 65568;
inline constexpr std::size_t kRecentPhrasesMax = 0x4000;
static_assert(kRecentPhrasesOff + kRecentPhrasesMax + 1 <= kLetterBlocksOff);

// The soft keyboard's double-Pinyin key records at softkey +1400, with the
// key order as text 500 bytes after their start.
inline constexpr std::size_t kKeyRecordsOff = 1400;
inline constexpr std::size_t kKeyRecordSize = 14;
inline constexpr std::size_t kKeyRecordCount = 27;
inline constexpr std::size_t kKeyOrderTextOff = 500;
inline constexpr char kKeyOrder[] = "qwertyuiopasdfghjkl;zxcvbnm";
inline constexpr std::size_t kKeyRecordsAreaSize = kKeyOrderTextOff + sizeof kKeyOrder;  // 528
static_assert(sizeof kKeyOrder == kKeyRecordCount + 1);
static_assert(kKeyRecordCount * kKeyRecordSize <= kKeyOrderTextOff);

// [0] ch, [1] sh, [2] zh: their double-Pinyin keys; [3] 'a' once lmzhmb has
// converted the reading table, 0 after spskey.
extern char smb[5];
// 18 slots, one per final code in the order "h1j3a6lyo2zvfpg4md": the key
// the layout gives that final; without double Pinyin the codes themselves.
extern char mhymb[20];
// The layout's key of the final ü (code '5').
extern char vym;
// The six final codes that the fuzzy in/ing, en/eng and an/ang pair.
extern char ymb[8];

// The files of a double-Pinyin layout (settings byte 72).
struct DoublePinyinLayout {
  const char* scheme;    // always from the install dir
  const char* key_file;
  int key_file_lookup;   // LookupRule; layout 4 is the user's own, data dir first
};
DoublePinyinLayout double_pinyin_layout_files(int layout);

// Loads the Pinyin tables into the block at base (layout in lmmem0): does
// nothing without a base, a layout, or a loaded settings record. The skins
// are the caller's: the loader runs readlmbmp next to this.
void readpy1(char* base);

// For every scheme line of at least five bytes, byte 1 := the key that the
// key file gives the final code in byte 4 (0 when it gives none).
void spkeyzh(char* scheme, std::size_t scheme_size, const char* key_file, std::size_t key_file_size);

// The key of the first line after the key file's '*' header that starts
// with code; 0 when there is none.
char getymzh(char code, const char* key_file, std::size_t key_file_size);

// Builds the 27 key records and the key-order text into records (which
// holds records_size bytes, at least kKeyRecordsAreaSize) from the key
// file in the Pinyin region, and sets smb, vym and mhymb.
void spskey(const char* pinyin, char* records, std::size_t records_size);

// Copies the spelling (at most 4 letters) of the final whose key-table
// line ends in code to out, terminated; out is left alone when no line
// matches or out_size is below 5.
void getym(const char* pinyin, char code, char* out, std::size_t out_size);

// Converts the raw reading table once (the marker tells); status 1 marks
// the conversion 2 instead of 1.
void lmzhmb(char* pinyin, int status);

// Initial code of a reading as the engine compares it: 'a' and 'e' become
// 'o'; with double Pinyin on, 'i', 'u' and 'v' become the ch, sh and zh keys.
char lmpym11(char c);

// Builds the 26 per-letter blocks (kLetterBlocksSize bytes at blocks) from
// the letter list (letters_size bytes, a zero byte ends it earlier) unless
// `length`, the bytes read from the user's file, is a whole set starting
// "aa". Returns 26.
int readjmhz(char* blocks, const char* letters, std::size_t letters_size, std::size_t length);
