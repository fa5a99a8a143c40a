// Keys typed through XTest, received by a focused window of the test on its
// own Xvfb: digits and letters with and without Shift, the special values,
// the digit that key-service command 5 retypes, and a server without the
// test extension. (The soft keyboard's routing between the key entry and
// XTest is tested through its clicks, with the soft keyboard.)
//
// GoogleTest comes first: the X headers define None, Bool and Status as
// macros, which its headers do not survive.
#include <gtest/gtest.h>

#include "support/temp_home.h"
#include "support/xvfb.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "common/common.h"
#include "ime/display/key_simulation.h"
#include "ime/engine/candidate_list.h"
#include "ime/engine/composition.h"
#include "ime/engine/engine.h"
#include "ime/engine/system_keys.h"
#include "ime/service/key_service_commands.h"
#include "ime/service/key_service_record.h"

namespace {

// One key event as the window saw it: press or release, the keysym of its
// key at level 0, whether Shift was down, and the text it gives.
struct Seen {
  int type;
  KeySym key;
  bool shift;
  std::string text;
  bool operator==(const Seen& o) const {
    return type == o.type && key == o.key && shift == o.shift && text == o.text;
  }
};

std::ostream& operator<<(std::ostream& os, const Seen& s) {
  return os << (s.type == KeyPress ? "press " : "release ") << XKeysymToString(s.key) << (s.shift ? "+Shift" : "")
            << " '" << s.text << "'";
}

Seen press(KeySym key, const char* text, bool shift = false) { return {KeyPress, key, shift, text}; }
Seen release(KeySym key, const char* text, bool shift = false) { return {KeyRelease, key, shift, text}; }

class KeySimulation : public TempHome {
 protected:
  void SetUp() override {
    TempHome::SetUp();
    ASSERT_TRUE(server_.start());
    ::setenv("DISPLAY", server_.name().c_str(), 1);
    display_ = XOpenDisplay(nullptr);
    ASSERT_NE(display_, nullptr);
    target_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 10, 10, 50, 50, 0, 0, 0);
    XSelectInput(display_, target_, KeyPressMask | KeyReleaseMask | StructureNotifyMask);
    XMapWindow(display_, target_);
    XEvent event{};
    do XNextEvent(display_, &event);
    while (event.type != MapNotify);
    XSetInputFocus(display_, target_, RevertToParent, CurrentTime);
    XSync(display_, False);
    bigkeybz = 0;
    skna = 1;
    capslockbz = 1;  // known to be off
  }
  void TearDown() override {
    if (display_) XCloseDisplay(display_);
    TempHome::TearDown();
  }

  // The key events that reached the window since the last call.
  std::vector<Seen> seen() {
    XSync(display_, False);
    std::vector<Seen> events;
    while (XPending(display_) > 0) {
      XEvent event{};
      XNextEvent(display_, &event);
      if (event.type != KeyPress && event.type != KeyRelease) continue;
      char text[8] = {};
      KeySym keysym = 0;
      const int n = XLookupString(&event.xkey, text, sizeof text - 1, &keysym, nullptr);
      events.push_back({event.type, XLookupKeysym(&event.xkey, 0), (event.xkey.state & ShiftMask) != 0,
                        std::string(text, n > 0 ? static_cast<std::size_t>(n) : 0)});
    }
    return events;
  }

  Xvfb server_;
  Display* display_ = nullptr;
  Window target_ = 0;
};

struct TypeCase {
  const char* name;
  int key;
  std::vector<Seen> events;
};

TEST_F(KeySimulation, KeysReachTheFocusedWindow) {
  const std::vector<TypeCase> cases = {
      {"a digit", '5', {press(XK_5, "5"), release(XK_5, "5")}},
      {"a letter", 'q', {press(XK_q, "q"), release(XK_q, "q")}},
      {"a capital letter with Shift",
       'Q',
       {press(XK_Shift_L, ""), press(XK_q, "Q", true), release(XK_q, "Q", true), release(XK_Shift_L, "", true)}},
      {"a shifted digit key's symbol with Shift",
       '%',
       {press(XK_Shift_L, ""), press(XK_5, "%", true), release(XK_5, "%", true), release(XK_Shift_L, "", true)}},
      {"8 is BackSpace", 8, {press(XK_BackSpace, "\b"), release(XK_BackSpace, "\b")}},
      {"BackSpace's keysym too", XK_BackSpace, {press(XK_BackSpace, "\b"), release(XK_BackSpace, "\b")}},
      {"13 is Return", 13, {press(XK_Return, "\r"), release(XK_Return, "\r")}},
      {"32 is space", 32, {press(XK_space, " "), release(XK_space, " ")}},
      {"Ctrl+C",
       kCtrlC,
       {press(XK_Control_L, ""), press(XK_c, "\x03"), release(XK_c, "\x03"), release(XK_Control_L, "")}},
  };
  for (const TypeCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(simulate_key0_1(c.key), 1);
    EXPECT_EQ(seen(), c.events);
  }
}

TEST_F(KeySimulation, KeysymWithoutAKeyTypesNothing) {
  constexpr KeySym kUnmapped = 0x10004E2D;  // U+4E2D: no key of the test keyboard
  ASSERT_EQ(XKeysymToKeycode(display_, kUnmapped), 0);
  EXPECT_EQ(simulate_key0_1(static_cast<int>(kUnmapped)), 1);
  EXPECT_TRUE(seen().empty());
}

TEST_F(KeySimulation, NoDisplayTypesNothing) {
  ::setenv("DISPLAY", ":9999", 1);
  EXPECT_EQ(simulate_key0_1('5'), 0);
  ::setenv("DISPLAY", server_.name().c_str(), 1);
  EXPECT_TRUE(seen().empty());
}

TEST_F(KeySimulation, CommandFiveRetypesTheDigit) {
  SRFXX record{};
  record.magic = kRequestMagic;
  record.command = kCmdTypeKey;
  set_srfxx_key(record, '7');
  ASSERT_EQ(handle_request(record), RequestOutcome::kReply);
  EXPECT_EQ(record.magic, kReplyMagic);
  EXPECT_EQ(seen(), (std::vector<Seen>{press(XK_7, "7"), release(XK_7, "7")}));

  SRFXX ctrl_c{};
  ctrl_c.magic = kRequestMagic;
  ctrl_c.command = kCmdTypeKey;
  set_srfxx_key(ctrl_c, kCtrlC);
  ASSERT_EQ(handle_request(ctrl_c), RequestOutcome::kReply);
  EXPECT_TRUE(seen().empty()) << "a client never has Ctrl+C typed";
}

// A server without the test extension: the connection is had, so the
// result is 1, and nothing is typed.
TEST(KeySimulationWithoutXTest, TypesNothingAndStillAnswersOne) {
  Xvfb server;
  ASSERT_TRUE(server.start("XTEST"));
  const char* old = std::getenv("DISPLAY");
  const std::string saved = old ? old : "";
  ::setenv("DISPLAY", server.name().c_str(), 1);
  Display* d = XOpenDisplay(nullptr);
  ASSERT_NE(d, nullptr);
  int event_base = 0, error_base = 0, major = 0, minor = 0;
  ASSERT_FALSE(XTestQueryExtension(d, &event_base, &error_base, &major, &minor)) << "XTEST is off";
  const Window target = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 20, 20, 0, 0, 0);
  XSelectInput(d, target, KeyPressMask | KeyReleaseMask);
  XMapWindow(d, target);
  XSetInputFocus(d, target, RevertToParent, CurrentTime);
  XSync(d, True);
  EXPECT_EQ(simulate_key0_1('5'), 1);
  EXPECT_EQ(simulate_key0_1(kCtrlC), 1);
  XSync(d, False);
  int keys = 0;
  while (XPending(d) > 0) {
    XEvent e{};
    XNextEvent(d, &e);
    keys += (e.type == KeyPress || e.type == KeyRelease) ? 1 : 0;
  }
  EXPECT_EQ(keys, 0);
  XCloseDisplay(d);
  if (old) ::setenv("DISPLAY", saved.c_str(), 1); else ::unsetenv("DISPLAY");
}

}  // namespace
