// Restoring the user's data files that the server keeps for the account:
// the may-restore check (request 21), then for each file its checksum
// (request 23) and its content (request 24). The account fields travel in
// a POST body, never in an address.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "datamgr/server/http_fetch.h"
#include "datamgr/task_worker.h"

namespace datamgr {

inline constexpr std::size_t kSmallAnswerMax = 1000;
inline constexpr std::size_t kFileAnswerMax = 268435456;

inline constexpr char kNoNetwork[] = "网络不畅通！";
inline constexpr char kWrongServer[] = "网络错误！";
inline constexpr char kNothingStored[] = "你没有在服务器上备份词组数据文件！";

// MD5 of the bytes as 32 upper-case hexadecimal characters.
std::string lmmd5(std::string_view data);

// Percent-encodes a query value (RFC 3986 unreserved characters pass).
std::string query_value(std::string_view value);
// The request script's form fields for operation `op` (21, 23 or 24).
std::string request_form(const ServerSettings& settings, int op, std::string_view down = {});
// The request script's address.
std::string request_url(const ServerSettings& settings);

// The name a restored file is written under: the name the input-method
// process reads (suserck.txt for the user's phrases, the live settings
// files), else the ".bak" replacement or the same name.
std::string restored_name(std::string_view stored);

// Operation 21: whether a stored set exists; `message` says what the page
// shows (the question when it does).
bool islmpostwj(const ServerSettings& settings, std::string& message);
// Restores one stored file; true when it was written.
bool lmdownwj(const ServerSettings& settings, const std::string& name);
// Restores the whole table in order; returns the count.
int backsjwj0(const ServerSettings& settings, TaskContext& context);

// The restore page's server task: the first run asks (the check and its
// question, the page left pending), the second checks again and restores.
TaskResult server_restore_task(const TaskParams& params, TaskContext& context);
void register_server_restore_task();

}  // namespace datamgr
