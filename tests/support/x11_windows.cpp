/*
 * Finds windows of other processes by scanning the children of the root window again and again
 * until one passes matches() or the time is up. Both public waits run through wait_for() and
 * differ in whether a title prefix or the dialog type counts. Title, process and type are read by
 * property_of(), whose empty result for a missing property becomes an empty title, process 0 or
 * "not a dialog".
 */
#include "support/x11_windows.h"

#include <X11/Xatom.h>

#include <thread>
#include <vector>

namespace {

// Up to `most` items of the window's property `name` of type `type`, in
// the units of its format (bytes for 8, longs for 32); empty when missing.
template <typename Item>
std::vector<Item> property_of(Display* display, Window window, const char* name, Atom type, long most) {
  const Atom atom = XInternAtom(display, name, False);
  Atom actual = None;
  int format = 0;
  unsigned long items = 0;
  unsigned long left = 0;
  unsigned char* data = nullptr;
  std::vector<Item> values;
  // Xlib counts the requested length in 32-bit units, so 256 lets through up to 1024 bytes of a
  // title. A property of another type arrives with zero items and leaves the list empty.
  if (XGetWindowProperty(display, window, atom, 0, most, False, type, &actual, &format, &items, &left, &data) ==
          Success &&
      data) {
    // Xlib hands 32-bit items over as longs.
    const int wanted = sizeof(Item) == 1 ? 8 : 32;
    if (format == wanted) {
      const auto* first = reinterpret_cast<const Item*>(data);
      values.assign(first, first + items);
    }
    // Xlib allocated the data, so it is released even when the format was not the wanted one.
    XFree(data);
  }
  return values;
}

}  // namespace

std::string title_of(Display* display, Window window) {
  const auto bytes = property_of<char>(display, window, "_NET_WM_NAME",
                                       XInternAtom(display, "UTF8_STRING", False), 256);
  return std::string(bytes.begin(), bytes.end());
}

pid_t pid_of(Display* display, Window window) {
  const auto values = property_of<unsigned long>(display, window, "_NET_WM_PID", XA_CARDINAL, 1);
  // Since 0 stands for unknown, a window without the property fails any search for a particular
  // owner.
  return values.size() == 1 ? static_cast<pid_t>(values[0]) : 0;
}

namespace {

// Whether the window says it is a dialog (_NET_WM_WINDOW_TYPE).
bool is_dialog(Display* display, Window window) {
  const Atom dialog = XInternAtom(display, "_NET_WM_WINDOW_TYPE_DIALOG", False);
  // A window may list several types in order of preference; a dialog entry at any place in the
  // list is enough.
  for (unsigned long type : property_of<unsigned long>(display, window, "_NET_WM_WINDOW_TYPE", XA_ATOM, 16)) {
    if (type == dialog) return true;
  }
  return false;
}

bool matches(Display* display, Window window, const std::string& title, pid_t owner, bool prefix,
             bool dialog) {
  XWindowAttributes a{};
  // A window exists before it is mapped, so one that is not yet viewable is passed over and looked
  // at again in the next scan.
  if (!XGetWindowAttributes(display, window, &a) || a.map_state != IsViewable) return false;
  if (owner != 0 && pid_of(display, window) != owner) return false;
  if (dialog && !is_dialog(display, window)) return false;
  const std::string shown = title_of(display, window);
  // rfind() with position 0 can match only at the start, which makes it a starts-with test.
  return prefix ? shown.rfind(title, 0) == 0 : shown == title;
}

Window wait_for(Display* display, const std::string& title, pid_t owner, bool prefix, bool dialog,
                std::chrono::milliseconds limit) {
  using namespace std::chrono_literals;
  const auto deadline = std::chrono::steady_clock::now() + limit;
  // The limit is checked between scans, and the pause for painting comes on top of it.
  while (std::chrono::steady_clock::now() < deadline) {
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    Window found = None;
    // This lists direct children of the root, so a window that a window manager has moved into its
    // own frame is not reached here.
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) {
      for (unsigned i = 0; i < count && found == None; ++i) {
        if (matches(display, children[i], title, owner, prefix, dialog)) found = children[i];
      }
      // The child list belongs to the caller and is allocated afresh in each scan.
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
