#include "datamgr/instance_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "common/debuglog.h"
#include "common/dirs.h"

namespace datamgr {

namespace {

int qvlock = -1;  // descriptor of the lock this process holds

}  // namespace

std::string lock_path(int n) { return user_path("qvsrfproc" + std::to_string(n) + ".lock"); }

int lock0(int n) {
  const std::string path = lock_path(n);
  const int fd = path.empty() ? -1 : ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  struct stat facts {};
  if (fd < 0 || ::fstat(fd, &facts) != 0 || !S_ISREG(facts.st_mode) || facts.st_uid != ::geteuid()) {
    // Missing user dir, a link or something not ours in the lock's place.
    if (fd >= 0) ::close(fd);
    std::printf("open\r\n");
    log_error("qvsrfsjgl: cannot open the instance lock " + path);
    return 1;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    std::printf("flock\r\n");
    ::close(fd);
    return 1;
  }
  if (qvlock >= 0) ::close(qvlock);
  qvlock = fd;
  return 0;
}

void quitlock() {
  if (qvlock >= 0) {
    ::flock(qvlock, LOCK_UN);
    ::close(qvlock);
    qvlock = -1;
  }
  std::printf("quitlock\r\n");
}

bool holds_lock() { return qvlock >= 0; }

}  // namespace datamgr
