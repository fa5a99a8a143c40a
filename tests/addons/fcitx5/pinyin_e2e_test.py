"""End to end, Pinyin as a new user meets it: a real fcitx5 started headless
with the shipped settings (which start in Pinyin), keys sent through its
D-Bus input-context interface, the committed text collected as an
application gets it.

- A long sentence and the prediction key: every key is either committed or
  still composing.
- A paired mark chosen from the list is remembered, yet the closing mark
  comes first while its opening mark is open.

Run by CTest: /usr/bin/python3 pinyin_e2e_test.py --build-dir <build>
"""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support"))
import e2e_common  # noqa: E402
from fcitx_session import KEY_SPACE, FcitxSession  # noqa: E402

BUILD_DIR = None
KEY_RETURN = 0xFF0D


class PinyinForANewUser(e2e_common.SessionPerClass):
    @classmethod
    def open_session(cls):
        return FcitxSession(BUILD_DIR, shipped_settings=True)

    def typed(self, keys, final_key):
        taken = self.session.type_text(keys)
        self.assertTrue(all(taken), "the add-on must take every key of " + keys)
        self.session.tap(final_key)
        return "".join(self.session.take_commits())

    def assert_nothing_composing(self):
        # Return reaches the input method only while something is composed.
        self.assertFalse(self.session.tap(KEY_RETURN), "keys were left composing")

    def test_the_prediction_key_after_a_long_sentence_loses_no_key(self):
        # 29 keys whose sentence holds 26 characters: '.' commits it whole,
        # and Space after it is a space.
        committed = self.typed("a" * 24 + "nihao", ord("."))
        committed += self.typed("", KEY_SPACE)
        self.assertEqual(committed, "啊" * 24 + "你好" + " ")
        self.assert_nothing_composing()

    def test_a_chosen_opening_mark_stays_behind_its_closing_mark(self):
        # Fourth on the shipped data for a new user.
        self.assertEqual(self.typed("smh", ord("4")), "《", "《 is no longer fourth for smh")
        # With 《 open, 》 leads, though 《 was chosen.
        self.assertEqual(self.typed("smh", KEY_SPACE), "》")
        # Closed again, the choice leads.
        self.assertEqual(self.typed("smh", KEY_SPACE), "《")
        self.assertEqual(self.typed("smh", KEY_SPACE), "》")
        self.assert_nothing_composing()


if __name__ == "__main__":
    BUILD_DIR, argv = e2e_common.build_dir_argument()
    unittest.main(argv=argv, verbosity=2)
