// Duplicate-code ordering: when a Wubi code yields several candidates, they
// are reordered by how the user has used them before, so that the likeliest
// comes first. Intelligent mode (word_choice 0) scores by occurrences in the
// selection, single-character and sentence memories, weighted by the
// context of the last committed characters; simple and off modes by how
// recently a single character was chosen.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "ime/engine/memo_layout.h"

// Where the memories lie and how far they are searched.
inline constexpr std::size_t kSentenceMemorySpan = 0x4FFD0;  // the whole sentence region

// Kinds of memory for lmzlxc3.
enum MemoryKind : int { kSentenceKind = 0, kSelectionKind = 1, kSingleCharKind = 2 };

// The scores of the last ordering, one per candidate in the order found.
extern std::vector<int> zlxc;

// Reorders the items of hzcbuf in place (hzcs unchanged).
void zlxcfx1(char* block);

// The score of a candidate text under ordering in one memory of `length`
// readable bytes: occurrences and their context weight.
int lmzlxc3(const char* memory, std::size_t length, std::string_view text, int kind);

// Recency of a text in the single-character memory: 0x3F00 minus the offset
// of the line that equals it, 0 when there is none.
int lmzlxc4(const char* memory, std::size_t length, std::string_view text);
