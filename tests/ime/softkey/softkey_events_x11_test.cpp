// Clicks on the soft keyboard as real X events (XTest pointer clicks on its
// window, dispatched by the process's event dispatcher) on a private Xvfb
// over the build tree's generated data. The keys a click types through XTest
// are caught by a focused window of the test, as an application would get
// them, and handed to the key entry as fcitx would: what it commits is what
// the application receives.
#include <gtest/gtest.h>

#include <X11/XKBlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "ime/softkey/softkey_lanes.h"
#include "ime/engine/softkey_pages.h"
#include "ime/softkey/softkey_settings_page.h"
#include "ime/service/key_service.h"  // set_data_ready
#include "ime/service/key_service_record.h"
#include "ime/windows/event_dispatch.h"
#include "ime/windows/skins.h"
#include "common/ime_message_block.h"
#include "common/keycolour.h"
#include "ime/threads/housekeeping.h"
#include "ime/threads/phrase_mailbox.h"
#include "support/eventually.h"
#include "support/ime_message_key.h"
#include "softkey_x11_fixture.h"

namespace {

void pause_ms(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// The application: a focused window on a connection of its own that
// collects the keys typed into it.
class Application {
 public:
  Application() {
    d_ = XOpenDisplay(nullptr);
    if (!d_) return;
    w_ = XCreateSimpleWindow(d_, DefaultRootWindow(d_), 0, 0, 60, 60, 0, 0, 0);
    XSelectInput(d_, w_, KeyPressMask | StructureNotifyMask);
    XMapWindow(d_, w_);
    XEvent e;
    do XNextEvent(d_, &e);
    while (e.type != MapNotify);
    XSetInputFocus(d_, w_, RevertToParent, CurrentTime);
    XSync(d_, True);
  }
  ~Application() {
    if (d_) XCloseDisplay(d_);
  }
  bool ok() const { return d_ != nullptr; }
  // The keys typed since the last call, as the application sees them.
  std::vector<KeySym> take() {
    std::vector<KeySym> keys;
    for (int round = 0; round < 200; ++round) {
      XSync(d_, False);
      while (XPending(d_)) {
        XEvent e;
        XNextEvent(d_, &e);
        if (e.type != KeyPress) continue;
        char text[8];
        KeySym sym = 0;
        XLookupString(&e.xkey, text, sizeof text, &sym, nullptr);
        keys.push_back(sym);
      }
      if (!keys.empty()) break;
      pause_ms(5);
    }
    return keys;
  }

 private:
  Display* d_ = nullptr;
  Window w_ = 0;
};

class SoftKeyEvents : public SoftKeyX11 {
 protected:
  void SetUp() override {
    SoftKeyX11::SetUp();
    if (HasFatalFailure()) return;
    pointer_ = XOpenDisplay(nullptr);
    ASSERT_NE(pointer_, nullptr);
    app_ = std::make_unique<Application>();
    ASSERT_TRUE(app_->ok());
    app_->take();
  }
  void TearDown() override {
    set_caps_lock(false);
    app_.reset();
    if (pointer_) XCloseDisplay(pointer_);
    SoftKeyX11::TearDown();
  }

  // Serves the process's X events as its main loop does.
  static void pump() {
    for (int round = 0; round < 3; ++round) {
      XSync(display, False);
      while (XPending(display)) {
        XEvent e;
        XNextEvent(display, &e);
        showqvck(&e);
      }
      pause_ms(2);
    }
  }
  void press_at(int x, int y) {
    XTestFakeMotionEvent(pointer_, DefaultScreen(pointer_), skwzx + x, skwzy + y, CurrentTime);
    XTestFakeButtonEvent(pointer_, 1, True, CurrentTime);
    XSync(pointer_, False);
    pump();
  }
  void release() {
    XTestFakeButtonEvent(pointer_, 1, False, CurrentTime);
    XSync(pointer_, False);
    pump();
  }
  void click_at(int x, int y) {
    press_at(x, y);
    pause_ms(15);
    release();
  }
  void click(int slot) {
    const POINT c = centre(slot);
    click_at(c.x, c.y);
  }
  void set_caps_lock(bool on) {
    unsigned state = 0;
    XkbGetIndicatorState(pointer_, XkbUseCoreKbd, &state);
    if (((state & 1u) != 0) == on) return;
    const KeyCode code = XKeysymToKeycode(pointer_, XK_Caps_Lock);
    XTestFakeKeyEvent(pointer_, code, True, CurrentTime);
    XTestFakeKeyEvent(pointer_, code, False, CurrentTime);
    XSync(pointer_, False);
  }
  // The typed keys, each handed to the key entry; the UTF-8 committed.
  std::string commit_typed(std::vector<KeySym>* typed = nullptr) {
    const std::vector<KeySym> keys = app_->take();
    if (typed) *typed = keys;
    std::string committed;
    for (KeySym key : keys) {
      lumokey(static_cast<std::uint16_t>(key & 0xFFFF));
      committed += outstrbuf0;
    }
    // The keys woke the housekeeping thread, which copies its settings
    // under the data block three ticks later; a repaint meanwhile would be
    // put off, so the test's next pump waits until it is done.
    if (!keys.empty()) EXPECT_TRUE(eventually([] { return pthread11bz == 0; }));
    return committed;
  }
  static std::string utf8_of_entry(std::uint16_t entry, std::size_t offset) {
    return gb_to_utf8(symbol_entry_text(entry, offset));
  }
  // The block's base, for reading its tables (taken with a wait: the
  // housekeeping thread may be copying its settings).
  char* block() {
    DataBlockLock lock(kCallerKeyEntry);
    return lock.get();
  }
  static int differing_pixels(XImage* a, XImage* b, const RECT& r) {
    int count = 0;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) count += near(pixel_at(a, x, y), pixel_at(b, x, y), 4) ? 0 : 1;
    return count;
  }
  void show(int form, int page) {
    bigkeybz = form;
    szsj1.big_keyboard = form == kSmallKeyboard ? 0 : 1;
    skna = page;
    skbz = page >= kPageShortTexts && page <= kPageEmoji ? 1 : 0;
    skk2 = 0;
    skwzy = 0;
    inkeybz = 0;  // as after the click that changed the form
    if (form != kSmallKeyboard) {
      readlmbmpbz = 0;
      DataBlockLock lock(kCallerKeyEntry);
      readlmbmp(lock.get());
    }
    paint();
    ASSERT_TRUE(grab()) << "the keyboard is not shown";
  }

  Display* pointer_ = nullptr;
  std::unique_ptr<Application> app_;
};

TEST_F(SoftKeyEvents, AClickedSymbolEmojiOrShortTextReachesTheApplication) {
  struct Case {
    const char* what;
    int form, page, symbol_page;
    int slot;
    KeySym typed;
  } cases[] = {
      {"a GB symbol: the dummy key", kSmallKeyboard, kPageSymbols, 1, 6, XK_a},
      {"a UTF-16 symbol: its own key", kSmallKeyboard, kPageSymbols, 11, 16, XK_q},
      {"an emoji: its own key", kSmallKeyboard, kPageEmoji, 1, 7, XK_2},
      {"a short text: a space", kSmallKeyboard, kPageShortTexts, 1, 6, XK_space},
      {"a big symbol key", kBigKeyboard, kPageSymbols, 2, 13, XK_1},
      {"a big emoji key, row four", kBigKeyboard, kPageEmoji, 3, kBigSymbolRowFour, XK_z},
  };
  for (const Case& c : cases) {
    szsj1.softkey_symbol_page = static_cast<std::uint8_t>(c.symbol_page);
    show(c.form, c.page);
    // What the key means is read from the loaded tables.
    std::string expected;
    const int position = c.form == kSmallKeyboard ? c.slot - 6 : (c.slot == kBigSymbolRowFour ? 30 : 0);
    if (c.page == kPageSymbols) {
      expected = utf8_of_entry(symbol_entry(block(), c.symbol_page, position),
                               symbol_entry_offset(c.symbol_page, position));
    } else if (c.page == kPageEmoji) {
      char emoji[200];
      getbqfhstr(c.symbol_page, position + 1, emoji, block());
      expected = emoji;
    } else {
      expected = gb_to_utf8(std::string(hzcbuf + kShortTextSlotAt));
    }
    ASSERT_FALSE(expected.empty()) << c.what;
    click(c.slot);
    std::vector<KeySym> typed;
    EXPECT_EQ(commit_typed(&typed), expected) << c.what;
    EXPECT_EQ(typed, std::vector<KeySym>{c.typed}) << c.what;
  }
}

// Caps Lock on: the dummy key comes back as "A"; the stored symbol is
// committed all the same, and so is a lane pick.
TEST_F(SoftKeyEvents, WithCapsLockTheDummyKeyComesBackUpperCase) {
  set_caps_lock(true);
  app_->take();  // the Caps Lock key itself
  show(kSmallKeyboard, kPageSymbols);
  const std::string symbol = utf8_of_entry(symbol_entry(block(), 1, 0), symbol_entry_offset(1, 0));
  click(6);
  std::vector<KeySym> typed;
  EXPECT_EQ(commit_typed(&typed), symbol);
  EXPECT_EQ(typed, std::vector<KeySym>{XK_A});

  show(kBigKeyboard, kPageLetters);
  const std::string lane = symbol_lane_group(block(), 0);
  ASSERT_GE(lane.size(), 3u);
  const RECT box = rcfh[2];
  click_at((box.left + box.right) / 2, (box.top + box.bottom) / 2);
  EXPECT_EQ(skoutbz, 5);
  EXPECT_EQ(commit_typed(&typed), lane.substr(2, 1));
  EXPECT_EQ(typed, std::vector<KeySym>{XK_A});
  EXPECT_EQ(skoutbz, 0);
}

TEST_F(SoftKeyEvents, TheWheelIsNotTheKeyboards) {
  show(kSmallKeyboard, kPageSymbols);
  for (unsigned button : {Button4, Button5}) {
    XEvent e{};
    e.type = ButtonPress;
    e.xbutton.window = window5;
    e.xbutton.button = button;
    e.xbutton.x = centre(6).x;
    e.xbutton.y = centre(6).y;
    EXPECT_EQ(procwindow5(&e), 0);
    e.type = ButtonRelease;
    EXPECT_EQ(procwindow5(&e), 0);
  }
  EXPECT_TRUE(app_->take().empty());
  XEvent other{};
  other.type = KeyPress;
  EXPECT_EQ(procwindow5(&other), 0);
}

TEST_F(SoftKeyEvents, SmallKeyboardTabsAndArrows) {
  show(kSmallKeyboard, kPageSymbols);
  szsj1.softkey_symbol_page = 12;
  click(kSlotPageForward);
  EXPECT_EQ(szsj1.softkey_symbol_page, 1) << "wraps";
  click(kSlotPageBack);
  EXPECT_EQ(szsj1.softkey_symbol_page, 12);
  click(4);
  EXPECT_EQ(skna, kPageEmoji);
  EXPECT_EQ(skbz, 1);
  click(2);
  EXPECT_EQ(skna, kPageShortTexts);
  // The first tab in Wubi closes the keyboard and resets the composition.
  click(1);
  EXPECT_EQ(skbz, 0);
  EXPECT_FALSE(grab());
  EXPECT_EQ(skna, 0) << "krset";
  EXPECT_TRUE(app_->take().empty());
}

TEST_F(SoftKeyEvents, LetterKeysAndPositionKeysInDoublePinyin) {
  szsj1.pinyin_mode = 1;
  szsj1.double_pinyin = 1;
  szsj1.double_pinyin_keyboard = 1;
  show(kSmallKeyboard, kPageSymbols);
  click(1);  // the first tab shows the letters in double Pinyin
  EXPECT_EQ(skna, kPageLetters);
  EXPECT_TRUE(grab());
  szsj1.softkey_position = 1;
  click(kSlotPositionUpDown);
  EXPECT_EQ(szsj1.softkey_position, 2);
  EXPECT_EQ(on_screen(window5).y, 1) << "the small keyboard follows the setting to the top";
  click(kSlotPositionUpDown);
  EXPECT_EQ(szsj1.softkey_position, 1);
  szsj1.softkey_position = 2;
  click(kSlotPositionLeftRight);
  EXPECT_EQ(szsj1.softkey_position, 3);
  EXPECT_TRUE(app_->take().empty());
}

// The letters page's letter keys go straight to the key entry while Caps
// Lock is off (the application gets nothing); "，" "。" "、" and, with Caps
// Lock on, the letters too are typed into the application.
TEST_F(SoftKeyEvents, LettersPageKeysGoToTheKeyEntryOrAreTyped) {
  szsj1.pinyin_mode = 1;
  szsj1.double_pinyin = 1;
  szsj1.double_pinyin_keyboard = 1;
  capslockbz = 1;  // the key service's cache: off
  show(kSmallKeyboard, kPageLetters);
  click(6);
  EXPECT_EQ(std::string(lumo.keys, static_cast<std::size_t>(lumo.key_count)), "q") << "the engine took q";
  click(29);
  EXPECT_EQ(std::string(lumo.keys, static_cast<std::size_t>(lumo.key_count)), "qx");
  EXPECT_TRUE(app_->take().empty()) << "nothing reached the application";
  click(35);  // "，"
  EXPECT_EQ(app_->take(), std::vector<KeySym>{XK_comma});
  krset();
  skna = kPageLetters;

  set_caps_lock(true);
  capslockbz = 2;  // as the add-on reports it
  app_->take();    // the Caps Lock key itself
  click(6);
  EXPECT_EQ(app_->take(), std::vector<KeySym>{XK_Q}) << "typed, and Caps Lock makes it Q";
  EXPECT_EQ(lumo.key_count, 0) << "the engine took nothing";
  click(28);
  EXPECT_EQ(app_->take(), std::vector<KeySym>{XK_Z});
  capslockbz = 1;
}

// A click on the tab of the page shown, and a press released off the keys,
// leave no press behind: the page turned next is painted in full.
TEST_F(SoftKeyEvents, EveryReleaseEndsThePress) {
  struct Case {
    const char* what;
    bool off_the_keys;
  } cases[] = {{"the tab of the page shown", false}, {"a key released over the tab row", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    szsj1.softkey_symbol_page = 1;
    show(kSmallKeyboard, kPageSymbols);
    if (c.off_the_keys) {
      const POINT key = centre(6);
      press_at(key.x, key.y);
      ASSERT_EQ(bsoftbz, 1);
      const POINT tab = centre(2);
      XTestFakeMotionEvent(pointer_, DefaultScreen(pointer_), skwzx + tab.x, skwzy + tab.y, CurrentTime);
      release();
      commit_typed();  // the symbol of the press
      pump();          // the repaint that key asked for (the status bar comes up)
    } else {
      click(kPageSymbols);
    }
    EXPECT_EQ(bsoftbz, 0);
    EXPECT_EQ(skdown1, 0);
    click(kSlotPageForward);
    ASSERT_EQ(szsj1.softkey_symbol_page, 2);
    Image shown = grab();
    ASSERT_TRUE(shown);
    // What a fresh paint of page 2 shows.
    skwzy = 0;
    inkeybz = 0;
    paint();
    Image fresh = grab();
    ASSERT_TRUE(fresh);
    const RECT keys{2, rckey[6].top, 380, rckey[45].bottom};
    EXPECT_EQ(differing_pixels(shown.get(), fresh.get(), keys), 0) << "the keys of page 2 are shown";
  }
}

// The key path's resets (focus in, a moved caret, Esc while composing)
// leave the big keyboard on its letters page: the reply tells the add-on
// so, and the next key's candidates and code show in the keyboard's lanes.
TEST_F(SoftKeyEvents, TheBigKeyboardKeepsItsLettersPageThroughTheKeyPathsResets) {
  const auto request = [](std::uint32_t command, const char* text, std::uint32_t key) {
    SRFXX record{};
    record.magic = kRequestMagic;
    record.command = command;
    if (text) std::strcpy(record.text, text);
    if (key) set_srfxx_key(record, key);
    EXPECT_EQ(handle_request(record), RequestOutcome::kReply);
    return record;
  };
  struct Case {
    const char* what;
    std::uint32_t command;
    const char* text;
    bool composing_first;
  } cases[] = {{"focus in", kCmdWindow, "3", false},
               {"caret moved", kCmdWindow, "4", true},
               {"Esc while composing", kCmdKey, nullptr, true}};
  set_data_ready();  // the fixture loaded it
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    show(kBigKeyboard, kPageLetters);
    if (c.composing_first) request(kCmdKey, nullptr, 'a');
    request(c.command, c.text, c.text ? 0 : XK_Escape);
    ASSERT_EQ(lumo.key_count, 0) << "reset";
    const SRFXX reply = request(kCmdKey, nullptr, 'a');
    EXPECT_EQ(reply.state[kStSoftKeyPage], kPageLetters);
    ASSERT_GT(lumo.key_count, 0);
    pump();  // the repaint the key asked for
    Image image = grab();
    ASSERT_TRUE(image);
    EXPECT_EQ(skna, kPageLetters);
    save(image.get(), "big_after_reset");
    EXPECT_GT(rcout[0].right, rcout[0].left) << "the candidate lane";
    EXPECT_GT(ink_in(image.get(), rcout[0], from_bgr(lmclersj0.candidate_colour), 40), 3) << "its first candidate";
    EXPECT_GT(ink_in(image.get(), rcfh[0], Rgb{0x22, 0x22, 0x22}, 40), 3) << "the typed code in the top lane";
    for (int slot : {kBigOpenBracket, kBigCloseBracket}) {
      EXPECT_GT(ink_in(image.get(), rckey[slot], Rgb{0x22, 0x22, 0x22}, 40), 3) << "label of slot " << slot;
    }
    krset();
  }
  set_data_ready(false);
}

TEST_F(SoftKeyEvents, SwitchingBetweenTheKeyboardsAndTheBar) {
  szsj1.pinyin_mode = 1;
  szsj1.double_pinyin = 1;
  szsj1.double_pinyin_keyboard = 1;
  show(kSmallKeyboard, kPageLetters);
  click(kSlotToBigKeyboard);
  EXPECT_EQ(bigkeybz, kBigKeyboard);
  EXPECT_EQ(szsj1.big_keyboard, 1);
  EXPECT_EQ(szsj1.softkey_position, 1);
  pump();  // the repaint the switch asked for
  Image big = grab();
  ASSERT_TRUE(big);
  EXPECT_EQ(big->width, 504);
  // Idle: the row-2 right button collapses it to the bar.
  click(kBigRowTwoRight);
  EXPECT_EQ(bigkeybz, kCollapsedBar);
  Image bar = grab();
  ASSERT_TRUE(bar);
  EXPECT_EQ(bar->width, 84);
  click(kBarExpand);
  EXPECT_EQ(bigkeybz, kBigKeyboard);
  EXPECT_EQ(skna, kPageLetters);
  click(kBigToSmallKeyboard);
  EXPECT_EQ(bigkeybz, kSmallKeyboard);
  EXPECT_EQ(szsj1.big_keyboard, 0);
}

TEST_F(SoftKeyEvents, BigKeyboardLanguageShiftAndModeTab) {
  show(kBigKeyboard, kPageLetters);
  click(kBigLanguage);
  EXPECT_EQ(szsj1.english_mode, 1);
  EXPECT_EQ(bigkeycn.load(), 1);
  click(kBigShift);
  EXPECT_EQ(bigkeysh, 1);
  click(kBigLanguage);
  EXPECT_EQ(szsj1.english_mode, 0);
  EXPECT_EQ(bigkeysh, 0) << "back to Chinese with Shift off";
  // With Shift on the mode tab only returns to the letters page.
  click(kBigShift);
  click(kBigFirstTab);
  EXPECT_EQ(szsj1.pinyin_mode, 0);
  EXPECT_EQ(bigkeysh, 0);
  // Wubi -> double Pinyin -> full Pinyin -> Wubi.
  const std::pair<int, int> modes[] = {{1, 1}, {1, 0}, {0, 0}};
  for (const auto& [pinyin, dp] : modes) {
    click(kBigFirstTab);
    EXPECT_EQ(szsj1.pinyin_mode, pinyin);
    EXPECT_EQ(szsj1.double_pinyin, dp);
  }
  EXPECT_TRUE(app_->take().empty());
}

TEST_F(SoftKeyEvents, BigKeyboardWhileTyping) {
  show(kBigKeyboard, kPageLetters);
  lumokey('a');  // Wubi: a code with pages of candidates
  ASSERT_GT(lumo.key_count, 0);
  ASSERT_GT(lumo.page_count, 0);
  paint();
  const int first_page = fys;
  click(kBigRowTwoRight);
  EXPECT_EQ(fys, first_page + 1) << "the row-2 right button pages the candidates";
  click(kBigRowTwoLeft);
  EXPECT_EQ(fys, first_page);
  // The candidate lane: its second box types "2".
  paint();
  const RECT second = rcout[1];
  ASSERT_GT(second.right, second.left);
  click_at((second.left + second.right) / 2, (second.top + second.bottom) / 2);
  EXPECT_EQ(app_->take(), std::vector<KeySym>{XK_2});
  // Esc discards the composition and types nothing.
  lumokey('a');
  ASSERT_GT(lumo.key_count, 0);
  paint();
  click(kBigEsc);
  EXPECT_EQ(lumo.key_count, 0);
  EXPECT_TRUE(app_->take().empty());
}

TEST_F(SoftKeyEvents, DraggingTheBigKeyboard) {
  show(kBigKeyboard, kPageLetters);
  const POINT start = on_screen(window5);
  const POINT move = centre(kBigMove);
  press_at(move.x, move.y);
  release();  // a release over the move key: one last (too small) step, disarmed
  EXPECT_EQ(sbydbz, 0);
  // Press on the move key, move 20 pixels left and 30 up, release over a key.
  press_at(move.x, move.y);
  ASSERT_EQ(sbydbz, 1);
  pause_ms(20);
  XTestFakeMotionEvent(pointer_, DefaultScreen(pointer_), start.x + move.x - 20, start.y + move.y - 30, CurrentTime);
  XSync(pointer_, False);
  pump();
  pause_ms(20);
  release();
  EXPECT_EQ(sbydbz, 0);
  EXPECT_EQ(skwzx, start.x - 20);
  EXPECT_EQ(skwzy, start.y - 30);
  EXPECT_EQ(on_screen(window5).x, start.x - 20);
  EXPECT_EQ(on_screen(window5).y, start.y - 30);
  // The next repaint keeps the dragged position.
  paint();
  EXPECT_EQ(on_screen(window5).x, start.x - 20);
  // A drag towards the corner stops at the screen's edge and the dock.
  press_at(move.x, move.y);
  pause_ms(20);
  XTestFakeMotionEvent(pointer_, DefaultScreen(pointer_), screen_w - 1, screen_h - 1, CurrentTime);
  XSync(pointer_, False);
  pump();
  release();
  EXPECT_EQ(skwzx, screen_w - 504);
  EXPECT_EQ(skwzy, screen_h - 312 - 40);
  EXPECT_EQ(sbydbz, 1) << "released off the keyboard's keys: the drag stays armed";
}

// The server's clock is a 32-bit count of ms: past 2^31 (24.8 days) the
// steps of a drag are still at least 11 ms apart.
TEST_F(SoftKeyEvents, DragStepsAfterTheServersTwentyFifthDay) {
  show(kBigKeyboard, kPageLetters);
  const POINT move = centre(kBigMove);
  press_at(move.x, move.y);
  ASSERT_EQ(sbydbz, 1);
  const auto motion = [&](Time time) {
    XEvent e{};
    e.type = MotionNotify;
    e.xmotion.window = window5;
    e.xmotion.x = move.x - 20;  // to the left: the keyboard stands at the right edge
    e.xmotion.y = move.y;
    e.xmotion.time = time;
    EXPECT_EQ(procwindow5(&e), 1);
  };
  const int x0 = skwzx;
  const Time t = 2'200'000'000UL;
  motion(t);
  EXPECT_EQ(skwzx, x0 - 20);
  motion(t + 5);
  EXPECT_EQ(skwzx, x0 - 20) << "5 ms after the last step";
  motion(t + 11);
  EXPECT_EQ(skwzx, x0 - 40);
  EXPECT_EQ(on_screen(window5).x, x0 - 40);
  release();
  sbydbz = 0;
  cktime0 = 0;
}

// 设置 clicked while its page is shown draws nothing, and the widgets keep
// their slots: a click between them changes nothing, one on 大 picks it.
TEST_F(SoftKeyEvents, TheSettingsTabClickedAgainLeavesTheWidgetsInPlace) {
  szsj1.big_keyboard_size = 1;
  show(kBigKeyboard, kPageLetters);
  click(kBigLastTab);
  ASSERT_EQ(skna, kPageSettings);
  Image page = grab();
  ASSERT_TRUE(page);
  click(kBigLastTab);
  Image again = grab();
  ASSERT_TRUE(again);
  EXPECT_EQ(differing_pixels(page.get(), again.get(), settings_page_area()), 0) << "the page stands";
  const std::string saved = read(data_file(kSettingsFile));
  const RECT area = settings_page_area();
  click_at(area.left + 250, area.top + 160);  // between the skin and the colour groups
  EXPECT_EQ(szsj1.big_keyboard_size, 1);
  EXPECT_EQ(read(data_file(kSettingsFile)), saved) << "nothing saved";
  click(kSettingsSmall + 2);
  EXPECT_EQ(szsj1.big_keyboard_size, 2);
}

TEST_F(SoftKeyEvents, SettingsPage) {
  szsj1.big_keyboard_font_px = 11;
  show(kBigKeyboard, kPageLetters);
  click(kBigLastTab);
  ASSERT_EQ(skna, kPageSettings);
  EXPECT_EQ(skk3, (0x3599 << 16) + 11) << "the font size when the page opened";
  const RECT selector = rckey[kSettingsFontSize];
  ASSERT_EQ(selector.right - selector.left, 140);
  const int middle_y = (selector.top + selector.bottom) / 2;
  click_at(selector.left + 5, middle_y);
  EXPECT_EQ(szsj1.big_keyboard_font_px, 11) << "no smaller than 11";
  click_at(selector.right - 5, middle_y);
  EXPECT_EQ(szsj1.big_keyboard_font_px, 12);
  click_at(selector.left + 70, middle_y);
  EXPECT_EQ(szsj1.big_keyboard_font_px, 12) << "the middle changes nothing";
  szsj1.big_keyboard_font_px = 30;
  click_at(selector.right - 5, middle_y);
  EXPECT_EQ(szsj1.big_keyboard_font_px, 30) << "no larger than 30";
  click(kSettingsSmall + 2);
  EXPECT_EQ(szsj1.big_keyboard_size, 2);
  EXPECT_EQ(lumoskx, 504) << "the new size waits until the page is left";
  click(kSettingsFirstSkin + 3);
  EXPECT_EQ(szsj1.softkey_skin, 3);
  EXPECT_EQ(readlmbmpbz.load(), 1) << "the skin's pictures were loaded";
  // Saved at once.
  const std::string saved = read(data_file(kSettingsFile));
  ASSERT_GE(saved.size(), 100u);
  EXPECT_EQ(saved[97], 2);
  EXPECT_EQ(saved[99], 3);
  click(9);  // the symbols tab: the new size applies
  EXPECT_EQ(lumoskx, 672);
  EXPECT_EQ(data_manager_command("ysxz"), install_path("qvsrfsjgl0") + " ysxz");
}

// The page's two buttons that start the data manager do so once the click
// has let the data block go: the key service never waits for a program to
// start. The colour chooser's mailbox starts after the program.
TEST_F(SoftKeyEvents, SettingsPageStartsTheDataManagerOnceTheBlockIsFree) {
  const PrivateImeMessageKey message_key(0x4B000000);
  set_mailbox_timing({std::chrono::milliseconds(10), 50});
  struct Start {
    std::string command;
    bool block_free;
    bool mailbox_running;
  };
  std::vector<int> forms_after;
  std::vector<Start> starts;
  set_async_launcher([&](std::string_view command, int) {
    starts.push_back({std::string(command), memzt0.load() == 0, phrase_mailbox_running()});
    return 1;
  });
  for (int slot : {kSettingsDataManager, kSettingsKeyColour}) {
    show(kBigKeyboard, kPageLetters);
    click(kBigLastTab);
    ASSERT_EQ(skna, kPageSettings);
    click(slot);
    forms_after.push_back(bigkeybz);
  }
  set_async_launcher(nullptr);
  ASSERT_EQ(starts.size(), 2u);
  EXPECT_EQ(starts[0].command, install_path("qvsrfsjgl0"));
  EXPECT_EQ(starts[1].command, install_path("qvsrfsjgl0") + " ysxz");
  for (const Start& start : starts) {
    EXPECT_TRUE(start.block_free) << start.command;
    EXPECT_FALSE(start.mailbox_running) << start.command;
  }
  EXPECT_EQ(forms_after, (std::vector<int>{kCollapsedBar, kBigKeyboard})) << "the data manager's button collapses";
  EXPECT_TRUE(phrase_mailbox_running()) << "the mailbox waits for the colour";
  EXPECT_TRUE(eventually([] { return !phrase_mailbox_running(); }));
  set_mailbox_timing({});
}

// The colour chooser's answer comes to the mailbox thread while the main
// thread keeps painting the keyboard: the keyboard takes the new colour.
TEST_F(SoftKeyEvents, AColourPickedWhileTheKeyboardIsPaintedShowsOnIt) {
  const PrivateImeMessageKey message_key(0x4B000000);
  set_mailbox_timing({std::chrono::milliseconds(10), 1000});
  show(kSmallKeyboard, kPageSymbols);
  write(data_file(kKeyColourFile), std::string("\x11\x33\xCC\x00", 4));
  ASSERT_EQ(creatqvxcadd(), 0);
  ASSERT_TRUE(eventually([] { return phrase_mailbox_watching(); }));
  {
    const std::unique_ptr<ImeMessageBlock> block = ImeMessageBlock::open();
    ASSERT_TRUE(block);
    block->post("a=1&adbz=9&adcz=3599");
  }
  const Rgb picked{0xCC, 0x33, 0x11};
  bool shown = false;
  for (int round = 0; round < 1000 && !shown; ++round) {
    XClearArea(display, window5, 0, 0, 0, 0, True);  // an Expose, as the server sends
    pump();
    const Image image = grab();
    shown = image && near(pixel_at(image.get(), 2, 2), picked, 8);
  }
  EXPECT_TRUE(shown) << "the keyboard never showed the picked colour";
  EXPECT_EQ(kcolor0, 0xCC3311u);
  EXPECT_TRUE(eventually([] { return !phrase_mailbox_running(); }));
  set_mailbox_timing({});
}

}  // namespace
