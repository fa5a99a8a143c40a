/*
 * Runs a private X server as a child process for the lifetime of an Xvfb object. start() forks it
 * and waits on a pipe for the display number, after which name() can be given to XOpenDisplay or
 * to child programs. The destructor also stops a child whose start() returned false.
 */
#include "support/xvfb.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

bool Xvfb::start(const char* without_extension) {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return false;
  pid_ = ::fork();
  if (pid_ == 0) {
    ::fcntl(fds[1], F_SETFD, 0);  // the server writes its display number here
    const std::string fd = std::to_string(fds[1]);
    if (without_extension) {
      ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x800x24", "-nolisten", "tcp",
               "-extension", without_extension, static_cast<char*>(nullptr));
    } else {
      ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x800x24", "-nolisten", "tcp",
               static_cast<char*>(nullptr));
    }
    ::_exit(127);
  }
  ::close(fds[1]);
  std::string number;
  pollfd p{fds[0], POLLIN, 0};
  // The number may arrive in pieces, so reading goes on until the newline. If the child exits
  // early the pipe closes, read() returns 0 and the loop ends without waiting out the timeout.
  while (pid_ > 0 && number.find('\n') == std::string::npos && ::poll(&p, 1, 10000) > 0) {
    char buf[16];
    const ssize_t n = ::read(fds[0], buf, sizeof buf);
    if (n <= 0) break;
    number.append(buf, static_cast<std::size_t>(n));
  }
  ::close(fds[0]);
  if (number.empty() || number.find('\n') == std::string::npos) return false;
  // A reported "99" and newline become ":99".
  name_ = ":" + number.substr(0, number.find('\n'));
  return true;
}

Xvfb::~Xvfb() {
  if (pid_ <= 0) return;
  ::kill(pid_, SIGTERM);
  ::waitpid(pid_, nullptr, 0);
}

void keep_gtk_off_the_session() {
  ::setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
  ::setenv("NO_AT_BRIDGE", "1", 1);
  ::setenv("GSETTINGS_BACKEND", "memory", 1);
}
