// English words typed in English mode are kept at the front of the
// sentence memory as blank-terminated tokens, like sentences, so that the
// prediction and the prompt can offer them.
#pragma once

#include <cstddef>

// The part of the memory whose tokens are searched.
inline constexpr std::size_t kEnglishWordSpan = 0xFFD0;
// Words of this many bytes or fewer are not kept.
inline constexpr std::size_t kEnglishWordMin = 3;

// Puts the word first in the memory (64 KiB at `memory`): an equal token
// moves to the front, a new one is inserted. 1 when stored, else 0.
int ywzfcktz(char* memory, const char* word, int mode);
