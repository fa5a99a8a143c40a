// An Xvfb of the test process, on a display number the server picks itself
// (-displayfd), so tests never collide with another server or each other.
#pragma once

#include <sys/types.h>

#include <string>

class Xvfb {
 public:
  Xvfb() = default;
  Xvfb(const Xvfb&) = delete;
  Xvfb& operator=(const Xvfb&) = delete;
  // Stops the server (SIGTERM) and reaps it.
  ~Xvfb();

  // Starts the server with one 1280x800 screen of depth 24, without the
  // named extension when one is given; true once it has reported its
  // display number (within 10 s).
  bool start(const char* without_extension = nullptr);
  // ":<number>" once started, else empty.
  const std::string& name() const { return name_; }

 private:
  pid_t pid_ = -1;
  std::string name_;
};

// No session bus, accessibility bridge or dconf for the GTK programs of a
// test (its own process and the ones it starts): GTK would otherwise start
// a bus tied to the test's X server, which takes the test down with it.
void keep_gtk_off_the_session();
