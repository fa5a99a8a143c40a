"""A real GTK3 application for the end-to-end tests: one window with a text
view that gets its input through fcitx5's GTK im module, as a user's editor
does. Keys and clicks come from XTest on the X server (x_application.py), so
fcitx5, the add-on and the input-method process see what they see on a
desktop: the im module's key events, focus changes, resets and caret
rectangles.

The application runs as a child process in the session's environment (its
display and D-Bus bus) with GTK_IM_MODULE=fcitx; it reports the text of its
view on standard output after every change.
"""

import json
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from fcitx_session import IM_NAME  # noqa: E402
from x_application import Application, _x11, _xtst  # noqa: E402

IM_MODULE = "fcitx"

_APP_SCRIPT = r"""
import json
import sys
import gi
gi.require_version("Gtk", "3.0")
from gi.repository import GLib, Gtk

x, y, width, height = (int(v) for v in sys.argv[1:5])
window = Gtk.Window(title="divovazedu-gtk-e2e")
window.set_default_size(width, height)
window.move(x, y)
view = Gtk.TextView()
window.add(view)
buffer = view.get_buffer()


def report(*_args):
    text = buffer.get_text(buffer.get_start_iter(), buffer.get_end_iter(), True)
    print("text " + json.dumps(text), flush=True)


def ready(*_args):
    view.grab_focus()
    print("ready %d" % window.get_window().get_xid(), flush=True)
    return False


buffer.connect("changed", report)
window.connect("map-event", lambda *_a: GLib.idle_add(ready) and False)
window.connect("destroy", Gtk.main_quit)
window.show_all()
Gtk.main()
"""

# The X server's keysyms of the keys the tests press.
XK_SHIFT_L = 0xFFE1
XK_CONTROL_L = 0xFFE3
XK_SPACE = 0x20


class GtkApplication:
    """The GTK3 window on the session's display, focused, with the text it
    shows; use as a context manager."""

    def __init__(self, session, place=(100, 100, 420, 220)):
        self.session = session
        self.place = place
        env = dict(session.env)
        env.update({"GTK_IM_MODULE": IM_MODULE, "NO_AT_BRIDGE": "1", "GSETTINGS_BACKEND": "memory"})
        self.process = subprocess.Popen([sys.executable, "-c", _APP_SCRIPT] + [str(v) for v in place], env=env,
                                        stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        os.set_blocking(self.process.stdout.fileno(), False)
        self._pending = b""
        self.text = ""
        self.window = None
        self.x = Application(session.display)
        try:
            self._wait_for_ready()
            self.x.focus(self.window)
        except BaseException:
            self.close()
            raise

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    def close(self):
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        self.x.close()

    def _read_lines(self):
        try:
            chunk = os.read(self.process.stdout.fileno(), 65536)
        except BlockingIOError:
            chunk = b""
        self._pending += chunk
        *lines, self._pending = self._pending.split(b"\n")
        for line in lines:
            word, _, rest = line.decode().partition(" ")
            if word == "text":
                self.text = json.loads(rest)
            elif word == "ready":
                self.window = int(rest)

    def _wait_for_ready(self, timeout=30):
        deadline = time.monotonic() + timeout
        while self.window is None:
            if self.process.poll() is not None:
                raise RuntimeError("the GTK application ended with status %d" % self.process.returncode)
            if time.monotonic() > deadline:
                raise RuntimeError("the GTK application never showed its window")
            self._read_lines()
            time.sleep(0.05)

    def settle(self, seconds=0.3):
        """Lets fcitx5, the add-on and the application finish what the last
        keys started; returns the text the view shows."""
        deadline = time.monotonic() + seconds
        while True:
            self.session.pump(0.02)
            self._read_lines()
            if time.monotonic() >= deadline:
                return self.text

    def wait_for_text(self, wanted, timeout=10):
        """The view's text once `wanted(text)` holds (or the last one after
        `timeout` seconds)."""
        deadline = time.monotonic() + timeout
        while not wanted(self.settle(0.05)) and time.monotonic() < deadline:
            pass
        return self.text

    # -- keys on the X server -------------------------------------------

    def _key(self, keysym, down):
        code = _x11.XKeysymToKeycode(self.x.d, keysym)
        _xtst.XTestFakeKeyEvent(self.x.d, code, 1 if down else 0, 0)
        _x11.XSync(self.x.d, 0)

    def press(self, keysym, held=()):
        """Presses and releases a key with the modifier keys `held` down
        around it, then lets the input method answer."""
        for modifier in held:
            self._key(modifier, True)
        self._key(keysym, True)
        self._key(keysym, False)
        for modifier in reversed(held):
            self._key(modifier, False)
        self.settle(0.15)

    def type_text(self, text):
        for c in text:
            self.press(ord(c))

    def switch_input_method(self, on=True, timeout=20):
        """Ctrl+Space, fcitx5's key that switches the input method on and
        off in the focused window, until fcitx5 reports the input method
        `on` (ours) or off. The im module makes its input context some time
        after the window shows: a key before that is the application's."""
        wanted = IM_NAME if on else "keyboard-us"
        deadline = time.monotonic() + timeout
        while self.session.controller.CurrentInputMethod() != wanted:
            if time.monotonic() > deadline:
                raise RuntimeError("Ctrl+Space did not switch the input method to " + wanted)
            self.press(XK_SPACE, held=(XK_CONTROL_L,))
            switched = time.monotonic() + 2
            while self.session.controller.CurrentInputMethod() != wanted and time.monotonic() < switched:
                self.settle(0.1)
