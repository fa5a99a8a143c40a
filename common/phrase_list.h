// The structure of the phrase lists: the Wubi phrase dictionary, the
// automatic-phrase lists and the recent Pinyin phrases. A list is a run of
// entries: a phrase (bytes above 0x3F: two-byte GB characters and ASCII
// letters) followed by separator bytes from 0x01 to 0x3F, in practice ";"
// and a blank. Every scanner of these lists splits them by that rule, so a
// list that breaks it (a NUL inside, a GB lead byte without its trail byte,
// a stray 0x7F/0x80/0xFF byte) is not a list but a damaged copy.
#pragma once

#include <cstddef>
#include <string_view>

// True when every byte of `phrase` is an entry byte (above 0x3F) and the
// bytes pair up as GB characters (lead 0x81..0xFE, trail 0x40..0xFE but not
// 0x7F) or stand alone as ASCII 0x40..0x7E.
bool phrase_bytes_sound(std::string_view phrase);

// The bytes of whole entries at the start of `text`: the scan stops at the
// first NUL or broken entry and the result ends right after the last
// separator that ends with a blank. 0 when not even one entry is whole.
std::size_t phrase_list_extent(std::string_view text);

// A whole list: at least one entry, every byte belongs to a whole entry and
// the text ends with the blank that ends every entry.
bool phrase_list_sound(std::string_view text);
