// Keys through the key service while the windows repaint without pause, on
// a real X server (its own Xvfb) with the build tree's generated data: the
// threads of the input-method process as they run there. The key-service
// thread serves a client that types thousands of keys, another thread keeps
// asking for repaints, and the test's main thread is the event loop that
// paints. Not one key may be lost to the data block's lock: every key is
// answered, the reply to each shows the key taken into the composition (one
// more key held, or the code committed and none left), and every round
// commits its text.
//
// GoogleTest comes first: the X headers define None, Bool and Status as
// macros, which its headers do not survive.
#include <gtest/gtest.h>

#include "ime/service/key_service_client.h"
#include "ime/windows/process_windows_fixture.h"

#include <X11/Xlib.h>
#include <poll.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "common/common.h"
#include "ime/engine/composition.h"
#include "ime/engine/engine.h"
#include "ime/engine/system_keys.h"
#include "ime/service/key_service.h"
#include "ime/service/key_service_commands.h"
#include "ime/service/startup.h"
#include "ime/windows/event_dispatch.h"

namespace {

constexpr std::uint16_t kEscape = 0xFF1B;

// Keys typed per case: enough that the old lock lost several of them in
// every run, few enough for a couple of seconds' typing on two cores.
constexpr int kRepeatRounds = 2000;        // "wqiy " five keys each
constexpr int kRandomRounds = 2500;        // random four-key codes
constexpr std::size_t kCodePool = 60;      // single-candidate codes to pick from
// Repaint requests the poster keeps queued ahead of the event loop, so the
// main thread always has the next repaint waiting.
constexpr int kRequestsAhead = 2;
// A repaint that gives way to a key ends at once; the pause keeps the
// poster from flooding the X server with requests that only give way.
constexpr auto kPostingPause = std::chrono::microseconds(100);

// One word typed: its keys and the text its replies must carry.
struct Round {
  std::string keys;
  std::string commit;
};

struct Tally {
  int keys = 0;        // key requests sent
  int unanswered = 0;  // requests without a whole reply
  int untaken = 0;     // replies whose composition did not take the key
  int wrong = 0;       // rounds whose commit or final state was not the expected
  std::string first_wrong;
  std::string first_untaken;
};

// Status-bar paints: each one is a repaint that really drew.
std::atomic<int> g_paints{0};
void (*g_real_paint_status)(char*) = nullptr;
void counting_paint_status(char* data) {
  g_paints.fetch_add(1);
  g_real_paint_status(data);
}

class KeysUnderRepaintsX11 : public ProcessWindowsX11 {
 protected:
  static void SetUpTestSuite() {
    // As in the process: Xlib's thread support comes before any display is
    // opened, because the key service and the poster share the display.
    XInitThreads();
    ProcessWindowsX11::SetUpTestSuite();
  }

  void SetUp() override {
    ProcessWindowsX11::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_EQ(rururCreate(), 1) << "generated data in " << kGeneratedData;
    szsj1.english_mode = 0;
    szsj1.pinyin_mode = 0;
    szsj1.free_form_wubi = 0;
    szsj1.big_keyboard = 0;
    {
      DataBlockLock block(kCallerKeyEntry);
      ASSERT_TRUE(block);
      readbmpczwj(block.get());
    }
    // A first key loads the settings once; after it the test's settings hold.
    lumokey('a');
    lumokey(kEscape);
    // Learned phrases would turn a single-candidate code into a list.
    szsj1.auto_phrase = 0;
    place_status_bar();

    WindowActions counting = default_window_actions();
    g_real_paint_status = counting.PaintStatus;
    counting.PaintStatus = counting_paint_status;
    saved_actions_ = set_window_actions(counting);

    capslockbz = 0;
    set_data_ready();
    path_ = key_service_socket_path();
    lock_ = lock_key_service(path_);
    ASSERT_GE(lock_, 0);
    server_ = std::thread([this] { sevkeyxx0(path_); });
    ASSERT_TRUE(wait_for_socket(path_));
  }

  void TearDown() override {
    if (server_.joinable()) {
      SRFXX stop{};
      stop.magic = kStopMagic;
      send_request(path_, stop);
      server_.join();
    }
    if (lock_ >= 0) ::close(lock_);
    set_window_actions(saved_actions_);
    drain_events();
    for (Window w : {window1, window2, window3, window5})
      if (display && w) XUnmapWindow(display, w);
    if (display) XSync(display, True);
    TempHome::TearDown();
  }

  // Four-key codes that commit one candidate on their fourth key whatever
  // was typed before: the commit of each is known without a list to order.
  static std::vector<Round> single_candidate_codes() {
    std::mt19937 rng(20240617);
    std::uniform_int_distribution<int> letter('a', 'y');  // 'z' is the universal key
    std::vector<Round> found;
    std::set<std::string> tried;
    for (int attempt = 0; attempt < 40000 && found.size() < kCodePool; ++attempt) {
      std::string code;
      for (int i = 0; i < 4; ++i) code += static_cast<char>(letter(rng));
      if (!tried.insert(code).second) continue;
      std::string committed;
      bool composing = true;
      for (std::size_t i = 0; i < code.size() && composing; ++i) {
        lumokey(static_cast<unsigned char>(code[i]));
        committed += outstrbuf0;
        if (i < 3) composing = committed.empty() && lumo.key_count == static_cast<long long>(i + 1);
      }
      if (composing && !committed.empty() && lumo.key_count == 0) found.push_back({code, committed});
      if (lumo.key_count != 0) lumokey(kEscape);
    }
    drain_events();  // the repaint requests of these keys
    return found;
  }

  // Types the rounds through the socket, one request per key as the
  // add-ons send them.
  Tally type_rounds(const std::vector<Round>& rounds) const {
    Tally tally;
    for (const Round& round : rounds) {
      std::string committed;
      int key_count = -1;
      for (std::size_t i = 0; i < round.keys.size(); ++i) {
        ++tally.keys;
        const auto reply = send_request(path_, key_request(static_cast<unsigned char>(round.keys[i])));
        if (!reply || reply->bytes != kSrfxxSize || reply->record.magic != kReplyMagic) {
          ++tally.unanswered;
          continue;
        }
        committed += srfxx_reply_text(reply->record);
        key_count = reply->record.state[kStKeyCount];
        // Every key but the last adds one to the keys held; the last commits
        // and leaves none. A key that was answered but not taken leaves the
        // count where it was.
        const int expected = i + 1 < round.keys.size() ? static_cast<int>(i + 1) : 0;
        if (key_count != expected && tally.untaken++ == 0)
          tally.first_untaken = round.keys + " key " + std::to_string(i + 1) + ": " + std::to_string(key_count) +
                                " keys held, " + std::to_string(expected) + " expected";
      }
      if (committed == round.commit && key_count == 0) continue;
      if (tally.wrong++ == 0)
        tally.first_wrong = round.keys + " gave \"" + committed + "\", " + std::to_string(key_count) + " keys left";
      if (key_count != 0) send_request(path_, key_request(kEscape));  // start the next round clean
    }
    return tally;
  }

  // The client types while a poster thread keeps repaint requests queued and
  // this thread, like the process's main thread, dispatches every event.
  Tally type_under_repaints(const std::vector<Round>& rounds) {
    std::atomic<bool> typed{false};
    Tally tally;
    std::thread client([&] {
      tally = type_rounds(rounds);
      typed = true;
    });
    std::thread poster([&] {
      const int base = repaint_passes();
      int posted = 0;
      while (!typed) {
        if (posted - (repaint_passes() - base) < kRequestsAhead) {
          windowxs();
          ++posted;
        }
        std::this_thread::sleep_for(kPostingPause);
      }
    });
    run_event_loop_until(typed);
    client.join();
    poster.join();
    drain_events();
    return tally;
  }

  static void run_event_loop_until(const std::atomic<bool>& stop) {
    pollfd connection{ConnectionNumber(display), POLLIN, 0};
    while (!stop) {
      dispatch_pending();
      ::poll(&connection, 1, 2);
    }
  }
  static void dispatch_pending() {
    while (XPending(display) > 0) {
      XEvent event;
      XNextEvent(display, &event);
      showqvck(&event);
    }
  }
  // Lets the repaints and retries still on their way arrive and run.
  static void drain_events() {
    if (!display) return;
    for (int i = 0; i < 5; ++i) {
      XSync(display, False);
      dispatch_pending();
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }

  std::string path_;
  int lock_ = -1;
  std::thread server_;
  WindowActions saved_actions_{};
};

TEST_F(KeysUnderRepaintsX11, NoKeyIsLostWhileTheWindowsRepaintWithoutPause) {
  const std::vector<Round> pool = single_candidate_codes();
  ASSERT_EQ(pool.size(), kCodePool) << "too few single-candidate codes in the generated data";
  std::mt19937 rng(4711);
  std::vector<Round> random_codes;
  for (int i = 0; i < kRandomRounds; ++i) random_codes.push_back(pool[rng() % pool.size()]);

  struct Case {
    const char* name;
    std::vector<Round> rounds;
  };
  const Case cases[] = {
      // With the shipped intelligent ordering, a phrase goes before a
      // character that has a shorter code of its own: wqiy gives 仰泳.
      {"\"wqiy \" repeated", std::vector<Round>(kRepeatRounds, Round{"wqiy ", "仰泳"})},
      {"random single-candidate codes", random_codes},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int paints_before = g_paints.load();
    const int passes_before = repaint_passes();
    const Tally tally = type_under_repaints(c.rounds);
    const int paints = g_paints.load() - paints_before;
    std::printf("%s: %d keys typed, %d not taken, %d rounds wrong, %d unanswered; "
                "%d repaint requests, %d repaints drawn\n",
                c.name, tally.keys, tally.untaken, tally.wrong, tally.unanswered,
                repaint_passes() - passes_before, paints);

    EXPECT_EQ(tally.keys, static_cast<int>(c.rounds.size() * c.rounds.front().keys.size()));
    EXPECT_EQ(tally.unanswered, 0);
    EXPECT_EQ(tally.untaken, 0) << "keys lost to the data block's lock; first: " << tally.first_untaken;
    EXPECT_EQ(tally.wrong, 0) << "first: " << tally.first_wrong;
    // The repaints really ran beside the keys: at least one per ten keys.
    EXPECT_GT(paints, tally.keys / 10);
  }
}

}  // namespace
