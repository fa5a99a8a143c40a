#include "support/x11_windows.h"

#include <X11/Xatom.h>

#include <thread>

std::string title_of(Display* display, Window window) {
  const Atom name = XInternAtom(display, "_NET_WM_NAME", False);
  const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
  Atom type = None;
  int format = 0;
  unsigned long items = 0;
  unsigned long left = 0;
  unsigned char* data = nullptr;
  std::string title;
  if (XGetWindowProperty(display, window, name, 0, 256, False, utf8, &type, &format, &items, &left, &data) ==
          Success &&
      data) {
    title.assign(reinterpret_cast<char*>(data), items);
    XFree(data);
  }
  return title;
}

pid_t pid_of(Display* display, Window window) {
  const Atom name = XInternAtom(display, "_NET_WM_PID", False);
  Atom type = None;
  int format = 0;
  unsigned long items = 0;
  unsigned long left = 0;
  unsigned char* data = nullptr;
  pid_t pid = 0;
  if (XGetWindowProperty(display, window, name, 0, 1, False, XA_CARDINAL, &type, &format, &items, &left, &data) ==
          Success &&
      data) {
    if (items == 1 && format == 32) pid = static_cast<pid_t>(*reinterpret_cast<unsigned long*>(data));
    XFree(data);
  }
  return pid;
}

namespace {

// Whether the window says it is a dialog (_NET_WM_WINDOW_TYPE).
bool is_dialog(Display* display, Window window) {
  const Atom property = XInternAtom(display, "_NET_WM_WINDOW_TYPE", False);
  const Atom dialog = XInternAtom(display, "_NET_WM_WINDOW_TYPE_DIALOG", False);
  Atom type = None;
  int format = 0;
  unsigned long items = 0;
  unsigned long left = 0;
  unsigned char* data = nullptr;
  bool found = false;
  if (XGetWindowProperty(display, window, property, 0, 16, False, XA_ATOM, &type, &format, &items, &left, &data) ==
          Success &&
      data) {
    const auto* atoms = reinterpret_cast<const Atom*>(data);
    for (unsigned long i = 0; i < items && format == 32; ++i) found = found || atoms[i] == dialog;
    XFree(data);
  }
  return found;
}

bool matches(Display* display, Window window, const std::string& title, pid_t owner, bool prefix,
             bool dialog) {
  XWindowAttributes a{};
  if (!XGetWindowAttributes(display, window, &a) || a.map_state != IsViewable) return false;
  if (owner != 0 && pid_of(display, window) != owner) return false;
  if (dialog && !is_dialog(display, window)) return false;
  const std::string shown = title_of(display, window);
  return prefix ? shown.rfind(title, 0) == 0 : shown == title;
}

Window wait_for(Display* display, const std::string& title, pid_t owner, bool prefix, bool dialog,
                std::chrono::milliseconds limit) {
  using namespace std::chrono_literals;
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < deadline) {
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    Window found = None;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) {
      for (unsigned i = 0; i < count && found == None; ++i) {
        if (matches(display, children[i], title, owner, prefix, dialog)) found = children[i];
      }
      if (children) XFree(children);
    }
    if (found != None) {
      std::this_thread::sleep_for(500ms);  // let it paint
      return found;
    }
    std::this_thread::sleep_for(50ms);
  }
  return None;
}

}  // namespace

Window wait_for_window(Display* display, const std::string& title, pid_t owner, bool prefix,
                       std::chrono::milliseconds limit) {
  return wait_for(display, title, owner, prefix, false, limit);
}

Window wait_for_dialog(Display* display, const std::string& title, pid_t owner, std::chrono::milliseconds limit) {
  return wait_for(display, title, owner, false, true, limit);
}
