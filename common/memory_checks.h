// Checks of the user's learned-data files, used before a ".bak" copy of one
// replaces the user's own file. Each file is saved whole at a fixed size
// (the automatic-phrase list at its own length), so any other size is a cut
// or padded copy; the text parts are checked as far as their format goes.
// Where a format holds opaque bytes (counts, weights, stale bytes behind a
// list's end) a changed byte cannot be seen: the main file that a backup
// replaces is kept for that reason (data_backups.cpp).
#pragma once

#include <cstddef>
#include <string_view>

// Text as the memories hold it: printable ASCII, blanks, CR, LF, tabs and
// two-byte GB characters. With `may_be_cut` the last byte may be the lead
// byte of a character that was cut off at the end of its area.
bool memory_text_sound(std::string_view text, bool may_be_cut);

// "lmwbcmxz.zvd", 0x10000 bytes: the selection lines, the automatic-phrase
// list at 0xA000 and the single-character lines at 0xC000.
bool selection_memory_sound(std::string_view bytes);
// "lmdhzcm.zvd", 0x3F00 bytes of single-character lines.
bool character_memory_sound(std::string_view bytes);
// "cwbzlcz1.zvd", 0x10000 bytes: sentences up to the NUL that ends them.
bool sentence_memory_sound(std::string_view bytes);
// "pycz23.txt", 8192 bytes: recent Pinyin phrases up to their NUL.
bool recent_pinyin_phrases_sound(std::string_view bytes);
// "fywbcz23.txt", 0x4000 bytes: a blank, then entries of a phrase of two to
// four GB characters, its u16 weight and a blank, up to the list's end.
bool recent_free_form_phrases_sound(std::string_view bytes);
// "lmpyjm2.txt" / "lmwbjm2.txt", 5200 bytes: 26 blocks of 200 bytes, each
// beginning with its letter ('a'..'z') twice.
bool letter_blocks_sound(std::string_view bytes);
// "aotowbcz.zvd", scrambled: a whole phrase list of at most 0xFFF8 bytes.
bool auto_phrases_sound(std::string_view scrambled);

// A phrase list held in an area that an insertion cuts at its end: the
// text up to its NUL is a whole list, or, when it fills the area, whole
// entries followed by the start of a cut entry.
bool area_phrase_list_sound(std::string_view area);
