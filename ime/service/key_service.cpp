#include "ime/service/key_service.h"

#include <X11/Xlib.h>
#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include "common/common.h"
#include "common/key_service_place.h"
#include "ime/engine/composition.h"
#include "ime/engine/work_after_reply.h"
#include "ime/service/key_service_commands.h"
#include "ime/service/repaint_after_reply.h"
#include "ime/service/startup.h"
#include "ime/threads/outside_block.h"

std::atomic<int> lumokeyflush{0};
SRFXX recv_buf{};
pthread_t qvtidp{};

namespace {

std::atomic<bool> data_loaded{false};

// How long one connection may take to deliver its request or accept the
// reply; a stalled client must not hold the only server thread.
constexpr int kConnectionTimeoutSeconds = 1;
// Pause after a failed accept, so a persistent failure (out of descriptors)
// does not spin.
constexpr int kAcceptRetryMicros = 10000;
constexpr char kProbeText[] = "postsj0000";
// How long a key's left work waits after the reply for the client's side to
// finish (fcitx, the bus, the application), unless the next request comes
// first.
constexpr int kLeftWorkWaitMs = 2;

// A socket descriptor closed when the scope ends.
class Socket {
 public:
  explicit Socket(int fd) : fd_(fd) {}
  ~Socket() {
    if (fd_ >= 0) ::close(fd_);
  }
  Socket(const Socket&) = delete;
  Socket& operator=(const Socket&) = delete;
  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }

 private:
  int fd_;
};

using Clock = std::chrono::steady_clock;

// Waits until the connection is ready for `events` or the connection's time
// is up; false on the time-out or an error.
bool wait_ready(int fd, short events, Clock::time_point deadline) {
  for (;;) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return false;
    pollfd entry{fd, events, 0};
    const int n = ::poll(&entry, 1, static_cast<int>(left));
    if (n > 0) return true;
    if (n == 0 || errno != EINTR) return false;
  }
}

// Reads until `size` bytes arrived, the peer stopped sending or the time-out
// hit. Returns the bytes read. The connection does not block: a client
// sends its record right after connecting, so the first read mostly finds
// it whole and costs no wait and no time-out set-up.
std::size_t read_whole(int fd, unsigned char* buffer, std::size_t size, Clock::time_point deadline) {
  std::size_t got = 0;
  while (got < size) {
    const ssize_t n = ::recv(fd, buffer + got, size - got, 0);
    if (n > 0) {
      got += static_cast<std::size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      if (!wait_ready(fd, POLLIN, deadline)) break;
    } else {
      break;
    }
  }
  return got;
}

// Writes all `size` bytes; false when the peer went away or stalled. Never
// raises SIGPIPE: a client that closed early must not end the process.
bool write_whole(int fd, const unsigned char* buffer, std::size_t size, Clock::time_point deadline) {
  std::size_t sent = 0;
  while (sent < size) {
    const ssize_t n = ::send(fd, buffer + sent, size - sent, MSG_NOSIGNAL);
    if (n > 0) {
      sent += static_cast<std::size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      if (!wait_ready(fd, POLLOUT, deadline)) return false;
    } else {
      return false;
    }
  }
  return true;
}

// A key's reply travels on through fcitx, the bus and the application, all
// woken one after the other; on a busy machine work started at once takes a
// processor from them. The left work waits until that is through, or until
// the next request arrives, which must find the key's work done.
void wait_for_next_request(int listener, int most_ms) {
  pollfd next{listener, POLLIN, 0};
  while (::poll(&next, 1, most_ms) < 0 && errno == EINTR) {
  }
}

// For the blocking probe connection of `post`.
void set_timeouts(int fd) {
  timeval limit{};
  limit.tv_sec = kConnectionTimeoutSeconds;
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
  ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
}

Clock::time_point connection_deadline() { return Clock::now() + std::chrono::seconds(kConnectionTimeoutSeconds); }

// Only the user who runs the process may drive it.
bool peer_is_this_user(int fd) {
  ucred peer{};
  socklen_t length = sizeof peer;
  if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0) {
    log_error(std::string("key service: peer credentials unreadable: ") + std::strerror(errno));
    return false;
  }
  static const uid_t self = ::geteuid();
  if (peer.uid != self) {
    log_error("key service: connection from uid " + std::to_string(peer.uid) + " refused");
    return false;
  }
  return true;
}

// The socket lives in the data dir; nobody else may reach its folder.
void keep_folder_private(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos || slash == 0) return;
  const std::string folder = path.substr(0, slash);
  struct stat info {};
  if (::stat(folder.c_str(), &info) != 0 || info.st_uid != ::geteuid()) return;
  if ((info.st_mode & 077) != 0 && ::chmod(folder.c_str(), 0700) != 0) {
    log_error("key service: cannot make " + folder + " private: " + std::strerror(errno));
  }
}

void trace_request(std::size_t bytes) {
  if (dbgbz != 1) return;
  const std::string_view text = srfxx_request_text(recv_buf);
  std::printf("\r\nsevkeyxx0000-j=%d,zt=%u,cz=%u,s=%.*s\r\n", static_cast<int>(bytes),
              recv_buf.magic, recv_buf.command, static_cast<int>(text.size()), text.data());
}

enum class ConnectionEnd { kServed, kStopSaved, kStopNow };

// The key's busy mark while its reply is written without the data block and
// its left work waits: a repaint gives way and a click waits (the event
// dispatcher reads the mark), since the composition is not finished yet.
class KeyUnfinished {
 public:
  KeyUnfinished() = default;
  ~KeyUnfinished() {
    int marked = 1;
    if (held_) lumokeyflush.compare_exchange_strong(marked, 0);
  }
  KeyUnfinished(const KeyUnfinished&) = delete;
  KeyUnfinished& operator=(const KeyUnfinished&) = delete;
  void hold() {
    held_ = true;
    lumokeyflush = 1;
  }

 private:
  bool held_ = false;
};

ConnectionEnd serve_connection(int fd, int listener) {
  if (!peer_is_this_user(fd)) return ConnectionEnd::kServed;
  // Ends last: what the request hands over that waits on the outside (the
  // start of the data manager) runs once the data block is free.
  OutsideBlock outside;
  // Ends after the reply is written: the windows are repainted off the
  // key's path, from the state the key left.
  RepaintAfterReply repaint_after;
  // Ends after the left work.
  KeyUnfinished unfinished;
  // Ends first: a key's left work (a Pinyin letter's search) runs after
  // the reply, and the repaint then shows its result.
  WorkAfterReply work_after;
  // A stalled client gets one second for its request and one for the reply.
  std::memset(&recv_buf, 0, sizeof recv_buf);
  const std::size_t got = read_whole(fd, recv_buf.bytes(), kSrfxxSize, connection_deadline());
  trace_request(got);
  if (got != kSrfxxSize) {
    // A partial record would run a command on zeros the client never sent.
    if (got > 0) {
      log_error("key service: short request of " + std::to_string(got) + " bytes dropped");
    }
    return ConnectionEnd::kServed;
  }
  inkeybz = 0;
  if (recv_buf.magic == kStopMagic) return ConnectionEnd::kStopNow;
  if (recv_buf.magic == kRequestMagic) {
    switch (handle_request(recv_buf)) {
      case RequestOutcome::kStop:
        return ConnectionEnd::kStopSaved;
      case RequestOutcome::kNoReply:
        return ConnectionEnd::kServed;
      case RequestOutcome::kReply:
        break;
    }
  }
  // Nothing waits on the client with the data block: the left work gives it
  // up until the reply is out and takes it again afterwards.
  if (has_work_left()) {
    unfinished.hold();
    release_block_of_work_left();
  }
  // Any other magic goes back unchanged; the client counts it as malformed.
  if (!write_whole(fd, recv_buf.bytes(), kSrfxxSize, connection_deadline())) {
    std::perror("write");
  }
  // The write woke the client, and the kernel puts a reader woken that way
  // on the writer's processor, expecting the writer to sleep next. What
  // follows the reply (a key's left work, the repaint request that wakes
  // the main thread) would keep the client from its reply until the next
  // scheduling tick: the client goes first.
  sched_yield();
  if (has_work_left()) wait_for_next_request(listener, kLeftWorkWaitMs);
  return ConnectionEnd::kServed;
}

[[noreturn]] void end_process(int status = 0) {
  std::fflush(stdout);
  std::fflush(stderr);
  ::_exit(status);
}

// The key service cannot be set up: said on the output and in the log with
// its reason, and the process ends with its own status.
[[noreturn]] void cannot_serve(const std::string& why) {
  const std::string line = "qvsrfz: the key service cannot start: " + why + "; exiting";
  std::printf("%s\r\n", line.c_str());
  wlmdbg(line);
  end_process(kExitNoKeyService);
}

}  // namespace

void set_data_ready(bool ready) { data_loaded = ready; }
bool data_ready() { return data_loaded; }

std::string key_service_socket_path() { return key_service_place().socket; }

KeyServiceLock take_key_service_lock(const std::string& path) {
  KeyServiceLock lock;
  const std::string lock_path = path + ".lock";
  const int fd = ::open(lock_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) {
    lock.problem = "cannot open " + lock_path + ": " + std::strerror(errno);
    log_error("key service: " + lock.problem);
    return lock;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int error = errno;
    ::close(fd);
    if (error == EWOULDBLOCK) {
      lock.taken = true;
    } else {
      lock.problem = "cannot lock " + lock_path + ": " + std::strerror(error);
      log_error("key service: " + lock.problem);
    }
    return lock;
  }
  lock.fd = fd;
  return lock;
}

int lock_key_service(const std::string& path) { return take_key_service_lock(path).fd; }

int post(const std::string& path) {
  sockaddr_un address{};
  socklen_t length = 0;
  if (!make_service_address(path, address, length)) return 1;
  Socket s(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (!s.valid()) {
    std::perror("cannot create communication socket");
    return 1;
  }
  if (::connect(s.get(), reinterpret_cast<const sockaddr*>(&address), length) != 0) {
    std::perror("cannot connect to the server");
    return 1;
  }
  set_timeouts(s.get());
  SRFXX probe{};
  probe.magic = kRequestMagic;
  probe.command = kCmdProbe;
  std::memcpy(probe.text, kProbeText, sizeof kProbeText);
  if (write_whole(s.get(), probe.bytes(), kSrfxxSize, connection_deadline())) {
    read_whole(s.get(), probe.bytes(), kSrfxxSize, connection_deadline());
  }
  return 0;
}

ServerEnd sevkeyxx0(const std::string& path) {
  sockaddr_un address{};
  socklen_t length = 0;
  if (!make_service_address(path, address, length)) {
    log_error("key service: socket path too long or empty: " + path);
    return ServerEnd::kFailed;
  }
  Socket listener(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (!listener.valid()) {
    std::perror("cannot create communication socket");
    return ServerEnd::kFailed;
  }
  keep_folder_private(path);
  ::unlink(path.c_str());
  if (::bind(listener.get(), reinterpret_cast<const sockaddr*>(&address), length) != 0) {
    std::perror("cannot bind server socket");
    ::unlink(path.c_str());
    return ServerEnd::kFailed;
  }
  if (::chmod(path.c_str(), 0600) != 0 || ::listen(listener.get(), 1) != 0) {
    std::perror("cannot listen the client connect request");
    ::unlink(path.c_str());
    return ServerEnd::kFailed;
  }

  ServerEnd end = ServerEnd::kStopNow;
  for (;;) {
    const int fd = ::accept4(listener.get(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (fd < 0) {
      if (errno != EINTR) {
        std::perror("cannot accept client connect request");
        ::usleep(kAcceptRetryMicros);
      }
      continue;
    }
    Socket connection(fd);
    const ConnectionEnd result = serve_connection(fd, listener.get());
    if (result == ConnectionEnd::kStopSaved) {
      end = ServerEnd::kStopSaved;
      break;
    }
    if (result == ConnectionEnd::kStopNow) {
      end = ServerEnd::kStopNow;
      break;
    }
  }
  ::unlink(path.c_str());
  return end;
}

void* sevkeyxx(void* /*arg*/) {
  const KeyServicePlace place = key_service_place();
  if (place.socket.empty()) cannot_serve(place.problem);
  const std::string& path = place.socket;
  if (!place.in_data_dir) {
    log_error("key service: the data folder is not writable; the socket is " + path);
  }
  // The lock decides between two processes started at the same moment; the
  // probe also finds a server that runs without it.
  // The lock's descriptor stays open (and the lock held) until the process
  // ends.
  const KeyServiceLock lock = take_key_service_lock(path);
  if (lock.taken) {
    std::printf("qvsrfz: another input-method process is serving; exiting\r\n");
    end_process();
  }
  // A lock that cannot be made is no other process: nobody serves keys.
  if (lock.fd < 0) cannot_serve(lock.problem);
  if (post(path) == 0) {
    std::printf("qvsrfz: another input-method process answered; exiting\r\n");
    end_process();
  }
  if (sevkeyxx0(path) == ServerEnd::kFailed) cannot_serve("the socket " + path + " cannot be set up");
  end_process();
}

pthread_t creatqvxckey() {
  XInitThreads();
  if (pthread_create(&qvtidp, nullptr, sevkeyxx, nullptr) != 0) {
    log_error("key service: cannot start its thread");
  }
  return qvtidp;
}
