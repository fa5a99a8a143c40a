/*
 * Decompresses a whole bzip2 file into memory, then cuts the text into lines and keeps the entries
 * whose field was asked for. Blank lines, '#' lines and malformed entries are skipped silently. A
 * file that cannot be opened or decompressed throws instead.
 */
#include "tools/source/unihan.h"

#include <bzlib.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <stdexcept>

#include "tools/source/provenance.h"

namespace {

std::string decompress(const std::string& path) {
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
  if (!file) throw std::runtime_error("cannot read " + path);
  note_source(path);
  int error = BZ_OK;
  BZFILE* bz = BZ2_bzReadOpen(&error, file.get(), 0, 0, nullptr, 0);
  if (error != BZ_OK) throw std::runtime_error("not a bzip2 file: " + path);
  std::string text;
  char buf[1 << 16];
  // The last bytes can arrive together with BZ_STREAM_END, so each read is appended before its
  // status is tested.
  while (error == BZ_OK) {
    const int n = BZ2_bzRead(&error, bz, buf, sizeof buf);
    if (n > 0) text.append(buf, static_cast<std::size_t>(n));
  }
  // Closed before the check so that the throw does not leak the handle; the null argument leaves
  // `error` untouched for that check.
  BZ2_bzReadClose(nullptr, bz);
  if (error != BZ_STREAM_END) throw std::runtime_error("damaged bzip2 data: " + path);
  return text;
}

}  // namespace

std::string unihan_path(const std::string& file_name) {
  return std::string(DIVOVAZEDU_UNICODE_DIR) + "/" + file_name;
}

std::uint32_t parse_code_point(const std::string& text) {
  if (text.size() < 3 || text[0] != 'U' || text[1] != '+') return 0;
  // strtoul stops at the first character that is not hexadecimal, which drops a suffix:
  // "U+20000<kFoo" gives 0x20000.
  return static_cast<std::uint32_t>(std::strtoul(text.c_str() + 2, nullptr, 16));
}

std::vector<UnihanEntry> read_unihan(const std::string& bz2_path,
                                     const std::vector<std::string>& fields) {
  const std::string text = decompress(bz2_path);
  std::vector<UnihanEntry> entries;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find('\n', pos);
    // A last line without a newline still counts; pos then passes the end and the loop stops.
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(pos, end - pos);
    pos = end + 1;
    if (line.empty() || line[0] == '#') continue;
    const std::size_t t1 = line.find('\t');
    // With no first tab t2 is npos as well, so the one test below covers both cases.
    const std::size_t t2 = t1 == std::string::npos ? t1 : line.find('\t', t1 + 1);
    if (t2 == std::string::npos) continue;
    UnihanEntry e;
    e.field = line.substr(t1 + 1, t2 - t1 - 1);
    if (!fields.empty() && std::find(fields.begin(), fields.end(), e.field) == fields.end()) continue;
    e.code_point = parse_code_point(line.substr(0, t1));
    if (e.code_point == 0) continue;
    e.value = line.substr(t2 + 1);
    if (!e.value.empty() && e.value.back() == '\r') e.value.pop_back();
    entries.push_back(std::move(e));
  }
  return entries;
}
