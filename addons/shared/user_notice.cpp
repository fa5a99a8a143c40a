/*
 * Logs each distinct text and hands it to the sink once, remembering it in a process-wide set
 * until that is cleared.
 */
#include "addons/shared/user_notice.h"

#include <set>

#include "common/debuglog.h"

namespace addon {

namespace {

NoticeSink& sink() {
  static NoticeSink instance;
  return instance;
}

std::set<std::string>& told() {
  static std::set<std::string> instance;
  return instance;
}

}  // namespace

void set_notice_sink(NoticeSink replacement) { sink() = std::move(replacement); }

void tell_user_once(const std::string& text) {
  // insert() both tests and marks, so a text told without a sink is not shown later.
  if (text.empty() || !told().insert(text).second) return;
  log_error("told the user: " + text);
  if (sink()) sink()(text);
}

void tell_user_lines(const std::string& lines) {
  std::size_t start = 0;
  while (start < lines.size()) {
    std::size_t end = lines.find('\n', start);
    // A last line without '\n' still counts.
    if (end == std::string::npos) end = lines.size();
    tell_user_once(lines.substr(start, end - start));
    start = end + 1;
  }
}

void forget_told_notices() { told().clear(); }

}  // namespace addon
