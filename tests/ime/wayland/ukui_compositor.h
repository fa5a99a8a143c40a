// A small Wayland compositor of our own for the UKUI window tracking tests:
// it speaks the window-management protocol of ime/wayland on a socket in a
// private runtime folder, and the test drives it by hand (announce a
// window, send its geometry, state, application and process, unmap it).
// It runs on the test's own thread, only while the test dispatches it.
#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "support/temp_home.h"

struct wl_display;
struct wl_resource;
struct wl_client;

class UkuiTestCompositor {
 public:
  // Listens on $WAYLAND_DISPLAY in $XDG_RUNTIME_DIR; offers the window
  // management global only when asked to.
  explicit UkuiTestCompositor(bool offer_management = true);
  ~UkuiTestCompositor();
  UkuiTestCompositor(const UkuiTestCompositor&) = delete;
  UkuiTestCompositor& operator=(const UkuiTestCompositor&) = delete;

  bool listening() const { return listening_; }

  // Dispatches the compositor until `done` holds or the time is up; returns
  // whether `done` held.
  bool run_until(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(5));
  // Dispatches for a while (lets clients talk without a condition to wait on).
  void run_for(std::chrono::milliseconds span);

  int clients() const;
  // Clients that bound the window management.
  int bound() const { return static_cast<int>(managers_.size()); }

  // Announces a window to every bound client and waits until each has asked
  // for its window object. False when that did not happen in time.
  bool announce(const std::string& uuid);
  // Events of one announced window (to the clients' window objects).
  void geometry(const std::string& uuid, int x, int y, unsigned width, unsigned height);
  void state(const std::string& uuid, unsigned flags);
  void app_id(const std::string& uuid, const std::string& id);
  void pid(const std::string& uuid, unsigned pid);
  void unmap(const std::string& uuid);

  // True while a client still holds its object for the window.
  bool window_object_alive(const std::string& uuid) const;

  // Closes every client connection (their dispatching then fails).
  void disconnect_clients();

  // Request handlers of the protocol objects.
  static void create_window_request(wl_client* client, wl_resource* resource, unsigned id, const char* uuid);
  static void destroy_window_request(wl_client* client, wl_resource* resource);

 private:
  static void bind_management(wl_client* client, void* data, unsigned version, unsigned id);
  static void management_gone(wl_resource* resource);
  static void window_gone(wl_resource* resource);
  void flush();
  std::vector<wl_resource*> objects_of(const std::string& uuid) const;

  wl_display* display_ = nullptr;
  bool listening_ = false;
  std::vector<wl_resource*> managers_;
  std::multimap<std::string, wl_resource*> windows_;  // window objects by uuid
};

// A test with its own HOME (the user dir for the application files) and a
// private Wayland runtime folder (0700) with a socket name of its own.
class WaylandSession : public TempHome {
 protected:
  void SetUp() override;
  void TearDown() override;

 private:
  std::string runtime_;
  std::string saved_runtime_;
  std::string saved_display_;
  bool had_runtime_ = false;
  bool had_display_ = false;
};
