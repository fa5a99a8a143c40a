// Moving whole data files between the disk and places of the data block:
// bounded reads into a region, saves made from a copy. Shared by the loaders
// and the saver of the data files (dataload.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "common/datablock_layout.h"

// A file that goes to a fixed place of the block.
struct BlockFile {
  const char* name;
  int where;                     // lookup rule (fileio.h)
  std::uint32_t LMMEM::*region;  // region offset field
  std::uint32_t offset;          // from the region's start
  std::uint32_t max;             // bytes read at most
};

// Start of region + offset in the block.
inline char* block_at(char* base, std::uint32_t LMMEM::*region, std::uint32_t offset) {
  return base + lmmem0.*region + offset;
}

// Reads the file to its place; the bytes read (0 when found nowhere).
std::size_t load_block_file(char* base, const BlockFile& file);

// Reads a file found by `where` into `to`, clearing the rest of the `room`
// bytes when it was found; 0 and nothing changed when it was not.
std::size_t load_whole(std::string_view name, int where, char* to, std::size_t room);

// How a file is stored on disk.
enum class Stored { kPlain, kScrambled0, kScrambled1 };

// Writes `length` bytes of the block as the data dir's `name`. A scrambled
// file is scrambled in a copy, so the live block never holds scrambled bytes.
bool save_block_bytes(std::string_view name, const char* data, std::size_t length,
                      Stored how = Stored::kPlain);

// Guard bytes of a region: two bytes before it and one at `far` from it.
void set_guards(char* base, std::uint32_t offset, std::uint32_t far);
void clear_guards(char* base, std::uint32_t offset, std::uint32_t far);
bool guards_hold(const char* base, std::uint32_t offset, std::uint32_t far);

// Unsigned byte sum, the checksum of the character order lists.
std::uint32_t byte_sum(const char* data, std::size_t length);
