/*
 * Checks which key presses and releases the add-on sends to the input-method process, which it
 * commits itself and which it passes on to the application. A test sets state bytes in a
 * FakeKeyService, and each press first asks for that state, so the bytes decide what happens to
 * the key. The outcome shows in three places: the return value, the key requests the service
 * recorded, and the text left in addon::outstrbuf0. The Shift and Ctrl flags and the service's
 * state bytes last from one press to the next, so cases that share a test have to reset them.
 */
#include "addons/shared/key_classifier.h"

#include <gtest/gtest.h>

#include "addon_fixture.h"
#include "fake_key_service.h"

namespace {

namespace ks = addon::keysym;

class KeyClassifierTest : public AddonTest {
 protected:
  void SetUp() override {
    AddonTest::SetUp();
    // Comes after the base set-up, which is what fills in the socket path.
    service_ = std::make_unique<FakeKeyService>(addon::SERVICE_XZWB);
    ASSERT_TRUE(service_->listening());
  }
  void TearDown() override {
    // Stops and joins the service thread before the base class undoes what was set up ahead of it.
    service_.reset();
    AddonTest::TearDown();
  }

  // The state the process reports with every reply.
  void report(std::size_t byte, std::uint8_t value) { service_->state(byte, value); }

  // Keys sent with command 3, in order.
  std::vector<std::uint32_t> sent_keys() {
    // State requests go out with each press too, so only the key command is counted here.
    std::vector<std::uint32_t> keys;
    for (const auto& r : service_->requests_of(kCmdKey)) keys.push_back(r.key);
    return keys;
  }

  int press(std::uint32_t key) { return addon::lmDoInput(key); }
  int release(std::uint32_t key) { return addon::DoReleaseInput(key); }

  std::unique_ptr<FakeKeyService> service_;
};

// When a key goes to the process, by the state the process reported.
enum class SentWhen { NotEnglish, Composing, ComposingOrSoftKeyboard, Never };

// Runs each key through all eight combinations of English mode, composing and soft keyboard. The
// expected outcome is worked out from the key's SentWhen class, so a new key needs only a row in
// the table.
TEST_F(KeyClassifierTest, KeysByModeComposingAndSoftKeyboard) {
  struct Key {
    const char* name;
    std::uint32_t sym;
    SentWhen when;
  };
  const Key keys[] = {
      {"a", 'a', SentWhen::NotEnglish},
      {"1", '1', SentWhen::NotEnglish},
      {"space", ' ', SentWhen::NotEnglish},
      {"@", '@', SentWhen::NotEnglish},
      {"[", '[', SentWhen::NotEnglish},
      {"~", '~', SentWhen::NotEnglish},
      {"capital A", 'A', SentWhen::Never},
      {"BackSpace", ks::kBackSpace, SentWhen::Composing},
      {"Return", ks::kReturn, SentWhen::Composing},
      {"Escape", ks::kEscape, SentWhen::Composing},
      {"Delete", ks::kDelete, SentWhen::Composing},
      {"KP_Enter", ks::kKpEnter, SentWhen::Composing},
      {"KP_Delete", ks::kKpDelete, SentWhen::Composing},
      {"Left", ks::kLeft, SentWhen::ComposingOrSoftKeyboard},
      {"Right", ks::kRight, SentWhen::ComposingOrSoftKeyboard},
      {"Page_Up", ks::kPageUp, SentWhen::ComposingOrSoftKeyboard},
      {"Page_Down", ks::kPageDown, SentWhen::ComposingOrSoftKeyboard},
      {"KP_Left", ks::kKpLeft, SentWhen::ComposingOrSoftKeyboard},
      {"KP_Page_Down", ks::kKpPageDown, SentWhen::ComposingOrSoftKeyboard},
      {"Up", 0xFF52, SentWhen::Never},
      {"Down", 0xFF54, SentWhen::Never},
      {"Tab", 0xFF09, SentWhen::Never},
      {"Home", 0xFF50, SentWhen::Never},
      {"End", 0xFF57, SentWhen::Never},
      {"F1", 0xFFBE, SentWhen::Never},
      {"F11 without Shift", ks::kF11, SentWhen::Never},
      // Above 16 bits: cut, XF86Search would be Escape and Unicode keysyms letters.
      {"XF86Search", 0x1008FF1B, SentWhen::Never},
      {"Unicode a-like keysym", 0x1000061, SentWhen::Never},
      {"XF86Back", 0x1008FF26, SentWhen::Never},
  };
  for (const Key& key : keys) {
    for (int english = 0; english <= 1; ++english) {
      for (int composing = 0; composing <= 1; ++composing) {
        for (int soft = 0; soft <= 1; ++soft) {
          SCOPED_TRACE(std::string(key.name) + " english=" + std::to_string(english) +
                       " composing=" + std::to_string(composing) + " soft=" + std::to_string(soft));
          report(kStEnglishMode, static_cast<std::uint8_t>(english));
          // The key count is 0 or 2: composing means any count above zero, not exactly one.
          report(kStKeyCount, static_cast<std::uint8_t>(composing * 2));
          report(kStSoftKeyShown, static_cast<std::uint8_t>(soft));
          // With a modifier still marked as held, a letter would take the Shift or Ctrl path
          // tested further down.
          addon::shiftkeybz = addon::ctrlkeybz = 0;
          service_->clear_requests();

          bool expected = false;
          // English mode outranks composing and the soft keyboard: nothing in this table is sent
          // then.
          if (!english) {
            switch (key.when) {
              case SentWhen::NotEnglish: expected = true; break;
              case SentWhen::Composing: expected = composing; break;
              case SentWhen::ComposingOrSoftKeyboard: expected = composing || soft; break;
              case SentWhen::Never: expected = false; break;
            }
          }
          const int result = press(key.sym);
          EXPECT_EQ(result, expected ? addon::kConsumed : addon::kPassOn);
          const auto keys_sent = sent_keys();
          if (expected) {
            ASSERT_EQ(keys_sent.size(), 1u);
            // The keysym must arrive whole. A value cut to 16 bits would turn 0x1008FF1B into
            // 0xFF1B, which is Escape.
            EXPECT_EQ(keys_sent[0], key.sym);
          } else {
            EXPECT_TRUE(keys_sent.empty());
          }
          // Every press asks for the state first, sent or not.
          const auto states = service_->requests_of(kCmdState);
          ASSERT_EQ(states.size(), 1u);
          EXPECT_EQ(states[0].text, "1");
        }
      }
    }
  }
}

// An open symbol list lets the paging key through with nothing composed, but it does not count as
// composing: BackSpace still goes to the application.
TEST_F(KeyClassifierTest, SymbolPageSendsPagingKeys) {
  report(kStSymbolList, 1);
  EXPECT_EQ(press(ks::kPageDown), addon::kConsumed);
  EXPECT_EQ(press(ks::kBackSpace), addon::kPassOn);
  EXPECT_EQ(sent_keys(), std::vector<std::uint32_t>{ks::kPageDown});
}

// The state request carries "3" here in place of the "1" of other keys. The key itself is passed
// on, so the application sees it too.
TEST_F(KeyClassifierTest, CapsLockPressAsksTheProcessToToggle) {
  EXPECT_EQ(press(ks::kCapsLock), addon::kPassOn);
  const auto states = service_->requests_of(kCmdState);
  ASSERT_EQ(states.size(), 1u);
  EXPECT_EQ(states[0].text, "3");
}

TEST_F(KeyClassifierTest, ReplyTextIsLeftForTheCommit) {
  // The press only leaves the reply's text in outstrbuf0; committing it is up to the caller.
  service_->reply_text("你");
  EXPECT_EQ(press('a'), addon::kConsumed);
  EXPECT_EQ(addon::outstrbuf0, "你");
}

// Tap sequences of Shift and Ctrl, in English mode and out of it.
TEST_F(KeyClassifierTest, ShiftAndCtrlTaps) {
  struct Step {
    bool is_press;
    std::uint32_t key;
    int result;
  };
  struct Case {
    const char* name;
    int english;
    std::vector<Step> steps;
    std::vector<std::uint32_t> sent;
    std::string committed;  // by the add-on itself, after the last step that commits
  };
  // A tap is a modifier pressed and released with nothing in between, and it is sent on the
  // release. In the Shift+a case, the press of Shift sends nothing, 'A' is committed by the add-on
  // and ends the chance of a tap, so the release of Shift is passed on and the sent list stays
  // empty. A Shift tap consumes its release, while a Ctrl tap is sent but its release still
  // reaches the application.
  const Case cases[] = {
      {"lone Shift tap",
       0,
       {{true, ks::kShiftL, addon::kPassOn}, {false, ks::kShiftL, addon::kConsumed}},
       {ks::kShiftL},
       ""},
      {"lone Shift tap in English mode",
       1,
       {{true, ks::kShiftR, addon::kPassOn}, {false, ks::kShiftR, addon::kConsumed}},
       {ks::kShiftR},
       ""},
      {"lone Ctrl tap passes its release on",
       0,
       {{true, ks::kControlL, addon::kPassOn}, {false, ks::kControlL, addon::kPassOn}},
       {ks::kControlL},
       ""},
      {"Shift+a commits the capital itself, no tap",
       0,
       {{true, ks::kShiftL, addon::kPassOn},
        {true, 'A', addon::kConsumed},
        {false, 'A', addon::kPassOn},
        {false, ks::kShiftL, addon::kPassOn}},
       {},
       "A"},
      {"Shift+a in English mode passes on",
       1,
       {{true, ks::kShiftL, addon::kPassOn}, {true, 'A', addon::kPassOn}, {false, ks::kShiftL, addon::kPassOn}},
       {},
       ""},
      {"Ctrl+c is sent like c, the Ctrl release is no tap",
       0,
       {{true, ks::kControlR, addon::kPassOn},
        {true, 'c', addon::kConsumed},
        {false, 'c', addon::kPassOn},
        {false, ks::kControlR, addon::kPassOn}},
       {'c'},
       ""},
      {"Shift and Ctrl together: no tap",
       0,
       {{true, ks::kShiftL, addon::kPassOn},
        {true, ks::kControlL, addon::kPassOn},
        {false, ks::kControlL, addon::kPassOn},
        {false, ks::kShiftL, addon::kPassOn}},
       {},
       ""},
      {"Shift+F12 is sent in English mode",
       1,
       {{true, ks::kShiftL, addon::kPassOn}, {true, ks::kF12, addon::kConsumed}, {false, ks::kShiftL, addon::kPassOn}},
       {ks::kF12},
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    report(kStEnglishMode, static_cast<std::uint8_t>(c.english));
    // The flags are global, so a modifier left marked by one case would spoil the next one's tap.
    addon::shiftkeybz = addon::ctrlkeybz = 0;
    service_->clear_requests();
    std::string committed;
    for (const Step& step : c.steps) {
      // Cleared before each step, so text found afterwards comes from that step. The last text
      // found is kept for the check after the loop.
      addon::outstrbuf0.clear();
      EXPECT_EQ(step.is_press ? press(step.key) : release(step.key), step.result) << std::hex << step.key;
      if (!addon::outstrbuf0.empty()) committed = addon::outstrbuf0;
    }
    EXPECT_EQ(sent_keys(), c.sent);
    EXPECT_EQ(committed, c.committed);
  }
}

TEST_F(KeyClassifierTest, ShiftSpaceIsSentWithItsMark) {
  // Space is not sent in English mode on its own, so it is the held Shift that sends it here.
  report(kStEnglishMode, 1);
  press(ks::kShiftL);
  EXPECT_EQ(press(' '), addon::kConsumed);
  EXPECT_EQ(addon::kkey2, 0);  // only for the one request
  const auto keys = service_->requests_of(kCmdKey);
  ASSERT_EQ(keys.size(), 1u);
  EXPECT_EQ(keys[0].key, std::uint32_t{' '});
  // The mark set in kkey2 travels in the first state byte of the request, and the add-on's own
  // copy is back at 0 once the press returns.
  EXPECT_EQ(keys[0].shift_key, 32);
  EXPECT_EQ(release(ks::kShiftL), addon::kPassOn);  // no tap
  // Still the one request for the space, so the release added nothing.
  EXPECT_EQ(service_->requests_of(kCmdKey).size(), 1u);
}

// Shift+A..I select in the numbers state while composing; other capitals
// are committed by the add-on.
TEST_F(KeyClassifierTest, ShiftCapitalsInTheNumbersState) {
  report(kStNumberState, 1);
  // One key is being composed, which the selection needs besides the numbers state.
  report(kStKeyCount, 1);
  press(ks::kShiftL);
  EXPECT_EQ(press('B'), addon::kConsumed);
  EXPECT_EQ(sent_keys(), std::vector<std::uint32_t>{'B'});
  EXPECT_EQ(release(ks::kShiftL), addon::kPassOn);  // the selection was no tap
  EXPECT_EQ(sent_keys().size(), 1u);

  press(ks::kShiftL);
  addon::outstrbuf0.clear();
  EXPECT_EQ(press('J'), addon::kConsumed);
  EXPECT_EQ(addon::outstrbuf0, "J");
  EXPECT_EQ(sent_keys().size(), 1u);
}

// With Caps Lock on a symbol page of the soft keyboard, a capital that is
// sent goes out in lower case.
TEST_F(KeyClassifierTest, CapsLockOnSymbolPageSendsLowerCase) {
  // Caps Lock is reported as 2 here, and page 3 is a symbol page. The numbers state and the key
  // count make 'B' a selection, which is why it is sent at all.
  report(kStCapsLock, 2);
  report(kStSoftKeyShown, 1);
  report(kStSoftKeyPage, 3);
  report(kStNumberState, 1);
  report(kStKeyCount, 1);
  press(ks::kShiftL);
  EXPECT_EQ(press('B'), addon::kConsumed);
  EXPECT_EQ(sent_keys(), std::vector<std::uint32_t>{'b'});
}

// The soft keyboard types its key through XTest; under Caps Lock it comes
// back as a capital, which must still reach the process.
TEST_F(KeyClassifierTest, CapsLockCapitalsFromTheSoftKeyboardAreSent) {
  struct Case {
    const char* what;
    std::uint8_t caps, shown, page, output;
    std::uint32_t key;
    std::vector<std::uint32_t> sent;
  } cases[] = {
      {"symbol page, Caps Lock: lowered", 2, 1, 3, 0, 'A', {'a'}},
      {"emoji page, Caps Lock: lowered", 2, 1, 4, 0, 'Q', {'q'}},
      {"lane pick waiting: as it is", 2, 0, 1, 5, 'A', {'A'}},
      {"short-text page: not a symbol page", 2, 1, 2, 0, 'A', {}},
      {"no soft keyboard: to the application", 2, 0, 1, 0, 'A', {}},
  };
  for (const Case& c : cases) {
    // All four bytes are set every time, because the service keeps those of the preceding case.
    report(kStCapsLock, c.caps);
    report(kStSoftKeyShown, c.shown);
    report(kStSoftKeyPage, c.page);
    report(kStSoftKeyOutput, c.output);
    // The service's list grows over the cases, so the keys of this press are the ones after the
    // count taken here.
    const std::size_t before = sent_keys().size();
    const int result = press(c.key);
    const std::vector<std::uint32_t> all = sent_keys();
    const std::vector<std::uint32_t> sent(all.begin() + static_cast<std::ptrdiff_t>(before), all.end());
    EXPECT_EQ(sent, c.sent) << c.what;
    EXPECT_EQ(result, c.sent.empty() ? addon::kPassOn : addon::kConsumed) << c.what;
  }
}

TEST_F(KeyClassifierTest, BigKeyboardUpperCaseCommitsCapitals) {
  report(kStBigKeyMode, 1);
  report(kStSoftKeyPage, 1);
  report(kStBigKeyShift, 1);
  // The add-on makes the capital itself and the process gets no key. The semicolon is committed
  // unchanged, and the digit is left to the application.
  EXPECT_EQ(press('q'), addon::kConsumed);
  EXPECT_EQ(addon::outstrbuf0, "Q");
  EXPECT_EQ(press(';'), addon::kConsumed);
  EXPECT_EQ(addon::outstrbuf0, ";");
  EXPECT_EQ(press('1'), addon::kPassOn);
  EXPECT_TRUE(sent_keys().empty());
  // A stored soft-keyboard text waits for the next key: that key goes out.
  report(kStSoftKeyOutput, 5);
  // The waiting output takes precedence over upper case, which is still switched on: the key goes
  // out as a small 'q'.
  EXPECT_EQ(press('q'), addon::kConsumed);
  EXPECT_EQ(sent_keys(), std::vector<std::uint32_t>{'q'});
}

TEST_F(KeyClassifierTest, DigitReleaseAfterDecimalPointIsTypedAgain) {
  struct Case {
    int decimal_state, smart, pinyin;
    bool typed;
  };
  // Typing again needs all three: decimal state 3 or 5, the smart setting on, and pinyin mode off.
  // The first two rows meet them; each later row breaks just one.
  const Case cases[] = {
      {3, 1, 0, true}, {5, 1, 0, true}, {4, 1, 0, false}, {3, 0, 0, false}, {3, 1, 1, false},
  };
  for (const Case& c : cases) {
    // Packs the case into one number for the failure message: state 3, smart 1 and pinyin 0 show
    // as 310.
    SCOPED_TRACE(c.decimal_state * 100 + c.smart * 10 + c.pinyin);
    report(kStDecimalState, static_cast<std::uint8_t>(c.decimal_state));
    report(kStSmartDecimal, static_cast<std::uint8_t>(c.smart));
    report(kStPinyinMode, static_cast<std::uint8_t>(c.pinyin));
    service_->clear_requests();
    press('7');  // the state of the press's reply drives the release
    // The release is passed on in every case; the digit typed again is a separate request to the
    // process.
    EXPECT_EQ(release('7'), addon::kPassOn);
    const auto typed = service_->requests_of(kCmdTypeKey);
    ASSERT_EQ(typed.size(), c.typed ? 1u : 0u);
    if (c.typed) {
      EXPECT_EQ(typed[0].key, std::uint32_t{'7'});
    }
  }
}

}  // namespace
