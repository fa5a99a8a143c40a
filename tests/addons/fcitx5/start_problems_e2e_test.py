"""End to end, as a user who is not root meets it: what a data folder the
input method cannot write, or a process that cannot start, does through a
real fcitx5; and that fcitx5's exit starts no process.

The checks run as the unprivileged user "nobody" (root may write into any
folder, so a read-only data folder would not stop it): run as root, the
script drops to that user before it starts anything. A stand-in
notification server on the session's bus records what the user is told.

Run by CTest: /usr/bin/python3 start_problems_e2e_test.py --build-dir <build>
"""

import os
import pwd
import shutil
import signal
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support"))
import e2e_common  # noqa: E402
import notification_listener  # noqa: E402
from fcitx_session import KEY_SPACE, FcitxSession  # noqa: E402

BUILD_DIR = None
SOCKET_NAME = "RURUR_SERVICE_XZWB"
# What the process prints first at every start (its output is in fcitx's log).
START_LINE = "ST00"
CANNOT_START = "the key service cannot start"


# Where a failed session of this script keeps its logs: made for "nobody"
# before the script drops to it.
KEPT_LOGS = None
# What the sessions run: the build tree, or a copy of its parts that a
# session runs when the build lies where only root may enter (/root).
RUN_DIR = None
# The parts of the build tree a session runs.
RUN_FILES = (os.path.join("addons", "fcitx5", "libfcitx-rurur.so"), os.path.join("ime", "qvsrfz"))


def reachable_by_everyone(path):
    """True when every folder on the way to `path` lets other users in."""
    path = os.path.abspath(path)
    while True:
        if not os.stat(path).st_mode & 0o001:
            return False
        parent = os.path.dirname(path)
        if parent == path:
            return True
        path = parent


def staged_copy(build_dir, owner):
    """The build's own module, process, description files and install dir,
    copied into a folder of `owner` (uid, gid) in the temporary folder; the
    builds' names of the process point at the copied process, as in the
    build tree."""
    root = tempfile.mkdtemp(prefix="divovazedu-staged-build-")
    for part in RUN_FILES:
        os.makedirs(os.path.join(root, os.path.dirname(part)), exist_ok=True)
        shutil.copy2(os.path.join(build_dir, part), os.path.join(root, part))
    shutil.copytree(os.path.join(build_dir, "share"), os.path.join(root, "share"))
    install = os.path.join(root, "install-dir")
    os.makedirs(install)
    for name in os.listdir(os.path.join(build_dir, "install-dir")):
        source = os.path.join(build_dir, "install-dir", name)
        if name.startswith("qvsrfz") and os.path.islink(source):
            os.symlink(os.path.join(root, "ime", "qvsrfz"), os.path.join(install, name))
        elif os.path.isfile(source):
            shutil.copy2(source, os.path.join(install, name))
    for folder, _dirs, files in os.walk(root):
        os.chown(folder, *owner)
        for name in files:
            os.chown(os.path.join(folder, name), *owner, follow_symlinks=False)
    return root


def drop_to_nobody():
    """Runs the rest of the script as "nobody", when started as root."""
    global KEPT_LOGS, RUN_DIR
    KEPT_LOGS = os.path.join(BUILD_DIR, "tests", "e2e-logs", "start-problems")
    RUN_DIR = BUILD_DIR
    if os.geteuid() != 0:
        return
    nobody = pwd.getpwnam("nobody")
    owner = (nobody.pw_uid, nobody.pw_gid)
    if reachable_by_everyone(BUILD_DIR):
        os.makedirs(KEPT_LOGS, exist_ok=True)
    else:
        RUN_DIR = staged_copy(BUILD_DIR, owner)
        KEPT_LOGS = tempfile.mkdtemp(prefix="divovazedu-e2e-logs-")
    os.chown(KEPT_LOGS, *owner)
    os.setgroups([])
    os.setgid(nobody.pw_gid)
    os.setuid(nobody.pw_uid)
    os.environ["HOME"] = tempfile.gettempdir()


class WatchedSession(FcitxSession):
    """A session with a notification server on its bus (before fcitx5
    starts) and a hook that changes the user's home before fcitx5 starts."""

    def __init__(self, build_dir, prepare_home=None, **kwargs):
        super().__init__(build_dir, **kwargs)
        self.prepare_home = prepare_home
        self.notifications = os.path.join(self.root, "notifications.jsonl")

    def _start_in_wubi(self):
        super()._start_in_wubi()
        if self.prepare_home:
            self.prepare_home(self.home)

    def _start_display_and_bus(self, timeout):
        super()._start_display_and_bus(timeout)
        notification_listener.start_listener(self, self.notifications, timeout)

    def told(self):
        return notification_listener.told(self.notifications)

    def wait_told(self, wanted):
        return notification_listener.wait_told(self, self.notifications, wanted)

    def _kept_logs_folder(self):
        # A folder "nobody" may write: made before the script dropped to it.
        return os.path.join(KEPT_LOGS, os.path.basename(self.root))

    def log_count(self, text):
        return self.fcitx_log_text().count(text)

    def stop(self):
        # Made read-only for the test: opened again so the session's folder
        # can be removed.
        for folder, _dirs, _files in os.walk(self.home):
            os.chmod(folder, 0o700)
        super().stop()


def read_only_data_folder(home):
    """~/.vozerev with mode 555 and its files 444, as a user may leave it."""
    data = os.path.join(home, ".vozerev")
    os.makedirs(data, exist_ok=True)
    for name in os.listdir(data):
        os.chmod(os.path.join(data, name), 0o444)
    os.chmod(data, 0o555)


class ReadOnlyDataFolder(unittest.TestCase):
    """The process serves keys from its read-only data folder: its socket
    and lock go to the private runtime folder, and the user is told once
    that the settings are not kept."""

    def test_typing_works_and_the_user_is_told_once(self):
        with WatchedSession(RUN_DIR, prepare_home=read_only_data_folder) as session:
            session.create_context()
            session.wait_for_ime()
            session.type_text("wqiy")
            session.tap(KEY_SPACE)
            self.assertEqual("".join(session.take_commits()), "你")
            runtime_socket = os.path.join(session.runtime, "divovazedu", SOCKET_NAME)
            self.assertTrue(os.path.exists(runtime_socket), "no socket in the private runtime folder")
            self.assertEqual(os.stat(os.path.dirname(runtime_socket)).st_mode & 0o777, 0o700)
            self.assertFalse(os.path.exists(os.path.join(session.home, ".vozerev", SOCKET_NAME)))
            session.wait_told("设置无法保存")
            # Told once: more typing and a settle bring no second notice.
            session.type_text("vbg")
            session.tap(KEY_SPACE)
            self.assertEqual("".join(session.take_commits()), "好")
            session.pump(1)
            told = session.told()
            self.assertEqual(len([t for t in told if "设置无法保存" in t]), 1, told)
            self.assertIn("Permission denied", " ".join(told))
            self.assertFalse([t for t in told if "无法启动" in t], told)
            self.assertEqual(session.log_count(START_LINE), 1, "the process was started more than once")


class ProcessThatCannotStart(unittest.TestCase):
    """A read-only data folder and no private runtime folder to stand in
    (XDG_RUNTIME_DIR open to other users): the process cannot serve. The
    add-on does not start it on every key, and tells the user once why."""

    def test_keys_do_not_start_it_each_time_and_the_user_is_told_why(self):
        shared = tempfile.mkdtemp(prefix="divovazedu-shared-runtime-")
        os.chmod(shared, 0o755)
        try:
            with WatchedSession(RUN_DIR, prepare_home=read_only_data_folder,
                                env={"XDG_RUNTIME_DIR": shared}) as session:
                session.create_context()
                for _ in range(20):
                    session.tap(ord("w"))
                    session.pump(0.1)
                session.wait_told("无法启动")
                # Told once: more keys and a settle bring no second notice.
                for _ in range(5):
                    session.tap(ord("w"))
                session.pump(1)
                told = session.told()
                self.assertLessEqual(session.log_count(START_LINE), 3, "the process was started again on the keys")
                self.assertGreaterEqual(session.log_count(CANNOT_START), 1, "the process never said why it ended")
                cannot = [t for t in told if "无法启动" in t]
                self.assertEqual(len(cannot), 1, told)
                self.assertIn("is not writable (Permission denied)", cannot[0])
                self.assertIn("open to other users", cannot[0])
                self.assertEqual(session.fcitx_log_text().count("another input-method process"), 0)
        finally:
            shutil.rmtree(shared, ignore_errors=True)


class FcitxExit(unittest.TestCase):
    """fcitx5 shutting down after the process died starts no new one."""

    def test_exit_starts_no_process(self):
        with WatchedSession(RUN_DIR) as session:
            session.create_context()
            pid = session.wait_for_ime()
            session.type_text("wqiy")
            session.tap(KEY_SPACE)
            self.assertEqual("".join(session.take_commits()), "你")
            os.kill(pid, signal.SIGKILL)
            deadline = time.monotonic() + 10
            while pid in session.ime_pids() and time.monotonic() < deadline:
                time.sleep(0.02)
            starts = session.log_count(START_LINE)
            session.fcitx.send_signal(signal.SIGTERM)
            session.fcitx.wait(timeout=30)
            time.sleep(0.5)  # a process started at the exit would have printed by now
            self.assertEqual(session.log_count(START_LINE), starts, "fcitx5's exit started a process")
            self.assertEqual(session.ime_pids(), [])


if __name__ == "__main__":
    BUILD_DIR, argv = e2e_common.build_dir_argument()
    BUILD_DIR = os.path.abspath(BUILD_DIR)
    drop_to_nobody()
    try:
        result = unittest.main(argv=argv, verbosity=2, exit=False).result
    finally:
        if RUN_DIR != BUILD_DIR:
            shutil.rmtree(RUN_DIR, ignore_errors=True)
        try:
            os.rmdir(KEPT_LOGS)  # only when no session kept its logs there
        except OSError:
            pass
    sys.exit(0 if result.wasSuccessful() else 1)
