"""What the end-to-end tests through a real fcitx (4 or 5) share: the
command line, the application's caret, and a test case class whose cases
type through one session started for the whole class.

The session module lives with the fcitx5 tests (tests/addons/fcitx5); it is
made importable here.
"""

import argparse
import os
import sys
import time
import unittest

_SESSION_DIR = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "addons", "fcitx5")
sys.path.insert(0, os.path.normpath(_SESSION_DIR))
from fcitx_session import IM_NAME, KEY_ESCAPE, KEY_SPACE, mark_open_sessions_failed  # noqa: E402

# The application's caret, in screen pixels: x, y, width, height.
CURSOR = (100, 100, 2, 20)


def near_cursor(window):
    """True when the window's (x, y, width, height) top-left corner lies
    just below the caret."""
    x, y, _, _ = window
    cx, cy, _, ch = CURSOR
    return cx - 40 <= x <= cx + 20 and cy <= y <= cy + ch + 60


def build_dir_argument():
    """The script's command line, `--build-dir <build>` and unittest's own
    options: (build dir, the arguments for unittest.main)."""
    parser = argparse.ArgumentParser()
    parser.add_argument("--build-dir", required=True)
    arguments, rest = parser.parse_known_args()
    return arguments.build_dir, [sys.argv[0]] + rest


def screenshot_dir(build_dir):
    """<build>/tests/screenshots, made if need be."""
    shots = os.path.join(build_dir, "tests", "screenshots")
    os.makedirs(shots, exist_ok=True)
    return shots


def _problems(result):
    return len(result.failures) + len(result.errors)


class SessionCase(unittest.TestCase):
    """A case that runs in a session it may share with other cases (started
    for its class, kept by a helper): when the case fails or errs, every
    session not yet stopped is marked failed, so it keeps its logs in
    <build>/tests/e2e-logs/ when it stops."""

    def run(self, result=None):
        before = _problems(result) if result is not None else 0
        result = super().run(result)
        if result is not None and _problems(result) > before:
            mark_open_sessions_failed()
        return result


class SessionPerClass(SessionCase):
    """Cases that share one session, started once for the class: its input
    context created and the input-method process running. Each case starts
    with nothing composed. A subclass gives open_session() (a session not
    started yet)."""

    @classmethod
    def open_session(cls):
        raise NotImplementedError

    @classmethod
    def session_started(cls):
        """Runs once the input-method process serves keys, before the
        first case."""

    @classmethod
    def setUpClass(cls):
        cls.session = cls.open_session()
        cls.session.__enter__()
        try:
            cls.session.create_context()
            cls.session.wait_for_ime()
            cls.session_started()
        except BaseException as e:
            cls.session.__exit__(type(e), e, e.__traceback__)
            raise

    @classmethod
    def tearDownClass(cls):
        cls.session.__exit__(None, None, None)

    def setUp(self):
        # Whatever a failed case left composed goes away with Escape.
        self.session.tap(KEY_ESCAPE)
        self.session.take_commits()


class SharedSessionCase(SessionPerClass):
    """Cases that share one session in Wubi mode, with the checks every
    fcitx's session must pass. A subclass also gives english_key, the key
    whose lone tap switches English mode on and off."""

    english_key = None
    # Seconds to keep two taps of the English key apart, where two quick
    # taps mean something else.
    english_tap_gap = 0

    @classmethod
    def type_code(cls, code, final_key):
        """Types the code and the final key: (whether each code key was
        taken, the texts committed)."""
        taken = cls.session.type_text(code)
        cls.session.tap(final_key)
        return taken, cls.session.take_commits()

    def assert_wubi_commits(self, code="wqiy", text="你"):
        """The code and Space commit the text, and only it."""
        _, commits = self.type_code(code, KEY_SPACE)
        self.assertEqual("".join(commits), text)

    def tap_english_key(self):
        time.sleep(self.english_tap_gap)
        self.session.tap(self.english_key)

    def test_escape_commits_nothing(self):
        _, commits = self.type_code("wqiy", KEY_ESCAPE)
        self.assertEqual(commits, [])
        # Nothing stays composed: the next code commits alone.
        self.assert_wubi_commits()

    def test_english_mode_passes_keys_through(self):
        self.tap_english_key()
        try:
            # Our English mode, not fcitx's own switch to another input
            # method (which would leave the add-on out of it).
            self.assertEqual(self.session.current_input_method(), IM_NAME)
            taken = self.session.type_text("hello")
            self.assertEqual(taken, [False] * 5, "in English mode the application gets the keys")
            self.assertEqual(self.session.take_commits(), [])
        finally:
            self.tap_english_key()
        self.assert_wubi_commits()
