// GB text to Unicode without a converter call per text. Measuring runs on
// every key that shows candidates; the table holds what the GB18030
// converter makes of each ASCII byte and two-byte code, asked once, so the
// characters found through it are exactly the converter's.
#pragma once

#include <cstddef>
#include <string_view>

// Decodes a GB text made of ASCII bytes and two-byte codes into its
// characters (at most `room` of them). False, with nothing promised in
// `out`, when the text holds anything the table does not cover: a byte or
// code the converter refuses, a four-byte code, a character outside the
// Basic Multilingual Plane, a zero byte, or more than `room` characters.
// References ("&#%d;") are not resolved here: "&", "#", digits and ";" come
// out as the ASCII characters they are.
bool gb_code_points(std::string_view gb, char16_t* out, std::size_t room, std::size_t* count);

// Builds the table now rather than on the first text that needs it (start-up
// calls it, so no key pays for it).
void prepare_gb_code_points();
