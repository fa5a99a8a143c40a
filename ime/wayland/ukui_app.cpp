#include "ime/wayland/ukui_app.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "common/fileio.h"

namespace {

// What is read of an application's file: "<mode>=" and the start of a name.
constexpr std::size_t kModeFileRead = 20;
// Longest executable path taken from /proc; a longer link was cut by
// readlink and its base name cannot be trusted.
constexpr std::size_t kExePathMax = 480;
// /proc/<pid>/exe of a real path is at least "/x" with room for its base.
constexpr std::size_t kMinExePath = 5;

bool safe_byte(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-' ||
         c == '_' || c == '+';
}

}  // namespace

std::string ukui_safe_name(std::string_view app_id) {
  std::string name(app_id.substr(0, sizeof(UKUISJ::name) - 1));
  for (char& c : name) {
    if (!safe_byte(static_cast<unsigned char>(c))) c = '_';
  }
  return name;
}

std::string ukui_file_name(std::string_view name) { return "srf_" + std::string(name) + ".txt"; }

std::string getukuiapp(int pid) {
  if (pid <= 0) return {};
  char link[40];
  std::snprintf(link, sizeof link, "/proc/%d/exe", pid);
  char path[kExePathMax + 1];
  const ssize_t n = ::readlink(link, path, kExePathMax + 1);
  if (n < static_cast<ssize_t>(kMinExePath) || n > static_cast<ssize_t>(kExePathMax)) return {};
  std::string_view target(path, static_cast<std::size_t>(n));
  if (target.substr(0, kMinExePath).find('/') == std::string_view::npos) return {};
  for (std::size_t i = 0; i < target.size(); ++i) {
    if (static_cast<unsigned char>(target[i]) < '!') {
      target = target.substr(0, i);
      break;
    }
  }
  const std::size_t slash = target.rfind('/');
  return std::string(slash == std::string_view::npos ? target : target.substr(slash + 1));
}

int getukuisj(std::string_view name) {
  if (name.empty()) return 0;
  char text[kModeFileRead + 1] = {};
  const std::size_t n = lmreadwj(ukui_file_name(name), text, kModeFileRead, kUserOnly);
  int mode = 0;
  for (std::size_t i = 0; i < n && text[i] >= '0' && text[i] <= '9' && mode < 100000; ++i) {
    mode = mode * 10 + (text[i] - '0');
  }
  return mode;
}

void Wukuisj(const UKUISJ& record) {
  const std::string_view name(record.name, ::strnlen(record.name, sizeof record.name));
  if (record.loaded != 1 || record.dirty != kUkuiChanged || name.size() < kUkuiMinNameLength) return;
  const std::string text = std::to_string(record.mode) + "=" + std::string(name);
  constexpr int kUserDir = 1;
  lmwsjwj0(ukui_file_name(name), text.data(), text.size(), kUserDir);
}
