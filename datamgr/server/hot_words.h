// The hot-word download: the server's list of popular phrases
// "qvwlrcz0.txt", which the input-method process reads at its next load.
#pragma once

#include <cstddef>
#include <string>

#include "datamgr/server/http_fetch.h"
#include "datamgr/task_worker.h"

namespace datamgr {

inline constexpr char kHotWordsFile[] = "qvwlrcz0.txt";
inline constexpr std::size_t kHotWordsMax = 65536;
inline constexpr char kDownloaded[] = "已经下载完毕！";
inline constexpr char kNetworkDown[] = "网络不畅通！";

// Downloads `name` from the server's file folder into the data dir: the
// answer up to its first NUL, at most kHotWordsMax bytes, replaces the file
// atomically. False (the file left as it was) when nothing usable came.
bool lmqvexesj(const ServerSettings& settings, const std::string& name);

// The hot-word page's task: kDownloaded, or kNetworkDown when it failed.
TaskResult hot_words_task(const TaskParams& params, TaskContext& context);

void register_hot_words_task();

}  // namespace datamgr
