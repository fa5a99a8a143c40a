"""End to end: a real fcitx5, started headless, loads the add-on, which starts
the input-method process; keys sent through fcitx5's D-Bus input-context
interface come back as committed text.

Run by CTest: /usr/bin/python3 e2e_test.py --build-dir <build>
"""

import argparse
import os
import signal
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from fcitx_session import (KEY_ESCAPE, KEY_SHIFT_L, KEY_SPACE,  # noqa: E402
                           FcitxSession)

BUILD_DIR = None

# A full code with two characters of its own: Space takes the first
# candidate, the digit 2 the second.
TWO_CANDIDATE_CODE = "brcy"
TWO_CANDIDATES = {"孤", "阪"}


class FcitxEndToEnd(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.session = FcitxSession(BUILD_DIR)
        cls.session.__enter__()
        cls.session.create_context()
        cls.session.wait_for_ime()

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

    def test_escape_commits_nothing(self):
        _, commits = self.type_code("wqiy", KEY_ESCAPE)
        self.assertEqual(commits, [])
        # Nothing stays composed: the next code commits alone.
        _, commits = self.type_code("wqiy", KEY_SPACE)
        self.assertEqual("".join(commits), "你")

    def test_english_mode_passes_keys_through(self):
        self.session.tap(KEY_SHIFT_L)  # a lone Shift tap switches to English
        try:
            taken = self.session.type_text("hello")
            self.assertEqual(taken, [False] * 5, "in English mode the application gets the keys")
            self.assertEqual(self.session.take_commits(), [])
        finally:
            self.session.tap(KEY_SHIFT_L)
        _, commits = self.type_code("wqiy", KEY_SPACE)
        self.assertEqual("".join(commits), "你")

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
        _, commits = self.type_code("wqiy", KEY_SPACE)
        self.assertEqual("".join(commits), "你")


if __name__ == "__main__":
    parser = argparse.ArgumentParser()
    parser.add_argument("--build-dir", required=True)
    arguments, rest = parser.parse_known_args()
    BUILD_DIR = arguments.build_dir
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)
