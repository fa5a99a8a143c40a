// The fcitx4 input method's callbacks against a stand-in key service: what
// fcitx4 gets back for each key, what is committed, the focus-in hold after
// start, and the stop when fcitx4 unloads the module.
#include "addons/fcitx4/callbacks.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <memory>
#include <string>
#include <vector>

#include "addons/shared/addon_fixture.h"
#include "addons/shared/context_facts.h"
#include "addons/shared/fake_key_service.h"
#include "addons/shared/key_classifier.h"

namespace {

using fcitx4_addon::kFcitxConsumed;
using fcitx4_addon::kFcitxGoesOn;
namespace keysym = addon::keysym;

constexpr std::uint32_t kUp = 0xFF52;

// Runs the callbacks as the fcitx4 generation with the display kind and scale globals at 0, and
// collects what they commit.
class Fcitx4CallbacksTest : public AddonTest {
 protected:
  void SetUp() override {
    AddonTest::SetUp();
    addon::fcitx_generation = addon::kFcitx4;
    addon::waybz = 0;
    addon::scale0 = 0;
  }

  // Each call gives a new callback that appends to the same committed_ list; it holds `this`, so
  // it must not outlive the test.
  fcitx4_addon::Commit recorder() {
    return [this](const std::string& text) { committed_.push_back(text); };
  }

  std::vector<std::string> committed_;
};

struct Event {
  std::uint32_t key;
  bool release;
};

// One row of the key table. The service offers `reply` whether or not the key is sent, so a row
// with a reply text but nothing committed shows that the text was not taken.
struct KeyCase {
  const char* name;
  bool english;
  std::vector<Event> before;  // events earlier in the same run
  Event event;
  const char* reply;          // the process's text for a key
  int result;                 // what fcitx4 gets back
  std::vector<std::string> committed;
  bool key_sent;              // the event's key reached the process (command 3)
};

TEST_F(Fcitx4CallbacksTest, KeysGiveFcitxTheRightResultAndCommitTheReply) {
  // In the capital row, Shift is pressed first, then 'A' is consumed and committed as "A" although
  // the service offers another text, and no key request is made. The two Ctrl rows differ only in
  // the reply: the release goes on to fcitx4 in both, and a text is committed just when there is
  // one.
  const std::vector<KeyCase> cases = {
      {"code letter, reply committed", false, {}, {'w', false}, "你", kFcitxConsumed, {"你"}, true},
      {"code letter without text is still consumed", false, {}, {'w', false}, "", kFcitxConsumed, {}, true},
      {"Up is never sent", false, {}, {kUp, false}, "你", kFcitxGoesOn, {}, false},
      {"English mode passes letters on", true, {}, {'h', false}, "你", kFcitxGoesOn, {}, false},
      {"capital with Shift held: the add-on commits it", false, {{keysym::kShiftL, false}}, {'A', false}, "你",
       kFcitxConsumed, {"A"}, false},
      {"lone Ctrl tap: sent on release, which goes on", false, {{keysym::kControlR, false}},
       {keysym::kControlR, true}, "", kFcitxGoesOn, {}, true},
      {"lone Ctrl tap: its reply text is committed", false, {{keysym::kControlR, false}},
       {keysym::kControlR, true}, "中", kFcitxGoesOn, {"中"}, true},
      {"lone Shift tap: sent on release, which is consumed", false, {{keysym::kShiftL, false}},
       {keysym::kShiftL, true}, "", kFcitxConsumed, {}, true},
      {"a letter's release goes on", false, {}, {'w', true}, "你", kFcitxGoesOn, {}, false},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Keeps a modifier held in one row from reaching the next. The generation and the socket path
    // are set again after the reset, before the service is created on that path.
    addon::reset_addon_state();
    addon::fcitx_generation = addon::kFcitx4;
    addon::SERVICE_XZWB = data_path(kServiceSocketName);
    FakeKeyService service(addon::SERVICE_XZWB);
    ASSERT_TRUE(service.listening());
    service.state(kStEnglishMode, c.english ? 1 : 0);
    service.reply_text(c.reply);
    for (const Event& e : c.before) {
      e.release ? fcitx4_addon::release(e.key, recorder()) : fcitx4_addon::press(e.key, recorder());
    }
    // Only the event under test may count. In the tap rows the earlier press has the same key as
    // the release, so a request left from it would be taken for the release's own.
    committed_.clear();
    service.clear_requests();

    const int result = c.event.release ? fcitx4_addon::release(c.event.key, recorder())
                                       : fcitx4_addon::press(c.event.key, recorder());
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(committed_, c.committed);
    EXPECT_TRUE(addon::outstrbuf0.empty()) << "committed text must not linger";
    // Looks for the event's own key among the key requests, so a request for another key does not
    // count as sent.
    bool sent = false;
    for (const auto& request : service.requests_of(kCmdKey)) sent = sent || request.key == c.event.key;
    EXPECT_EQ(sent, c.key_sent);
  }
}

TEST_F(Fcitx4CallbacksTest, RequestsCarryTheCaretButNeitherDisplayKindNorScale) {
  FakeKeyService service(addon::SERVICE_XZWB);
  ASSERT_TRUE(service.listening());
  addon::set_caret(300, 400);
  fcitx4_addon::press('w', recorder());
  const auto keys = service.requests_of(kCmdKey);
  ASSERT_EQ(keys.size(), 1u);
  EXPECT_EQ(keys[0].cursor_x, 300);
  // The y sent is 28 more than the one given to set_caret, 400 becoming 428, while x goes through
  // unchanged.
  EXPECT_EQ(keys[0].cursor_y, 428);
  EXPECT_EQ(keys[0].display_kind, 0u);
  EXPECT_EQ(keys[0].scale, 0);
}

// The texts of the window commands in the order the service lists them, so the tests can compare
// both content and order.
std::vector<std::string> window_commands(FakeKeyService& service) {
  std::vector<std::string> texts;
  for (const auto& request : service.requests_of(kCmdWindow)) texts.push_back(request.text);
  return texts;
}

// fcitx4 switches input methods while it starts: those focus-ins are held
// until a key was typed or a focus-out was sent.
TEST_F(Fcitx4CallbacksTest, FocusInsAfterStartWaitForAKeyOrAFocusOut) {
  FakeKeyService service(addon::SERVICE_XZWB);
  ASSERT_TRUE(service.listening());
  // Repeating the focus-in shows that their number alone does not end the hold.
  for (int i = 0; i < 9; ++i) fcitx4_addon::switched(true);
  EXPECT_EQ(window_commands(service), std::vector<std::string>{});

  fcitx4_addon::switched(false);
  fcitx4_addon::switched(true);
  // The focus-out is sent as "2" and ends the hold, so the focus-in after it is sent as "3". The
  // nine held ones are not sent later, or more than one "3" would follow.
  EXPECT_EQ(window_commands(service), (std::vector<std::string>{"2", "3"}));

  // Starts the second case from a fresh hold, this time ended by a key. The same service keeps
  // listening, so its recorded requests are cleared too.
  addon::reset_addon_state();
  addon::fcitx_generation = addon::kFcitx4;
  addon::SERVICE_XZWB = data_path(kServiceSocketName);
  service.clear_requests();
  fcitx4_addon::switched(true);
  fcitx4_addon::press('w', recorder());
  fcitx4_addon::switched(true);
  // A single "3" for two focus-ins: the one before the key was dropped, not queued.
  EXPECT_EQ(window_commands(service), std::vector<std::string>{"3"});
}

// Press and release of Shift alone would be a tap, sent and consumed. With a focus-in between them
// the release goes on to fcitx4 and no key request is made.
TEST_F(Fcitx4CallbacksTest, SwitchingInForgetsAHalfTypedTap) {
  FakeKeyService service(addon::SERVICE_XZWB);
  ASSERT_TRUE(service.listening());
  fcitx4_addon::press(keysym::kShiftL, recorder());
  fcitx4_addon::switched(true);
  service.clear_requests();
  EXPECT_EQ(fcitx4_addon::release(keysym::kShiftL, recorder()), kFcitxGoesOn);
  EXPECT_TRUE(service.requests_of(kCmdKey).empty());
}

// The stop command gets no reply (the process ends): that is no failure,
// whatever failures came before, and starts nothing.
TEST_F(Fcitx4CallbacksTest, StopSendsTheStopCommandAndRestartsNothing) {
  // Runs the stop with and without a listening service, since neither the missing reply nor a
  // failed connection may lead to a process start.
  for (const bool listening : {true, false}) {
    SCOPED_TRACE(listening ? "process answers" : "no process");
    started_.clear();
    std::unique_ptr<FakeKeyService> service;
    if (listening) service = std::make_unique<FakeKeyService>(addon::SERVICE_XZWB);
    addon::sterrbz = 3;  // three malformed replies in a row just happened
    fcitx4_addon::stop();
    if (service) {
      EXPECT_EQ(service->requests_of(kCmdStop).size(), 1u);
    }
    EXPECT_TRUE(started_.empty()) << "a process was started while fcitx4 unloads";
  }
}

TEST_F(Fcitx4CallbacksTest, StopEndsTheProcessItStartedByPid) {
  // Starts a real process instead of the usual one, because stop needs a live pid to act on; the
  // 30-second sleep lasts well beyond the test.
  addon::set_process_starter([this](const ArgVector& argv) {
    started_.push_back(argv);
    return spawn_async({"sleep", "30"});
  });
  const pid_t pid = addon::qvrun(install_file("qvsrfz0"));
  ASSERT_GT(pid, 0);
  fcitx4_addon::stop();
  // After stop the add-on no longer remembers a process (-1), and the single entry in started_ is
  // the start made by qvrun above.
  EXPECT_EQ(addon::started_process(), -1);
  EXPECT_EQ(started_.size(), 1u);
  // Signal 0 only asks whether the pid still exists; the kill is clean-up, so that no sleep
  // outlives the test.
  if (::kill(pid, 0) == 0) ::kill(pid, SIGKILL);
}

}  // namespace
