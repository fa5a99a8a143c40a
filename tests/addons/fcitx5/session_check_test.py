"""The end-to-end session's own checks: a session whose fcitx did not load
the build's module fails, showing fcitx's log; a sanitizer report that a
process of the session wrote to that log fails the session too; and a case
that fails in a session its class shares keeps that session's logs.

Run by CTest: /usr/bin/python3 session_check_test.py --build-dir <build>
"""

import io
import os
import shutil
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support"))
import e2e_common  # noqa: E402
from fcitx_session import (FcitxSession, SessionError, sanitizer_reports,  # noqa: E402
                           system_addon_dir)

BUILD_DIR = None


class SanitizerReportLines(unittest.TestCase):
    def test_report_lines_are_found_and_ordinary_lines_are_not(self):
        cases = [
            ("==4242==ERROR: AddressSanitizer: heap-buffer-overflow on address 0x6020", True),
            ("==4242==ERROR: LeakSanitizer: detected memory leaks", True),
            ("==4242==ERROR: ThreadSanitizer: requested allocation size 0x10000000 exceeds maximum", True),
            ("WARNING: ThreadSanitizer: data race (pid=4242)", True),
            ("ThreadSanitizer: reported 2 warnings", True),
            ("common/gb_text.cpp:51:17: runtime error: index 2048 out of bounds", True),
            ("SUMMARY: UndefinedBehaviorSanitizer: undefined-behavior common/gb_text.cpp:51:17", True),
            ("I2026-12-18 09:00:00 addonmanager.cpp:193] Loaded addon rurur", False),
            ("qvsrfz: the ThreadSanitizer build is slower", False),
            ("", False),
        ]
        for line, is_report in cases:
            with self.subTest(line=line):
                text = "fcitx5 started\n" + line + "\nmore output\n"
                self.assertEqual(bool(sanitizer_reports(text)), is_report)


class SessionChecks(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.mkdtemp(prefix="divovazedu-session-check-")
        self.addCleanup(shutil.rmtree, self.tmp, ignore_errors=True)

    def logs(self):
        path = os.path.join(self.tmp, "logs")
        os.makedirs(path)
        return path

    def test_a_module_that_cannot_load_fails_the_session(self):
        """As under a sanitizer whose runtime fcitx5 cannot load: the build's
        module fails to load and fcitx5 takes a copy installed elsewhere."""
        session = FcitxSession(BUILD_DIR, shipped_settings=True, log_dir=self.logs())
        real = session.module
        broken_dir = os.path.join(self.tmp, "build-addons")
        installed_dir = os.path.join(self.tmp, "installed-addons")
        os.makedirs(broken_dir)
        os.makedirs(installed_dir)
        shutil.copy(real, installed_dir)
        session.module_dir = broken_dir
        session.module = os.path.join(broken_dir, os.path.basename(real))
        with open(session.module, "wb") as f:
            f.write(b"not a shared library\n")
        session.addon_dirs_after = [installed_dir, system_addon_dir()]
        with self.assertRaises(SessionError) as caught:
            with session:
                session.create_context()
        message = str(caught.exception)
        self.assertIn("did not load the build's module", message)
        self.assertIn(os.path.join(installed_dir, os.path.basename(real)), message)
        # fcitx5's log is shown with the failure.
        self.assertIn("Failed to load library for addon rurur", message)

    def test_a_sanitizer_report_in_the_log_fails_the_session_and_keeps_the_log(self):
        session = FcitxSession(BUILD_DIR, shipped_settings=True, log_dir=self.logs())
        with self.assertRaises(SessionError) as caught:
            with session:
                session.create_context()
                session.wait_for_ime()
                # What a sanitized input-method process writes to the output
                # it shares with fcitx5.
                with open(session.fcitx_log, "a") as log:
                    log.write("WARNING: ThreadSanitizer: data race (pid=1)\n")
        message = str(caught.exception)
        self.assertIn("WARNING: ThreadSanitizer: data race", message)
        kept = message.split("log kept in ", 1)[1].split(")", 1)[0]
        self.assertEqual(kept, session.log_dir)
        with open(os.path.join(kept, "fcitx5.log")) as f:
            self.assertIn("data race", f.read())

    @staticmethod
    def run_shared_session(case_fails):
        """Runs a class of two cases that share one session (its logs in
        the session's own temporary folder); the second fails when asked.
        (the cases' result, the session)."""

        class Shared(e2e_common.SessionPerClass):
            @classmethod
            def open_session(cls):
                return FcitxSession(BUILD_DIR, shipped_settings=True)

            def test_1_passes(self):
                self.assertTrue(self.session.ime_pids())

            def test_2_fails_when_asked(self):
                self.assertFalse(case_fails, "a case that fails")

        suite = unittest.defaultTestLoader.loadTestsFromTestCase(Shared)
        result = unittest.TextTestRunner(stream=io.StringIO()).run(suite)
        return result, Shared.session

    def test_a_failing_case_keeps_the_logs_of_the_session_its_class_shares(self):
        for case_fails in (False, True):
            with self.subTest(case_fails=case_fails):
                result, session = self.run_shared_session(case_fails)
                kept = os.path.join(BUILD_DIR, "tests", "e2e-logs", os.path.basename(session.root))
                self.addCleanup(shutil.rmtree, kept, ignore_errors=True)
                self.assertEqual((len(result.failures), len(result.errors)), (int(case_fails), 0))
                self.assertFalse(os.path.exists(session.root), "the session's temporary folder is removed")
                self.assertEqual(os.path.exists(os.path.join(kept, "fcitx5.log")), case_fails,
                                 "fcitx's log is kept exactly when a case failed")
                self.assertEqual(os.path.exists(os.path.join(kept, "lmdebug.txt")), case_fails,
                                 "so is the input-method process's own log")


if __name__ == "__main__":
    BUILD_DIR, argv = e2e_common.build_dir_argument()
    unittest.main(argv=argv)
