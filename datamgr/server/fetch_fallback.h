// A request to the server with its fallback: libcurl first, then, when its
// answer does not pass the acceptance test, the command-line downloader.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "datamgr/server/http_fetch.h"

namespace datamgr {

// Acceptance modes: any non-empty answer, or one that carries the
// server's reply number in its "XZWB=" field (proof that the request
// script wrote it).
inline constexpr int kAcceptAny = 0;
inline constexpr int kAcceptReplyNumber = 1;

// 0 when the answer is acceptable in `mode`, 1 when it is not; an empty
// answer never is.
int isqvxzwbOK(std::string_view answer, int mode, int reply_number);

// Whether the answer's "XZWB=" field holds the reply number (a missing
// field never does, whatever the number).
bool carries_reply_number(std::string_view answer, int reply_number);

// Fetches `url` (POSTing `form` when it is not empty) with libcurl; when
// that answer is not acceptable in `mode`, runs the command-line
// downloader and returns its answer without testing it. At most `max`
// bytes; "" when nothing arrived.
std::string readhttpsj(const ServerSettings& settings, const std::string& url, const std::string& form,
                       std::size_t max, int mode);

}  // namespace datamgr
