// Checks that a data file is what its reader expects, used before a backup
// replaces its main file and before a loaded list is trusted.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// The character order lists: a permutation of a fixed character set, so the
// byte sum over the list stays the same however learning reorders it.
inline constexpr std::uint32_t kGbListLen = 13910;
inline constexpr std::uint32_t kGbListSum = 2921017;
inline constexpr std::uint32_t kGbkListLen = 33280;
inline constexpr std::uint32_t kGbkListSum = 5297648;

// A Pinyin dictionary backup of this many bytes or fewer is damaged.
inline constexpr std::size_t kSmallPinyinDict = 8192;

// A Wubi phrase dictionary image: more than kDamagedDictMax bytes that are
// whole phrase-list entries from the first byte to the last (phrase_list.h),
// the text's two closing NULs allowed after them. A copy cut inside an
// entry, cut before the blank that ends every entry, or carrying a NUL run
// or garbage fails.
bool wubi_dictionary_sound(std::string_view bytes);
// A plain Pinyin dictionary image whose whole structure holds: the header's
// letter blocks in order, each beginning with its letter twice and with
// section offsets that stay inside it, every section made of entries (GB
// characters, then two weight bytes of 0x3F or less), and the header's end
// offset equal to the image's size.
bool pinyin_dictionary_sound(std::string_view plain);
// A scrambled Pinyin dictionary image: larger than kSmallPinyinDict and
// sound once restored (in a copy).
bool pinyin_image_sound(std::string_view scrambled);
// Exactly `list_len` bytes that sum to `sum`.
bool char_list_sound(std::string_view bytes, std::size_t list_len, std::uint32_t sum);
