// Wubi phrases and user-defined codes. Phrase lists store no codes: a
// phrase's four-letter code is computed from its characters when it is
// looked up. User-defined codes are lines of a code and a text, in which a
// '%' in the code stands for leading typed digits and a '%' in the text is
// replaced by them. Results are appended to the candidate buffer hzcbuf;
// every search returns the number of candidates it appended.
//
// `table` is the Wubi code region (block + lmmem0.wbcode_off); `phrase` is
// GB text of n two-byte characters.
#pragma once

#include <cstddef>

// Phrase lists kept in the memo and automatic-phrase regions.
inline constexpr std::size_t kAutoPhraseCandidatesAt = 0xA000;  // in the memo region
inline constexpr std::size_t kAutoPhraseCandidatesSize = 8192;
inline constexpr std::size_t kAutoPhraseListSize = 0xFFF8;     // at autocz_off
// A phrase run longer than this is no phrase (a damaged list).
inline constexpr std::size_t kWbMaxPhraseBytes = 254;
// Longest user-defined text, counted from the end of its code.
inline constexpr std::size_t kUserCodeTextMax = 250;
// More typed keys than this never match a user-defined code.
inline constexpr int kUserCodeMaxKeys = 10;
// Four-key lookups search the phrase lists only while at most this many
// candidates are listed.
inline constexpr int kPhraseSearchMaxCount = 99;
// The automatic-phrase lists are searched while at most this many are.
inline constexpr int kAutoPhraseSearchMaxCount = 4;

// The four-letter code of a phrase of n >= 2 characters into out (4 bytes;
// a letter may be 0 or a blank as the code table gives it): two characters
// take two letters of each; three take the first letter of the first two
// and two of the last; four or more the first letter of the first three and
// of the last. Returns 1, or 0 with out untouched for n <= 1.
int wbcode1(const char* table, const char* phrase, int n, char* out);
// 1 when the phrase's code matches the four typed keys of lumo (each typed
// key equals the code letter or is the universal key help1), with the code
// in out; 0 otherwise (and for n <= 1). Stops at the first mismatch.
int czcom1(const char* table, const char* phrase, int n, char* out);
// Appends the phrases of a list (phrases are runs of bytes above 0x3F
// separated by bytes of 0x80 or less) whose code matches the four typed
// keys and that are not items yet. Honours the duplicate-code setting
// (byte 11: 1 stops at two candidates, 2 offers a phrase only when nothing
// else is listed) and the 3450-byte fill mark.
int wbckjs(const char* table, const char* list, int list_length);
// The number of phrases of a list whose code equals that of `phrase` (a
// universal key in that code matches any letter). lumo's keys are restored.
int wbckcmjs(const char* table, const char* list, int list_length, const char* phrase);

// Appends the user-defined codes of `text` (text_length bytes: the user's
// lines, gfhzbcd bytes, then the standard-character tables) whose code
// matches the typed keys; with leading typed digits, the digits stand for
// a '%' of the code and replace every '%' of the text, and the digit
// variants of each match follow it.
int zdymjs(const char* text, int text_length);
// Appends the digit variants of an item ("0" + text + blank): every ASCII
// digit after the item's leading digit in full width, and, for a number of
// 1 to 9, as a Chinese numeral. Returns the variants appended (1 or 2; 0
// when the buffer refused them).
int getxhcz0(const char* item, long long number);
// dst := the GB form of the UTF-8 text (at most dst_size - 1 bytes).
char* getgbbm(char* dst, std::size_t dst_size, const char* utf8);

// The add-phrase item that keeps a single automatic phrase from being
// committed by itself.
const char* add_phrase_item();

// The Wubi lookup of one code key, with the keys already in lumo and hzcbuf
// and hzcs cleared: the universal key alone (the last committed text), four
// universal keys (the hard-to-code list), characters, user-defined codes,
// phrases and automatic phrases at four keys, Extension-A characters (into
// hz18), the look-ahead of one universal key when code hints are on, and the
// add-phrase item. Adds to hzcs. Today's date for "nyr", the duplicate-code
// ordering, the free-form and Pinyin matches and the page layout are the
// dispatcher's.
struct WubiLookupResult {
  bool universal_only = false;  // the universal key alone: nothing else is searched
  bool order = false;           // the duplicate-code ordering is due
};
WubiLookupResult wubi_code_lookup(char* block);
