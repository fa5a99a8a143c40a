#include "datamgr/instance_channel.h"

#include <glib-unix.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string_view>
#include <utility>

#include "common/debuglog.h"
#include "common/dirs.h"

namespace datamgr {

namespace {

constexpr char kRequest[] = "raise\n";
constexpr char kRaised[] = "raised\n";
constexpr char kEnding[] = "ending\n";
// Requests and answers are one short line; anything longer is not ours.
constexpr std::size_t kMaxLine = 16;
// The later start waits this long for the answer. The running window
// answers from its main loop, which the tasks never hold up; a window that
// does not answer in time is treated as before: ended and replaced.
constexpr int kAnswerSeconds = 2;
// The running window gives a connection this long to deliver its request:
// a stalled peer must not hold its main loop.
constexpr int kRequestMillis = 200;

// A descriptor closed when the scope ends.
class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  int release() { return std::exchange(fd_, -1); }

 private:
  int fd_;
};

void set_timeouts(int fd, int millis) {
  timeval limit{};
  limit.tv_sec = millis / 1000;
  limit.tv_usec = (millis % 1000) * 1000;
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
  ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
}

bool same_user(int fd) {
  ucred peer{};
  socklen_t length = sizeof peer;
  if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0) return false;
  return peer.uid == ::geteuid();
}

// The address of the path; false when it does not fit whole.
bool address_of(const std::string& path, sockaddr_un& address) {
  address = sockaddr_un{};
  address.sun_family = AF_UNIX;
  if (path.empty() || path.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, path.data(), path.size());
  return true;
}

bool write_line(int fd, std::string_view line) {
  std::size_t sent = 0;
  while (sent < line.size()) {
    const ssize_t n = ::send(fd, line.data() + sent, line.size() - sent, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    sent += static_cast<std::size_t>(n);
  }
  return true;
}

// One line up to its '\n' (included), within the socket's time-outs.
std::string read_line(int fd) {
  std::string line;
  char c = 0;
  while (line.size() < kMaxLine) {
    const ssize_t n = ::recv(fd, &c, 1, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    line.push_back(c);
    if (c == '\n') break;
  }
  return line;
}

}  // namespace

std::string channel_path(int mode) { return user_path("qvsrfproc" + std::to_string(mode) + ".sock"); }

PeerAnswer ask_running_instance(int mode) {
  sockaddr_un address;
  if (!address_of(channel_path(mode), address)) return PeerAnswer::None;
  Fd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (fd.get() < 0) return PeerAnswer::None;
  set_timeouts(fd.get(), kAnswerSeconds * 1000);
  // No socket, or a stale one that nobody listens on: no window runs.
  if (::connect(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) return PeerAnswer::None;
  if (!same_user(fd.get())) {
    log_error("qvsrfsjgl: the instance socket " + channel_path(mode) + " belongs to another user; not asked");
    return PeerAnswer::None;
  }
  if (!write_line(fd.get(), kRequest)) return PeerAnswer::None;
  const std::string answer = read_line(fd.get());
  if (answer == kRaised) return PeerAnswer::Raised;
  if (answer == kEnding) return PeerAnswer::Ending;
  log_error("qvsrfsjgl: the running data manager did not answer; it is replaced");
  return PeerAnswer::None;
}

InstanceListener::InstanceListener(int mode, ListenerActions actions)
    : actions_(std::move(actions)), path_(channel_path(mode)) {
  sockaddr_un address;
  if (!address_of(path_, address)) {
    log_error("qvsrfsjgl: no instance socket (path too long): " + path_);
    return;
  }
  // A socket left by a window that was killed: only a socket of ours is
  // removed, never another kind of file.
  struct stat facts {};
  if (::lstat(path_.c_str(), &facts) == 0) {
    if (!S_ISSOCK(facts.st_mode) || facts.st_uid != ::geteuid()) {
      log_error("qvsrfsjgl: something else is in the instance socket's place: " + path_);
      return;
    }
    ::unlink(path_.c_str());
  }
  Fd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
  if (fd.get() < 0) return;
  const mode_t old_mask = ::umask(0077);
  const int bound = ::bind(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address);
  ::umask(old_mask);
  if (bound != 0 || ::listen(fd.get(), 4) != 0 || ::lstat(path_.c_str(), &facts) != 0) {
    log_error("qvsrfsjgl: cannot listen on the instance socket " + path_ + ": " + std::strerror(errno));
    return;
  }
  device_ = facts.st_dev;
  inode_ = facts.st_ino;
  fd_ = fd.release();
  source_ = g_unix_fd_add(fd_, G_IO_IN, on_ready, this);
}

InstanceListener::~InstanceListener() {
  if (source_) g_source_remove(source_);
  if (fd_ < 0) return;
  ::close(fd_);
  // Only the socket this window made: a later window may have made its own.
  struct stat facts {};
  if (::lstat(path_.c_str(), &facts) == 0 && facts.st_dev == device_ && facts.st_ino == inode_)
    ::unlink(path_.c_str());
}

gboolean InstanceListener::on_ready(gint fd, GIOCondition /*condition*/, gpointer self) {
  for (;;) {
    const int connection = ::accept4(fd, nullptr, nullptr, SOCK_CLOEXEC);
    if (connection < 0) {
      if (errno == EINTR) continue;
      break;  // none left (EAGAIN), or a failure that the next one may not have
    }
    static_cast<InstanceListener*>(self)->serve(connection);
  }
  return G_SOURCE_CONTINUE;
}

void InstanceListener::serve(int connection) {
  bool end = false;
  {
    Fd fd(connection);
    if (!same_user(fd.get())) {
      log_error("qvsrfsjgl: an instance request from another user was refused");
      return;
    }
    set_timeouts(fd.get(), kRequestMillis);
    if (read_line(fd.get()) != kRequest) return;
    if (actions_.unfinished_work && actions_.unfinished_work()) {
      wlmdbg("qvsrfsjgl: started again while a task runs or a result waits: this window is raised");
      if (actions_.raise) actions_.raise();
      write_line(fd.get(), kRaised);
    } else {
      // The answer goes before the end, so the later start knows it at once.
      end = write_line(fd.get(), kEnding);
    }
  }
  if (end && actions_.end) actions_.end();
}

}  // namespace datamgr
