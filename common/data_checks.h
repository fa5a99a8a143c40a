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

// More than kDamagedDictMax bytes, starting with a GB character and ending
// (zero bytes aside) at an entry boundary, not in the middle of a phrase.
bool wubi_dictionary_sound(std::string_view bytes);
// A scrambled Pinyin dictionary image: larger than kSmallPinyinDict and
// structurally sound once restored (in a copy).
bool pinyin_image_sound(std::string_view scrambled);
// At least `list_len` bytes whose first list_len bytes sum to `sum`.
bool char_list_sound(std::string_view bytes, std::size_t list_len, std::uint32_t sum);
