"""End to end: the soft keyboard through a real fcitx5.

A real fcitx5, started headless, loads the add-on, which starts the
input-method process. A small X application (x_application.py) holds the
keyboard focus; clicks on the soft keyboard are real pointer clicks on the X
server. The input-method process answers a click by typing one key into the
focused application with XTest; the application passes that key to fcitx5
as its input-method module would, and the text the add-on commits for it is
what the application receives: a symbol, a short text or an emoji, also when
Caps Lock turns the typed key into a capital.

The expected texts are read from the generated tables in <build>/install-dir.
Screenshots go to <build>/tests/screenshots/e2e_softkey_*.png.

Run by CTest: /usr/bin/python3 softkey_e2e_test.py --build-dir <build>
"""

import os
import struct
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support"))
import e2e_common  # noqa: E402
from fcitx_session import KEY_SHIFT_R, FcitxSession  # noqa: E402
from x_application import Application  # noqa: E402

BUILD_DIR = None

# KEY_SHIFT_R switches English mode in the shipped settings (byte 8 other
# than 1): two quick taps of it bring up the symbol keyboard.

# Settings-record bytes.
SOFTKEY_SYMBOL_PAGE = 58
BIG_KEYBOARD = 96
BIG_KEYBOARD_SIZE = 97
SOFTKEY_POSITION = 92

SMALL = (384, 216)
BIG = (504, 312)

# Key centres in window coordinates (the layouts of the two keyboards).
SMALL_FIRST_KEY = (19, 65)          # row 1, key 1 of a symbol or emoji page
SMALL_TABS = {"short": (154, 23), "symbols": (230, 23), "emoji": (306, 23)}
SMALL_TEXT_AREA = (190, 105)
BIG_FIRST_KEY = (60, 117)           # row 1 after Esc
BIG_TABS = {"short": (169, 68), "symbols": (251, 68), "emoji": (333, 68)}
BIG_PAGE_AREA = (250, 200)
BIG_LANE_KEY_3 = (46 + 37 * 2 + 18, 23)  # the third key of the symbol lane


def install_file(name):
    with open(os.path.join(BUILD_DIR, "install-dir", name), "rb") as f:
        return f.read()


def first_symbol():
    """The symbol of page 1, key 1: a GB character in the table's entry."""
    value = struct.unpack_from("<H", install_file("lumoskfh.zvd"), 232)[0]
    raw = b""
    if value & 0xFF > 0x20:
        raw += bytes([value & 0xFF])
    if value > 0x20FF:
        raw += bytes([value >> 8])
    return raw.decode("gb18030")


def first_emoji():
    """The emoji of page 1, index 1: a 48-byte head, then the code points."""
    return chr(struct.unpack_from("<I", install_file("qvbgfh0.zvd"), 48)[0])


def first_short_text():
    """The text of the first entry of the short-text table: after its code
    and the control bytes behind it, up to the next '$'."""
    table = install_file("lumodwdw.txt")
    at = table.index(b"$")
    while table[at:at + 1] == b"$":
        at += 1
    while table[at] < 0x20:
        at += 1
    while table[at] > 13:
        at += 1  # the code
    while table[at] < 0x20:
        at += 1
    end = table.index(b"$", at)
    return table[at:end].decode("gb18030")


def lane_symbols():
    return install_file("pmjpfh.txt")[:11].decode("ascii")


class KeyboardSession:
    """A session with a focused application and helpers to find the soft
    keyboard and click on it."""

    def __init__(self, settings):
        self.session = FcitxSession(BUILD_DIR, settings=settings)

    def __enter__(self):
        self.app = None
        self.session.__enter__()
        try:
            self.session.create_context()
            self.session.wait_for_ime()
            self.app = Application(self.session.display)
        except BaseException as e:
            # Xvfb, the bus and fcitx5 end with the session, also when the
            # start failed half-way.
            self.session.__exit__(type(e), e, e.__traceback__)
            raise
        return self

    def __exit__(self, *exc):
        if self.app is not None:
            self.app.close()
        self.session.__exit__(*exc)

    def keyboard(self, size, timeout=10):
        """(x, y) of the mapped soft-keyboard window of this size, or None."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            self.session.pump(0.05)
            for x, y, w, h in self.session.mapped_windows():
                if (w, h) == size:
                    return (x, y)
            time.sleep(0.1)
        return None

    def forward(self, keys):
        """Passes the keys the application got to fcitx5, as its input
        method module does; the presses fcitx5 took."""
        taken = []
        for keysym, state, release in keys:
            result = self.session.key(keysym, release, state)
            if not release:
                taken.append(result)
        return taken

    def click(self, origin, point, settle=0.3):
        """Clicks at the window point; the keys the application got."""
        self.session.take_commits()
        self.app.click(origin[0] + point[0], origin[1] + point[1])
        keys = self.app.keys(timeout=settle)
        return keys

    def click_and_commit(self, origin, point):
        """Clicks, forwards what was typed; (presses, taken, commits)."""
        keys = self.click(origin, point, settle=3.0)
        taken = self.forward(keys)
        return [k for k in keys if not k[2]], taken, self.session.take_commits()

    def toggle_caps_lock(self):
        """The user presses Caps Lock: the X server toggles it and the
        application passes the key to fcitx5."""
        self.app.press_caps_lock()
        self.forward(self.app.keys(timeout=3.0))

    def screenshot(self, name):
        shots = e2e_common.screenshot_dir(BUILD_DIR)
        self.session.screenshot(os.path.join(shots, f"e2e_softkey_{name}.png"))


class SmallKeyboard(e2e_common.SessionCase):
    """Brought up by two quick taps of the English-mode Shift, in Wubi mode."""

    @classmethod
    def setUpClass(cls):
        cls.ks = KeyboardSession({SOFTKEY_SYMBOL_PAGE: 1, BIG_KEYBOARD: 0, SOFTKEY_POSITION: 1})
        cls.ks.__enter__()
        cls.origin = None
        for _ in range(3):
            cls.ks.session.tap(KEY_SHIFT_R)
            cls.ks.session.tap(KEY_SHIFT_R)
            cls.origin = cls.ks.keyboard(SMALL, timeout=3)
            if cls.origin:
                break

    @classmethod
    def tearDownClass(cls):
        cls.ks.__exit__(None, None, None)

    def setUp(self):
        self.assertIsNotNone(self.origin, "two Shift taps did not bring up the symbol keyboard")

    def show(self, tab):
        self.assertEqual(self.ks.click(self.origin, SMALL_TABS[tab]), [], "a tab types nothing")

    def test_1_a_symbol(self):
        self.show("symbols")
        presses, taken, commits = self.ks.click_and_commit(self.origin, SMALL_FIRST_KEY)
        self.assertEqual([p[0] for p in presses], [ord("a")], "the dummy key")
        self.assertEqual(taken, [True])
        self.assertEqual(commits, [first_symbol()])
        self.ks.screenshot("small_symbols")

    def test_2_a_short_text(self):
        self.show("short")
        presses, taken, commits = self.ks.click_and_commit(self.origin, SMALL_TEXT_AREA)
        self.assertEqual([p[0] for p in presses], [ord(" ")])
        self.assertEqual(taken, [True])
        self.assertEqual("".join(commits), first_short_text())
        self.ks.screenshot("small_short_text")

    def test_3_an_emoji(self):
        self.show("emoji")
        presses, taken, commits = self.ks.click_and_commit(self.origin, SMALL_FIRST_KEY)
        self.assertEqual([p[0] for p in presses], [ord("1")], "the key's own character")
        self.assertEqual(taken, [True])
        self.assertEqual(commits, [first_emoji()])
        self.ks.screenshot("small_emoji")

    def test_4_caps_lock_turns_the_dummy_key_upper_case(self):
        self.show("symbols")
        self.ks.toggle_caps_lock()
        try:
            self.assertTrue(self.ks.app.caps_lock())
            presses, taken, commits = self.ks.click_and_commit(self.origin, SMALL_FIRST_KEY)
            self.assertEqual([p[0] for p in presses], [ord("A")], "Caps Lock made the dummy key a capital")
            self.assertEqual(taken, [True], "the capital must not reach the application")
            self.assertEqual(commits, [first_symbol()])
        finally:
            self.ks.toggle_caps_lock()
        self.assertFalse(self.ks.app.caps_lock())


class BigKeyboard(e2e_common.SessionCase):
    """On from the start (the setting big_keyboard)."""

    @classmethod
    def setUpClass(cls):
        cls.ks = KeyboardSession({SOFTKEY_SYMBOL_PAGE: 1, BIG_KEYBOARD: 1, BIG_KEYBOARD_SIZE: 0,
                                  SOFTKEY_POSITION: 1})
        cls.ks.__enter__()
        cls.origin = cls.ks.keyboard(BIG)

    @classmethod
    def tearDownClass(cls):
        cls.ks.__exit__(None, None, None)

    def setUp(self):
        self.assertIsNotNone(self.origin, "the big keyboard is not shown")

    def show(self, tab):
        self.assertEqual(self.ks.click(self.origin, BIG_TABS[tab]), [], "a tab types nothing")

    def test_1_a_symbol_key(self):
        self.show("symbols")
        presses, taken, commits = self.ks.click_and_commit(self.origin, BIG_FIRST_KEY)
        self.assertEqual([p[0] for p in presses], [ord("1")])
        self.assertEqual(taken, [True])
        self.assertEqual(commits, [first_symbol()])
        self.ks.screenshot("big_symbols")

    def test_2_a_short_text(self):
        self.show("short")
        presses, taken, commits = self.ks.click_and_commit(self.origin, BIG_PAGE_AREA)
        self.assertEqual([p[0] for p in presses], [ord(" ")])
        self.assertEqual("".join(commits), first_short_text())

    def test_3_an_emoji(self):
        self.show("emoji")
        presses, taken, commits = self.ks.click_and_commit(self.origin, BIG_FIRST_KEY)
        self.assertEqual([p[0] for p in presses], [ord("1")])
        self.assertEqual(commits, [first_emoji()])

    def test_4_a_lane_symbol_with_caps_lock(self):
        # Back to the letters page: its top lane holds the symbol lane.
        self.assertEqual(self.ks.click(self.origin, (87, 68)), [])
        self.ks.toggle_caps_lock()
        try:
            presses, taken, commits = self.ks.click_and_commit(self.origin, BIG_LANE_KEY_3)
            self.assertEqual([p[0] for p in presses], [ord("A")])
            self.assertEqual(taken, [True])
            self.assertEqual(commits, [lane_symbols()[2]])
        finally:
            self.ks.toggle_caps_lock()
        self.ks.screenshot("big_letters")


if __name__ == "__main__":
    BUILD_DIR, argv = e2e_common.build_dir_argument()
    unittest.main(argv=argv, verbosity=2)
