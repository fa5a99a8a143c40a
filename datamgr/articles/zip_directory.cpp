/*
 * Searches backwards for the end record, then walks the central directory it points to and keeps
 * the largest size among the matching entries. Offsets and lengths read from the archive are
 * checked against the space left before they are used, because le checks nothing itself. A damaged
 * entry ends the walk with no result, even if a match was already found.
 */
#include "datamgr/articles/zip_directory.h"

#include <algorithm>
#include <cstddef>

namespace datamgr {

namespace {

constexpr std::uint32_t kEndSignature = 0x06054b50;
constexpr std::uint32_t kEntrySignature = 0x02014b50;
constexpr std::size_t kEndRecord = 22;
constexpr std::size_t kEntryRecord = 46;
// The end record may be followed by an archive comment of up to 65535 bytes.
constexpr std::size_t kCommentMax = 65535;
constexpr std::uint32_t kZip64Marker = 0xFFFFFFFF;
constexpr std::uint16_t kZip64Extra = 0x0001;

// Little-endian reads; the callers check the bounds first.
std::uint64_t le(std::string_view bytes, std::size_t at, std::size_t width) {
  std::uint64_t value = 0;
  // Goes from the highest byte down, so 50 4b 01 02 becomes 0x02014b50. Without the unsigned char
  // cast, a byte from 0x80 up could be sign-extended and overwrite the bits above it.
  for (std::size_t i = width; i-- > 0;) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

std::optional<std::size_t> end_record(std::string_view bytes) {
  if (bytes.size() < kEndRecord) return std::nullopt;
  const std::size_t last = bytes.size() - kEndRecord;
  const std::size_t first = last > kCommentMax ? last - kCommentMax : 0;
  // The test decrements before the body runs, so position first is tried too and the unsigned
  // index never wraps, even when first is 0.
  for (std::size_t at = last + 1; at-- > first;)
    if (le(bytes, at, 4) == kEndSignature) return at;
  return std::nullopt;
}

// The unpacked size from the zip64 extra field, when the entry has one.
std::optional<std::uint64_t> zip64_size(std::string_view extra) {
  for (std::size_t at = 0; at + 4 <= extra.size();) {
    const auto id = le(extra, at, 2);
    const auto length = static_cast<std::size_t>(le(extra, at + 2, 2));
    at += 4;
    // Written as a subtraction because at cannot exceed extra.size() here, so nothing wraps.
    if (length > extra.size() - at) return std::nullopt;
    if (id == kZip64Extra && length >= 8) return le(extra, at, 8);
    at += length;
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::uint64_t> zip_member_size(std::string_view bytes, std::string_view member) {
  const std::optional<std::size_t> end = end_record(bytes);
  if (!end) return std::nullopt;
  const auto entries = static_cast<std::size_t>(le(bytes, *end + 10, 2));
  const auto directory = static_cast<std::size_t>(le(bytes, *end + 16, 4));
  // Establishes at <= *end for the loop; the subtractions from *end below rely on it.
  if (directory > *end) return std::nullopt;

  std::optional<std::uint64_t> largest;
  std::size_t at = directory;
  for (std::size_t n = 0; n < entries; ++n) {
    if (*end - at < kEntryRecord || le(bytes, at, 4) != kEntrySignature) return std::nullopt;
    std::uint64_t size = le(bytes, at + 24, 4);
    const auto name_length = static_cast<std::size_t>(le(bytes, at + 28, 2));
    const auto extra_length = static_cast<std::size_t>(le(bytes, at + 30, 2));
    const auto comment_length = static_cast<std::size_t>(le(bytes, at + 32, 2));
    // A 17-byte name with no extra field or comment gives 46 + 17 = 63 bytes to the next entry.
    const std::size_t record = kEntryRecord + name_length + extra_length + comment_length;
    if (*end - at < record) return std::nullopt;
    if (bytes.substr(at + kEntryRecord, name_length) == member) {
      if (size == kZip64Marker) {
        const std::optional<std::uint64_t> wide =
            zip64_size(bytes.substr(at + kEntryRecord + name_length, extra_length));
        if (!wide) return std::nullopt;
        size = *wide;
      }
      // An empty member still sets a result: 0 is returned, which differs from no match.
      largest = std::max(largest.value_or(0), size);
    }
    at += record;
  }
  return largest;
}

}  // namespace datamgr
