// The semicolon prompt: after the prompt key the user types the first Wubi
// code letters of the characters of a remembered sentence and gets the
// sentence back; with one or two keys the same state lists the user's own
// symbols ("lumozdfh.zvd").
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/datablock_layout.h"

// Keys of the prompt that count; a further key only replaces the fifth.
inline constexpr std::int64_t kPromptMaxKeys = 4;
// A symbol line's text starts at most this far into the line and takes no
// byte beyond the other offset.
inline constexpr std::size_t kSymbolTextStartMax = 10;
inline constexpr std::size_t kSymbolTextEndMax = 49;
// A found sentence takes characters while it holds at most this many bytes.
inline constexpr std::size_t kPromptSentenceMax = 48;

// One key of the semicolon state: the number of candidates placed in
// hzcbuf.
int lmzlrk1(std::uint16_t key, char* block, LMMEM* layout);

// Looks the typed code letters up in the sentence memory (`length` bytes):
// 1 with the sentence in pred_text and its first characters in hzcbuf,
// 0 when nothing matched.
int lmzlrk3(const char* memory, const char* table, std::size_t length);
