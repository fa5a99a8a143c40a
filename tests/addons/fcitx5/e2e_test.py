"""End to end: a real fcitx5, started headless, loads the add-on, which starts
the input-method process; keys sent through fcitx5's D-Bus input-context
interface come back as committed text.

The windows of the input-method process are checked on the X screen itself:
screenshots (saved to <build>/tests/screenshots/e2e_*.png) compared with the
empty screen, and the viewable windows' places next to the input context's
cursor rectangle.

Run by CTest: /usr/bin/python3 e2e_test.py --build-dir <build>
"""

import os
import signal
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support"))
import e2e_common  # noqa: E402
from e2e_common import CURSOR, near_cursor  # noqa: E402
from fcitx_session import (KEY_CONTROL_R, KEY_ESCAPE, KEY_SHIFT_R,  # noqa: E402
                           KEY_SPACE, FcitxSession)

BUILD_DIR = None

# A full code with two characters of its own: Space takes the first
# candidate, the digit 2 the second.
TWO_CANDIDATE_CODE = "brcy"
TWO_CANDIDATES = {"孤", "阪"}


class FcitxEndToEnd(e2e_common.SharedSessionCase):
    # The shipped settings' English key. (A lone left Shift is fcitx5's own
    # key for switching to the first input method: the add-on never sees it.)
    english_key = KEY_SHIFT_R
    # Two right-Shift taps closer than this bring up the symbol keyboard.
    english_tap_gap = 0.4

    @classmethod
    def open_session(cls):
        return FcitxSession(BUILD_DIR)

    def test_wubi_code_and_space_commit_the_character(self):
        taken, commits = self.type_code("wqiy", KEY_SPACE)
        self.assertTrue(all(taken), "the add-on must take every code key")
        self.assertEqual("".join(commits), "你")

    def test_a_digit_selects_the_second_candidate(self):
        _, first = self.type_code(TWO_CANDIDATE_CODE, KEY_SPACE)
        _, second = self.type_code(TWO_CANDIDATE_CODE, ord("2"))
        self.assertIn("".join(first), TWO_CANDIDATES)
        self.assertIn("".join(second), TWO_CANDIDATES)
        self.assertNotEqual(first, second)

    def test_process_is_started_again_after_it_was_killed(self):
        old = self.session.wait_for_ime()
        os.kill(old, signal.SIGKILL)
        deadline = time.monotonic() + 5
        while old in self.session.ime_pids() and time.monotonic() < deadline:
            time.sleep(0.02)
        # The first key finds no process: it is swallowed and a new one starts.
        self.session.tap(ord("w"))
        new = self.session.wait_for_ime(other_than=(old,))
        self.assertNotEqual(new, old)
        self.session.tap(KEY_ESCAPE)
        self.session.take_commits()
        self.assert_wubi_commits()


def box(window):
    x, y, w, h = window
    return (x, y, x + w, y + h)


class PinyinFromTheShippedSettings(unittest.TestCase):
    """A user without settings of their own starts in Pinyin mode."""

    def test_pinyin_at_start_and_both_modes_after_switching(self):
        with FcitxSession(BUILD_DIR, shipped_settings=True) as session:
            session.create_context()
            session.wait_for_ime()

            def typed(keys, final_key=KEY_SPACE):
                taken = session.type_text(keys)
                session.tap(final_key)
                self.assertTrue(all(taken), "the add-on must take every key of " + keys)
                return "".join(session.take_commits())

            self.assertEqual(typed("nihao"), "你好")
            session.tap(KEY_CONTROL_R)  # right Ctrl: to Wubi
            self.assertEqual(typed("wqiy"), "你")
            session.tap(KEY_CONTROL_R)  # and back to Pinyin
            self.assertEqual(typed("zhongguo"), "中国")


class WindowsOnTheScreen(unittest.TestCase):
    """Typing through fcitx5 shows the status bar and, by the caret, the
    composition window with its candidates (window style 2) or the
    composition window and a separate candidate window (style 3)."""

    def type_two_keys(self, style):
        with FcitxSession(BUILD_DIR, window_style=style) as session:
            shots = e2e_common.screenshot_dir(BUILD_DIR)
            empty = session.grab_screen(os.path.join(session.root, "empty.png"))
            self.start_typing(session)
            windows = session.wait_for_windows(
                lambda windows: any(near_cursor(w) for w in windows) and any(not near_cursor(w) for w in windows))
            # A window is mapped before it is painted, and on a busy machine
            # the paint can come a while later: grab until every window
            # shows, or until a generous limit gives the checks their say.
            path = os.path.join(shots, f"e2e_style{style}.png")
            deadline = time.monotonic() + 30
            while True:
                screen = session.grab_screen(path)
                if all(screen.changed_pixels(empty, box(w)) > 100 for w in windows) or time.monotonic() > deadline:
                    break
                time.sleep(0.2)
            session.tap(KEY_ESCAPE)
            return empty, screen, windows

    def start_typing(self, session):
        """Two Wubi keys typed at the caret."""
        session.create_context()
        session.wait_for_ime()
        session.set_cursor_rect(*CURSOR)
        self.assertTrue(all(session.type_text("wq")))

    def assert_drawn(self, empty, screen, area, what):
        changed = screen.changed_pixels(empty, area)
        self.assertGreater(changed, 100, f"{what} at {area} is not drawn")

    def assert_status_bar(self, empty, screen, windows):
        # The status bar keeps to its corner, away from the caret.
        bars = [w for w in windows if not near_cursor(w) and w[0] > screen.width // 2 and w[1] > screen.height // 2]
        self.assertEqual(len(bars), 1, f"no status bar among {windows}")
        self.assert_drawn(empty, screen, box(bars[0]), "the status bar")

    def test_style_2_composition_window_holds_the_candidates(self):
        empty, screen, windows = self.type_two_keys(2)
        self.assert_status_bar(empty, screen, windows)
        near = [w for w in windows if near_cursor(w)]
        self.assertEqual(len(near), 1, f"one composition window by the caret, got {windows}")
        x, y, w, h = near[0]
        self.assertGreaterEqual(y, CURSOR[1] + CURSOR[3], "the window must not cover the caret")
        self.assert_drawn(empty, screen, (x, y, x + w, y + h // 2), "the typed code row")
        self.assert_drawn(empty, screen, (x, y + h // 2, x + w, y + h), "the candidate row")

    def test_style_3_candidates_get_their_own_window_below(self):
        empty, screen, windows = self.type_two_keys(3)
        self.assert_status_bar(empty, screen, windows)
        near = sorted((w for w in windows if near_cursor(w)), key=lambda w: w[1])
        self.assertEqual(len(near), 2, f"composition and candidate windows by the caret, got {windows}")
        comp, cand = near
        self.assertGreaterEqual(comp[1], CURSOR[1] + CURSOR[3], "the window must not cover the caret")
        self.assertGreaterEqual(cand[1], comp[1] + comp[3], "the candidates go below the composition")
        self.assert_drawn(empty, screen, box(comp), "the composition window")
        self.assert_drawn(empty, screen, box(cand), "the candidate window")

    def test_focus_out_hides_every_window(self):
        with FcitxSession(BUILD_DIR, window_style=2) as session:
            self.start_typing(session)
            windows = session.wait_for_windows(lambda windows: any(near_cursor(w) for w in windows))
            self.assertTrue(windows, "nothing shown while typing")
            session.context.FocusOut()
            windows = session.wait_for_windows(lambda windows: not windows)
            self.assertEqual(windows, [], "windows left on the screen after focus-out")


if __name__ == "__main__":
    BUILD_DIR, argv = e2e_common.build_dir_argument()
    unittest.main(argv=argv, verbosity=2)
