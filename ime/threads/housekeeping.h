// The housekeeping tick: what the housekeeping thread does every 5 ms. It
// never draws: it leaves flags for the event dispatcher and asks for
// repaints. Per tick, in order:
//   - a key signal from getpth1zt restarts the quiet counts;
//   - three ticks after a key the auto-hide is armed (window styles above 1,
//     auto_hide set, hide_delay not 0), and hide_delay + 2 seconds later it
//     hides the composition and candidate windows;
//   - after 10 s without a key, once at least one key followed the
//     start-up signal, the data manager's article import starts (once per
//     thread life);
//   - every 11th tick, while a menu or a button hint is up, the pointer is
//     checked: a click outside the status bar closes the menus, the pointer
//     leaving the bar hides the hint;
//   - a repaint owed after the caret moved between monitors is asked for
//     about 155 ms later.
//
// The tick counts are the clock: a test advances time tick by tick and
// hands in the pointer.
//
// A tick only changes something while one of these duties is under way;
// watching() says so, and the thread sleeps without ticking while it is
// false (see housekeeping_thread.h).
#pragma once

#include <atomic>
#include <functional>

// The key signal of getpth1zt: kKeyArrived from the key entry, kKeySeen once
// the tick took it, 0 idle.
extern std::atomic<int> pthread11bz;
inline constexpr int kKeyArrived = 6147;
inline constexpr int kKeySeen = 3599;

// One tick of the thread is followed by a sleep of this many microseconds.
inline constexpr int kHousekeepingTickMicros = 5000;

// The pointer on the root window: position and the button/modifier mask.
struct PointerState {
  int x = 0;
  int y = 0;
  unsigned mask = 0;
};

// The status bar's place and size on the screen (ckwz, xStatusWi,
// yStatusHi).
struct StatusBarArea {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

// True when the screen point lies strictly inside the bar (isinwin1's test
// on a copy of the bar's place).
bool inside_status_bar(const StatusBarArea& bar, int x, int y);

// The settings the tick acts on: the window style (above 1 the
// composition and candidate windows are separate from the bar), auto_hide
// and hide_delay.
struct HousekeepingSettings {
  int window_style = 0;
  int auto_hide = 0;
  int hide_delay = 0;
};

// What a tick reaches outside the process's flags.
struct HousekeepingIo {
  // Reads the pointer; false when it cannot be read. Null when the thread
  // has no display: pointer checks are then skipped for its life.
  std::function<bool(PointerState&)> query_pointer;
  // Copies the status bar's place and size; false when it cannot be had
  // (the pointer check then waits for the next tick). The picture reload of
  // the key service and the main thread change them, always while holding
  // the data block, so the thread copies them under the block.
  std::function<bool(StatusBarArea&)> status_bar;
  // Copies the settings the tick acts on; false when they cannot be had
  // (nothing is then armed or hidden). A reload of the settings record on
  // the key path rewrites them while it holds the data block, so the thread
  // copies them under the block too, at the moment it needs them.
  std::function<bool(HousekeepingSettings&)> settings;
  // Asks the main thread for a repaint (windowxs).
  std::function<void()> request_repaint;
  // Starts the data manager's article import without waiting for it.
  std::function<void()> start_article_import;
};

class Housekeeping {
 public:
  // The thread's start: the hide limit from the settings, and the pointer
  // position that the first pointer check compares with.
  explicit Housekeeping(HousekeepingIo io);

  // One pass of the loop, without the sleep.
  void tick();

  // Whether the next tick can change anything: a key signal not yet
  // cleared, the auto-hide armed, the article import waiting for its quiet
  // time, a delayed repaint under way, or (with a display) a menu or a
  // button hint shown while the process is active. While it is false a tick
  // only advances counters that every duty resets before it uses them, so
  // skipping ticks changes nothing; whatever makes it true again comes with
  // a wake-up (a key signal, a menu or hint shown, a window command).
  bool watching() const;

  // For tests: whether the auto-hide is armed, and the import state.
  bool auto_hide_armed() const { return armed_; }
  int import_state() const { return import_state_; }

 private:
  void take_key_signal();
  void arm_auto_hide();
  void check_auto_hide();
  void wrap_counters();
  void check_article_import();
  void check_pointer();
  void delayed_repaint();
  bool pointer_watched() const;
  bool read_settings(HousekeepingSettings& settings) const;
  bool separate_windows() const;

  HousekeepingIo io_;
  // Counters in ticks (see the .cpp for where each wraps).
  int since_signal_ = 0;
  int hide_ = 0;
  int idle_ = 0;
  int pointer_ = 0;
  int repaint_ = 0;

  int hide_limit_ = 0;
  bool armed_ = false;
  // 0 no key yet, 1 the start-up signal, 2 a key after it, 3 import started.
  int import_state_ = 0;
  bool has_position_ = false;
  int last_x_ = 0;
  int last_y_ = 0;
};

// The auto-hide delay in ticks for a hide_delay setting: hide_delay + 2
// seconds.
int auto_hide_ticks(int hide_delay);
