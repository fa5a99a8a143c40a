/*
 * Downloads the hot-word list when its page task runs: the task reads the settings afresh, then
 * lmqvexesj fetches the list with a GET and writes it under the same name.
 */
#include "datamgr/server/hot_words.h"

#include "common/debuglog.h"
#include "common/fileio.h"
#include "datamgr/page_tasks.h"
#include "datamgr/server/fetch_fallback.h"
#include "datamgr/server/server_settings.h"

namespace datamgr {

bool lmqvexesj(const ServerSettings& settings, const std::string& name) {
  if (settings.address.empty()) {
    log_error("data manager: no server address is set (" + std::string(kServerSettingsFile) + ")");
    return false;
  }
  std::string answer = readhttpsj(settings, settings.address + "/xzwbwj/" + name, "", kHotWordsMax, kAcceptAny);
  const std::size_t nul = answer.find('\0');
  // The cut comes before the emptiness test, so an answer that starts with a NUL counts as nothing
  // and the old file stays.
  if (nul != std::string::npos) answer.resize(nul);
  if (answer.empty()) {
    log_error("data manager: nothing usable came for " + name);
    return false;
  }
  return lmwsjwj(name, answer.data(), answer.size());
}

TaskResult hot_words_task(const TaskParams&, TaskContext& context) {
  TaskResult result;
  const ServerSettings settings = read_server_settings();
  // Tested here as well as in lmqvexesj, whose plain false would show as kNetworkDown.
  if (settings.address.empty()) {
    result.message = kNoServerAddress;
    return result;
  }
  context.show_bar();
  const bool ok = lmqvexesj(settings, kHotWordsFile);
  context.progress(25);
  result.message = ok ? kDownloaded : kNetworkDown;
  return result;
}

void register_hot_words_task() { set_page_task(PageId::HotWords, false, hot_words_task); }

}  // namespace datamgr
