/*
 * Gets HOME for another process by scanning the NUL-separated entries of its /proc environ text,
 * and for this process from its live environment.
 */
#include "common/process_home.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string_view>

namespace {

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

// An environment larger than this is not searched further.
constexpr std::size_t kMaxEnvironment = 1 << 20;

}  // namespace

std::string process_home(pid_t pid) {
  char path[64];
  std::snprintf(path, sizeof path, "/proc/%d/environ", static_cast<int>(pid));
  const std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path, "rb"));
  if (!file) return {};
  std::string text;
  char block[4096];
  std::size_t n;
  // A /proc file reports no useful size, so it is read in blocks until nothing more comes.
  while (text.size() < kMaxEnvironment && (n = std::fread(block, 1, sizeof block, file.get())) > 0) {
    text.append(block, n);
  }
  constexpr std::string_view kHome = "HOME=";
  std::size_t at = 0;
  while (at < text.size()) {
    // A last entry without its NUL ends at the text's end.
    const std::size_t end = std::min(text.find('\0', at), text.size());
    const std::string_view entry(text.data() + at, end - at);
    // Matching at the entry's start keeps "OLDHOME=/x" out; "HOME=/a" gives "/a".
    if (entry.substr(0, kHome.size()) == kHome) return std::string(entry.substr(kHome.size()));
    at = end + 1;
  }
  return {};
}

std::string own_home() {
  const char* home = std::getenv("HOME");
  // A std::string must not be built from a null pointer.
  return home ? home : "";
}
