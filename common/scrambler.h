// The data-file scrambler: a per-byte bit rotation and its inverse.
#pragma once

#include <cstddef>

// Scrambles `length` bytes in place; returns length. lmfilejm1 undoes it and
// vice versa. The rotation counts restart at the first byte of every call,
// so data scrambled in parts must be restored part by part.
std::size_t lmfilejm0(void* buffer, std::size_t length);
std::size_t lmfilejm1(void* buffer, std::size_t length);
