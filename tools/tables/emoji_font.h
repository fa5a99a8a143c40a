// The code points that a font maps to a glyph, read from its character map.
#pragma once

#include <cstdint>
#include <set>
#include <string>

// Every Unicode code point of the font's Unicode character map; throws
// std::runtime_error when the font cannot be opened or has no such map.
std::set<std::uint32_t> font_code_points(const std::string& path);
