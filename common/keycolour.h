// The soft keyboard's key colour ("keycolor.zvd", an X pixel 0x00RRGGBB).
#pragma once

#include <atomic>
#include <cstdint>

inline constexpr std::uint32_t kDefaultKeyColour = 0x888888;
inline constexpr char kKeyColourFile[] = "keycolor.zvd";

extern std::uint32_t kcolor0;

// The colour in "keycolor.zvd" of the data dir: its first 4 bytes,
// little-endian, masked to the 24 colour bits, when it gives more than 3
// bytes (at most 10 are read); else `fallback`.
std::uint32_t read_key_colour(std::uint32_t fallback);
// Replaces "keycolor.zvd" with the colour's 4 bytes, little-endian; false
// (logged) when that fails.
bool write_key_colour(std::uint32_t colour);

// Reads the key colour from the data dir (the default grey when the file
// gives 3 bytes or less). With reload 1 it also marks the settings changed,
// so the choice is saved, and asks for the pictures to be loaded again
// (they are tinted with the key colour): the caller may be any thread, and
// only the main thread, which paints, reloads them. The caller holds the
// data block (the painters read the colour under it), except at start-up
// before any other thread runs.
void getpmjpcolor(unsigned char reload);

// A reload of the pictures asked for by another thread; the main thread
// takes the request (true once per request) before it paints.
void request_picture_reload();
bool take_picture_reload_request();

// Swaps red and blue of the low 24 bits (0x00RRGGBB <-> 0x00BBGGRR).
std::uint32_t getpmjpcolor1(std::uint32_t colour);
