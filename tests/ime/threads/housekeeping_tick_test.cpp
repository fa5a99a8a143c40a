// The housekeeping tick with the pointer and the clock in the test's hands:
// time passes tick by tick (5 ms each), the pointer is whatever the test
// says, and repaints and article imports are counted.
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "common/settings.h"
#include "ime/display/screen_geometry.h"
#include "ime/service/key_service_commands.h"
#include "ime/threads/housekeeping.h"
#include "ime/windows/event_dispatch.h"

namespace {

// X's Button1Mask, Button3Mask, ShiftMask and Mod2Mask (Num Lock).
constexpr unsigned kLeft = 1u << 8;
constexpr unsigned kRight = 1u << 10;
// Held modifier keys arrive in the same mask as the buttons, so comparing the whole mask with
// kLeft or kRight would miss a click made while Num Lock is on.
constexpr unsigned kShift = 1u << 0;
constexpr unsigned kNumLock = 1u << 4;

// The status bar: 200 x 40 at (100, 700); (150, 720) lies inside it.
constexpr int kBarX = 100;
constexpr int kBarY = 700;
constexpr PointerState kInsideBar{150, 720, 0};
constexpr PointerState kAway{600, 300, 0};

// Ticks from a key until the auto-hide is armed.
constexpr int kArmTicks = 3;

// Stands in for the thread around one Housekeeping object. The callbacks read these fields at each
// call, so a case can change the pointer, the bar or the settings between ticks. They capture
// this, so a Harness must stay where it is once start() has run.
struct Harness {
  PointerState pointer = kAway;
  bool has_display = true;
  // The status bar as the thread copies it; unreadable while the data block
  // cannot be had.
  StatusBarArea bar{kBarX, kBarY, 200, 40};
  bool bar_readable = true;
  // The settings as the thread copies them (those of the record unless a
  // case sets its own); unreadable while the data block cannot be had.
  std::optional<HousekeepingSettings> copied_settings;
  bool settings_readable = true;
  int repaints = 0;
  int imports = 0;
  // Declared last and so destroyed first, before the fields that its callbacks refer to.
  std::unique_ptr<Housekeeping> housekeeping;

  // The thread's start, which also signals: getpth1zt's first call.
  void start() {
    HousekeepingIo io;
    // Read once, here: has_display has to be set before start(). Without a display query_pointer
    // stays an empty function.
    if (has_display) {
      io.query_pointer = [this](PointerState& state) {
        state = pointer;
        return true;
      };
    }
    io.status_bar = [this](StatusBarArea& area) {
      // The area is filled in even when the result is false, so a tick that ignored the result
      // would act on it and fail the unreadable case.
      area = bar;
      return bar_readable;
    };
    io.settings = [this](HousekeepingSettings& settings) {
      // A case's own copy wins over the record. As with the bar, the values are handed over even
      // when the call reports failure.
      settings = copied_settings ? *copied_settings
                                 : HousekeepingSettings{szsj1.window_style, szsj1.auto_hide, szsj1.hide_delay};
      return settings_readable;
    };
    io.request_repaint = [this] { ++repaints; };
    io.start_article_import = [this] { ++imports; };
    housekeeping = std::make_unique<Housekeeping>(io);
    key();
  }
  void key() { pthread11bz = kKeyArrived; }
  // Ticks run back to back without sleeping, so 20000 of them stand for 100 s but cost no waiting.
  void ticks(int n) {
    for (int i = 0; i < n; ++i) housekeeping->tick();
  }
  // The pointer check runs on every 11th tick: enough ticks for one.
  void pointer_check() { ticks(11); }
  // Any 11 ticks in a row contain one pointer check, whatever the count stood at before. They also
  // move the other timers on by 55 ms, which cases that count ticks afterwards must allow for.
  void move(PointerState to) {
    pointer = to;
    pointer_check();
  }
};

// Writes the global record, which the harness hands out unless copied_settings is set. The cases
// pin the delay at hide_delay + 2 seconds: 1 gives 3 s (600 ticks), 3 gives 5 s (1000) and 11
// gives 13 s (2600), while 0 turns the auto-hide off.
void separate_windows_auto_hide(int hide_delay) {
  szsj1.window_style = 2;
  szsj1.auto_hide = 1;
  szsj1.hide_delay = static_cast<std::uint8_t>(hide_delay);
}

// One row of the table. before_start runs before the Housekeeping object exists, run drives it,
// and check looks at what is left. The name also becomes the test's name, so it must stay unique
// even after punctuation is replaced.
struct TickCase {
  const char* name;
  std::function<void(Harness&)> before_start;  // settings and flags
  std::function<void(Harness&)> run;
  std::function<void(const Harness&)> check;
};

const TickCase kCases[] = {
    // ---- The key signal and the auto-hide ------------------------------------------
    {"a key signal is seen at once and cleared three ticks later", [](Harness&) {},
     [](Harness& h) {
       // Lets the start-up signal run out first, so that what follows is due to the new key alone.
       h.ticks(kArmTicks);
       EXPECT_EQ(pthread11bz, 0);
       h.key();
       h.ticks(1);
       EXPECT_EQ(pthread11bz, kKeySeen);
       h.ticks(kArmTicks - 1);
     },
     [](const Harness&) { EXPECT_EQ(pthread11bz, 0); }},
    {"auto-hide: hide_delay 3 hides five seconds after the key, once",
     [](Harness&) { separate_windows_auto_hide(3); },
     [](Harness& h) {
       // Three ticks arm the auto-hide, then 1000 ticks of 5 ms make up the 5 s. The hide comes on
       // the tick after those, number 1004.
       h.ticks(kArmTicks + 1000);
       EXPECT_EQ(noshowbz0, 0) << "not before five seconds";
       EXPECT_EQ(h.repaints, 0);
       h.ticks(1);
       EXPECT_EQ(noshowbz0, kHideAtNextEvent);
       noshowbz0 = 0;  // the dispatcher took it
       // Another minute without a key: a count that restarted by itself would hide again here.
       h.ticks(12000);
     },
     [](const Harness& h) {
       EXPECT_EQ(noshowbz0, 0) << "hidden once per key";
       EXPECT_EQ(h.repaints, 1);
     }},
    {"auto-hide: a key within the delay starts the count again",
     [](Harness&) { separate_windows_auto_hide(3); },
     [](Harness& h) {
       // By now 897 of the 1000 ticks have been counted. Without a restart the hide would come 104
       // ticks after the second key, well inside the 1003 that must pass quietly.
       h.ticks(900);
       h.key();
       h.ticks(kArmTicks + 1000);
       EXPECT_EQ(noshowbz0, 0);
       h.ticks(1);
     },
     [](const Harness&) { EXPECT_EQ(noshowbz0, kHideAtNextEvent); }},
    {"auto-hide: the longest delay (11) is 13 seconds",
     [](Harness&) { separate_windows_auto_hide(11); },
     [](Harness& h) {
       // 13 s at 5 ms a tick is 2600 ticks, on top of the three that arm it.
       h.ticks(kArmTicks + 2600);
       EXPECT_EQ(noshowbz0, 0);
       h.ticks(1);
     },
     [](const Harness&) { EXPECT_EQ(noshowbz0, kHideAtNextEvent); }},
    {"no auto-hide with hide_delay 0", [](Harness&) { separate_windows_auto_hide(0); },
     [](Harness& h) { h.ticks(20000); }, [](const Harness& h) {
       // The 20000 ticks are 100 s, far beyond the longest delay of 13 s, so the hide is absent
       // and not merely late.
       EXPECT_EQ(noshowbz0, 0);
       EXPECT_EQ(h.repaints, 0);
     }},
    {"no auto-hide with auto_hide 0",
     [](Harness&) {
       separate_windows_auto_hide(3);
       szsj1.auto_hide = 0;
     },
     [](Harness& h) { h.ticks(20000); }, [](const Harness&) { EXPECT_EQ(noshowbz0, 0); }},
    {"no auto-hide in window style 1 (windows inside the status bar)",
     [](Harness&) {
       separate_windows_auto_hide(3);
       szsj1.window_style = 1;
     },
     [](Harness& h) { h.ticks(20000); }, [](const Harness&) { EXPECT_EQ(noshowbz0, 0); }},

    // ---- The settings, as copied ----------------------------------------------------
    {"auto-hide and the hint follow the copy of the settings, not the record",
     [](Harness& h) {
       // With the record zeroed, a tick that read it would find auto_hide 0 and window_style 0 and
       // would not hide the windows.
       std::memset(&szsj1, 0, sizeof szsj1);
       h.copied_settings = HousekeepingSettings{2, 1, 3};
       qvsrfstbz0 = 1;
       h.pointer = kInsideBar;
     },
     [](Harness& h) {
       h.move(kAway);
       EXPECT_EQ(qvsrfstbz, 4) << "separate windows: the hint goes with the pointer";
       // The 11 ticks of move() have already armed the auto-hide, so tick 1004 falls within the
       // 1014 made by the end of this line.
       h.ticks(kArmTicks + 1000);
     },
     [](const Harness&) { EXPECT_EQ(noshowbz0, kHideAtNextEvent); }},
    {"settings unreadable: nothing is armed, the hint stays",
     [](Harness& h) {
       separate_windows_auto_hide(3);
       h.settings_readable = false;
       qvsrfstbz0 = 1;
       h.pointer = kInsideBar;
     },
     [](Harness& h) {
       h.move(kAway);
       h.ticks(20000);
     },
     [](const Harness& h) {
       EXPECT_EQ(noshowbz0, 0);
       EXPECT_EQ(qvsrfstbz, 1);
       // Tells a hide that was not armed from one that is armed but still counting.
       EXPECT_FALSE(h.housekeeping->auto_hide_armed());
     }},

    // ---- Menus and the button hint ---------------------------------------------------
    {"menu open: a left click outside the status bar closes the menus",
     [](Harness&) { flag_menu0 = 1; },
     [](Harness& h) { h.move({600, 300, kLeft}); },
     [](const Harness& h) {
       // The tick leaves a request in qvsrfstbz and asks for a repaint: 2 is for closing the
       // menus, while 4 in the cases below is for hiding the hint.
       EXPECT_EQ(qvsrfstbz, 2);
       EXPECT_EQ(h.repaints, 1);
     }},
    {"submenu open: a right click with Shift and Num Lock held closes the menus",
     [](Harness&) { flag_menu1 = 1; },
     [](Harness& h) { h.move({600, 300, kRight | kShift | kNumLock}); },
     [](const Harness&) { EXPECT_EQ(qvsrfstbz, 2); }},
    {"a click outside without the pointer moving closes the menus too",
     [](Harness& h) {
       flag_menu0 = 1;
       // The pointer starts at the very place of the click, so only the button mask changes. A
       // check that gave up on an unmoved pointer would miss it.
       h.pointer = kAway;
     },
     [](Harness& h) { h.move({kAway.x, kAway.y, kLeft}); },
     [](const Harness&) { EXPECT_EQ(qvsrfstbz, 2); }},
    {"a click inside the status bar is left to the status window",
     [](Harness&) { flag_menu0 = 1; },
     [](Harness& h) { h.move({kInsideBar.x, kInsideBar.y, kLeft}); },
     [](const Harness& h) {
       EXPECT_EQ(qvsrfstbz, 1);
       EXPECT_EQ(h.repaints, 0);
     }},
    {"pointer moves without a button close nothing", [](Harness&) { flag_menu0 = 1; },
     [](Harness& h) {
       h.move({400, 400, 0});
       h.move({800, 100, 0});
     },
     [](const Harness&) { EXPECT_EQ(qvsrfstbz, 1); }},
    {"a click is seen within 11 ticks (55 ms)",
     [](Harness&) { flag_menu0 = 1; },
     [](Harness& h) {
       // Set directly and not through move(), which would run all 11 ticks at once and hide on
       // which of them the check falls.
       h.pointer = {600, 300, kLeft};
       h.ticks(10);
       EXPECT_EQ(qvsrfstbz, 1);
       h.ticks(1);
     },
     [](const Harness&) { EXPECT_EQ(qvsrfstbz, 2); }},
    {"nothing is checked while the process is deactivated",
     [](Harness&) {
       flag_menu0 = 1;
       // 0 marks the process as deactivated. The value has to survive the click, since a 2 written
       // over it would lose that state.
       qvsrfstbz = 0;
     },
     [](Harness& h) { h.move({600, 300, kLeft}); },
     [](const Harness&) { EXPECT_EQ(qvsrfstbz, 0); }},
    {"without a display the pointer is never checked",
     [](Harness& h) {
       flag_menu0 = 1;
       h.has_display = false;
     },
     [](Harness& h) { h.move({600, 300, kLeft}); },
     [](const Harness&) { EXPECT_EQ(qvsrfstbz, 1); }},
    {"hint shown: the pointer leaving the status bar hides the hint",
     [](Harness& h) {
       szsj1.window_style = 2;
       qvsrfstbz0 = 1;
       // Set before start(), so that the pointer begins inside the bar and the single check in
       // move() sees it leave.
       h.pointer = kInsideBar;
     },
     [](Harness& h) { h.move(kAway); },
     [](const Harness& h) {
       EXPECT_EQ(qvsrfstbz, 4);
       EXPECT_EQ(h.repaints, 1);
     }},
    {"hint shown: a move of at most 3 pixels out of the bar changes nothing",
     [](Harness& h) {
       szsj1.window_style = 2;
       qvsrfstbz0 = 1;
       // The bar covers columns 100 to 299, so this is x = 299. Moving to (302, 723) is outside
       // the bar but only 3 pixels away on each axis, which is still within the tolerance.
       h.pointer = {kBarX + 199, 720, 0};  // the last column inside
     },
     [](Harness& h) { h.move({kBarX + 199 + 3, 720 + 3, 0}); },
     [](const Harness&) { EXPECT_EQ(qvsrfstbz, 1); }},
    {"hint shown: a move of 4 pixels out of the bar hides the hint",
     [](Harness& h) {
       szsj1.window_style = 2;
       qvsrfstbz0 = 1;
       // From x = 299 to x = 303 is 4 pixels, the smallest move that counts.
       h.pointer = {kBarX + 199, 720, 0};
     },
     [](Harness& h) { h.move({kBarX + 199 + 4, 720, 0}); },
     [](const Harness&) { EXPECT_EQ(qvsrfstbz, 4); }},
    {"hint in window style 1 stays when the pointer leaves",
     [](Harness& h) {
       // The same move hides the hint in window style 2, so the style alone makes the difference.
       szsj1.window_style = 1;
       qvsrfstbz0 = 1;
       h.pointer = kInsideBar;
     },
     [](Harness& h) { h.move(kAway); },
     [](const Harness&) { EXPECT_EQ(qvsrfstbz, 1); }},

    // ---- The article import ------------------------------------------------------------
    {"no key after start-up: the import never starts", [](Harness&) {},
     [](Harness& h) { h.ticks(10000); }, [](const Harness& h) { EXPECT_EQ(h.imports, 0); }},
    {"one key and 10 s of quiet: the import starts once, never again",
     [](Harness&) {},
     [](Harness& h) {
       // Five ticks outlast the three that clear the start-up signal, so the key is taken as a
       // separate one. The start-up signal by itself does not lead to an import.
       h.ticks(5);
       h.key();
       // The import counts from the key itself, without the three arming ticks of the auto-hide:
       // 2000 ticks of 5 ms are 10 s, and tick 2001 starts it.
       h.ticks(2000);
       EXPECT_EQ(h.imports, 0) << "not before 10 s";
       h.ticks(1);
       EXPECT_EQ(h.imports, 1);
       for (int i = 0; i < 3; ++i) {
         h.key();
         // Longer than the 2001 ticks an import takes to start, so each of these three keys would
         // have time to cause a second one.
         h.ticks(2500);
       }
     },
     [](const Harness& h) {
       EXPECT_EQ(h.imports, 1);
       EXPECT_EQ(h.housekeeping->import_state(), 3);
     }},
    {"keys that keep coming hold the import back",
     [](Harness&) {},
     [](Harness& h) {
       for (int i = 0; i < 10; ++i) {
         h.key();
         // 9.5 s, just short of the 10 s needed. The ten rounds add up to 95 s, so a count that
         // was not restarted by each key would have run out long before the end.
         h.ticks(1900);
       }
     },
     [](const Harness& h) { EXPECT_EQ(h.imports, 0); }},

    // ---- The delayed repaint -----------------------------------------------------------
    {"caret moved to the other monitor: one repaint about 155 ms later",
     [](Harness&) { resetbz1 = 1; },
     [](Harness& h) {
       // 1 asks for the delayed repaint, 2 means that the wait is running and 0 that nothing is
       // pending. resetbz1 says whether a repaint is still owed. 31 ticks of 5 ms are the 155 ms,
       // and the 32nd tick repaints.
       resetbz0 = 1;
       h.ticks(31);
       EXPECT_EQ(h.repaints, 0);
       EXPECT_EQ(resetbz0, 2);
       h.ticks(1);
       EXPECT_EQ(h.repaints, 1);
       // Long enough for some fifteen more waits of this length, so a request that was not cleared
       // would show as extra repaints.
       h.ticks(500);
     },
     [](const Harness& h) {
       EXPECT_EQ(h.repaints, 1);
       EXPECT_EQ(resetbz0, 0);
       EXPECT_EQ(resetbz1, 0);
     }},
    {"no repaint owed: the delayed repaint is dropped",
     [](Harness&) { resetbz1 = 0; },
     [](Harness& h) {
       resetbz0 = 1;
       h.ticks(1);
       // Dropped at the first tick and not after the wait, so nothing is left to keep the thread
       // awake.
       EXPECT_EQ(resetbz0, 0);
       h.ticks(100);
     },
     [](const Harness& h) { EXPECT_EQ(h.repaints, 0); }},

    // ---- The bar's place ----------------------------------------------------------------
    {"the bar is where the copy says, not where the globals say",
     [](Harness& h) {
       flag_menu0 = 1;
       // The same click lies outside both the default bar and the small one that SetUp() puts in
       // the globals, so using either would close the menus.
       h.bar = {500, 200, 200, 40};  // (600, 220) lies inside this bar
     },
     [](Harness& h) { h.move({600, 220, kLeft}); },
     [](const Harness&) { EXPECT_EQ(qvsrfstbz, 1) << "a click inside the bar leaves the menus"; }},
    {"bar unreadable: the pointer check is made at the next tick instead",
     [](Harness& h) {
       flag_menu0 = 1;
       h.bar_readable = false;
     },
     [](Harness& h) {
       h.pointer = {600, 300, kLeft};
       h.ticks(11);
       EXPECT_EQ(qvsrfstbz, 1);
       h.bar_readable = true;
       // A check that was skipped until its next turn would come at tick 22. Success at tick 12
       // shows that a check which could not be made stays due.
       h.ticks(1);
     },
     [](const Harness&) { EXPECT_EQ(qvsrfstbz, 2); }},

    // ---- What the thread watches (it sleeps while nothing is) ------------------------------
    {"the start-up signal alone is watched for three ticks, then nothing is", [](Harness&) {},
     [](Harness& h) {
       // True before the first tick, because start() has already left a key signal.
       EXPECT_TRUE(h.housekeeping->watching());
       h.ticks(kArmTicks - 1);
       EXPECT_TRUE(h.housekeeping->watching());
       h.ticks(1);
     },
     [](const Harness& h) { EXPECT_FALSE(h.housekeeping->watching()); }},
    {"an armed auto-hide is watched until it hides",
     [](Harness&) { separate_windows_auto_hide(1); },
     [](Harness& h) {
       // hide_delay 1 means 3 s, or 600 ticks after arming. The watch must last up to the tick
       // that hides, or a sleeping thread would miss it.
       h.ticks(kArmTicks + 600);
       EXPECT_TRUE(h.housekeeping->watching());
       EXPECT_EQ(noshowbz0, 0);
       h.ticks(1);
       EXPECT_EQ(noshowbz0, kHideAtNextEvent);
     },
     [](const Harness& h) { EXPECT_FALSE(h.housekeeping->watching()); }},
    {"a key after start-up is watched until the import starts, then nothing is",
     [](Harness&) {},
     [](Harness& h) {
       h.ticks(5);
       h.key();
       // The record is all zero here, so no auto-hide is armed and only the pending import keeps
       // the watch going.
       h.ticks(2000);
       EXPECT_TRUE(h.housekeeping->watching());
       h.ticks(1);
       EXPECT_EQ(h.imports, 1);
       EXPECT_FALSE(h.housekeeping->watching());
       // With the import done, a key is watched just for the three ticks that clear its signal.
       h.key();
       EXPECT_TRUE(h.housekeeping->watching());
       h.ticks(kArmTicks);
     },
     [](const Harness& h) { EXPECT_FALSE(h.housekeeping->watching()) << "the import runs once"; }},
    {"an open menu is watched while the process is active", [](Harness&) {},
     [](Harness& h) {
       // Clears the start-up signal, which would otherwise keep watching() true whatever the flags
       // below say.
       h.ticks(kArmTicks);
       EXPECT_FALSE(h.housekeeping->watching());
       // No tick runs between these changes: watching() follows the flags as they stand at the
       // moment of the call.
       flag_menu1 = 1;
       EXPECT_TRUE(h.housekeeping->watching());
       qvsrfstbz = 0;
       EXPECT_FALSE(h.housekeeping->watching()) << "deactivated";
       qvsrfstbz = 1;
       flag_menu1 = 0;
       qvsrfstbz0 = 1;
       EXPECT_TRUE(h.housekeeping->watching()) << "a button hint";
       qvsrfstbz0 = 0;
     },
     [](const Harness& h) { EXPECT_FALSE(h.housekeeping->watching()); }},
    {"without a display a menu is not watched",
     [](Harness& h) { h.has_display = false; },
     [](Harness& h) {
       h.ticks(kArmTicks);
       // Without a pointer to query, a click outside could not be noticed, so staying awake for
       // the menu would gain nothing.
       flag_menu0 = 1;
     },
     [](const Harness& h) { EXPECT_FALSE(h.housekeeping->watching()); }},
    {"a delayed repaint is watched until it is made",
     [](Harness&) { resetbz1 = 1; },
     [](Harness& h) {
       // Gets the start-up signal out of the way, so that the delayed repaint is the only reason
       // left to watch.
       h.ticks(kArmTicks);
       resetbz0 = 1;
       EXPECT_TRUE(h.housekeeping->watching());
       h.ticks(31);
       EXPECT_TRUE(h.housekeeping->watching());
       h.ticks(1);
       EXPECT_EQ(h.repaints, 1);
     },
     [](const Harness& h) { EXPECT_FALSE(h.housekeeping->watching()); }},
};

// GoogleTest finds this overload through the parameter's namespace and shows the case name in
// failure messages instead of the raw bytes of the struct.
void PrintTo(const TickCase& c, std::ostream* os) { *os << c.name; }

class HousekeepingTick : public ::testing::TestWithParam<TickCase> {
 protected:
  // The record and the flags are globals shared by the whole process, so each test starts them
  // from the same values. Zeroing the record leaves the auto-hide off unless a case turns it on,
  // and qvsrfstbz 1 stands for an active process with no request pending.
  void SetUp() override {
    saved_ = szsj1;
    std::memset(&szsj1, 0, sizeof szsj1);
    pthread11bz = 0;
    noshowbz0 = 0;
    qvsrfstbz = 1;
    qvsrfstbz0 = 0;
    flag_menu0 = 0;
    flag_menu1 = 0;
    resetbz0 = 0;
    resetbz1 = 0;
    // The globals say elsewhere: the tick uses the copy the thread made.
    ckwz = {0, 0};
    xStatusWi = 10;
    yStatusHi = 10;
  }
  // Only the record is put back. The flags keep their last values until the next SetUp().
  void TearDown() override { szsj1 = saved_; }
  SZSJ saved_{};
};

TEST_P(HousekeepingTick, Case) {
  const TickCase& c = GetParam();
  Harness h;
  // Has to come before start(), which reads has_display and sends the first key signal.
  c.before_start(h);
  h.start();
  c.run(h);
  c.check(h);
}

// The thread skips the ticks in which nothing is watched. Over a run of
// keys, auto-hides, an article import and delayed repaints, a tick that
// sleeps whenever watching() is false (and is woken by every key and window
// command, as the thread is) must do what one that never sleeps does, at
// the same ticks.
struct ScriptRun {
  std::vector<std::string> seen;  // what happened, and at which tick
  int ticks_made = 0;
};

// Plays the script over 30000 ticks, or 150 s, and notes the tick of each hide, repaint and
// import. With sleep_when_idle it skips ticks as the thread would, while t runs on like the clock.
ScriptRun run_script(bool sleep_when_idle) {
  struct Event {
    int at;
    std::function<void(Harness&)> what;
  };
  // Must stay sorted by tick: the loop below waits for the entry at next, so one placed too late
  // in the list would block itself and those after it.
  const std::vector<Event> script = {
      {100, [](Harness& h) { h.key(); }},
      {180, [](Harness& h) { h.key(); }},
      {900, [](Harness&) { szsj1.hide_delay = 3; }},  // a settings change between keys
      {1500, [](Harness& h) { h.key(); }},
      {5000, [](Harness&) { resetbz0 = 1; resetbz1 = 1; }},  // caret on the other monitor
      {9000, [](Harness& h) { h.key(); }},
      {9001, [](Harness&) { resetbz0 = 1; resetbz1 = 0; }},  // no repaint owed
      {20000, [](Harness& h) { h.key(); }},
  };
  // Also puts hide_delay back to 1, because the script sets it to 3 at tick 900 and the second run
  // uses the same record.
  separate_windows_auto_hide(1);
  Harness h;
  // Leaves the pointer out, so the runs compare only the duties that depend on time.
  h.has_display = false;
  h.start();
  ScriptRun run;
  bool awake = true;
  std::size_t next = 0;
  int repaints = 0;
  int imports = 0;
  for (int t = 0; t < 30000; ++t) {
    // Events run before the tick of the same number, so a key at 180 is first seen by tick 180:
    // 180 + 3 + 600 gives the hide at 783.
    for (; next < script.size() && script[next].at == t; ++next) {
      script[next].what(h);
      awake = true;  // every event comes with a wake-up
    }
    if (awake || !sleep_when_idle) {
      h.ticks(1);
      ++run.ticks_made;
      // Asked after the tick, as the tick may have finished the last duty. Once false, ticks are
      // skipped until the next event.
      awake = h.housekeeping->watching();
    }
    if (noshowbz0 == kHideAtNextEvent) {
      run.seen.push_back("hide at " + std::to_string(t));
      noshowbz0 = 0;  // the dispatcher takes it at the next event
    }
    if (h.repaints != repaints) run.seen.push_back("repaint at " + std::to_string(t));
    if (h.imports != imports) run.seen.push_back("import at " + std::to_string(t));
    repaints = h.repaints;
    imports = h.imports;
  }
  return run;
}

// Uses the parameterised fixture for its SetUp() and TearDown() only. GetParam() has no value in a
// TEST_F and must not be called here.
TEST_F(HousekeepingTick, SleepingWhileNothingIsWatchedChangesNothing) {
  const ScriptRun continuous = run_script(false);
  const ScriptRun sleeping = run_script(true);
  const std::vector<std::string> expected = {
      "hide at 783",     "repaint at 783",    // 3 ticks + 3 s after the key at 180
      "hide at 2503",    "repaint at 2503",   // the key at 1500, hide_delay 3: 5 s
      "import at 3500",                       // 10 s after that key
      "repaint at 5031",                      // 155 ms after the caret moved
      "hide at 10003",   "repaint at 10003",  // the key at 9000
      "hide at 21003",   "repaint at 21003",  // the key at 20000; no second import
  };
  // Both runs are held against the written list and not just against each other, so an error
  // common to the two would still show.
  EXPECT_EQ(continuous.seen, expected);
  EXPECT_EQ(sleeping.seen, expected);
  EXPECT_EQ(continuous.ticks_made, 30000);
  // Watched: 3500 ticks up to the import, the delayed repaint's 32 and
  // about 1000 after each of the last two keys.
  EXPECT_LT(sleeping.ticks_made, 6000);
}

// GoogleTest accepts only letters, digits and underscores in these names and refuses duplicates.
// For example, "auto-hide: a key" becomes "auto_hide__a_key".
INSTANTIATE_TEST_SUITE_P(Table, HousekeepingTick, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<TickCase>& info) {
                           std::string name;
                           for (const char* p = info.param.name; *p; ++p)
                             name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                           return name;
                         });

}  // namespace
