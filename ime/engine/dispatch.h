// The key dispatcher lumokey0 (declared in engine.h): by input mode and
// composing state it hands each key to one engine, then runs the commit
// processing (learning, sentence memory, statistics, hint) for committed
// text. It runs under the data-block lock its caller holds.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ime/engine/engine.h"

// The soft keyboard's tables in its region of the block.
inline constexpr std::size_t kSoftKeyCount = 48;          // key table: first 48 bytes
inline constexpr std::size_t kSoftKeySymbolsAt = 232;     // symbols: 80 bytes a page
inline constexpr std::size_t kSoftKeySymbolPageSize = 80;
inline constexpr std::size_t kSoftKeyUnicodeFrom = 1031;  // beyond: UTF-16 code units
// Where the soft keyboard leaves its texts in hzcbuf.
inline constexpr std::size_t kSoftKeyStoredTextAt = 3200;  // '9' + text
inline constexpr std::size_t kSoftKeySymbolAt = 1000;

// In English mode, the committed characters are gathered into a word here.
inline constexpr std::size_t kEnglishWordMax = 30;
