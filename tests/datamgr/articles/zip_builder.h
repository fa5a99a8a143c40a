// Builds small zip archives in memory (members stored, not compressed), so
// the tests can make ".docx" files with exactly the members they need,
// hostile names and links included.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ziptest {

struct Member {
  std::string name;
  std::string data;     // for a link: its target
  bool link = false;    // a Unix symbolic link
  bool deflated = false;  // compressed, so it unpacks larger than it is stored
  // The size the central directory claims; the real one when 0.
  std::uint32_t claimed_size = 0;
};

inline std::uint32_t crc32(std::string_view bytes) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (const char c : bytes) {
    crc ^= static_cast<unsigned char>(c);
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

// Raw deflate, as zip stores it.
inline std::string deflate_raw(std::string_view data) {
  z_stream z{};
  deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
  std::string out(deflateBound(&z, data.size()), '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  z.avail_in = static_cast<uInt>(data.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

inline void put(std::string& out, std::uint64_t value, int width) {
  for (int i = 0; i < width; ++i) out.push_back(static_cast<char>(value >> (8 * i) & 0xFF));
}

inline std::string build_zip(const std::vector<Member>& members) {
  std::string out;
  std::string directory;
  for (const Member& m : members) {
    const std::uint32_t crc = crc32(m.data);
    const auto size = static_cast<std::uint32_t>(m.data.size());
    const std::string stored = m.deflated ? deflate_raw(m.data) : m.data;
    const auto stored_size = static_cast<std::uint32_t>(stored.size());
    const int method = m.deflated ? 8 : 0;
    const auto offset = static_cast<std::uint32_t>(out.size());
    put(out, 0x04034b50, 4);
    put(out, 20, 2);  // version needed
    put(out, 0, 2);   // flags
    put(out, method, 2);
    put(out, 0, 4);   // time and date
    put(out, crc, 4);
    put(out, stored_size, 4);
    put(out, size, 4);
    put(out, m.name.size(), 2);
    put(out, 0, 2);
    out += m.name;
    out += stored;

    const std::uint32_t mode = m.link ? 0120777u : 0100644u;
    put(directory, 0x02014b50, 4);
    put(directory, 3 << 8 | 20, 2);  // made by Unix, so the mode counts
    put(directory, 20, 2);
    put(directory, 0, 2);
    put(directory, method, 2);
    put(directory, 0, 4);
    put(directory, crc, 4);
    put(directory, stored_size, 4);
    put(directory, m.claimed_size ? m.claimed_size : size, 4);
    put(directory, m.name.size(), 2);
    put(directory, 0, 2);  // extra
    put(directory, 0, 2);  // comment
    put(directory, 0, 2);  // disk
    put(directory, 0, 2);  // internal attributes
    put(directory, static_cast<std::uint64_t>(mode) << 16, 4);
    put(directory, offset, 4);
    directory += m.name;
  }
  const auto directory_offset = static_cast<std::uint32_t>(out.size());
  out += directory;
  put(out, 0x06054b50, 4);
  put(out, 0, 2);
  put(out, 0, 2);
  put(out, members.size(), 2);
  put(out, members.size(), 2);
  put(out, directory.size(), 4);
  put(out, directory_offset, 4);
  put(out, 0, 2);
  return out;
}

}  // namespace ziptest
