// The soft keyboard's key colour ("keycolor.zvd", an X pixel 0x00RRGGBB).
#pragma once

#include <cstdint>

inline constexpr std::uint32_t kDefaultKeyColour = 0x888888;
inline constexpr char kKeyColourFile[] = "keycolor.zvd";

extern std::uint32_t kcolor0;

// The colour in "keycolor.zvd" of the data dir: its first 4 bytes,
// little-endian, when it gives more than 3 bytes (at most 10 are read);
// else `fallback`.
std::uint32_t read_key_colour(std::uint32_t fallback);
// Replaces "keycolor.zvd" with the colour's 4 bytes, little-endian; false
// (logged) when that fails.
bool write_key_colour(std::uint32_t colour);

// Reads the key colour from the data dir (the default grey when the file
// gives 3 bytes or less). With reload 1 it also marks the settings changed,
// so the choice is saved; the pictures take the colour at the next reload.
void getpmjpcolor(unsigned char reload);

// Swaps red and blue of the low 24 bits (0x00RRGGBB <-> 0x00BBGGRR).
std::uint32_t getpmjpcolor1(std::uint32_t colour);
