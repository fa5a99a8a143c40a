"""A tiny X application for the end-to-end tests, through ctypes on libX11
and libXtst: a focused window that receives the keys typed into it (the
input-method process types single keys with XTest), and a pointer that clicks
on the screen with XTest as a user would.

An application with the fcitx5 input-method module passes each key it gets
to fcitx5 and shows what fcitx5 commits; the tests do the same with the keys
this window collects.
"""

import ctypes
import ctypes.util
import time

_x11 = ctypes.CDLL(ctypes.util.find_library("X11"))
_xtst = ctypes.CDLL(ctypes.util.find_library("Xtst"))

KEY_PRESS = 2
KEY_RELEASE = 3
MAP_NOTIFY = 19
KEY_PRESS_MASK = 1 << 0
KEY_RELEASE_MASK = 1 << 1
STRUCTURE_NOTIFY_MASK = 1 << 17
REVERT_TO_PARENT = 2
CURRENT_TIME = 0
XK_CAPS_LOCK = 0xFFE5
XKB_USE_CORE_KBD = 0x0100


class XKeyEvent(ctypes.Structure):
    _fields_ = [
        ("type", ctypes.c_int),
        ("serial", ctypes.c_ulong),
        ("send_event", ctypes.c_int),
        ("display", ctypes.c_void_p),
        ("window", ctypes.c_ulong),
        ("root", ctypes.c_ulong),
        ("subwindow", ctypes.c_ulong),
        ("time", ctypes.c_ulong),
        ("x", ctypes.c_int),
        ("y", ctypes.c_int),
        ("x_root", ctypes.c_int),
        ("y_root", ctypes.c_int),
        ("state", ctypes.c_uint),
        ("keycode", ctypes.c_uint),
        ("same_screen", ctypes.c_int),
    ]


class XEvent(ctypes.Union):
    _fields_ = [("type", ctypes.c_int), ("xkey", XKeyEvent), ("pad", ctypes.c_long * 24)]


_x11.XOpenDisplay.restype = ctypes.c_void_p
_x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
_x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
_x11.XDefaultRootWindow.restype = ctypes.c_ulong
_x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
_x11.XDefaultScreen.argtypes = [ctypes.c_void_p]
_x11.XCreateSimpleWindow.restype = ctypes.c_ulong
_x11.XCreateSimpleWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                                     ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_ulong]
_x11.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
_x11.XMapWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
_x11.XSetInputFocus.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_ulong]
_x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
_x11.XFlush.argtypes = [ctypes.c_void_p]
_x11.XPending.argtypes = [ctypes.c_void_p]
_x11.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.POINTER(XEvent)]
_x11.XLookupString.argtypes = [ctypes.POINTER(XKeyEvent), ctypes.c_char_p, ctypes.c_int,
                               ctypes.POINTER(ctypes.c_ulong), ctypes.c_void_p]
_x11.XKeysymToKeycode.restype = ctypes.c_ubyte
_x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
_x11.XkbGetIndicatorState.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.POINTER(ctypes.c_uint)]
_xtst.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int, ctypes.c_int, ctypes.c_ulong]
_xtst.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
_xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]


class Application:
    """A focused window on `display_name` that collects the keys typed into
    it; use as a context manager."""

    def __init__(self, display_name):
        self.d = _x11.XOpenDisplay(display_name.encode())
        if not self.d:
            raise RuntimeError("cannot open display " + display_name)
        root = _x11.XDefaultRootWindow(self.d)
        self.window = _x11.XCreateSimpleWindow(self.d, root, 0, 0, 80, 80, 0, 0, 0xFFFFFF)
        _x11.XSelectInput(self.d, self.window, KEY_PRESS_MASK | KEY_RELEASE_MASK | STRUCTURE_NOTIFY_MASK)
        _x11.XMapWindow(self.d, self.window)
        event = XEvent()
        while True:
            _x11.XNextEvent(self.d, ctypes.byref(event))
            if event.type == MAP_NOTIFY:
                break
        _x11.XSetInputFocus(self.d, self.window, REVERT_TO_PARENT, CURRENT_TIME)
        _x11.XSync(self.d, 0)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    def close(self):
        if self.d:
            _x11.XCloseDisplay(self.d)
            self.d = None

    def keys(self, timeout=3.0, quiet=0.3):
        """The key events typed into the window: (keysym, state, is_release)
        tuples, gathered until `quiet` seconds pass without one after the
        first (or `timeout` seconds without any)."""
        found = []
        deadline = time.monotonic() + timeout
        last = None
        event = XEvent()
        while True:
            _x11.XSync(self.d, 0)
            while _x11.XPending(self.d):
                _x11.XNextEvent(self.d, ctypes.byref(event))
                if event.type not in (KEY_PRESS, KEY_RELEASE):
                    continue
                keysym = ctypes.c_ulong(0)
                text = ctypes.create_string_buffer(8)
                _x11.XLookupString(ctypes.byref(event.xkey), text, 8, ctypes.byref(keysym), None)
                found.append((keysym.value, event.xkey.state, event.type == KEY_RELEASE))
                last = time.monotonic()
            now = time.monotonic()
            if last is not None and now - last >= quiet:
                return found
            if last is None and now >= deadline:
                return found
            time.sleep(0.01)

    def click(self, x, y):
        """A left click at the screen point (x, y)."""
        screen = _x11.XDefaultScreen(self.d)
        _xtst.XTestFakeMotionEvent(self.d, screen, x, y, CURRENT_TIME)
        _xtst.XTestFakeButtonEvent(self.d, 1, 1, CURRENT_TIME)
        _x11.XFlush(self.d)
        time.sleep(0.05)
        _xtst.XTestFakeButtonEvent(self.d, 1, 0, CURRENT_TIME)
        _x11.XSync(self.d, 0)

    def caps_lock(self):
        """Whether the X server's Caps Lock indicator is on."""
        state = ctypes.c_uint(0)
        _x11.XkbGetIndicatorState(self.d, XKB_USE_CORE_KBD, ctypes.byref(state))
        return bool(state.value & 1)

    def press_caps_lock(self):
        """Presses and releases Caps Lock on the X server (it toggles)."""
        code = _x11.XKeysymToKeycode(self.d, XK_CAPS_LOCK)
        _xtst.XTestFakeKeyEvent(self.d, code, 1, CURRENT_TIME)
        _xtst.XTestFakeKeyEvent(self.d, code, 0, CURRENT_TIME)
        _x11.XSync(self.d, 0)
