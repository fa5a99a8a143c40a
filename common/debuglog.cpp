/*
 * Errors go uncut to standard error first, so they still show when the log file cannot take its
 * shortened copy.
 */
#include "common/debuglog.h"

#include <unistd.h>

#include <cstdio>
#include <string>

#include "common/dirs.h"
#include "common/encoding.h"
#include "common/fileio.h"

void wlmdbg(std::string_view text) {
  const std::string path = user_path("lmdebug.txt");
  if (path.empty()) return;
  // Tested before appending, so a log of exactly 4096 bytes still grows by up to 231 (229 of text
  // plus CR LF).
  if (get_file_size(path) > kMaxLogSize) ::unlink(path.c_str());
  std::FILE* f = std::fopen(path.c_str(), "ae");
  if (!f) return;
  std::string line(text.substr(0, cut_on_char_boundary(text, kMaxLogText)));
  line += "\r\n";
  std::fwrite(line.data(), 1, line.size(), f);
  std::fclose(f);
}

void log_error(std::string_view text) {
  std::fprintf(stderr, "divovazedu: %.*s\n", static_cast<int>(text.size()), text.data());
  wlmdbg(text);
}
