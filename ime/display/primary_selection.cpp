/*
 * Asks the owner of the PRIMARY selection to write its text as a property on a hidden window,
 * waits for the notice that it is there, then reads, checks and trims it. Connection and window
 * live for one call only. A missing display, a silent owner and an overlong text are logged; the
 * other failures return nothing without a message.
 */
#include "ime/display/primary_selection.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>

#include <memory>

#include "common/debuglog.h"
#include "common/encoding.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr char kTargetProperty[] = "DIVOVAZEDU_SELECTION";

struct DisplayCloser {
  void operator()(Display* d) const { XCloseDisplay(d); }
};

// A 1 x 1 window that is never shown: the owner puts the text on it.
class Requestor {
 public:
  explicit Requestor(Display* d)
      : display_(d), window_(XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0)) {}
  ~Requestor() { XDestroyWindow(display_, window_); }
  // A copy would destroy the same window a second time.
  Requestor(const Requestor&) = delete;
  Requestor& operator=(const Requestor&) = delete;
  Window window() const { return window_; }

 private:
  Display* display_;
  Window window_;
};

// Waits for the owner's answer to our request; false when it does not come
// before the deadline.
bool wait_for_notify(Display* d, Window requestor, Clock::time_point deadline, XSelectionEvent& answer) {
  for (;;) {
    // Queued events are drained before polling, since poll sees only the socket and not what Xlib
    // has already read. Events other than our answer are dropped.
    while (XPending(d) > 0) {
      XEvent event{};
      XNextEvent(d, &event);
      if (event.type == SelectionNotify && event.xselection.requestor == requestor) {
        answer = event.xselection;
        return true;
      }
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    // Also keeps a negative timeout from poll, which would then wait without limit.
    if (left.count() <= 0) return false;
    pollfd fd{ConnectionNumber(d), POLLIN, 0};
    ::poll(&fd, 1, static_cast<int>(left.count()));
  }
}

// Latin-1 (the STRING target) as UTF-8.
std::string latin1_to_utf8(const std::string& text) {
  std::string out;
  // The unsigned type keeps bytes from 0x80 up out of the ASCII branch. 0xE9 becomes 0xC3 0xA9.
  for (unsigned char c : text) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

}  // namespace

std::optional<std::string> read_primary_selection(std::chrono::milliseconds wait) {
  const std::unique_ptr<Display, DisplayCloser> owned(XOpenDisplay(nullptr));
  Display* d = owned.get();
  if (!d) {
    log_error("selection: no X display");
    return std::nullopt;
  }
  if (XGetSelectionOwner(d, XA_PRIMARY) == None) return std::nullopt;

  // Declared after the connection, so the window is destroyed before the connection closes.
  const Requestor requestor(d);
  const Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
  const Atom incremental = XInternAtom(d, "INCR", False);
  const Atom property = XInternAtom(d, kTargetProperty, False);
  XConvertSelection(d, XA_PRIMARY, utf8, property, requestor.window(), CurrentTime);
  XFlush(d);

  XSelectionEvent answer{};
  if (!wait_for_notify(d, requestor.window(), Clock::now() + wait, answer)) {
    log_error("selection: the owner did not answer");
    return std::nullopt;
  }
  if (answer.property == None) return std::nullopt;  // no text to give

  Atom type = None;
  int format = 0;
  unsigned long items = 0;
  unsigned long left = 0;
  unsigned char* data = nullptr;
  // Xlib counts the length in 32-bit units, rounded up here: 1024 bytes make 256 units.
  const long longs = static_cast<long>((kSelectionMaxBytes + 3) / 4);
  if (XGetWindowProperty(d, requestor.window(), property, 0, longs, True, AnyPropertyType, &type, &format, &items,
                         &left, &data) != Success) {
    return std::nullopt;
  }
  const std::unique_ptr<unsigned char, int (*)(void*)> held(data, XFree);
  // INCR announces a transfer in pieces, which is not followed here.
  if (type == incremental) {
    log_error("selection: too long to take as a phrase");
    return std::nullopt;
  }
  if (!data || format != 8 || (type != utf8 && type != XA_STRING)) return std::nullopt;
  std::string text(reinterpret_cast<const char*>(data), items);
  if (type == XA_STRING) text = latin1_to_utf8(text);
  // The cut comes after the conversion, which can double the length, and also removes a character
  // split by the read limit.
  text.resize(cut_on_char_boundary(text, kSelectionMaxBytes));
  return text;
}
