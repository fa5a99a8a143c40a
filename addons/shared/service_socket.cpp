#include "addons/shared/service_socket.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "common/debuglog.h"

namespace addon {

namespace {

using Clock = std::chrono::steady_clock;

class Socket {
 public:
  explicit Socket(int fd) : fd_(fd) {}
  Socket(const Socket&) = delete;
  Socket& operator=(const Socket&) = delete;
  ~Socket() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }

 private:
  int fd_;
};

void set_timeout(int fd, int option, std::chrono::milliseconds limit) {
  if (limit.count() <= 0) limit = std::chrono::milliseconds{1};
  timeval tv{};
  tv.tv_sec = static_cast<time_t>(limit.count() / 1000);
  tv.tv_usec = static_cast<suseconds_t>((limit.count() % 1000) * 1000);
  ::setsockopt(fd, SOL_SOCKET, option, &tv, sizeof tv);
}

std::chrono::milliseconds left_until(Clock::time_point deadline) {
  return std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
}

bool timed_out(int error) { return error == EAGAIN || error == EWOULDBLOCK || error == EINPROGRESS; }

// A socket ready for a connection: made, its send time-out set.
int make_socket(std::chrono::milliseconds timeout) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  // Linux bounds a blocking connect to a full listening queue by the send
  // time-out. The receive time-out is set before each read, from what is
  // left of the deadline.
  if (fd >= 0) set_timeout(fd, SO_SNDTIMEO, timeout);
  return fd;
}

// The next exchange's socket, made at the end of the exchange before it.
// After an idle pause the kernel's socket paths are cold, and making a
// socket then costs several times what it costs right after an exchange;
// the first exchange of every key press would pay that on the user's time.
class SpareSocket {
 public:
  SpareSocket() = default;
  SpareSocket(const SpareSocket&) = delete;
  SpareSocket& operator=(const SpareSocket&) = delete;
  ~SpareSocket() {
    if (fd_ >= 0) ::close(fd_);
  }
  int take(std::chrono::milliseconds timeout) {
    if (fd_ < 0 || timeout_ != timeout) return make_socket(timeout);
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }
  void refill(std::chrono::milliseconds timeout) {
    if (fd_ >= 0) return;
    fd_ = make_socket(timeout);
    timeout_ = timeout;
  }

 private:
  int fd_ = -1;
  std::chrono::milliseconds timeout_{0};
};

// Per thread: fcitx calls the add-on from its own thread, a test may use
// others, and a socket is never shared between two exchanges at once.
thread_local SpareSocket t_spare;

}  // namespace

namespace {

ExchangeResult exchange_once(const std::string& path, unsigned char* record, std::size_t size,
                             std::chrono::milliseconds timeout) {
  ExchangeResult result;
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // A longer path would be cut and reach some other file.
  if (path.empty() || path.size() >= sizeof address.sun_path) {
    log_error("qv-post--socket path does not fit: " + std::to_string(path.size()) + " bytes");
    return result;
  }
  std::memcpy(address.sun_path, path.data(), path.size());

  const Clock::time_point deadline = Clock::now() + timeout;
  Socket socket(t_spare.take(timeout));
  if (socket.get() < 0) {
    log_error("qv-post--os-cannot create qvsocket");
    return result;
  }
  if (::connect(socket.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    const int error = errno;
    char line[200];
    std::snprintf(line, sizeof line, "Connect failed: %s (errno=%d)\n", std::strerror(error), error);
    wlmdbg(line);
    if (timed_out(error)) result.status = ExchangeStatus::TimedOut;
    return result;
  }

  std::size_t sent = 0;
  while (sent < size) {
    const ssize_t n = ::send(socket.get(), record + sent, size - sent, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && timed_out(errno)) {
      result.status = ExchangeStatus::TimedOut;
      return result;
    }
    // The peer went away before taking the whole request: it will not answer.
    if (n <= 0) {
      result.status = ExchangeStatus::Answered;
      return result;
    }
    sent += static_cast<std::size_t>(n);
    if (sent < size && left_until(deadline).count() <= 0) {
      result.status = ExchangeStatus::TimedOut;
      return result;
    }
  }

  std::memset(record, 0, size);
  result.status = ExchangeStatus::Answered;
  while (result.received < size) {
    const std::chrono::milliseconds left = left_until(deadline);
    if (left.count() <= 0) {
      result.status = ExchangeStatus::TimedOut;
      break;
    }
    set_timeout(socket.get(), SO_RCVTIMEO, left);
    const ssize_t n = ::recv(socket.get(), record + result.received, size - result.received, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && timed_out(errno)) {
      result.status = ExchangeStatus::TimedOut;
      break;
    }
    if (n <= 0) break;  // closed: a short or empty reply
    result.received += static_cast<std::size_t>(n);
  }
  return result;
}

}  // namespace

ExchangeResult exchange_record(const std::string& path, unsigned char* record, std::size_t size,
                               std::chrono::milliseconds timeout) {
  const ExchangeResult result = exchange_once(path, record, size, timeout);
  // Only while a process answers: nobody is waiting for the next one
  // otherwise.
  if (result.status == ExchangeStatus::Answered) t_spare.refill(timeout);
  return result;
}

}  // namespace addon
