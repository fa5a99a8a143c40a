// Which characters of a character list read as a typed syllable code. The
// single-character listing asks this of the GB2312 and GBK lists on every
// key (some 24000 characters), and the answer depends only on the list, the
// code's two bytes, the settings and the tables of the data block: it is
// worked out once and kept for the codes typed lately.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Offsets (even, from the list's start) of the characters of the list whose
// reading matches the two-byte code `typed` as dzcom1 decides, in list
// order. A list whose bytes changed is walked again (a reordered list
// keeps the characters that match, so they are only found at their new
// places); the block's write version (block_writes.h) tells when to look.
const std::vector<std::uint32_t>& matching_characters(const char* list, std::size_t bytes, const char* typed,
                                                      char* block);
