// The lines of a program's output that start a sanitizer's report: what a
// sanitized build prints when it finds a fault. A process a test starts
// reports there and nowhere else (under ThreadSanitizer it even goes on and
// ends with status 0), so a test fails on these lines, not on the exit.
#pragma once

#include <cctype>
#include <string>
#include <string_view>
#include <vector>

namespace sanitizer_reports_detail {

inline bool starts_with(std::string_view line, std::string_view prefix) {
  return line.substr(0, prefix.size()) == prefix;
}

// "==<pid>==ERROR: <Name>Sanitizer", as AddressSanitizer, LeakSanitizer and
// ThreadSanitizer start a fatal report.
inline bool is_error_line(std::string_view line) {
  if (!starts_with(line, "==")) return false;
  std::size_t i = 2;
  while (i < line.size() && std::isdigit(static_cast<unsigned char>(line[i]))) ++i;
  if (i == 2) return false;
  line.remove_prefix(i);
  for (std::string_view name : {"Address", "Leak", "Memory", "Thread"}) {
    if (starts_with(line, "==ERROR: " + std::string(name) + "Sanitizer")) return true;
  }
  return false;
}

inline bool is_report_line(std::string_view line) {
  if (is_error_line(line)) return true;
  if (starts_with(line, "WARNING: ThreadSanitizer") || starts_with(line, "ThreadSanitizer: ")) return true;
  if (line.find(": runtime error: ") != std::string_view::npos) return true;  // UndefinedBehaviorSanitizer
  for (std::string_view name : {"Address", "Thread", "UndefinedBehavior", "Leak"}) {
    if (starts_with(line, "SUMMARY: " + std::string(name) + "Sanitizer")) return true;
  }
  return false;
}

}  // namespace sanitizer_reports_detail

// The lines of `output` that start a sanitizer's report, in order.
inline std::vector<std::string> sanitizer_report_lines(std::string_view output) {
  std::vector<std::string> found;
  while (!output.empty()) {
    const std::size_t end = output.find('\n');
    std::string_view line = output.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (sanitizer_reports_detail::is_report_line(line)) found.emplace_back(line);
    if (end == std::string_view::npos) break;
    output.remove_prefix(end + 1);
  }
  return found;
}
