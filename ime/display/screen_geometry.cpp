#include "ime/display/screen_geometry.h"

#include <X11/Xlib.h>

#include <atomic>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "common/common.h"
#include "ime/display/x_display.h"
#include "ime/wayland/ukui_correction.h"

int screen_w = 0;
int screen_h = 0;
int screenzs = 0;
int screenx1 = 0;
int screeny1 = 0;
int screenx2 = 0;
int screeny2 = 0;
int primary0 = 0;
int screen_bl = 0;
POINT ibuswz{0, 0};
POINT ckwz{0, 0};
int ukuibz = 0;
int linuxos = 0;
int winmode0 = 1;
int winrwlw0 = 40;
int winrwlw1 = 10;
int bqfhztbz = 0;

// The connection hold_one_connection keeps open. Nothing reads it, so it
// lives in a variable of its own that other files could see: the compiler
// then keeps the store, and the leak checker finds the connection reachable
// (a static nobody reads is optimised away, and the connection with it).
Display* g_held_connection = nullptr;

namespace {

constexpr int kDefaultDockThickness = 40;
constexpr int kStatusSideMargin = 10;

std::atomic<bool> g_xrandr_missing{false};

struct DisplayCloser {
  void operator()(Display* d) const { XCloseDisplay(d); }
};
using OwnDisplay = std::unique_ptr<Display, DisplayCloser>;

// An X server with no other client resets when its last client leaves, and
// our next connection then waits for the reset (on a bare server at start-up,
// a tenth of a second and more). So one idle connection, opened with the
// first of ours, is held for the process's life: our own short connections
// never leave the server alone. It is never used, and left to the end of
// the process to close (a close would talk to a server that may be gone).
void hold_one_connection() {
  static std::once_flag opened;
  std::call_once(opened, [] { g_held_connection = XOpenDisplay(nullptr); });
}

// A short-lived connection of the caller's own: the main connection belongs
// to the main thread, and these queries also run before it is opened.
OwnDisplay open_own_display() {
  hold_one_connection();
  return OwnDisplay(XOpenDisplay(nullptr));
}

// The X server's size of the default screen as a one-monitor layout; all 0
// without a display.
ScreenLayout display_size_layout() {
  ScreenLayout layout;
  layout.screenzs = 1;
  const OwnDisplay d = open_own_display();
  if (!d) return layout;
  const int screen = DefaultScreen(d.get());
  layout.screen_w = DisplayWidth(d.get(), screen);
  layout.screen_h = DisplayHeight(d.get(), screen);
  layout.screenx1 = layout.screen_w;
  layout.screeny1 = layout.screen_h;
  return layout;
}

// A command's output, cut to what the detections keep; "Err" when the
// command could not be run (matches none of the texts searched for).
std::string command_output(const char* command, std::size_t max) {
  const std::optional<std::string> out = run_command(command);
  if (!out) return "Err";
  return std::string(keep_output(*out, max));
}

bool on_monitor2(int x) { return x > screenx1; }

// The answers kept while a SessionFactsKept lives, by command.
bool g_keep_session_facts = false;
std::map<std::string, std::string> g_session_facts;

std::string session_fact(const char* command, std::size_t max) {
  if (!g_keep_session_facts) return command_output(command, max);
  const auto kept = g_session_facts.find(command);
  if (kept != g_session_facts.end()) return kept->second;
  return g_session_facts[command] = command_output(command, max);
}

}  // namespace

SessionFactsKept::SessionFactsKept() { g_keep_session_facts = true; }

SessionFactsKept::~SessionFactsKept() {
  g_keep_session_facts = false;
  g_session_facts.clear();
}

void apply_screen_layout(const ScreenLayout& layout) {
  screen_w = layout.screen_w;
  screen_h = layout.screen_h;
  screenzs = layout.screenzs;
  screenx1 = layout.screenx1;
  screeny1 = layout.screeny1;
  screenx2 = layout.screenx2;
  screeny2 = layout.screeny2;
  primary0 = layout.primary0;
}

bool xrandr_missing() { return g_xrandr_missing.load(); }

void reset_xrandr_missing() { g_xrandr_missing.store(false); }

void getscreencs() {
  ScreenLayout layout;
  if (!g_xrandr_missing.load()) {
    const std::optional<std::string> out = run_command("xrandr");
    if (out) layout = parse_xrandr(*out);
    if (layout.screen_w <= 0 || layout.screen_h <= 0) {
      // Without xrandr every caret position would count as off the screen
      // and each key would measure again; the server's own size serves.
      g_xrandr_missing.store(true);
      log_error("xrandr gave no screen size; using the display's own size");
    }
  }
  if (g_xrandr_missing.load()) layout = display_size_layout();
  apply_screen_layout(layout);
}

int getpmfdbl() {
  qvckbli = window_size_level(screen_w);
  if (windows_ready()) {  // the display is open: reopen the scaled fonts
    lmsetfont(2);
    lmsetfont(7);
  }
  int scale = 0;
  if (const OwnDisplay d = open_own_display()) {
    if (XResourceManagerString(d.get())) scale = scale_from_dpi(XGetDefault(d.get(), "Xft", "dpi"));
  }
  return scale;
}

void qvgbjckzpm() {
  int width = 0;
  if (const OwnDisplay d = open_own_display()) width = DisplayWidth(d.get(), DefaultScreen(d.get()));
  if (width != screen_w) getscreencs();
}

void getckwz(int cursor_x, int cursor_y, int display_kind) {
  bool measured = false;
  for (;;) {
    int x = cursor_x;
    int y = cursor_y;
    // On a UKUI Wayland session fcitx5 sends the caret relative to the
    // application's window.
    if (ukuibz == 1 && display_kind == 1) UKUIwztz(&x, &y, display_kind, 0);
    if (x > 0 && x < screen_w && y > 0 && y < screen_h) {
      ibuswz = {x, y};
      break;
    }
    // Only a working xrandr can tell of a screen that grew; with the
    // display's own size there is nothing new to learn per key.
    if (x > screen_w && !measured && !g_xrandr_missing.load()) {
      measured = true;
      getscreencs();
      continue;
    }
    return;
  }
  const bool inside = cursor_x > 0 && cursor_x < screen_w && cursor_y > 0 && cursor_y < screen_h;
  if ((szsj1.follow_cursor == 1 || screenzs == 2) && inside) getckman();
}

void getckman() {
  if (screenzs != 2) return;
  const bool caret_on_2 = on_monitor2(ibuswz.x);
  const bool bar_on_2 = on_monitor2(ckwz.x);
  if (caret_on_2 == bar_on_2) return;
  int x = ckwz.x;
  int y = ckwz.y;
  if (caret_on_2) {
    x += screenx1;
  } else {
    x -= screenx1;
    if (x + xStatusWi > screenx1) x = screenx1 - xStatusWi;
  }
  int monitor_height = screeny1;
  if (caret_on_2) {
    if (x + xStatusWi > screen_w) x = screen_w - xStatusWi;
    monitor_height = screeny2;
  } else {
    if (x < 0) x = 1;
    if (x + xStatusWi > screenx1) x = screenx1 - xStatusWi;
  }
  if (y < 0) y = 1;
  if (y + yStatusHi > monitor_height - winrwlw0) y = monitor_height - winrwlw0 - yStatusHi;
  ckwz = {x, y};
}

void getckcenter(int w, int h, int* x, int* y) {
  if (screenzs <= 1) {
    *x = (screen_w - w) / 2;
    *y = (screen_h - h) / 2;
  } else if (on_monitor2(ckwz.x)) {
    *x = (screenx2 - w) / 2 + screenx1;
    *y = (screeny2 - h) / 2;
  } else {
    *x = (screenx1 - w) / 2;
    *y = (screeny1 - h) / 2;
  }
}

int getbzfhztzt() {
  const std::string out = session_fact("fc-list | grep 'Noto Color Emoji'", kDesktopOutputMax);
  return isintext(out.c_str(), "emoji") ? 2 : 1;
}

void getdockwz() {
  winmode0 = 0;
  linuxos = 0;
  waylandbz = 0;
  ukuibz = 0;
  bqfhztbz = getbzfhztzt();
  std::printf("0000000--bqfhztbz==%d\r\n", bqfhztbz);

  if (isintext(session_fact("echo $XDG_CURRENT_DESKTOP", kDesktopOutputMax).c_str(), "UKUI")) ukuibz = 1;
  if (isintext(session_fact("echo $XDG_SESSION_TYPE", kDesktopOutputMax).c_str(), "wayland")) waylandbz = 1;
  linuxos = os_kind_from_lsb_release(session_fact("lsb_release -a", kDesktopOutputMax));

  int thickness = kDefaultDockThickness;
  if (linuxos == 1 || linuxos == 4) {
    constexpr char kModeQuery[] = "gsettings get com.deepin.dde.dock display-mode";
    DockMode mode = dock_mode_from(command_output(kModeQuery, kDockOutputMax));
    if (mode == DockMode::Efficient) {
      const int size = dock_size_from(
          command_output("gsettings get com.deepin.dde.dock window-size-efficient", kDockOutputMax));
      thickness = size >= 0 ? size : kDefaultDockThickness;
    } else {
      // The dock may have been switching modes: its answer is asked again.
      mode = dock_mode_from(command_output(kModeQuery, kDockOutputMax));
      if (mode == DockMode::Fashion) {
        const int size = dock_size_from(
            command_output("gsettings get com.deepin.dde.dock window-size-fashion", kDockOutputMax));
        thickness = size >= 0 ? size + 10 : kDefaultDockThickness;
      } else {
        mode = DockMode::Plain;
      }
    }
    if (mode != DockMode::Plain) {
      winmode0 = dock_position_from(command_output("gsettings get com.deepin.dde.dock position", kDockOutputMax));
    }
  }
  if (winmode0 < 1 || winmode0 > 4) winmode0 = 1;
  winrwlw0 = thickness;
  winrwlw1 = kStatusSideMargin;
  std::printf("0000000--mode=%d,rwW=%d,rwH=%d,linuxos=%d,wl=%d\r\n", winmode0, winrwlw0, winrwlw1, linuxos,
              waylandbz);
}

