// Selection memory: after a candidate was chosen from the list, the choice
// is remembered with up to three characters before it and the first
// character committed after it, so the duplicate-code ordering can offer
// it first in the same context. The single-character memory keeps chosen
// texts, newest first.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ime/engine/memo_layout.h"

// The record being built; a record never grows beyond it.
inline constexpr std::size_t kSdxcSize = 80;
extern char sdxc[kSdxcSize];

// The learning step after every commit in Wubi mode.
void lmsdxc(char* block);
// Stores the record sdxc in the memories.
void lmsdxc1(char* block);
// Moves or inserts text at the front of the single-character memory.
void lmdhzcm(const char* text, char* block);
