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
_x11.XInternAtom.restype = ctypes.c_ulong
_x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
_x11.XQueryTree.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
                            ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.POINTER(ctypes.c_ulong)),
                            ctypes.POINTER(ctypes.c_uint)]
_x11.XGetWindowProperty.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_long, ctypes.c_long,
                                    ctypes.c_int, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
                                    ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_ulong),
                                    ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_void_p)]
_x11.XFree.argtypes = [ctypes.c_void_p]
_x11.XSetErrorHandler.restype = ctypes.c_void_p
_x11.XSetErrorHandler.argtypes = [ctypes.c_void_p]
_xtst.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int, ctypes.c_int, ctypes.c_ulong]
_xtst.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
_xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]


class XWindowAttributes(ctypes.Structure):
    _fields_ = [
        ("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int), ("height", ctypes.c_int),
        ("border_width", ctypes.c_int), ("depth", ctypes.c_int), ("visual", ctypes.c_void_p),
        ("root", ctypes.c_ulong), ("class_", ctypes.c_int), ("bit_gravity", ctypes.c_int),
        ("win_gravity", ctypes.c_int), ("backing_store", ctypes.c_int), ("backing_planes", ctypes.c_ulong),
        ("backing_pixel", ctypes.c_ulong), ("save_under", ctypes.c_int), ("colormap", ctypes.c_ulong),
        ("map_installed", ctypes.c_int), ("map_state", ctypes.c_int), ("all_event_masks", ctypes.c_long),
        ("your_event_mask", ctypes.c_long), ("do_not_propagate_mask", ctypes.c_long),
        ("override_redirect", ctypes.c_int), ("screen", ctypes.c_void_p),
    ]


_x11.XGetWindowAttributes.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(XWindowAttributes)]

IS_VIEWABLE = 2
ANY_PROPERTY_TYPE = 0

# A window may go away between listing it and asking about it: such errors
# are ignored rather than ending the test process.
_IGNORE_X_ERRORS = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)(lambda _d, _e: 0)


class TopWindow:
    """A viewable top-level window: its id, title (_NET_WM_NAME), the
    process that says it owns it (_NET_WM_PID) and its place on the screen."""

    def __init__(self, window, title, pid, x, y, width, height):
        self.window, self.title, self.pid = window, title, pid
        self.x, self.y, self.width, self.height = x, y, width, height

    def __repr__(self):
        return f"TopWindow({self.title!r}, pid {self.pid}, {self.width}x{self.height}+{self.x}+{self.y})"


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

    def click(self, x, y, button=1):
        """A click (the left button unless told otherwise) at the screen
        point (x, y)."""
        screen = _x11.XDefaultScreen(self.d)
        _xtst.XTestFakeMotionEvent(self.d, screen, x, y, CURRENT_TIME)
        _xtst.XTestFakeButtonEvent(self.d, button, 1, CURRENT_TIME)
        _x11.XFlush(self.d)
        time.sleep(0.05)
        _xtst.XTestFakeButtonEvent(self.d, button, 0, CURRENT_TIME)
        _x11.XSync(self.d, 0)

    def right_click(self, x, y):
        """A right click at the screen point (x, y)."""
        self.click(x, y, button=3)

    def move_pointer(self, x, y):
        _xtst.XTestFakeMotionEvent(self.d, _x11.XDefaultScreen(self.d), x, y, CURRENT_TIME)
        _x11.XSync(self.d, 0)

    def focus(self, window):
        """Gives the window the keyboard focus, as a window manager would
        when the user clicks it."""
        _x11.XSetInputFocus(self.d, window, REVERT_TO_PARENT, CURRENT_TIME)
        _x11.XSync(self.d, 0)

    def press_key(self, keysym):
        """Presses and releases a key on the X server: it goes to the window
        that has the keyboard focus."""
        code = _x11.XKeysymToKeycode(self.d, keysym)
        _xtst.XTestFakeKeyEvent(self.d, code, 1, CURRENT_TIME)
        _xtst.XTestFakeKeyEvent(self.d, code, 0, CURRENT_TIME)
        _x11.XSync(self.d, 0)

    def _property(self, window, name):
        atom = _x11.XInternAtom(self.d, name.encode(), 0)
        actual_type, actual_format = ctypes.c_ulong(), ctypes.c_int()
        count, after, data = ctypes.c_ulong(), ctypes.c_ulong(), ctypes.c_void_p()
        if _x11.XGetWindowProperty(self.d, window, atom, 0, 1024, 0, ANY_PROPERTY_TYPE, ctypes.byref(actual_type),
                                   ctypes.byref(actual_format), ctypes.byref(count), ctypes.byref(after),
                                   ctypes.byref(data)) != 0 or not data.value:
            return None
        try:
            if actual_format.value == 8:
                return ctypes.string_at(data.value, count.value)
            if actual_format.value == 32 and count.value:
                return ctypes.cast(data.value, ctypes.POINTER(ctypes.c_ulong))[0]
            return None
        finally:
            _x11.XFree(data)

    def top_windows(self):
        """The viewable top-level windows (TopWindow), bottom first."""
        previous = _x11.XSetErrorHandler(ctypes.cast(_IGNORE_X_ERRORS, ctypes.c_void_p))
        try:
            root, parent = ctypes.c_ulong(), ctypes.c_ulong()
            children, count = ctypes.POINTER(ctypes.c_ulong)(), ctypes.c_uint()
            if not _x11.XQueryTree(self.d, _x11.XDefaultRootWindow(self.d), ctypes.byref(root), ctypes.byref(parent),
                                   ctypes.byref(children), ctypes.byref(count)):
                return []
            ids = [children[i] for i in range(count.value)]
            if children:
                _x11.XFree(children)
            found = []
            for window in ids:
                attributes = XWindowAttributes()
                if not _x11.XGetWindowAttributes(self.d, window, ctypes.byref(attributes)):
                    continue
                if attributes.map_state != IS_VIEWABLE:
                    continue
                title = self._property(window, "_NET_WM_NAME")
                pid = self._property(window, "_NET_WM_PID")
                found.append(TopWindow(window, title.decode("utf-8", "replace") if isinstance(title, bytes) else "",
                                       pid if isinstance(pid, int) else 0, attributes.x, attributes.y,
                                       attributes.width, attributes.height))
            return found
        finally:
            _x11.XSync(self.d, 0)
            _x11.XSetErrorHandler(previous)

    def wait_for_window(self, title_start, timeout=30.0, gone=False):
        """The viewable top-level window whose title starts with
        `title_start`, once there (None after `timeout` seconds); with
        gone=True waits until there is none and returns None."""
        deadline = time.monotonic() + timeout
        while True:
            windows = [w for w in self.top_windows() if w.title.startswith(title_start)]
            if gone and not windows:
                return None
            if not gone and windows:
                return windows[0]
            if time.monotonic() >= deadline:
                return windows[0] if gone else None
            time.sleep(0.1)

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
