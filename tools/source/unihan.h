// Reader of the bzip2-compressed Unihan database files
// ("U+4E2D<TAB>kMandarin<TAB>zhōng").
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct UnihanEntry {
  std::uint32_t code_point = 0;
  std::string field;
  std::string value;
};

// Entries of the given fields (all fields when `fields` is empty).
// Throws std::runtime_error when the file cannot be read or decompressed.
std::vector<UnihanEntry> read_unihan(const std::string& bz2_path,
                                     const std::vector<std::string>& fields);

// The path of a Unihan file in the configured folder.
std::string unihan_path(const std::string& file_name);

// Parses "U+4E2D" (also "U+20000<kFoo" source suffixes); 0 when malformed.
std::uint32_t parse_code_point(const std::string& text);
