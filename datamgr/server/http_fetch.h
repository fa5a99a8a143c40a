// Fetching from the server over HTTPS (libcurl, certificates checked; plain
// HTTP only to the loopback address, for tests). The server's address and
// an extra trusted certificate come from the user's settings file
// "server.conf" in the data dir; nothing secret is built in.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace datamgr {

inline constexpr char kServerSettingsFile[] = "server.conf";
inline constexpr long kFetchTimeoutSeconds = 10;

// "address=https://host" (scheme and host, no trailing slash) and
// optionally "ca_file=/path/to/ca.pem" (certificates trusted besides the
// system's); lines of any other key are ignored.
// The account of the server restore: "account=", "password=", "machine="
// (the machine identifier text) and "reply_number=" (the number the
// server's request script puts in its answers).
inline constexpr int kDefaultReplyNumber = 2312;
struct ServerSettings {
  std::string address;
  std::string ca_file;
  std::string account;
  std::string password;
  std::string machine;
  int reply_number = kDefaultReplyNumber;
  long timeout_seconds = kFetchTimeoutSeconds;
};
ServerSettings read_server_settings();

// Whether a URL may be fetched: https:// to any host, http:// only to a
// loopback host (127.0.0.0/8, localhost, [::1]); never with a user name or
// password in it.
bool allowed_url(const std::string& url);

// GETs url, or POSTs `post_body` to it when that is not empty (a password
// never travels in an address). The answer is streamed into a temporary
// file of the data dir, at most `max` bytes (the rest is cut off), and is
// returned only when the transfer succeeded with HTTP status 200; none on
// any failure (logged, without the body).
std::optional<std::string> fetch(const ServerSettings& settings, const std::string& url, const std::string& post_body,
                                 std::size_t max);

}  // namespace datamgr
