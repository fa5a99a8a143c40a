"""End to end: a real fcitx4 (Debian's, unpacked into the build tree),
started headless, loads fcitx-rurur.so, which starts the input-method process;
keys sent through fcitx4's D-Bus input-context interface come back as
committed text.

The input-method process starts in Pinyin mode; a tap of the right Ctrl key
switches it to Wubi.

Run by CTest: /usr/bin/python3 e2e_test.py --build-dir <build>
"""

import os
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support"))
import e2e_common  # noqa: E402
from e2e_common import CURSOR, near_cursor  # noqa: E402
from fcitx4_session import Fcitx4Session  # noqa: E402
import notification_listener  # noqa: E402
from fcitx_session import KEY_CONTROL_R, KEY_ESCAPE, KEY_SHIFT_L, KEY_SHIFT_R, KEY_SPACE  # noqa: E402

BUILD_DIR = None

# fcitx4's input states (GetCurrentState): 2 is our input method active.
STATE_ACTIVE = 2

# Two Shift taps closer than this bring up the symbol keyboard.
SHIFT_TAP_GAP = 0.4


class Fcitx4EndToEnd(e2e_common.SharedSessionCase):
    english_key = KEY_SHIFT_R  # the shipped settings' English key
    english_tap_gap = SHIFT_TAP_GAP

    @classmethod
    def open_session(cls):
        return Fcitx4Session(BUILD_DIR)

    @classmethod
    def session_started(cls):
        # Still in Pinyin mode: what a Wubi code gives there.
        cls.pinyin_commits = cls.type_code("wqiy", KEY_SPACE)[1]
        cls.session.tap(KEY_ESCAPE)
        cls.ctrl_taken = cls.session.tap(KEY_CONTROL_R)
        cls.session.take_commits()

    def test_right_ctrl_tap_switches_to_wubi_and_the_code_commits(self):
        self.assertNotIn("你", "".join(self.pinyin_commits), "Pinyin mode has no Wubi codes")
        self.assertFalse(self.ctrl_taken, "the Ctrl press itself goes on to the application")
        taken, commits = self.type_code("wqiy", KEY_SPACE)
        self.assertTrue(all(taken), "the add-on must take every code key")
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
        self.assert_wubi_commits()

    def test_fcitx_full_width_mode_is_turned_off(self):
        profile = self.session.profile()
        self.assertNotRegex(profile, r"(?m)^FullWidth=True$")
        self.assertRegex(profile, r"(?m)^#?FullWidth=False$")

    def test_composition_window_opens_below_the_caret(self):
        self.session.set_cursor_rect(*CURSOR)
        self.assertTrue(all(self.session.type_text("wq")))
        _, y, _, height = CURSOR

        def below_the_caret(windows):
            return [w for w in windows if near_cursor(w) and w[1] >= y + height]

        windows = self.session.wait_for_windows(below_the_caret)
        self.assertEqual(len(below_the_caret(windows)), 1, f"no window just below the caret among {windows}")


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


class NotifiedFcitx4Session(Fcitx4Session):
    """A session with a stand-in notification server on its bus."""

    def __init__(self, build_dir):
        super().__init__(build_dir)
        self.notifications = os.path.join(self.root, "notifications.jsonl")

    def _start_display_and_bus(self, timeout):
        super()._start_display_and_bus(timeout)
        notification_listener.start_listener(self, self.notifications, timeout)


class Fcitx4ProcessThatCannotStart(unittest.TestCase):
    """No place for the key service's socket (a file stands where the data
    folder belongs, and the runtime folder is open to other users): the
    add-on does not start the process on every key and tells the user once,
    through fcitx4's notifications, why."""

    def test_keys_do_not_start_it_each_time_and_the_user_is_told_why(self):
        session = NotifiedFcitx4Session(BUILD_DIR)
        shared = os.path.join(session.root, "shared-runtime")
        os.makedirs(shared, mode=0o755)
        os.chmod(shared, 0o755)
        os.makedirs(session.home)
        with open(os.path.join(session.home, ".vozerev"), "w") as f:
            f.write("not a folder")
        session.extra_env["XDG_RUNTIME_DIR"] = shared
        with session:
            session.create_context()
            for _ in range(10):
                session.tap(ord("w"))
                session.pump(0.1)
            notification_listener.wait_told(session, session.notifications, "无法启动")
            session.pump(1)
            told = notification_listener.told(session.notifications)
            self.assertLessEqual(session.fcitx_log_text().count("ST00"), 3, "the process was started on the keys")
            cannot = [t for t in told if "无法启动" in t]
            self.assertEqual(len(cannot), 1, told)
            self.assertIn("is not writable (Not a directory)", cannot[0])
            self.assertIn("open to other users", cannot[0])


if __name__ == "__main__":
    BUILD_DIR, argv = e2e_common.build_dir_argument()
    unittest.main(argv=argv, verbosity=2)
