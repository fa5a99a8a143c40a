// A 64-bit digest of a run of bytes, for the kept answers and indexes that
// must notice when the bytes they were worked out from changed: after a
// write somewhere in the data block they compare digests instead of
// working everything out again. Four independent lanes keep it quick on
// the tens and hundreds of kilobytes it is asked about.
#pragma once

#include <cstddef>
#include <cstdint>

std::uint64_t bytes_digest(const char* bytes, std::size_t length);
