// Where the selection learning's memories lie in the memo region of the
// data block, and how far they are searched. The selection memory writes
// them; the duplicate-code ordering reads them.
#pragma once

#include <cstddef>

// Selection memory: lines ended by CR LF, newest first.
inline constexpr std::size_t kSelectionMemoryAt = 0;
inline constexpr std::size_t kSelectionMemorySize = 0x3FF0;
// Single-character memory: chosen texts, newest first.
inline constexpr std::size_t kSingleCharMemoryAt = 0xC000;
inline constexpr std::size_t kSingleCharMemorySize = 0x3F00;
