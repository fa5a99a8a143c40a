#include "ime/threads/housekeeping.h"

#include <cstdlib>
#include <utility>

#include "ime/service/key_service_commands.h"  // qvsrfstbz, resetbz0/1, flag_menu0/1
#include "ime/windows/event_dispatch.h"        // noshowbz0, qvsrfstbz0

std::atomic<int> pthread11bz{0};

namespace {

constexpr int kTicksPerSecond = 1000000 / kHousekeepingTickMicros;

// Counter wraps: a counter that passes its wrap starts again at 0.
constexpr int kSinceSignalWrap = 20;
constexpr int kHideWrap = 10000;
constexpr int kIdleWrap = 2000;  // also the import's quiet time: 10 s
constexpr int kPointerWrap = 10;  // a pointer check every 11th tick
constexpr int kRepaintWrap = 1000;

// The auto-hide is armed this many ticks after a key signal.
constexpr int kArmAfterTicks = 2;
// The delayed repaint comes this many ticks after it was started (~155 ms).
constexpr int kDelayedRepaintTicks = 30;
// A pointer that moved by at most this many pixels on both axes has not
// moved.
constexpr int kPointerSlack = 3;

// Button masks of the pointer (X's Button1Mask and Button3Mask).
constexpr unsigned kLeftButton = 1u << 8;
constexpr unsigned kRightButton = 1u << 10;

// Values of qvsrfstbz that the dispatcher acts on at the next event.
constexpr int kCloseMenus = 2;
constexpr int kHideHint = 4;

// The delayed repaint's states in resetbz0.
constexpr int kRepaintStart = 1;
constexpr int kRepaintCounting = 2;

constexpr int kImportNoKey = 0;
constexpr int kImportOneSignal = 1;
constexpr int kImportKeyFollowed = 2;
constexpr int kImportStarted = 3;

constexpr int kLongBarStyles = 1;  // styles 0 and 1 draw the composition in the bar

bool menu_open() { return flag_menu0 == 1 || flag_menu1 == 1; }

}  // namespace

int auto_hide_ticks(int hide_delay) { return (hide_delay + 2) * kTicksPerSecond; }

bool inside_status_bar(const StatusBarArea& bar, int x, int y) {
  return bar.x < x && x < bar.x + bar.width && bar.y < y && y < bar.y + bar.height;
}

Housekeeping::Housekeeping(HousekeepingIo io) : io_(std::move(io)) {
  HousekeepingSettings settings;
  read_settings(settings);
  hide_limit_ = auto_hide_ticks(settings.hide_delay);
  PointerState now;
  if (io_.query_pointer && io_.query_pointer(now)) {
    has_position_ = true;
    last_x_ = now.x;
    last_y_ = now.y;
  }
}

void Housekeeping::tick() {
  take_key_signal();
  ++since_signal_;
  ++hide_;
  arm_auto_hide();
  check_auto_hide();
  wrap_counters();
  check_article_import();
  check_pointer();
  delayed_repaint();
}

void Housekeeping::take_key_signal() {
  if (pthread11bz != kKeyArrived) return;
  since_signal_ = 0;
  pthread11bz = kKeySeen;
  if (import_state_ == kImportNoKey) {
    import_state_ = kImportOneSignal;
  } else if (import_state_ == kImportOneSignal) {
    import_state_ = kImportKeyFollowed;
  }
  idle_ = 0;
}

void Housekeeping::arm_auto_hide() {
  if (pthread11bz != kKeySeen || since_signal_ <= kArmAfterTicks) return;
  since_signal_ = 0;
  pthread11bz = 0;
  HousekeepingSettings settings;
  if (!read_settings(settings)) return;
  if (settings.window_style > kLongBarStyles && settings.auto_hide == 1 && settings.hide_delay != 0) {
    hide_limit_ = auto_hide_ticks(settings.hide_delay);
    hide_ = 0;
    armed_ = true;
    noshowbz0 = 0;
  }
}

void Housekeeping::check_auto_hide() {
  if (!armed_ || hide_ <= hide_limit_) return;
  noshowbz0 = kHideAtNextEvent;
  armed_ = false;
  hide_ = 0;
  if (io_.request_repaint) io_.request_repaint();
}

void Housekeeping::wrap_counters() {
  if (since_signal_ > kSinceSignalWrap) since_signal_ = 0;
  if (hide_ > kHideWrap) hide_ = 0;
  if (repaint_ > kRepaintWrap) repaint_ = 0;
}

void Housekeeping::check_article_import() {
  if (++idle_ <= kIdleWrap) return;
  if (import_state_ == kImportKeyFollowed) {
    if (io_.start_article_import) io_.start_article_import();
    import_state_ = kImportStarted;
  }
  idle_ = 0;
}

bool Housekeeping::read_settings(HousekeepingSettings& settings) const {
  settings = HousekeepingSettings{};
  return io_.settings && io_.settings(settings);
}

bool Housekeeping::separate_windows() const {
  HousekeepingSettings settings;
  return read_settings(settings) && settings.window_style > kLongBarStyles;
}

bool Housekeeping::watching() const {
  return pthread11bz != 0 || armed_ || import_state_ == kImportKeyFollowed || resetbz0 != 0 ||
         pointer_watched();
}

bool Housekeeping::pointer_watched() const {
  return io_.query_pointer && qvsrfstbz > 0 && (menu_open() || qvsrfstbz0 == 1);
}

void Housekeeping::check_pointer() {
  if (++pointer_ <= kPointerWrap) return;
  if (!pointer_watched()) {
    pointer_ = 0;
    return;
  }
  // Without the bar's place (the data block is being loaded) the check is
  // made at the next tick instead.
  StatusBarArea bar;
  if (!io_.status_bar || !io_.status_bar(bar)) return;
  pointer_ = 0;
  PointerState now;
  if (!io_.query_pointer(now)) return;

  // Any modifiers may be held with the click (Shift, Num Lock, Caps Lock,
  // a level-3 key): only the buttons count.
  const bool button_down = (now.mask & (kLeftButton | kRightButton)) != 0;
  const bool moved = !has_position_ || std::abs(now.x - last_x_) > kPointerSlack ||
                     std::abs(now.y - last_y_) > kPointerSlack;
  if (!moved && !button_down) return;

  const bool inside = inside_status_bar(bar, now.x, now.y);
  const bool was_inside = has_position_ && inside_status_bar(bar, last_x_, last_y_);
  if (!inside && button_down && menu_open()) {
    qvsrfstbz = kCloseMenus;
  } else if (was_inside && !inside && !menu_open() && separate_windows()) {
    qvsrfstbz = kHideHint;
  }
  has_position_ = true;
  last_x_ = now.x;
  last_y_ = now.y;
  if (qvsrfstbz > 1 && io_.request_repaint) io_.request_repaint();
}

void Housekeeping::delayed_repaint() {
  ++repaint_;
  if (resetbz0 == kRepaintStart) {
    repaint_ = 0;
    resetbz0 = kRepaintCounting;
  } else if (resetbz0 == kRepaintCounting && repaint_ > kDelayedRepaintTicks) {
    resetbz0 = 0;
    if (resetbz1 == 1) {
      if (io_.request_repaint) io_.request_repaint();
      resetbz1 = 0;
    }
  }
  if (resetbz1 != 1) resetbz0 = 0;
}
