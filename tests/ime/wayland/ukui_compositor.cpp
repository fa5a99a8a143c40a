/*
 * Plays the server side of a Wayland connection inside a test, with no thread of its own: requests
 * are handled only while run_until dispatches the event loop. A client that binds the global gets
 * a manager resource, an announcement goes out through the managers, and each client answers by
 * creating a window resource filed under the uuid. The event senders look up those resources and
 * flush at once. Destroy handlers take dead resources out of both containers, so no event goes to
 * a freed one. The session fixture has to set the environment before a compositor is constructed,
 * because the constructor reads the socket name from it.
 */
#include "ime/wayland/ukui_compositor.h"

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include <wayland-server.h>

#include "ukui_window_management_server.h"

namespace {

constexpr char kSocketName[] = "divovazedu-ukui-test";

// libwayland keeps the pointer to such a table and does not copy it, so both tables must outlive
// all resources. The entries follow the order of the requests in the protocol.
const struct ukui_window_management_interface kManagementRequests = {&UkuiTestCompositor::create_window_request};
const struct ukui_window_interface kWindowRequests = {&UkuiTestCompositor::destroy_window_request};

// An unset variable leaves `had` false, which keeps it distinct from one set to an empty string
// when it is restored.
void remember_env(const char* name, std::string& saved, bool& had) {
  if (const char* v = std::getenv(name)) had = true, saved = v;
}

void restore_env(const char* name, const std::string& saved, bool had) {
  if (had) ::setenv(name, saved.c_str(), 1);
  else ::unsetenv(name);
}

}  // namespace

// Without a display this returns early and listening_ stays false. The other methods use display_
// unchecked, so a test should ask listening() first.
UkuiTestCompositor::UkuiTestCompositor(bool offer_management) {
  display_ = wl_display_create();
  if (!display_) return;
  const char* name = std::getenv("WAYLAND_DISPLAY");
  listening_ = wl_display_add_socket(display_, name ? name : kSocketName) == 0;
  if (offer_management) wl_global_create(display_, &ukui_window_management_interface, 1, this, &bind_management);
}

UkuiTestCompositor::~UkuiTestCompositor() {
  if (!display_) return;
  // wl_display_destroy does not close clients itself. Doing it first also runs the destroy
  // handlers while managers_ and windows_ still exist.
  wl_display_destroy_clients(display_);
  wl_display_destroy(display_);
}

void UkuiTestCompositor::flush() { wl_display_flush_clients(display_); }

// Queued events are flushed before each check, and the condition is checked before the deadline,
// so even a limit of zero tests it once. Dispatching waits at most 5 ms for input, so a condition
// that another thread fulfils is noticed soon.
bool UkuiTestCompositor::run_until(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  wl_event_loop* loop = wl_display_get_event_loop(display_);
  for (;;) {
    flush();
    if (done()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    wl_event_loop_dispatch(loop, 5);
  }
}

void UkuiTestCompositor::run_for(std::chrono::milliseconds span) {
  const auto end = std::chrono::steady_clock::now() + span;
  // The extra second keeps the limit from cutting in before the span's own end is reached.
  run_until([&] { return std::chrono::steady_clock::now() >= end; }, span + std::chrono::seconds(1));
}

int UkuiTestCompositor::clients() const {
  int n = 0;
  wl_client* client = nullptr;
  wl_client_for_each(client, wl_display_get_client_list(display_)) ++n;
  return n;
}

void UkuiTestCompositor::bind_management(wl_client* client, void* data, unsigned version, unsigned id) {
  auto* self = static_cast<UkuiTestCompositor*>(data);
  wl_resource* resource =
      wl_resource_create(client, &ukui_window_management_interface, static_cast<int>(version), id);
  if (!resource) {
    wl_client_post_no_memory(client);
    return;
  }
  // The handler given here runs however the resource ends, by request or by a lost connection.
  wl_resource_set_implementation(resource, &kManagementRequests, self, &management_gone);
  self->managers_.push_back(resource);
}

void UkuiTestCompositor::create_window_request(wl_client* client, wl_resource* resource, unsigned id,
                                               const char* uuid) {
  auto* self = static_cast<UkuiTestCompositor*>(wl_resource_get_user_data(resource));
  wl_resource* window = wl_resource_create(client, &ukui_window_interface, wl_resource_get_version(resource), id);
  if (!window) {
    wl_client_post_no_memory(client);
    return;
  }
  wl_resource_set_implementation(window, &kWindowRequests, self, &window_gone);
  // Several clients can hold an object for the same uuid, hence a multimap entry for each.
  self->windows_.emplace(uuid, window);
}

// Destroying the resource calls window_gone, which drops the map entry.
void UkuiTestCompositor::destroy_window_request(wl_client*, wl_resource* resource) { wl_resource_destroy(resource); }

void UkuiTestCompositor::management_gone(wl_resource* resource) {
  auto* self = static_cast<UkuiTestCompositor*>(wl_resource_get_user_data(resource));
  auto& m = self->managers_;
  m.erase(std::remove(m.begin(), m.end(), resource), m.end());
}

void UkuiTestCompositor::window_gone(wl_resource* resource) {
  auto* self = static_cast<UkuiTestCompositor*>(wl_resource_get_user_data(resource));
  // The handler gets only the resource, not its uuid, so it searches by value and returns right
  // after the erase, which invalidates the iterator.
  for (auto it = self->windows_.begin(); it != self->windows_.end(); ++it) {
    if (it->second == resource) {
      self->windows_.erase(it);
      return;
    }
  }
}

std::vector<wl_resource*> UkuiTestCompositor::objects_of(const std::string& uuid) const {
  std::vector<wl_resource*> found;
  const auto range = windows_.equal_range(uuid);
  for (auto it = range.first; it != range.second; ++it) found.push_back(it->second);
  return found;
}

bool UkuiTestCompositor::announce(const std::string& uuid) {
  // Counted before sending: with two bound clients and no objects yet it waits for 2, and a
  // repeated announcement waits for 4. With no bound client it is met at once.
  const std::size_t wanted = objects_of(uuid).size() + managers_.size();
  for (wl_resource* m : managers_) ukui_window_management_send_window_created(m, uuid.c_str());
  return run_until([&] { return objects_of(uuid).size() >= wanted; });
}

void UkuiTestCompositor::geometry(const std::string& uuid, int x, int y, unsigned width, unsigned height) {
  for (wl_resource* w : objects_of(uuid)) ukui_window_send_geometry(w, x, y, width, height);
  flush();
}

void UkuiTestCompositor::state(const std::string& uuid, unsigned flags) {
  for (wl_resource* w : objects_of(uuid)) ukui_window_send_state_changed(w, flags);
  flush();
}

void UkuiTestCompositor::app_id(const std::string& uuid, const std::string& id) {
  for (wl_resource* w : objects_of(uuid)) ukui_window_send_app_id_changed(w, id.c_str());
  flush();
}

void UkuiTestCompositor::pid(const std::string& uuid, unsigned pid) {
  for (wl_resource* w : objects_of(uuid)) ukui_window_send_pid_changed(w, pid);
  flush();
}

// Only sends the event; the map entry stays until the client destroys its object.
void UkuiTestCompositor::unmap(const std::string& uuid) {
  for (wl_resource* w : objects_of(uuid)) ukui_window_send_unmapped(w);
  flush();
}

bool UkuiTestCompositor::window_object_alive(const std::string& uuid) const { return !objects_of(uuid).empty(); }

// The display and its socket stay open, so a new client could still connect.
void UkuiTestCompositor::disconnect_clients() {
  wl_display_destroy_clients(display_);
  managers_.clear();
  windows_.clear();
}

void WaylandSession::SetUp() {
  TempHome::SetUp();
  // Saved before the first ASSERT, because TearDown runs even after SetUp has failed and would
  // otherwise unset the variables.
  remember_env("XDG_RUNTIME_DIR", saved_runtime_, had_runtime_);
  remember_env("WAYLAND_DISPLAY", saved_display_, had_display_);
  std::string pattern = (std::filesystem::temp_directory_path() / "divovazedu-wl-XXXXXX").string();
  // mkdtemp fills in the X's in place. runtime_ is set only after it succeeds, so TearDown has no
  // folder to remove if it fails.
  ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
  runtime_ = pattern;
  ASSERT_EQ(::chmod(runtime_.c_str(), 0700), 0);
  ::setenv("XDG_RUNTIME_DIR", runtime_.c_str(), 1);
  ::setenv("WAYLAND_DISPLAY", kSocketName, 1);
  ::unsetenv("WAYLAND_SOCKET");
}

void WaylandSession::TearDown() {
  restore_env("XDG_RUNTIME_DIR", saved_runtime_, had_runtime_);
  restore_env("WAYLAND_DISPLAY", saved_display_, had_display_);
  std::error_code ec;
  if (!runtime_.empty()) std::filesystem::remove_all(runtime_, ec);
  TempHome::TearDown();
}
