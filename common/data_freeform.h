// The data of the free-form Wubi mode (one code letter per character) and
// the Wubi recent-phrase list, and where they lie in the data block.
//
// The free-form data replaces the main phrase dictionary while the mode is
// on; its single-character table has an area of its own (ffchars), so the
// GB2312 order list, which is saved later, never holds it. The Wubi
// recent-phrase list lives behind that table in both Wubi modes, apart from
// the Pinyin recent-phrase list in memo.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/datablock_layout.h"

// Files of the mode.
inline constexpr char kFreeFormCharsFile[] = "fywbdhz.zvd";
inline constexpr char kFreeFormLibraryFile[] = "fywbck.zvd";
inline constexpr char kWubiRecentFile[] = "fywbcz23.txt";
inline constexpr char kWubiLettersFile[] = "lmwbjm.txt";
inline constexpr char kWubiLetterBlocksFile[] = "lmwbjm2.txt";

// The letter frame of the table and the library: "SW", then 26 u32 bucket
// offsets.
inline constexpr char kFreeFormMark[] = "SW";
inline constexpr std::size_t kFreeFormFrameHeader = 2 + 4 * 26;

// The one-letter character list the missing letter blocks are built from:
// its first 640 bytes hold characters.
inline constexpr std::size_t kWubiLettersRead = 768;
inline constexpr std::size_t kWubiLettersUsed = 640;

// The single-character table and the Wubi recent-phrase list (null without
// a base or a layout).
char* free_form_chars(char* base);
const char* free_form_chars(const char* base);
char* wubi_recent_list(char* base);

// Loads the free-form data when free_form_wubi (byte 91) is 1 in Wubi mode
// (byte 25 = 0): the single-character table, the phrase library into the
// dictionary area (whole, or not at all when it does not fit), the Wubi
// letter blocks (missing ones built from "lmwbjm.txt"); sets the tags "SW"
// and "CZ" and fywbbz. In both Wubi modes it loads the Wubi recent-phrase
// list; outside the free-form mode it marks the table area empty, so no
// search of another mode reads a table left from before. The caller holds
// the block's lock.
void readfywb(char* base, LMMEM* layout);
