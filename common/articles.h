// The article library in the data block: the index records of
// "cfilesy1.zvd" at autocz +0x10000, and the article texts "filer/<name>.txt"
// in the text corpus at sentmem +0x10000, behind the hot words.
//
// An index record is text: "ST=" + 3-byte hit counter + " CD=" + 8-byte
// total length + " FN=" + the article name (ended by a blank or '&') + the
// body the data manager wrote. Counter and length are decimal, left-aligned
// and blank-padded. On disk each record is scrambled from byte 18 on.
//
// The loaders run with the data block's lock held by their caller.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/datablock_layout.h"

inline constexpr char kArticleIndexFile[] = "cfilesy1.zvd";
inline constexpr char kArticleTextFolder[] = "filer";
inline constexpr char kHotWordsFile[] = "qvwlrcz0.txt";
inline constexpr char kHotWordsExtraFile[] = "lumoyscz.zvd";

// The index in the autocz region: at most kArticleIndexMax bytes and a zero.
inline constexpr std::size_t kArticleIndexOff = 0x10000;
inline constexpr std::size_t kArticleIndexMax = 0x5FF00;
// The text corpus in the sentmem region: hot words, then the extra list,
// then the article texts, with a zero byte after the last text.
inline constexpr std::size_t kCorpusOff = 0x10000;
inline constexpr std::size_t kHotWordsMax = 0x1F000;
inline constexpr std::size_t kHotWordsExtraMax = 0x20000;
inline constexpr std::size_t kArticleTextsMax = 0x20000;

// Record fields.
inline constexpr std::size_t kRecordHeaderSize = 22;  // up to and with "FN="
inline constexpr std::size_t kRecordCounterOff = 3;
inline constexpr int kRecordCounterWidth = 3;
inline constexpr std::size_t kRecordLengthOff = 10;
inline constexpr int kRecordLengthWidth = 8;
inline constexpr std::size_t kRecordScrambledFrom = 18;
// Longest article name taken from a record; longer ones are refused.
inline constexpr std::size_t kArticleNameMax = 99;

// Number of article texts loaded by the last readlmhotsj.
extern int wzsyzs0;
// Bytes of hot words and extra list at the start of the corpus, as the
// last readhotwords placed them; the article texts start here.
extern std::uint32_t lmhotcd;

// Whether "ST=", "CD=" and "FN=" stand at bytes 0, 7 and 19 of a record
// with `available` readable bytes (false below kRecordHeaderSize).
bool issycz(const char* record, std::size_t available);

// The record's total length from bytes 10-17, when it is above 0 and fits
// in `available`; 0 otherwise (a record whose length cannot be used ends
// every walk over the index).
std::size_t article_record_length(const char* record, std::size_t available);

// The record's article name after "FN=", empty when it is missing or unfit
// for a file name: longer than kArticleNameMax, or holding '/' or "..".
std::string article_name(const char* record, std::size_t length);
bool is_safe_article_name(std::string_view name);

// Walks the records of buffer[0, length): mode 1 scrambles each record from
// byte 18 on (stopping before one that is not a record), any other mode
// restores them (stopping after a restored record that is not one).
// Records of 18 bytes or less stay as they are. The walk also stops at a
// length that is 0 or runs past `length`. Returns where it stopped.
std::size_t reasywjqm(char* buffer, std::size_t length, int mode);

// Reads "cfilesy1.zvd" (data dir, else install dir) into buffer, which holds
// max + 1 bytes: at most max bytes, a zero byte after them, records
// restored. Returns the bytes read.
std::size_t readsywj(char* buffer, std::size_t max);
// The data manager's form: "cfilesy<n>.zvd" of the data dir only (index 0
// holds every imported document, index 1 is the ranked one this process
// reads). Same buffer rules; 0 when the file is missing.
std::size_t readsywj(char* buffer, std::size_t max, int n);
// "cfilesy<n>.zvd" in the data dir.
std::string article_index_file(int n);

// Saves the index: length bytes, records scrambled in a copy (the buffer is
// left as it is), replacing the data dir's "cfilesy1.zvd" atomically; a
// length of 0 removes the data dir's file. False, after logging, when the
// file could not be written or removed.
bool writesywj(const char* buffer, std::size_t length);
// The same for "cfilesy<n>.zvd".
bool writesywj(const char* buffer, std::size_t length, int n);

// Measures the index in the block at base (layout in lmmem0) up to its
// first broken record, sets article_len to that length and saves it.
bool wwzksjwj(char* base);

// Loads the hot-word list and the extra list (data dir only) to the start
// of the corpus, sets lmhotcd and ends them with a zero byte. Returns
// lmhotcd.
std::uint32_t readhotwords(char* base, const LMMEM& layout);

// Loads the texts named by the index (layout.article_len bytes) behind the
// hot words, at most kArticleTextsMax bytes and never past the sentmem
// region; mode 1 also resets the hit counters. Sets and returns wzsyzs0.
int readlmhotsj(char* base, const LMMEM& layout, int mode);

// Whether text begins with key; false for an empty key or one longer than
// 100 bytes.
bool istoptext(const char* text, const char* key, int ignored = 0);
