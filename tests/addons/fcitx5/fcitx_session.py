"""A private, headless fcitx5 session with the divovazedu add-on loaded.

Starts Xvfb on a free display, a D-Bus session bus of its own and fcitx5 with a
temporary HOME whose profile makes our input method the default; then drives
fcitx5 through its D-Bus input-context interface the way an application does:
create a context, focus it, send key events, collect the committed text.

Used by the end-to-end test and by scripts/run.sh's demonstration. Nothing
outside the temporary folder and the processes started here is touched.
"""

import os
import re
import shutil
import signal
import socket
import struct
import subprocess
import sys
import tempfile
import time

import dbus
import dbus.mainloop.glib
from gi.repository import GLib

IM_NAME = "rurur"
FCITX_BUS = "org.fcitx.Fcitx5"


def system_addon_dir():
    """fcitx5's own add-ons, in the library folder of the machine's multiarch
    name (x86_64-linux-gnu, aarch64-linux-gnu, ...)."""
    multiarch = subprocess.run(["gcc", "-print-multiarch"], check=True, capture_output=True,
                               text=True).stdout.strip()
    return "/usr/lib/%s/fcitx5" % multiarch


# X keysyms used by the tests and the demonstration.
KEY_SPACE = 0x20
KEY_ESCAPE = 0xFF1B
KEY_SHIFT_L = 0xFFE1
KEY_SHIFT_R = 0xFFE2
KEY_CONTROL_R = 0xFFE4
KEY_BACKSPACE = 0xFF08
SHIFT_MASK = 1

# The user's settings record and the two bytes that pick the input mode.
SETTINGS_FILE = "lmszsj43.zvd"
SETTINGS_WINDOW_STYLE = 0
SETTINGS_PINYIN_MODE = 25
SETTINGS_START_IN_WUBI = 94

# The demonstration: a Pinyin clause in the mode a new user meets, then (a
# tap of the right Ctrl) 你 好 中 国 as full Wubi codes, each followed by
# Space; then a Wubi code left open, so the screenshot shows its candidates
# by the caret.
DEMO_PINYIN = ["nihao", "woaizhongguo"]
DEMO_WUBI = ["wqiy", "vbg", "khk", "lgy"]
DEMO_OPEN_CODE = "w"
# Where the demonstration's application says its caret is.
DEMO_CARET = (200, 300, 2, 20)

PROFILE = """[Groups/0]
Name=Default
Default Layout=us
DefaultIM={im}

[Groups/0/Items/0]
Name=keyboard-us
Layout=

[Groups/0/Items/1]
Name={im}
Layout=

[GroupOrder]
0=Default
"""


BUS_CONFIG = """<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir={dir}</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
"""


SCREENSHOT_SCRIPT = """
import sys
import gi
gi.require_version("Gdk", "3.0")
from gi.repository import Gdk
root = Gdk.get_default_root_window()
image = Gdk.pixbuf_get_from_window(root, 0, 0, root.get_width(), root.get_height())
image.savev(sys.argv[1], "png", [], [])
"""


# The input-method process's key service: a stream socket in the user's data
# folder (or, when that cannot be written, in a private folder of the runtime
# dir), one fixed-size record each way per connection. A ping is answered
# "R" once the process serves keys in full (its data loaded, its windows up),
# with an empty text while it is still starting.
SERVICE_SOCKET_NAME = "RURUR_SERVICE_XZWB"
DATA_FOLDER = ".vozerev"
RUNTIME_FOLDER = "divovazedu"
RECORD_SIZE = 2048
REQUEST_MAGIC = 3599
REPLY_MAGIC = 6147
COMMAND_PING = 1
RECORD_TEXT_AT = 32
# How long a process may take to become ready: the add-on itself replaces
# one that answers "starting" for 10 s, and a sanitized build on a busy
# machine starts several times slower than that limit allows for.
READY_LIMIT = 90


def ping_answers_ready(path, timeout=2.0):
    """True when the key service at `path` answers a ping as ready."""
    request = bytearray(RECORD_SIZE)
    struct.pack_into("<I", request, 0, REQUEST_MAGIC)
    struct.pack_into("<I", request, 8, COMMAND_PING)
    try:
        with socket.socket(socket.AF_UNIX, socket.SOCK_STREAM) as s:
            s.settimeout(timeout)
            s.connect(path)
            s.sendall(request)
            reply = b""
            while len(reply) < RECORD_SIZE:
                chunk = s.recv(RECORD_SIZE - len(reply))
                if not chunk:
                    break
                reply += chunk
    except OSError:
        return False
    return (len(reply) == RECORD_SIZE and struct.unpack_from("<I", reply, 0)[0] == REPLY_MAGIC
            and reply[RECORD_TEXT_AT:RECORD_TEXT_AT + 2] == b"R\0")


class SessionError(RuntimeError):
    pass


# What a sanitized build's programs print when they find a fault. The add-on
# starts the input-method process (and it the data manager) with fcitx's
# output, so their reports land in fcitx's log, and only there: nobody sees
# those processes' exit status.
SANITIZER_REPORTS = re.compile(
    r"^(?:==\d+==ERROR: (?:Address|Leak|Memory|Thread)Sanitizer|WARNING: ThreadSanitizer|"
    r"ThreadSanitizer: |.*: runtime error: |SUMMARY: (?:Address|Thread|UndefinedBehavior|Leak)Sanitizer).*$",
    re.MULTILINE)

# Where a session that failed keeps its logs: fcitx's log also holds what the
# input-method process wrote to stderr.
KEPT_LOGS = os.path.join("tests", "e2e-logs")
# The log the input-method process and the add-on write in the user's home.
PROCESS_LOG = os.path.join("vero8", "lmdebug.txt")


# The sessions started and not yet stopped: a failing case marks them failed,
# so that a session shared by a class keeps its logs (see e2e_common).
_OPEN_SESSIONS = []


def mark_open_sessions_failed():
    """Marks every session not yet stopped as failed: it keeps its logs when
    it stops."""
    for session in _OPEN_SESSIONS:
        session.failed = True


def sanitizer_reports(text):
    """The lines of `text` that start a sanitizer's report."""
    return [m.group(0) for m in SANITIZER_REPORTS.finditer(text)]


def module_in_maps(maps, module):
    """(whether `module`'s file is mapped, the other mapped files named like
    it): `maps` is the text of /proc/<pid>/maps."""
    wanted = os.path.realpath(module)
    base = os.path.basename(wanted)
    found, others = False, set()
    for line in maps.splitlines():
        fields = line.split(None, 5)
        if len(fields) < 6:
            continue
        path = fields[5].removesuffix(" (deleted)")
        if path == wanted:
            found = True
        elif os.path.basename(path) == base:
            others.add(path)
    return found, sorted(others)


def _read_line_from_fd(fd, timeout):
    """Reads one line a child writes to a pipe, within `timeout` seconds."""
    deadline = time.monotonic() + timeout
    data = b""
    os.set_blocking(fd, False)
    while b"\n" not in data:
        if time.monotonic() > deadline:
            raise SessionError("no answer on the start-up pipe")
        try:
            chunk = os.read(fd, 256)
        except BlockingIOError:
            time.sleep(0.02)
            continue
        if not chunk:
            break
        data += chunk
    return data.decode().strip()


class FcitxSession:
    """One headless fcitx5 with our add-on; use as a context manager."""

    PROGRAM = "fcitx5"

    def __init__(self, build_dir, log_dir=None, window_style=None, shipped_settings=False, settings=None, env=None):
        self.window_style = window_style  # None: the shipped one
        # False: the user's settings start in Wubi; True: no settings of the
        # user's own, so the shipped defaults (which start in Pinyin) apply.
        self.shipped_settings = shipped_settings
        self.settings = dict(settings or {})  # settings-record byte -> value
        self.extra_env = dict(env or {})  # more environment for fcitx5 and what it starts
        self.build_dir = os.path.abspath(build_dir)
        self.install_dir = os.path.join(self.build_dir, "install-dir")
        self.module_dir = os.path.join(self.build_dir, "addons", "fcitx5")
        self.share_dir = os.path.join(self.build_dir, "share")
        self.root = tempfile.mkdtemp(prefix="divovazedu-fcitx-")
        self.log_dir = log_dir or self.root
        self.home = os.path.join(self.root, "home")
        self.runtime = os.path.join(self.root, "runtime")
        self.display = None
        self.bus_address = None
        self.processes = []  # started here, ended in reverse order
        self.fcitx = None
        self.bus = None
        self.context = None
        self.commits = []
        self._logs = []
        # The module fcitx must load (the build's own, not an installed
        # copy) and the log fcitx writes.
        self.module = os.path.join(self.module_dir, "libfcitx-rurur.so")
        # Where fcitx5 looks for add-ons after the build's folder.
        self.addon_dirs_after = [system_addon_dir()]
        self.fcitx_log = os.path.join(self.log_dir, "fcitx5.log")
        self.failed = False

    # -- start and stop -------------------------------------------------

    def __enter__(self):
        _OPEN_SESSIONS.append(self)
        try:
            self.start()
        except BaseException:
            self.failed = True
            self.stop()
            raise
        return self

    def __exit__(self, exc_type, *exc):
        if exc_type is not None:
            self.failed = True
        self.stop()

    def _log(self, name):
        # Appended to: every process of the session writes at the end.
        f = open(os.path.join(self.log_dir, name), "ab")
        self._logs.append(f)
        return f

    def start(self, timeout=30):
        for needed in ("Xvfb", "dbus-daemon", "fcitx5"):
            if not shutil.which(needed):
                raise SessionError(f"{needed} is not installed")
        if not os.path.exists(self.module):
            raise SessionError("the add-on is not built: " + self.module)
        os.makedirs(os.path.join(self.home, ".config", "fcitx5"))
        os.makedirs(self.runtime, mode=0o700)
        with open(os.path.join(self.home, ".config", "fcitx5", "profile"), "w") as f:
            f.write(PROFILE.format(im=IM_NAME))
        if not self.shipped_settings:
            self._start_in_wubi()
        self._start_display_and_bus(timeout)

        env = self._session_env()
        env.update({
            "FCITX_ADDON_DIRS": ":".join([self.module_dir] + self.addon_dirs_after),
            "XDG_DATA_DIRS": self.share_dir + ":/usr/share",
        })
        self.env = env
        self.fcitx = subprocess.Popen(["fcitx5", "--disable=wayland"], env=env,
                                      stdout=self._log(os.path.basename(self.fcitx_log)),
                                      stderr=subprocess.STDOUT)
        self.processes.append(self.fcitx)

        dbus.mainloop.glib.DBusGMainLoop(set_as_default=True)
        self.bus = dbus.bus.BusConnection(self.bus_address)
        self._wait_for_input_method(timeout)

    def _start_display_and_bus(self, timeout):
        """Xvfb on a free display and a D-Bus session bus of our own."""
        # Xvfb picks a free display and tells us which.
        r, w = os.pipe()
        xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(w), "-screen", "0", "1280x800x24", "-nolisten", "tcp"],
            pass_fds=(w,), stdout=self._log("xvfb.log"), stderr=subprocess.STDOUT)
        self.processes.append(xvfb)
        os.close(w)
        try:
            self.display = ":" + _read_line_from_fd(r, timeout)
        finally:
            os.close(r)

        # A bus of our own that activates nothing: a service file could start
        # another fcitx5 that knows nothing of this session.
        config = os.path.join(self.root, "bus.conf")
        with open(config, "w") as f:
            f.write(BUS_CONFIG.format(dir=self.runtime))
        dbus_daemon = subprocess.Popen(
            ["dbus-daemon", "--config-file=" + config, "--nofork", "--print-address"],
            stdout=subprocess.PIPE, stderr=self._log("dbus.log"))
        self.processes.append(dbus_daemon)
        self.bus_address = _read_line_from_fd(dbus_daemon.stdout.fileno(), timeout)

    def _session_env(self):
        """The environment of the fcitx started here: this session's HOME,
        display and bus, and the build tree's input-method process."""
        env = dict(os.environ)
        for name in ("WAYLAND_DISPLAY", "XDG_SESSION_TYPE", "XMODIFIERS", "GTK_IM_MODULE", "QT_IM_MODULE"):
            env.pop(name, None)
        env.update({
            "HOME": self.home,
            "XDG_CONFIG_HOME": os.path.join(self.home, ".config"),
            "XDG_DATA_HOME": os.path.join(self.home, ".local", "share"),
            "XDG_RUNTIME_DIR": self.runtime,
            "DISPLAY": self.display,
            "DBUS_SESSION_BUS_ADDRESS": self.bus_address,
            "DIVOVAZEDU_INSTALL_DIR": self.install_dir,
            "LANG": "C.UTF-8",
        })
        env.update(self.extra_env)
        return env

    def _wait_for_input_method(self, timeout):
        """Waits until fcitx, which answers on the bus some time after it
        started, lists our input method."""
        deadline = time.monotonic() + timeout
        last_error = None
        while time.monotonic() < deadline:
            if self.fcitx.poll() is not None:
                raise SessionError(f"{self.PROGRAM} ended with status {self.fcitx.returncode}")
            try:
                names = self.input_methods()
                if IM_NAME in names:
                    self._input_method_listed()
                    return
                last_error = "listed: " + ", ".join(names)
            except dbus.DBusException as e:
                last_error = str(e)
            time.sleep(0.1)
        raise SessionError(f"{self.PROGRAM} never listed {IM_NAME}: {last_error}")

    def _controller(self):
        return dbus.Interface(self.bus.get_object(FCITX_BUS, "/controller"), "org.fcitx.Fcitx.Controller1")

    def input_methods(self):
        """Unique names of the input methods fcitx5 offers."""
        return [str(entry[0]) for entry in self._controller().AvailableInputMethods()]

    def _input_method_listed(self):
        self.controller = self._controller()

    def _start_in_wubi(self):
        """Gives the temporary user the shipped settings with Wubi as the
        mode at start-up (the shipped default may start in Pinyin), and the
        window style and other settings bytes the session was asked for."""
        shipped = os.path.join(self.install_dir, SETTINGS_FILE)
        if not os.path.exists(shipped):
            return
        with open(shipped, "rb") as f:
            record = bytearray(f.read())
        if len(record) <= SETTINGS_START_IN_WUBI:
            return
        record[SETTINGS_PINYIN_MODE] = 0
        record[SETTINGS_START_IN_WUBI] = 1
        if self.window_style is not None:
            record[SETTINGS_WINDOW_STYLE] = self.window_style
        for offset, value in self.settings.items():
            record[offset] = value
        data_dir = os.path.join(self.home, ".vozerev")
        os.makedirs(data_dir, mode=0o700, exist_ok=True)
        with open(os.path.join(data_dir, SETTINGS_FILE), "wb") as f:
            f.write(record)

    def stop(self):
        if self in _OPEN_SESSIONS:
            _OPEN_SESSIONS.remove(self)
        # fcitx5 first: its add-on then ends the input-method process itself.
        for process in reversed(self.processes):
            if process.poll() is None:
                process.send_signal(signal.SIGTERM)
                try:
                    process.wait(timeout=10)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()
        for pid in self._strays() + self.datamgr_pids():
            os.kill(pid, signal.SIGKILL)
        for process in self.processes:
            if process.stdout is not None:
                process.stdout.close()
        self.processes = []
        for f in self._logs:
            f.close()
        self._logs = []
        reports = sanitizer_reports(self.fcitx_log_text())
        kept = self._keep_logs() if self.failed or reports else None
        shutil.rmtree(self.root, ignore_errors=True)
        if kept and not reports:
            print(f"the session failed; its logs are kept in {kept}", file=sys.stderr)
        if reports:
            raise SessionError("a sanitizer reported a fault in a process of the session (log kept in %s):\n%s"
                               % (kept, "\n".join(reports[:10])))

    def fcitx_log_text(self):
        try:
            with open(self.fcitx_log, "rb") as f:
                return f.read().decode("utf-8", "replace")
        except OSError:
            return ""

    def _kept_logs_folder(self):
        """Where a failed session's logs go: <build>/tests/e2e-logs/<name>."""
        return os.path.join(self.build_dir, KEPT_LOGS, os.path.basename(self.root))

    def _keep_logs(self):
        """Copies this session's logs to its kept-logs folder;
        returns that folder."""
        if self.log_dir != self.root:
            return self.log_dir  # the caller's own folder stays anyway
        kept = self._kept_logs_folder()
        os.makedirs(kept, exist_ok=True)
        for name in os.listdir(self.log_dir):
            path = os.path.join(self.log_dir, name)
            if os.path.isfile(path):
                shutil.copy(path, kept)
        # The input-method process's own log (its errors: requests dropped
        # while it loads, failed connections, the add-on's restarts).
        debug_log = os.path.join(self.home, PROCESS_LOG)
        if os.path.isfile(debug_log):
            shutil.copy(debug_log, kept)
        return kept

    def check_own_module(self, timeout=10):
        """Fails, showing fcitx's log, unless fcitx has the build's own
        module mapped. fcitx5 falls back to a copy installed in its system
        folder when the build's module cannot load, and every test would then
        pass on that copy."""
        deadline = time.monotonic() + timeout
        while True:
            try:
                with open(f"/proc/{self.fcitx.pid}/maps") as f:
                    found, others = module_in_maps(f.read(), self.module)
            except OSError:
                found, others = False, []
            if found:
                return
            if others or time.monotonic() >= deadline or self.fcitx.poll() is not None:
                break
            self.pump(0.1)
        self.failed = True
        why = ("it loaded " + ", ".join(others)) if others else "it has no such module mapped"
        log = self.fcitx_log_text()
        raise SessionError(f"{self.PROGRAM} did not load the build's module {self.module}: {why}\n"
                           f"--- {os.path.basename(self.fcitx_log)} ---\n{log[-6000:]}")

    # -- the input-method process ------------------------------------------

    def _strays(self):
        """Input-method processes whose HOME is this session's."""
        return self._session_processes(os.path.join("ime", "qvsrfz"))

    def datamgr_pids(self):
        """Data managers (started by the input-method process through the
        launcher) whose HOME is this session's."""
        return self._session_processes(os.path.join("datamgr", "qvsrfsjgl"))

    def _session_processes(self, program):
        """Processes of the build tree's `program` whose HOME is this
        session's."""
        found = []
        target = os.path.realpath(os.path.join(self.build_dir, program))
        for entry in os.listdir("/proc"):
            if not entry.isdigit():
                continue
            try:
                exe = os.readlink(f"/proc/{entry}/exe").removesuffix(" (deleted)")
                if exe != target:
                    continue
                with open(f"/proc/{entry}/environ", "rb") as f:
                    environ = f.read().split(b"\0")
            except OSError:
                continue
            if ("HOME=" + self.home).encode() in environ:
                found.append(int(entry))
        return found

    def ime_pids(self):
        return self._strays()

    def wait_for_ime(self, timeout=10, other_than=()):
        """The pid of the session's input-method process (one not in
        `other_than`) once it serves keys: keys sent before that are dropped
        while it loads, or find no process at all. Fails when no such
        process runs within `timeout` seconds, or none becomes ready while
        one runs (a sanitized build on a busy machine may take a while;
        the add-on replaces a process that stays starting)."""
        deadline = time.monotonic() + timeout
        ready_deadline = time.monotonic() + READY_LIMIT
        runtime = self.extra_env.get("XDG_RUNTIME_DIR", self.runtime)
        services = [os.path.join(self.home, DATA_FOLDER, SERVICE_SOCKET_NAME),
                    os.path.join(runtime, RUNTIME_FOLDER, SERVICE_SOCKET_NAME)]
        while True:
            pids = [p for p in self.ime_pids() if p not in other_than]
            if pids and any(ping_answers_ready(s) for s in services if os.path.exists(s)):
                # The one serving now, should the add-on have replaced it.
                pids = [p for p in self.ime_pids() if p not in other_than] or pids
                return pids[0]
            now = time.monotonic()
            if not pids and now >= deadline:
                raise SessionError("no input-method process is running")
            if now >= ready_deadline:
                raise SessionError(f"the input-method process {pids} never answered as ready "
                                   f"within {READY_LIMIT} s")
            time.sleep(0.05)

    def screenshot(self, path):
        """Saves the whole screen as PNG (through GDK, in a child that talks
        to this session's display only)."""
        subprocess.run([sys.executable, "-c", SCREENSHOT_SCRIPT, path], env=self.env, check=True,
                       timeout=30)

    def grab_screen(self, path):
        """Saves the whole screen as PNG and returns it as a Screen."""
        self.screenshot(path)
        return Screen(path)

    def mapped_windows(self):
        """(x, y, width, height) of the viewable top-level windows."""
        tree = subprocess.run(["xwininfo", "-root", "-children"], env=self.env, check=True, timeout=10,
                              capture_output=True, text=True).stdout
        found = []
        for line in tree.splitlines():
            line = line.strip()
            if not line.startswith("0x"):
                continue
            info = subprocess.run(["xwininfo", "-id", line.split()[0]], env=self.env, timeout=10,
                                  capture_output=True, text=True).stdout
            fields = {}
            for row in info.splitlines():
                key, _, value = row.strip().partition(":")
                fields[key] = value.strip()
            if fields.get("Map State") != "IsViewable":
                continue
            found.append(tuple(int(fields[k]) for k in
                               ("Absolute upper-left X", "Absolute upper-left Y", "Width", "Height")))
        return found

    def wait_for_windows(self, wanted, timeout=15):
        """Delivers signals until the viewable windows (as mapped_windows
        lists them) are what `wanted` accepts, or `timeout` seconds passed;
        returns the last list."""
        deadline = time.monotonic() + timeout
        while True:
            self.pump(0.1)
            windows = self.mapped_windows()
            if wanted(windows) or time.monotonic() >= deadline:
                return windows

    # -- an application's input context ----------------------------------

    def create_context(self, program="divovazedu-e2e"):
        """An application's input context, focused, with our input method
        current; its commits are collected."""
        self.context = self._new_context(program)
        self.context.connect_to_signal("CommitString", self._on_commit)
        self.context.FocusIn()
        self._make_current()
        self.pump()
        self.check_own_module()
        return self.context

    def _new_context(self, program):
        portal = dbus.Interface(self.bus.get_object(FCITX_BUS, "/org/freedesktop/portal/inputmethod"),
                                "org.fcitx.Fcitx.InputMethod1")
        path, _uuid = portal.CreateInputContext([("program", program), ("display", "x11:")])
        return dbus.Interface(self.bus.get_object(FCITX_BUS, path), "org.fcitx.Fcitx.InputContext1")

    def _make_current(self):
        self.controller.SetCurrentIM(IM_NAME)

    def current_input_method(self):
        return str(self.controller.CurrentInputMethod())

    def set_cursor_rect(self, x, y, width, height):
        """Tells fcitx5 where the application's caret is (screen pixels)."""
        self.context.SetCursorRect(dbus.Int32(x), dbus.Int32(y), dbus.Int32(width), dbus.Int32(height))
        self.pump(0)

    def _on_commit(self, text):
        self.commits.append(str(text))

    def pump(self, seconds=0.05):
        """Delivers the signals that arrived (and those within `seconds`)."""
        context = GLib.MainContext.default()
        deadline = time.monotonic() + seconds
        while True:
            while context.iteration(False):
                pass
            if time.monotonic() >= deadline:
                break
            time.sleep(0.01)

    def key(self, keysym, release=False, state=0):
        """Sends one key event; True when fcitx (our add-on) took the key."""
        taken = self.context.ProcessKeyEvent(dbus.UInt32(keysym), dbus.UInt32(0), dbus.UInt32(state),
                                             self._key_kind(release), dbus.UInt32(0), timeout=30)
        self.pump(0)
        return bool(taken)

    @staticmethod
    def _key_kind(release):
        return dbus.Boolean(release)

    def tap(self, keysym, state=0):
        """Press and release; returns whether the press was taken."""
        taken = self.key(keysym, False, state)
        self.key(keysym, True, state)
        return taken

    def type_text(self, text):
        return [self.tap(ord(c)) for c in text]

    def take_commits(self):
        """Non-empty texts committed since the last call (the add-on also
        commits an empty text for every key it swallows)."""
        self.pump()
        texts = [t for t in self.commits if t]
        self.commits = []
        return texts


class Screen:
    """A screenshot's pixels, read with GdkPixbuf."""

    def __init__(self, path):
        import gi
        gi.require_version("GdkPixbuf", "2.0")
        from gi.repository import GdkPixbuf
        pixbuf = GdkPixbuf.Pixbuf.new_from_file(path)
        self.width = pixbuf.get_width()
        self.height = pixbuf.get_height()
        self._stride = pixbuf.get_rowstride()
        self._channels = pixbuf.get_n_channels()
        self._pixels = pixbuf.get_pixels()

    def pixel(self, x, y):
        i = y * self._stride + x * self._channels
        return tuple(self._pixels[i:i + 3])

    def changed_pixels(self, other, box):
        """Pixels of box (x0, y0, x1, y1) that differ from `other`."""
        x0, y0, x1, y1 = box
        count = 0
        for y in range(max(y0, 0), min(y1, self.height, other.height)):
            for x in range(max(x0, 0), min(x1, self.width, other.width)):
                if self.pixel(x, y) != other.pixel(x, y):
                    count += 1
        return count


def demo(build_dir, pinyin_words, wubi_codes, screenshot=None):
    """Types Pinyin words, then Wubi codes, through a real fcitx5 input
    context (the input method starts in Pinyin with its shipped settings)
    and prints what was committed for each; then leaves a Wubi code open
    and, when asked, saves the screen with its candidates as PNG."""
    with FcitxSession(build_dir, shipped_settings=True) as session:
        session.create_context("divovazedu-demo")
        session.wait_for_ime()
        session.set_cursor_rect(*DEMO_CARET)
        print(f"fcitx5 runs headless on display {session.display} with the input method '{IM_NAME}'")
        committed = ""

        def type_words(mode, words):
            nonlocal committed
            for word in words:
                session.type_text(word)
                session.tap(KEY_SPACE)
                texts = "".join(session.take_commits())
                committed += texts
                print(f"  {mode:6} typed {word!r:16} + Space -> {texts!r}")

        type_words("Pinyin", pinyin_words)
        session.tap(KEY_CONTROL_R)  # right Ctrl: Pinyin to Wubi
        type_words("Wubi", wubi_codes)
        print(f"committed text: {committed}")
        if screenshot:
            session.type_text(DEMO_OPEN_CODE)
            caret_x, caret_y = DEMO_CARET[0], DEMO_CARET[1] + DEMO_CARET[3]
            session.wait_for_windows(lambda windows: any(
                abs(x - caret_x) < 200 and 0 <= y - caret_y < 200 for x, y, _w, _h in windows))
            session.screenshot(screenshot)
            print(f"  Wubi   typed {DEMO_OPEN_CODE!r:16} (open) -> the screen with its candidates by the caret: "
                  f"{screenshot}")
            session.tap(KEY_ESCAPE)
        return committed


def demo_words(arguments):
    """Extra arguments: Pinyin words, then "--" and Wubi codes (either part
    may be empty); none gives the standard demonstration."""
    if not arguments:
        return DEMO_PINYIN, DEMO_WUBI
    if "--" in arguments:
        cut = arguments.index("--")
        return arguments[:cut], arguments[cut + 1:]
    return arguments, []


if __name__ == "__main__":
    import argparse

    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build-dir", required=True)
    parser.add_argument("--screenshot", help="save the screen here as PNG")
    parser.add_argument("words", nargs=argparse.REMAINDER,
                        help="Pinyin words to type, then -- and Wubi codes")
    arguments = parser.parse_args()
    try:
        demo(arguments.build_dir, *demo_words(arguments.words), arguments.screenshot)
    except SessionError as e:
        raise SystemExit(f"demo: {e}")
