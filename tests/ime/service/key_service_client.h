// A plain client of the key service for tests: builds request records,
// sends one per connection and reads the reply as the add-ons do.
#pragma once

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "ime/service/key_service_record.h"

struct Reply {
  std::size_t bytes = 0;  // bytes the server sent back
  SRFXX record{};
};

inline SRFXX request(std::uint32_t command, std::string_view text = {}) {
  SRFXX r{};
  r.magic = kRequestMagic;
  r.command = command;
  // An empty text may have no bytes behind it at all.
  if (!text.empty()) std::memcpy(r.text, text.data(), std::min(text.size(), kRequestTextSize - 1));
  r.cursor_x = 100;
  r.cursor_y = 128;
  r.display_kind = 2;
  r.scale = 100;
  return r;
}

inline SRFXX key_request(std::uint32_t key, std::uint8_t shift_key = 0) {
  SRFXX r = request(kCmdKey);
  set_srfxx_key(r, key);
  r.state[0] = shift_key;
  return r;
}

inline int connect_to(const std::string& path) {
  sockaddr_un address{};
  socklen_t length = 0;
  if (!make_service_address(path, address, length)) return -1;
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), length) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// Sends `size` bytes of the record (then stops sending) and reads the reply
// until the server closes. Nothing when no connection could be made.
inline std::optional<Reply> send_request(const std::string& path, const SRFXX& sent,
                                         std::size_t size = kSrfxxSize) {
  const int fd = connect_to(path);
  if (fd < 0) return std::nullopt;
  const ssize_t written = ::send(fd, sent.bytes(), size, MSG_NOSIGNAL);
  EXPECT_EQ(written, static_cast<ssize_t>(size));
  ::shutdown(fd, SHUT_WR);
  Reply reply;
  for (;;) {
    const ssize_t n = ::recv(fd, reply.record.bytes() + reply.bytes, kSrfxxSize - reply.bytes, 0);
    if (n <= 0) break;
    reply.bytes += static_cast<std::size_t>(n);
    if (reply.bytes == kSrfxxSize) break;
  }
  ::close(fd);
  return reply;
}

// Waits up to five seconds for the server to accept connections.
inline bool wait_for_socket(const std::string& path) {
  for (int i = 0; i < 500; ++i) {
    const int fd = connect_to(path);
    if (fd >= 0) {
      ::close(fd);
      return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}
