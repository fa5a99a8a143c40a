#include "common/block_files.h"

#include <cstring>
#include <vector>

#include "common/dataload.h"
#include "common/fileio.h"
#include "common/scrambler.h"

std::size_t load_block_file(char* base, const BlockFile& file) {
  return lmreadwj(file.name, block_at(base, file.region, file.offset), file.max, file.where);
}

std::size_t load_whole(std::string_view name, int where, char* to, std::size_t room) {
  LmFile in = lmopen(name, 1, where);
  if (!in.ok()) return 0;
  const std::size_t n = lmread(in, to, room);
  // A shorter file than last time must not leave the old tail behind.
  std::memset(to + n, 0, room - n);
  return n;
}

namespace {

bool write_stored(std::string_view name, const char* data, std::size_t length, Stored how) {
  if (how == Stored::kPlain) return lmwsjwj(name, data, length);
  std::vector<char> copy(data, data + length);
  if (how == Stored::kScrambled0)
    lmfilejm0(copy.data(), copy.size());
  else
    lmfilejm1(copy.data(), copy.size());
  return lmwsjwj(name, copy.data(), copy.size());
}

}  // namespace

bool save_block_bytes(std::string_view name, const char* data, std::size_t length, Stored how) {
  // A change another program left to be folded at the next start wins over
  // what this process holds of the same file.
  if (!backup_allows_save(name)) return true;
  if (!write_stored(name, data, length, how)) return false;
  settle_backup_after_save(name);
  return true;
}

std::uint32_t byte_sum(const char* data, std::size_t length) {
  std::uint32_t sum = 0;
  for (std::size_t i = 0; i < length; ++i) sum += static_cast<unsigned char>(data[i]);
  return sum;
}
