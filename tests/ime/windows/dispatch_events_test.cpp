// The event dispatcher and the repaint decision, with recording window
// handlers and painters in place of the real windows (no X server: the
// windows are plain ids and nothing is drawn).
#include <gtest/gtest.h>

#include "support/temp_home.h"

#include <X11/Xlib.h>

#include <condition_variable>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "common/common.h"
#include "ime/engine/candidate_list.h"
#include "ime/engine/composition.h"
#include "ime/engine/shared_state.h"
#include "ime/engine/selection.h"
#include "ime/windows/event_dispatch.h"
#include "ime/service/key_service.h"
#include "ime/service/key_service_commands.h"
#include "ime/display/screen_geometry.h"
#include "ime/windows/skins.h"
#include "ime/display/x_display.h"

namespace {

// What the recording windows saw, in order: "h1".."h5" and "menu" for the
// handlers (with "-" when they got no data block), "status", "comp",
// "cand", "sk" for the painters, "u1".."u5" for unmapped windows.
std::vector<std::string> g_calls;
// With 1 the event ends at the handler; with 0 an Expose goes on to a full repaint.
int g_consumes = 1;  // what the recording handlers return

// Looks the id up among the current window ids. An id that is none of the five becomes "?", so a
// stray unmap shows up in the comparison as "u?".
std::string window_name(Window w) {
  const Window ids[] = {window1, window2, window3, window4, window5};
  for (int i = 0; i < 5; ++i)
    if (w == ids[i]) return std::to_string(i + 1);
  return "?";
}

int record_handler(const char* name, char* data) {
  g_calls.push_back(std::string(name) + (data ? "" : "-"));
  return g_consumes;
}
int h1(XEvent*, char* d) { return record_handler("h1", d); }
int h2(XEvent*, char* d) { return record_handler("h2", d); }
int h3(XEvent*, char* d) { return record_handler("h3", d); }
int h4(XEvent*, char* d) { return record_handler("h4", d); }
// This handler's signature has no data block. The made-up non-null pointer only keeps the "-" mark
// off; it is tested for null and never read through.
int h5(XEvent*) { return record_handler("h5", reinterpret_cast<char*>(1)); }
int menu(XEvent*, char* d) { return record_handler("menu", d); }
void paint_status(char*) { g_calls.push_back("status"); }
void paint_comp(char*) { g_calls.push_back("comp"); }
void paint_cand(char*) { g_calls.push_back("cand"); }
void paint_sk(char*) { g_calls.push_back("sk"); }
void unmap(Window w) { g_calls.push_back("u" + window_name(w)); }

using Calls = std::vector<std::string>;

// Swaps the window actions for recorders, so a test compares g_calls, the exact order of handler,
// painter and unmap calls. Dispatcher and repaint keep their state in globals, which is why
// reset_state sets so many of them before a case.
class Dispatch : public TempHome {
 protected:
  void SetUp() override {
    TempHome::SetUp();
    getlmwbdir();
    ASSERT_TRUE(reset_datablock_for_tests());
    lmmem0 = LMMEM{};
    memj = getmemlong() + kSpareEndSize;
    saved_settings_ = szsj1;
    // The call hands back the actions that were in force, and TearDown installs those again.
    saved_ = set_window_actions(WindowActions{h1, h2, h3, h4, h5, menu, paint_status, paint_comp, paint_cand,
                                              paint_sk, unmap});
    // Five different ids let the recorders tell the windows apart. None is 0, since an Expose with
    // window 0 stands for a repaint request that names no window.
    window1 = 101;
    window2 = 102;
    window3 = 103;
    window4 = 104;
    window5 = 105;
    reset_state();
  }
  // The state every case starts from: idle, style 3, nothing pending.
  static void reset_state() {
    g_calls.clear();
    g_consumes = 1;
    noshowbz0 = 0;
    // 1 is the resting value. Cases set 2, 3 or 4 to ask for menus to close or for the hover state
    // to go, and the dispatcher returns it to 1 once that is done.
    qvsrfstbz = 1;
    qvsrfstbz0 = 0;
    disconfigbz = 0;
    flag_menu0 = 0;
    flag_menu1 = 0;
    lumokeyflush = 0;
    szsj1.big_keyboard = 0;
    szsj1.english_mode = 0;
    szsj1.window_style = 3;
    szsj1.follow_cursor = 0;
    szsj1.double_pinyin_keyboard = 0;
    szsj1.pinyin_mode = 0;
    szsj1.double_pinyin = 0;
    lumo = LUMO{};
    skbz = 0;
    skbz0 = 0;
    dw1 = 0;
    dww1 = 0;
    gbkbz = 0;
    sfhbz = 0;
    outbz = 0;
    ggxsbz0 = 0;
    bigkeybz = 0;
  }
  void TearDown() override {
    set_window_actions(saved_);
    window1 = window2 = window3 = window4 = window5 = 0;
    szsj1 = saved_settings_;
    lumo = LUMO{};
    qvsrfstbz = 0;
    reset_datablock_for_tests();
    TempHome::TearDown();
  }

  static XEvent event(int type, Window window, unsigned button = 1) {
    XEvent e{};
    e.type = type;
    e.xany.window = window;
    // XEvent is a union, so the button is written for button events alone; in another type it
    // could land on a field with a different meaning.
    if (type == ButtonPress || type == ButtonRelease) e.xbutton.button = button;
    return e;
  }
  // Returns what this one call caused. Events kept back earlier appear in the result of the
  // dispatch that finally delivers them, not of the one that brought them.
  static Calls dispatch(XEvent e) {
    g_calls.clear();
    showqvck(&e);
    return g_calls;
  }
  // Calls the repaint decision directly, past the dispatcher's checks. Pass 0 is the full repaint
  // and pass 1 the follow-up.
  static Calls repaint(int pass = 0) {
    g_calls.clear();
    DataBlockLock block(kCallerDispatchLast);
    // An ASSERT needs a function returning void, so a lock that failed is reported here and the
    // call still goes on.
    EXPECT_TRUE(block);
    xslmxzwb(pass, block.get());
    return g_calls;
  }

 private:
  WindowActions saved_{};
  SZSJ saved_settings_{};
};

// A thread that holds the data block (as the key entry does) until released.
class BlockHolder {
 public:
  BlockHolder()
      : thread_([this] {
          // Taken before taken_ is set, so the constructor cannot return while the block is still
          // free.
          DataBlockLock block(kCallerKeyEntry);
          std::unique_lock<std::mutex> lock(mutex_);
          taken_ = true;
          cv_.notify_all();
          // Waiting gives up mutex_ but keeps the data block. The condition is tested again at
          // each wake-up, so a spurious one does not end the hold.
          cv_.wait(lock, [this] { return release_; });
        }) {
    std::unique_lock<std::mutex> lock(mutex_);
    cv_.wait(lock, [this] { return taken_; });
  }
  // release_ changes under the mutex, so the thread cannot miss it between its test and its sleep.
  // The join then makes sure the block has been let go and that the thread no longer uses the
  // members.
  ~BlockHolder() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      release_ = true;
    }
    cv_.notify_all();
    thread_.join();
  }

 private:
  std::mutex mutex_;
  std::condition_variable cv_;
  bool taken_ = false;
  bool release_ = false;
  // Must stay the last member: the thread starts during construction and at once uses the mutex,
  // condition variable and flags declared above it.
  std::thread thread_;
};

// The full repaint in style 3 with nothing composed: the status bar is
// painted, the keyboard, composition and candidate windows go away.
const Calls kIdleRepaint{"status", "u5", "comp", "u3", "u2", "u3"};

// ---- showqvck ------------------------------------------------------------------

TEST_F(Dispatch, EachWindowsEventsGoToItsHandlerWithTheBlock) {
  struct Case {
    const char* name;
    Window window;
    int menu1;
    Calls expected;
  } cases[] = {
      {"status", window1, 0, {"h1"}},
      {"composition", window2, 0, {"h2"}},
      {"candidates", window3, 0, {"h3"}},
      {"submenu while it is open", window3, 1, {"menu"}},
      {"panel", window4, 0, {"h4"}},
      {"soft keyboard, without the block", window5, 0, {"h5"}},
  };
  for (const Case& c : cases) {
    // Window 3 serves both the candidates and the submenu; this flag decides which handler gets
    // its events.
    flag_menu1 = c.menu1;
    // Set beforehand, so that the 0 below proves that a click on the bar or the soft keyboard
    // clears it.
    inkeybz = 1;
    EXPECT_EQ(dispatch(event(ButtonPress, c.window)), c.expected) << c.name;
    if (c.window == window1 || c.window == window5) {
      EXPECT_EQ(inkeybz, 0) << c.name;
    }
  }
}

TEST_F(Dispatch, DecisionTable) {
  // `state` and `after` are functions because they run later, around the dispatch and after
  // reset_state. The events are built together with the table and hold the window ids that SetUp
  // has already assigned.
  struct Case {
    const char* name;
    std::function<void()> state;
    XEvent event;
    Calls expected;
    std::function<void()> after = [] {};
  } cases[] = {
      {"wheel over any window changes nothing", [] { noshowbz0 = kHideAtNextEvent; },
       event(ButtonPress, window1, Button4), {}, [] { EXPECT_EQ(noshowbz0, kHideAtNextEvent); }},
      {"wheel down too", [] {}, event(ButtonPress, window5, Button5), {}},
      {"auto-hide: the next event only hides", [] { noshowbz0 = kHideAtNextEvent; }, event(Expose, 0),
       {"u2", "u3"}, [] { EXPECT_EQ(noshowbz0, 0); }},
      {"menus close, then the event goes on",
       [] {
         qvsrfstbz = 3;
         flag_menu0 = 1;
         flag_menu1 = 1;
       },
       event(ButtonPress, window1), {"u3", "u4", "h1"},
       [] {
         EXPECT_EQ(qvsrfstbz, 1);
         EXPECT_EQ(flag_menu0, 0);
         EXPECT_EQ(flag_menu1, 0);
       }},
      {"menus close from the housekeeping too", [] { qvsrfstbz = 2; }, event(ButtonPress, window2),
       {"u3", "u4", "h2"}},
      {"the pointer left the bar: hint and hover mark go, the repaint request stops there",
       [] {
         // Two cases share this state. A request that names no window is used up by the tidying,
         // so no full repaint follows; a real click goes on to its handler afterwards.
         qvsrfstbz = 4;
         qvsrfstbz0 = 1;
         ggxsbz0 = 3;
       },
       event(Expose, 0), {"u2", "u3", "status"},
       [] {
         EXPECT_EQ(qvsrfstbz, 1);
         EXPECT_EQ(qvsrfstbz0, 0);
         EXPECT_EQ(ggxsbz0, 0);
       }},
      {"the pointer left the bar: a click that came first is still handled",
       [] {
         qvsrfstbz = 4;
         qvsrfstbz0 = 1;
       },
       event(ButtonPress, window1), {"u2", "u3", "status", "h1"}},
      {"auto-hide: an Expose of the bar that came first still repaints it",
       [] { noshowbz0 = kHideAtNextEvent; }, event(Expose, window1), {"u2", "u3", "h1"}},
      {"a click outside the bar closed the menus: no button is hovered", [] {
         // The hover mark has to go before the repaint. While a button with a hint is highlighted,
         // the idle repaint leaves out the closing "u2" and "u3", and the hint box would stay.
         qvsrfstbz = 2;
         ggxsbz0 = 7;
       },
       event(Expose, 0), {"u3", "u4", "status", "u5", "comp", "u3", "u2", "u3"},
       [] { EXPECT_EQ(ggxsbz0, 0); }},
      {"the submenu is open: a repaint leaves window3 alone",
       [] {
         // This is the idle repaint without either "u3": the submenu uses window3, so hiding that
         // window would close the open menu.
         flag_menu0 = 1;
         flag_menu1 = 1;
       },
       event(Expose, 0), {"status", "u5", "comp", "u2"}},
      {"settings panel up: status clicks ignored", [] { disconfigbz = 9; }, event(ButtonPress, window1), {}},
      {"settings panel up: a repaint request is ignored too", [] { disconfigbz = 9; }, event(Expose, 0), {}},
      {"settings panel up: its own events pass", [] { disconfigbz = 9; }, event(ButtonPress, window4), {"h4"}},
      {"big keyboard: status events reach no handler", [] { szsj1.big_keyboard = 1; },
       event(ButtonPress, window1), {}},
      {"a window not ours reaches no handler", [] {}, event(ButtonPress, 999), {}},
      {"an unconsumed event that is not an Expose stops", [] { g_consumes = 0; }, event(ButtonPress, window2),
       {"h2"}},
  };
  for (Case& c : cases) {
    // Comes before the case's own state, so nothing set or left over by the previous row reaches
    // this one.
    reset_state();
    c.state();
    EXPECT_EQ(dispatch(c.event), c.expected) << c.name;
    c.after();
  }
}

TEST_F(Dispatch, AHideAskedForByAnotherThreadKeepsTheEventsAfterIt) {
  // Another thread hides every window; the event that comes first is a real
  // Expose of the bar, which is still answered after the hide.
  request_hide_all_windows();
  // The pending hide is carried out by whichever event comes next, and once: the five unmaps come
  // first, then the bar's own handler. The request dispatched after it finds no hide and repaints
  // as usual.
  EXPECT_EQ(dispatch(event(Expose, window1)), (Calls{"u5", "u1", "u2", "u3", "u4", "h1"}));
  // The hide's own repaint request then only carries nothing more.
  EXPECT_EQ(dispatch(event(Expose, 0)), kIdleRepaint);
  // Carried by its own request, the hide is all that request does.
  request_hide_all_windows();
  // The same kind of event gave a full repaint a moment ago. This time it finds the hide pending
  // and ends after it, since a repaint would bring the status bar back.
  EXPECT_EQ(dispatch(event(Expose, 0)), (Calls{"u5", "u1", "u2", "u3", "u4"}));
}

TEST_F(Dispatch, AnExposeThatFindsTheBlockBusyWaitsForIt) {
  {
    BlockHolder key_entry;
    // Nothing is painted, but the Expose is kept. The second one for the same window adds nothing,
    // hence a count of 1.
    EXPECT_EQ(dispatch(event(Expose, window1)), Calls{});
    EXPECT_EQ(dispatch(event(Expose, window1)), Calls{});
    EXPECT_EQ(waiting_pointer_events(), 1u) << "one Expose of a window repaints all of it";
  }
  // The kept Expose is delivered first, then the new event does its own work.
  Calls expected{"h1"};
  expected.insert(expected.end(), kIdleRepaint.begin(), kIdleRepaint.end());
  EXPECT_EQ(dispatch(event(Expose, 0)), expected);
  EXPECT_EQ(waiting_pointer_events(), 0u);
}

TEST_F(Dispatch, SyntheticExposeRepaintsAllWindows) {
  // The counter runs on across tests, so the difference is checked and not the value.
  const int before = repaint_passes();
  EXPECT_EQ(dispatch(event(Expose, 0)), kIdleRepaint);
  EXPECT_EQ(repaint_passes(), before + 1);
  EXPECT_EQ(lumokeyflush, 0) << "the repaint's busy mark is cleared";
}

TEST_F(Dispatch, RealExposeRepaintsOnlyItsWindow) {
  EXPECT_EQ(dispatch(event(Expose, window1)), Calls{"h1"});
  EXPECT_EQ(dispatch(event(Expose, window3)), Calls{"h3"});
  // A handler that leaves its Expose alone lets it repaint everything.
  g_consumes = 0;
  Calls expected{"h2"};
  expected.insert(expected.end(), kIdleRepaint.begin(), kIdleRepaint.end());
  EXPECT_EQ(dispatch(event(Expose, window2)), expected);
}

TEST_F(Dispatch, BusyBlockSkipsRepaintsButClicksWaitInTheirOrder) {
  {
    BlockHolder key_entry;
    // The count builds up as follows: this press makes 1, the repaint request is not kept, the
    // soft keyboard's press is handled at once, the release makes 2, the first motion 3, and the
    // second motion replaces the first.
    EXPECT_EQ(dispatch(event(ButtonPress, window2)), Calls{}) << "nothing waits for the block";
    EXPECT_EQ(dispatch(event(Expose, 0)), Calls{});
    EXPECT_EQ(dispatch(event(ButtonPress, window5)), Calls{"h5"}) << "the soft keyboard takes no block";
    EXPECT_EQ(dispatch(event(ButtonRelease, window2)), Calls{});
    EXPECT_EQ(dispatch(event(MotionNotify, window1)), Calls{});
    EXPECT_EQ(dispatch(event(MotionNotify, window1)), Calls{});
    EXPECT_EQ(waiting_pointer_events(), 3u) << "a press, its release and the latest motion wait";
  }
  // The next event (the retry's repaint request) hands them over first.
  Calls expected{"h2", "h2", "h1"};
  expected.insert(expected.end(), kIdleRepaint.begin(), kIdleRepaint.end());
  EXPECT_EQ(dispatch(event(Expose, 0)), expected);
  EXPECT_EQ(waiting_pointer_events(), 0u);

  // A key whose reply is out but whose work is not yet done holds the
  // block back from clicks too; a later click waits behind an earlier one.
  lumokeyflush = 1;
  // The block itself is free here; the busy mark alone keeps the click waiting.
  EXPECT_EQ(dispatch(event(ButtonPress, window4)), Calls{});
  lumokeyflush = 0;
  EXPECT_EQ(dispatch(event(ButtonPress, window1)), (Calls{"h4", "h1"}));
}

TEST_F(Dispatch, RepaintGivesWayToARunningKeyEntry) {
  lumokeyflush = 1;  // a key is on its way: the repaint must not wait for it
  // The block is held by the test and passed in, so the refusal below comes from the busy mark and
  // not from a failed lock.
  DataBlockLock block(kCallerDispatchLast);
  ASSERT_TRUE(block);
  g_calls.clear();
  EXPECT_FALSE(flushwindow(block.get()));
  EXPECT_EQ(g_calls, Calls{});
  EXPECT_EQ(lumokeyflush, 1) << "the key entry's mark is left alone";
  lumokeyflush = 0;
  EXPECT_TRUE(flushwindow(block.get()));
  EXPECT_EQ(g_calls, kIdleRepaint);
  // A repaint that goes ahead also points tpxsbuf at the work area inside this block, counted from
  // the picture at bmp0[7].
  EXPECT_EQ(tpxsbuf, block.get() + lmmem0.skin_off + bmp0[7] + kPictureWorkOffset);
}

TEST_F(Dispatch, CommitRepaintsTwice) {
  // A set outbz adds a second pass after the full one. That is the shorter follow-up: status bar
  // and hiding, with neither the composition nor the candidate painter.
  outbz = 1;
  DataBlockLock block(kCallerDispatchLast);
  g_calls.clear();
  ASSERT_TRUE(flushwindow(block.get()));
  Calls expected = kIdleRepaint;
  expected.insert(expected.end(), {"status", "u5", "u2", "u3"});
  EXPECT_EQ(g_calls, expected);
}

// ---- xslmxzwb --------------------------------------------------------------------

TEST_F(Dispatch, RepaintDecisionTable) {
  // `pass` is 0 for the full repaint and 1 for the follow-up. The cases start from style 3 with
  // nothing composed and change just what they name.
  struct Case {
    const char* name;
    std::function<void()> state;
    int pass;
    Calls expected;
  } cases[] = {
      {"big keyboard: only the keyboard", [] { szsj1.big_keyboard = 1; }, 0, {"u1", "u2", "u3", "sk"}},
      {"English mode: every window goes", [] { szsj1.english_mode = 1; }, 0, {"u5", "u1", "u2", "u3", "u4"}},
      {"style 2 idle", [] { szsj1.window_style = 2; }, 0, kIdleRepaint},
      {"style 3 composing: list shown", [] { lumo.key_count = 2; }, 0, {"status", "u5", "comp", "cand"}},
      {"style 3 symbol pages", [] {
         lumo.key_count = 1;
         sfhbz = 1;
       },
       0, {"status", "u5", "comp", "cand", "cand"}},
      {"number state without the window flag", [] {
         lumo.key_count = 1;
         gbkbz = 1;
       },
       0, {"status", "u5", "comp", "u3"}},
      {"number state with it", [] {
         // gbkbz alone hides the candidate window even while keys are composed; dww1 brings it
         // back.
         lumo.key_count = 1;
         gbkbz = 1;
         dww1 = 1;
       },
       0, {"status", "u5", "comp", "cand"}},
      {"idle with a hint: composition window stays", [] { std::strcpy(lumo.hint, "h"); }, 0,
       {"status", "u5", "comp", "u3"}},
      {"idle with a status button highlighted", [] { ggxsbz0 = 5; }, 0, {"status", "u5", "comp", "u3"}},
      {"idle over the data manager's button, which has no hint: no box", [] { ggxsbz0 = 3; }, 0,
       {"status", "u5", "comp", "u3", "u2", "u3"}},
      {"style 0 composing: candidates in the bar", [] {
         szsj1.window_style = 0;
         lumo.key_count = 1;
       },
       0, {"status", "u5", "u3"}},
      {"style 0 long text", [] {
         // Style 0 normally hides window3, as its candidates are in the bar; a nonzero dw1 shows
         // the window all the same.
         szsj1.window_style = 0;
         lumo.key_count = 1;
         dw1 = 5;
       },
       0, {"status", "u5", "cand"}},
      {"soft keyboard shown: painted once, composition hidden", [] { skbz = 1; }, 0,
       {"status", "sk", "u2", "u3"}},
      {"soft keyboard already painted", [] {
         // skbz asks for the keyboard and skbz0 remembers that it has been painted, so "sk" is
         // missing here while the other windows are still hidden.
         skbz = 1;
         skbz0 = 1;
       },
       0, {"status", "u2", "u3"}},
      {"double-Pinyin layout keyboard", [] {
         // The keyboard comes up with skbz still 0. Composition and candidates stay visible beside
         // it, unlike with the soft keyboard.
         szsj1.double_pinyin_keyboard = 1;
         szsj1.pinyin_mode = 1;
         szsj1.double_pinyin = 1;
         lumo.key_count = 1;
       },
       0, {"status", "sk", "comp", "cand"}},
      {"follow-up while composing in style 3", [] { lumo.key_count = 1; }, 1, {"status", "u5"}},
      {"follow-up with a hint", [] { std::strcpy(lumo.hint, "h"); }, 1, {"status", "u5", "u3"}},
      {"follow-up in style 0", [] {
         // A follow-up while composing in style 3 leaves windows 2 and 3 as they are; in style 0
         // it hides both.
         szsj1.window_style = 0;
         lumo.key_count = 1;
       },
       1, {"status", "u5", "u2", "u3"}},
  };
  for (Case& c : cases) {
    reset_state();
    c.state();
    EXPECT_EQ(repaint(c.pass), c.expected) << c.name;
  }
}

TEST_F(Dispatch, RepaintSideEffects) {
  // The steps of this test build on each other without a reset between them, so each switches its
  // mode off again before the next.
  szsj1.big_keyboard = 1;
  repaint();
  EXPECT_EQ(bigkeybz, 1);
  szsj1.big_keyboard = 0;
  szsj1.english_mode = 1;
  // Planted as "painted", so English mode must be what clears it. Otherwise the keyboard would not
  // be drawn again when it is next shown.
  skbz0 = 1;
  repaint();
  EXPECT_EQ(skbz0, 0);
  szsj1.english_mode = 0;
  skbz = 1;
  repaint();
  EXPECT_EQ(skbz0, 1);
  skbz = 0;
  repaint();
  EXPECT_EQ(skbz0, 0);

  szsj1.follow_cursor = 1;
  ibuswz = POINT{321, 456};
  repaint();
  EXPECT_EQ(uicomppt.x, 321);
  EXPECT_EQ(uicomppt.y, 456);
  szsj1.follow_cursor = 0;
  // A new position that must be ignored: had it been copied, uicomppt.x would be 1.
  ibuswz = POINT{1, 1};
  repaint();
  EXPECT_EQ(uicomppt.x, 321) << "without follow_cursor the anchor stays";
}

// ---- Time stamps and the status-bar hit test --------------------------------------

TEST(TimeStamps, StoreMeasureAndWrap) {
  // The arguments used here are the type, the slot, a value these checks do not depend on, and the
  // time in milliseconds. Type 1 stores 5000 in slot 0, and type 2 measures against it: 5250 -
  // 5000 = 250.
  EXPECT_EQ(isqvtime_at(1, 0, 0, 5000), 0);
  EXPECT_EQ(isqvtime_at(2, 0, 0, 5000), 0);
  EXPECT_EQ(isqvtime_at(2, 0, 0, 5250), 250);
  EXPECT_EQ(isqvtime_at(2, 0, 0, 5250), 250) << "type 2 does not store";
  EXPECT_EQ(isqvtime_at(1, 1, 0, 999999900), 0);
  // The clock starts again at 1,000,000,000, so 120 ms have really passed. A time earlier than its
  // stamp is answered with a flat 10000, never with a negative number.
  EXPECT_EQ(isqvtime_at(2, 1, 0, 20), 10000) << "the seconds cycle wrapped";
  EXPECT_EQ(isqvtime_at(0, 2, 200, 7000), 0);
  EXPECT_EQ(isqvtime_at(2, 2, 0, 7100), 100) << "type 0 stores the stamp";
  EXPECT_EQ(isqvtime_at(1, 3, 0, 1), 0) << "an index out of range is ignored";
  // This reads the real clock, so its range is all that can be checked: seconds below 1,000,000,
  // times 1000.
  const long now = cycle_timestamp();
  EXPECT_GE(now, 0);
  EXPECT_LT(now, 1000000L * 1000);
}

TEST(StatusBarHit, StrictlyInside) {
  // With the bar at (100, 200), x counts from 101 to 100 + w - 1. The column at x = 100 is left
  // out although the bar starts there, and rows follow the same rule.
  ckwz = POINT{100, 200};
  const int w = xStatusWi, h = yStatusHi;
  EXPECT_TRUE(isinwin1(101, 201));
  EXPECT_TRUE(isinwin1(100 + w - 1, 200 + h - 1));
  EXPECT_FALSE(isinwin1(100, 201)) << "left edge";
  EXPECT_FALSE(isinwin1(101, 200)) << "top edge";
  EXPECT_FALSE(isinwin1(100 + w, 201)) << "right edge";
  EXPECT_FALSE(isinwin1(101, 200 + h)) << "bottom edge";
}

}  // namespace
