"""End to end: a real fcitx4 (Debian's, unpacked into the build tree),
started headless, loads fcitx-rurur.so, which starts the input-method process;
keys sent through fcitx4's D-Bus input-context interface come back as
committed text.

The input-method process starts in Pinyin mode; a tap of the right Ctrl key
switches it to Wubi.

Run by CTest: /usr/bin/python3 e2e_test.py --build-dir <build>
"""

import argparse
import os
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from fcitx4_session import Fcitx4Session  # noqa: E402

BUILD_DIR = None

KEY_SPACE = 0x20
KEY_ESCAPE = 0xFF1B
KEY_SHIFT_L = 0xFFE1
KEY_SHIFT_R = 0xFFE2
KEY_CONTROL_R = 0xFFE4

# fcitx4's input states (GetCurrentState): 2 is our input method active.
STATE_ACTIVE = 2

# Two Shift taps closer than this bring up the symbol keyboard.
SHIFT_TAP_GAP = 0.4

# The application's caret, in screen pixels.
CURSOR = (100, 100, 2, 20)


class Fcitx4EndToEnd(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.session = Fcitx4Session(BUILD_DIR)
        cls.session.__enter__()
        try:
            cls.session.create_context()
            cls.session.wait_for_ime()
            # Still in Pinyin mode: what a Wubi code gives there.
            cls.pinyin_commits = cls.type_code(cls, "wqiy", KEY_SPACE)[1]
            cls.session.tap(KEY_ESCAPE)
            cls.ctrl_taken = cls.session.tap(KEY_CONTROL_R)
            cls.session.take_commits()
        except BaseException:
            cls.session.__exit__(None, None, None)
            raise

    @classmethod
    def tearDownClass(cls):
        cls.session.__exit__(None, None, None)

    def setUp(self):
        # Whatever a failed case left composed goes away with Escape.
        self.session.tap(KEY_ESCAPE)
        self.session.take_commits()

    def type_code(self, code, final_key):
        taken = self.session.type_text(code)
        self.session.tap(final_key)
        return taken, self.session.take_commits()

    def test_right_ctrl_tap_switches_to_wubi_and_the_code_commits(self):
        self.assertNotIn("你", "".join(self.pinyin_commits), "Pinyin mode has no Wubi codes")
        self.assertFalse(self.ctrl_taken, "the Ctrl press itself goes on to the application")
        taken, commits = self.type_code("wqiy", KEY_SPACE)
        self.assertTrue(all(taken), "the add-on must take every code key")
        self.assertEqual("".join(commits), "你")

    def test_escape_commits_nothing(self):
        _, commits = self.type_code("wqiy", KEY_ESCAPE)
        self.assertEqual(commits, [])
        _, commits = self.type_code("wqiy", KEY_SPACE)
        self.assertEqual("".join(commits), "你")

    def test_english_mode_passes_keys_through(self):
        time.sleep(SHIFT_TAP_GAP)
        self.session.tap(KEY_SHIFT_R)  # the shipped settings' English key
        try:
            taken = self.session.type_text("hello")
            self.assertEqual(taken, [False] * 5, "in English mode the application gets the keys")
            self.assertEqual(self.session.take_commits(), [])
        finally:
            time.sleep(SHIFT_TAP_GAP)
            self.session.tap(KEY_SHIFT_R)
        _, commits = self.type_code("wqiy", KEY_SPACE)
        self.assertEqual("".join(commits), "你")

    def test_fcitx_leaves_the_shift_tap_to_the_input_method(self):
        # fcitx4's own switch key (a left Shift tap by default) is turned off
        # by the add-on, in the saved configuration and at once.
        self.assertRegex(self.session.global_config(), r"(?m)^SwitchKey=Disabled$")
        time.sleep(SHIFT_TAP_GAP)
        self.assertFalse(self.session.key(KEY_SHIFT_L))
        self.assertTrue(self.session.key(KEY_SHIFT_L, release=True), "the tap goes to the input method")
        self.assertEqual(int(self.session.input_method.GetCurrentState()), STATE_ACTIVE)
        time.sleep(SHIFT_TAP_GAP)
        _, commits = self.type_code("wqiy", KEY_SPACE)
        self.assertEqual("".join(commits), "你")

    def test_fcitx_full_width_mode_is_turned_off(self):
        profile = self.session.profile()
        self.assertNotRegex(profile, r"(?m)^FullWidth=True$")
        self.assertRegex(profile, r"(?m)^#?FullWidth=False$")

    def test_composition_window_opens_below_the_caret(self):
        self.session.set_cursor_rect(*CURSOR)
        self.assertTrue(all(self.session.type_text("wq")))
        x, y, _, height = CURSOR
        deadline = time.monotonic() + 15
        near = []
        while time.monotonic() < deadline and not near:
            self.session.pump(0.1)
            near = [w for w in self.session.mapped_windows()
                    if x - 40 <= w[0] <= x + 20 and y + height <= w[1] <= y + height + 60]
        self.assertEqual(len(near), 1, f"no window just below the caret among {self.session.mapped_windows()}")


class Fcitx4Shutdown(unittest.TestCase):
    def test_fcitx_exit_stops_the_process_and_starts_none(self):
        with Fcitx4Session(BUILD_DIR) as session:
            session.create_context()
            old = session.wait_for_ime()
            self.assertEqual(session.exit_fcitx(), 0)
            deadline = time.monotonic() + 5
            while session.ime_pids() and time.monotonic() < deadline:
                time.sleep(0.05)
            self.assertEqual(session.ime_pids(), [], f"the process {old} outlived fcitx4")
            time.sleep(1)  # a restart would show up by now
            self.assertEqual(session.ime_pids(), [], "a process was started again")


if __name__ == "__main__":
    parser = argparse.ArgumentParser()
    parser.add_argument("--build-dir", required=True)
    arguments, rest = parser.parse_known_args()
    BUILD_DIR = arguments.build_dir
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)
