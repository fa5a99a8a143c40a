// Wubi character lookup: the characters whose code matches the typed keys,
// appended to the candidate buffer hzcbuf in the order of the character
// order lists (most used first), the Extension-A characters and the
// hard-to-code list. Every function returns the number of candidates it
// appended; the caller adds it to hzcs.
//
// `table` is the Wubi code region (block + lmmem0.wbcode_off); order lists
// are arrays of 16-bit GB codes (block + gbchars_off / gbkchars_off) and
// their lengths are counts of entries.
#pragma once

#include <cstddef>

// Caps of one lookup.
inline constexpr int kWbMaxCharacters = 100;
inline constexpr int kWbMaxExtensionA = 50;  // the lookup stops after the 51st
// The Extension-A code-point list (16-bit code points in candidate order)
// behind the Extension-A code table in its region.
inline constexpr std::size_t kExtensionACodePointsAt = 0x5700;
inline constexpr std::size_t kExtensionATableRoom = 0x5400;
inline constexpr unsigned kExtensionAFirstCodePoint = 0x3400;

// Appends the characters of `order_list` (and, with with_records, of the
// additional character records) whose code matches the key_count typed
// keys (2 to 4; each equal to the code letter or the universal key help1).
// An item is the hint digit, the hint letters when code hints are on, the
// two GB bytes and a blank. Stops at 100 characters or once hzcbuf holds
// 3450 bytes. Entries that are no GBK code are skipped.
int wbjs(const char* table, const char* keys, int key_count, const char* order_list, int list_length,
         int with_records);
// The count wbjs would reach (at most 100), without output.
int wbjscm(const char* table, const char* keys, int key_count, const char* order_list, int list_length,
           int with_records);

// The character lookup for the keys typed so far (lumo.keys, key_count): one
// key lists the one-letter list ("lmwbjm.txt"), or the key-name character
// when that list has nothing; two to four keys search the GB2312 list and
// the additional records, then the GBK list when all GB18030 characters are
// on; a capital letter in the code searches the GBK list alone.
int wbdz(const char* table, char* block);

// Extension-A characters (only when all GB18030 characters are on): items
// whose text is the placeholder "99"; their code points go to the
// code-point list of the region. At most 51; stops once hzcbuf holds 3480
// bytes.
int wb18js(char* extension_table, const char* keys, int key_count, char* block);

// Writes the hard-to-code characters (at most 127) to hzcbuf from its start,
// each with its code length, its code letters and a blank.
int lmynzb(const char* table);
