// One request and its reply over the key-service socket, as the add-on
// exchanges them, shared by the benches that time the process's answers.
#pragma once

#include <sys/socket.h>
#include <unistd.h>

#include <cstddef>
#include <string>

#include "ime/service/key_service.h"

// Sends `sent` to the socket at `path` and reads the reply into `reply`;
// false unless a whole reply with the reply magic came.
inline bool exchange_with_service(const std::string& path, const SRFXX& sent, SRFXX& reply) {
  sockaddr_un address{};
  socklen_t length = 0;
  if (!make_service_address(path, address, length)) return false;
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  std::size_t got = 0;
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), length) == 0 &&
      ::send(fd, sent.bytes(), kSrfxxSize, MSG_NOSIGNAL) == static_cast<ssize_t>(kSrfxxSize)) {
    while (got < kSrfxxSize) {
      const ssize_t n = ::recv(fd, reply.bytes() + got, kSrfxxSize - got, 0);
      if (n <= 0) break;
      got += static_cast<std::size_t>(n);
    }
  }
  ::close(fd);
  return got == kSrfxxSize && reply.magic == kReplyMagic;
}
