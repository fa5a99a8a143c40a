"""End to end: the input method's own windows as a user meets them in a real
application.

A real fcitx5, started headless, loads the add-on, which starts the
input-method process; a GTK3 window (gtk_application.py) takes its input
through fcitx5's GTK im module, keys and clicks come from XTest. The
process's windows are found on the X server by their owner (the X client
that made the status bar) and their pixels are read back:

- switching the input method on, a commit with nothing left to show and
  Escape leave the status bar alone on the screen;
- the status bar stays mapped, and shows the mode it is in, after clicks on
  its buttons and while typing afterwards;
- the bar looks as before once the right-click menu, an auxiliary page or
  the add-phrase dialog has closed, and once the pointer left a button it
  clicked;
- the menu's submenu opens on hover after a candidate repaint;
- the composition window's caret leaves the last typed letter visible; the
  one-entry submenu shows its lower border;
- Shift+F11 and Shift+F12 switch to the user's own settings profiles, each
  from the mode the other profile sets;
- the right-click menu, the soft keyboard (after clicks on its keys and
  after typed keys) and the settings panel dragged over the bar stack above
  the bar, and the bar's picture does not show through them;
- hovering the data manager's button, which has no hint, maps no window;
- a settings file that cannot be saved is named in the log at start, and
  the settings panel says that its changes cannot be kept.

Screenshots go to <build>/tests/screenshots/e2e_windows_*.png.

Run by CTest: /usr/bin/python3 windows_follow_e2e_test.py --build-dir <build>
"""

import ctypes
import os
import re
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support"))
import e2e_common  # noqa: E402
from fcitx_session import SETTINGS_FILE, SETTINGS_WINDOW_STYLE, FcitxSession  # noqa: E402
from gtk_application import XK_SHIFT_L, GtkApplication  # noqa: E402
from x_application import XEvent, _x11, _xtst  # noqa: E402

EXPOSE = 12
EXPOSURE_MASK = 1 << 15
_x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]

XK_SHIFT_R = 0xFFE2
XK_CONTROL_R = 0xFFE4

BUILD_DIR = None

XK_SPACE = 0x20
XK_ESCAPE = 0xFF1B
XK_F11 = 0xFFC8
XK_F12 = 0xFFC9

# Settings-record bytes.
SHOW_HINTS = 12
CODE_HINTS = 14
SENTENCE_PROMPT = 19
WUBI_CODE_HINT_IN_PINYIN = 36
PINYIN_HINT_IN_WUBI = 41
PINYIN_MODE = 25
START_IN_WUBI = 94
QUIET = {SHOW_HINTS: 0, CODE_HINTS: 0, SENTENCE_PROMPT: 0, WUBI_CODE_HINT_IN_PINYIN: 0, PINYIN_HINT_IN_WUBI: 0}

# The compact status bar of window style 2 (tools/pictures/status_layout.h):
# 155 pixels wide before the zoom; the mode name from x 21 to 49, the icon
# cells 18 pixels square at y 1.
COMPACT_BAR_WIDTH = 155
NAME_AREA = (21, 49)
ICON_CELL = 18
BUTTONS = {"width": 50, "soft keyboard": 67, "data manager": 101, "privacy": 135}

# A check that something stays gone (or in its place) looks again after this
# many seconds: a window that comes back a moment later fails it.
SETTLE = 0.5

# The process's X client owns window ids that share the bits above these
# (the X server's per-client resource mask with its default 256 clients).
CLIENT_ID_BITS = 0x1FFFFF

# The start line names the status bar's window id after "w=".
START_LINE = re.compile(r"start=OK,runbz=\d+,wl=\d+,d=\d+,w=(\d+)")

# The dim bevel colour of the menus' lower and right edges (#234567).
DIM_EDGE = (0x23, 0x45, 0x67)
# The menus' background.
PANEL = (0xEE, 0xEE, 0xEE)
# The normal graphics context's colour, which the caret is drawn in.
CARET = (0x11, 0x11, 0x11)
# The highlight of the menu entry under the pointer.
HIGHLIGHT = (0x04, 0x31, 0xB4)
# The settings panel's note that its changes cannot be kept.
UNSAVED_NOTE = (0xCC, 0x00, 0x00)

ADD_PHRASE_TITLE = "增加词组"


def settings_record(build_dir, changes):
    """The shipped settings record with some bytes changed."""
    with open(os.path.join(build_dir, "install-dir", SETTINGS_FILE), "rb") as f:
        record = bytearray(f.read())
    for offset, value in changes.items():
        record[offset] = value
    return bytes(record)


class ImeDesk:
    """A session, the GTK application focused on it, and the ways to find,
    read and click the input-method process's windows."""

    def __init__(self, session, name):
        self.session = session
        self.name = name
        self.app = None
        self.client = None
        self.status_window = None
        self.shots = e2e_common.screenshot_dir(BUILD_DIR)

    def start(self, prepare=None):
        """Starts the session and the application, runs `prepare`, switches
        the input method on and returns the windows then mapped (a screen
        shot "switched_on" is kept); everything is stopped again when a step
        fails."""
        self.session.__enter__()
        try:
            self.app = GtkApplication(self.session)
            self.client = self._ime_client()
            self.session.check_own_module()
            if prepare:
                prepare()
            self.app.switch_input_method()
            windows = self.only_bar(timeout=8)
            self.grab("switched_on")
            return windows
        except BaseException:
            self.session.failed = True  # its logs are kept
            self.stop()
            raise

    def stop(self):
        if self.app:
            self.app.close()
        self.session.__exit__(None, None, None)

    def _ime_client(self, timeout=20):
        """The resource-id base of the process's X client, from the status
        bar's id in its start line."""
        deadline = time.monotonic() + timeout
        log = self.session.fcitx_log
        while time.monotonic() < deadline:
            self.session.pump(0.1)
            with open(log, "rb") as f:
                found = START_LINE.search(f.read().decode("utf-8", "replace"))
            if found:
                self.status_window = int(found.group(1))
                return self.status_window & ~CLIENT_ID_BITS
        raise AssertionError("the input-method process never wrote its start line")

    def request_repaint(self):
        """What the process's other threads send the status bar to have
        every window repainted: an Expose that names no window."""
        event = XEvent()
        event.type = EXPOSE
        _x11.XSendEvent(self.app.x.d, self.status_window, 0, EXPOSURE_MASK, ctypes.byref(event))
        _x11.XSync(self.app.x.d, 0)

    def windows(self):
        """The process's mapped windows (TopWindow), bottom first."""
        return [w for w in self.app.x.top_windows() if w.window & ~CLIENT_ID_BITS == self.client]

    def wait_for(self, wanted, timeout=5, stays=0.0):
        """The process's mapped windows once wanted(windows) holds, and has
        held for `stays` seconds on end (a check that something stays gone
        gives SETTLE); else the last ones after `timeout` seconds."""
        deadline = time.monotonic() + timeout
        held_since = None
        while True:
            self.app.settle(0.05)
            windows = self.windows()
            now = time.monotonic()
            if not wanted(windows):
                held_since = None
            elif held_since is None:
                held_since = now
            if held_since is not None and now - held_since >= stays:
                return windows
            if now >= deadline + stays:
                return windows

    def bar(self, windows=None):
        bars = [w for w in (self.windows() if windows is None else windows)
                if w.x > 640 and w.y > 400 and w.width > w.height]
        return bars[0] if bars else None

    def stays_above_bar(self, window):
        """Checks that `window` lies above the bar in the X server's
        stacking order, and still does after a settle; the windows then."""
        def above(windows):
            order = [w.window for w in windows]
            bar = self.bar(windows)
            return bar is not None and window.window in order and order.index(window.window) > order.index(bar.window)
        windows = self.wait_for(above, timeout=2, stays=SETTLE)
        assert above(windows), f"{window} is not above the bar (bottom first: {windows})"
        return windows

    def only_bar(self, timeout=5):
        """Waits until the bar is the process's only mapped window; the
        windows then mapped."""
        return self.wait_for(lambda ws: len(ws) == 1 and self.bar() is not None, timeout, stays=SETTLE)

    def bar_point(self, bar, x, y):
        scale = bar.width / COMPACT_BAR_WIDTH
        return bar.x + round(x * scale), bar.y + round(y * scale)

    def click_bar(self, bar, x, button=1):
        px, py = self.bar_point(bar, x + ICON_CELL / 2, 1 + ICON_CELL / 2)
        self.app.x.click(px, py, button)
        self.app.settle(0.35)  # two clicks in a row are two clicks, not a drag

    def pointer_away(self):
        self.app.x.move_pointer(20, 20)
        self.app.settle(0.1)

    def grab(self, name):
        return self.session.grab_screen(os.path.join(self.shots, f"e2e_windows_{self.name}_{name}.png"))

    def box(self, window, x0=0, x1=None):
        """Screen box of a window, or of its columns x0..x1 (unscaled bar
        pixels for the bar)."""
        scale = window.width / COMPACT_BAR_WIDTH
        left = window.x + (round(x0 * scale) if x0 else 0)
        right = window.x + (round(x1 * scale) if x1 is not None else window.width)
        return (left, window.y, right, window.y + window.height)

    def bar_settles_to(self, before, name, box=None, timeout=1.0):
        """Changed pixels of the bar (or of `box`) against the screen
        `before`, once they reach 0 or `timeout` seconds passed."""
        deadline = time.monotonic() + timeout
        while True:
            bar = self.bar()
            if bar is None:
                changed = -1
            else:
                changed = self.grab(name).changed_pixels(before, box or self.box(bar))
            if changed == 0 or time.monotonic() >= deadline:
                return changed
            self.app.settle(0.1)

    def open_menu(self, bar):
        """Right click on the bar's mode name: the menu's level 0."""
        px, py = self.bar_point(bar, (NAME_AREA[0] + NAME_AREA[1]) / 2, 10)
        self.app.x.right_click(px, py)
        windows = self.wait_for(lambda ws: self.menu(ws) is not None)
        return self.menu(windows)

    @staticmethod
    def menu(windows):
        """Level 0 of the menu: five entries h high, 5h + 15 wide."""
        found = [w for w in windows if w.height > 60 and abs(w.width - w.height - 15) <= 2]
        return found[0] if found else None

    def hover(self, menu, entry):
        """Moves the pointer over level-0 entry 1..5; the submenu beside it
        once mapped (None when it does not map)."""
        unit = menu.height // 5
        self.app.x.move_pointer(menu.x + menu.width // 2, menu.y + (entry - 1) * unit + unit // 2)
        windows = self.wait_for(lambda ws: self.submenu(ws, menu) is not None, timeout=2)
        return self.submenu(windows, menu)

    @staticmethod
    def submenu(windows, menu):
        """The submenu: beside level 0, overlapping it by a few pixels, and
        within its rows vertically."""
        unit = menu.height // 5
        found = [w for w in windows if w.window != menu.window
                 and (abs(w.x + w.width - menu.x) <= 5 or abs(w.x - (menu.x + menu.width)) <= 5)
                 and w.y >= menu.y - 6 * unit and w.y + w.height <= menu.y + menu.height + unit]
        return found[0] if found else None

    def choose(self, submenu, row, rows=3, timeout=10):
        """Points at the submenu's entry `row` (1..rows) and clicks it once
        the process shows it highlighted: a click counts only on the entry
        the process saw the pointer move to, which a busy machine may show
        some time after the move."""
        unit = submenu.height // rows
        x, y = submenu.x + submenu.width // 2, submenu.y + (row - 1) * unit + unit // 2
        self.app.x.move_pointer(x, y)
        box = (submenu.x, submenu.y + (row - 1) * unit, submenu.x + submenu.width, submenu.y + row * unit)
        deadline = time.monotonic() + timeout
        while True:
            self.app.settle(0.05)
            screen = self.grab("entry_under_pointer")
            lit = any(screen.pixel(px, py) == HIGHLIGHT for px in range(box[0], box[2], 2)
                      for py in range(box[1], box[3], 2))
            if lit or time.monotonic() >= deadline:
                break
        if not lit:
            raise AssertionError(f"submenu entry {row} is not highlighted under the pointer")
        self.app.x.click(x, y)

    def close_menu(self):
        """A click outside the bar closes the menu: the housekeeping thread
        sees the button held down, as a user holds it for a moment."""
        self.app.x.move_pointer(300, 200)
        _xtst.XTestFakeButtonEvent(self.app.x.d, 1, 1, 0)
        _x11.XFlush(self.app.x.d)
        time.sleep(0.2)
        _xtst.XTestFakeButtonEvent(self.app.x.d, 1, 0, 0)
        _x11.XSync(self.app.x.d, 0)
        return self.wait_for(lambda ws: self.menu(ws) is None and len(ws) <= 2, timeout=3, stays=SETTLE)

    def stacked_over_bar(self, window, reference, name):
        """Checks that `window` lies above the bar in the X server's stacking
        order and that the bar's picture (as on the screen `reference`,
        taken with the bar uncovered) does not show through it; returns the
        screen then grabbed and the box where the two overlap."""
        bar = self.bar(self.stays_above_bar(window))
        box = (max(window.x, bar.x), max(window.y, bar.y), min(window.x + window.width, bar.x + bar.width),
               min(window.y + window.height, bar.y + bar.height))
        assert box[0] < box[2] and box[1] < box[3], f"{window} does not overlap the bar {bar}"
        screen = self.grab(name)
        area = (box[2] - box[0]) * (box[3] - box[1])
        showing = area - screen.changed_pixels(reference, box)
        assert showing * 2 < area, f"{showing} of {area} pixels over the bar show the bar's own picture"
        return screen, box


class WindowsFollowTheUser(e2e_common.SessionCase):
    """One session in Pinyin mode, window style 2, hints off; the user's own
    profiles 1 (Pinyin) and 2 (Wubi), in the same style, saved in the data
    dir."""

    @classmethod
    def setUpClass(cls):
        pinyin = {**QUIET, PINYIN_MODE: 1, START_IN_WUBI: 0}
        cls.desk = ImeDesk(FcitxSession(BUILD_DIR, window_style=2, settings=pinyin), "follow")
        data_dir = os.path.join(cls.desk.session.root, "home", ".vozerev")

        def save_profiles():
            os.makedirs(data_dir, exist_ok=True)
            for number, pinyin in ((5, 1), (6, 0)):
                with open(os.path.join(data_dir, f"lmszsj0{number}.zvd"), "wb") as f:
                    f.write(settings_record(BUILD_DIR, {**QUIET, PINYIN_MODE: pinyin, START_IN_WUBI: 1,
                                                        SETTINGS_WINDOW_STYLE: 2}))

        cls.after_on = cls.desk.start(prepare=save_profiles)

    @classmethod
    def tearDownClass(cls):
        cls.desk.stop()

    def setUp(self):
        self.desk.app.press(XK_ESCAPE)
        self.desk.pointer_away()
        if self.desk.bar() is None:
            # A case that lost the bar: switching the input method off and on
            # again brings it back for the next.
            self.desk.app.switch_input_method(False)
            self.desk.app.switch_input_method(True)
            self.desk.wait_for(lambda ws: self.desk.bar() is not None)
        self.bar = self.desk.bar()
        self.assertIsNotNone(self.bar, "no status bar on the screen")

    def commits(self, keys, final):
        before = self.desk.app.text
        self.desk.app.type_text(keys)
        self.desk.app.press(final)
        text = self.desk.app.settle(0.3)
        return text[len(before):]

    # -- 1. no empty box ------------------------------------------------

    def test_01_switching_on_maps_only_the_status_bar(self):
        self.assertEqual(len(self.after_on), 1, f"mapped after switching on: {self.after_on}")

    def test_02_a_commit_or_escape_leaves_only_the_status_bar(self):
        for keys, final, text in (("diannao", XK_SPACE, "电脑"), ("shi", XK_ESCAPE, "")):
            with self.subTest(keys=keys):
                self.assertEqual(self.commits(keys, final), text)
                windows = self.desk.only_bar()
                self.assertEqual(len(windows), 1, f"mapped after {keys!r} and its last key: {windows}")

    # -- 2. the bar stays after clicks -------------------------------------

    def test_03_the_bar_stays_and_names_the_mode_after_clicks(self):
        name = self.desk.box(self.bar, *NAME_AREA)
        before = self.desk.grab("bar_before_clicks")
        # Two clicks bring each setting back; the soft keyboard, once open,
        # stands over the bar on this screen (the bar's name is seen again
        # once a tap of the right Shift has closed it).
        for button, x, clicks in (("width", BUTTONS["width"], 2), ("privacy", BUTTONS["privacy"], 2),
                                  ("mode name", NAME_AREA[0], 2), ("soft keyboard", BUTTONS["soft keyboard"], 1)):
            with self.subTest(button=button):
                for _ in range(clicks):
                    self.desk.click_bar(self.bar, x)
                self.desk.pointer_away()
                self.desk.app.type_text("w")
                windows = self.desk.wait_for(lambda ws: self.desk.bar() is not None, timeout=2)
                self.assertIsNotNone(self.desk.bar(), f"no bar while typing after {clicks} clicks: {windows}")
                self.desk.app.press(XK_ESCAPE)
                if button == "soft keyboard":
                    self.desk.app.press(XK_SHIFT_R)
                    self.desk.only_bar()
                self.assertEqual(self.desk.bar_settles_to(before, "bar_after_clicks", name), 0,
                                 "the bar does not name the mode it is in")

    # -- 3. the bar repainted after a menu, page or dialog -----------------

    def test_04_the_bar_is_repainted_after_the_menu_closes(self):
        before = self.desk.grab("bar_before_menu")
        menu = self.desk.open_menu(self.bar)
        self.assertIsNotNone(menu, "no menu")
        self.desk.hover(menu, 5)
        self.desk.close_menu()
        self.desk.pointer_away()
        self.assertEqual(self.desk.bar_settles_to(before, "bar_after_menu"), 0)

    def test_05_the_bar_keeps_its_picture_while_an_auxiliary_page_is_open(self):
        before = self.desk.grab("bar_before_page")
        menu = self.desk.open_menu(self.bar)
        submenu = self.desk.hover(menu, 1)
        self.assertIsNotNone(submenu, "no submenu")
        unit = submenu.height // 3
        self.desk.app.x.click(submenu.x + submenu.width // 2, submenu.y + 2 * unit + unit // 2)  # 删除记忆语句
        page = self.desk.wait_for(lambda ws: any(w.width > 400 for w in ws))
        try:
            big = [w for w in page if w.width > 400]
            self.assertTrue(big, f"no auxiliary page: {page}")
            self.desk.app.x.move_pointer(big[0].x + 20, big[0].y + big[0].height // 2)
            self.assertEqual(self.desk.bar_settles_to(before, "bar_with_page"), 0)
        finally:
            big = [w for w in page if w.width > 400]
            if big:  # "放 弃": 6h from the right, h from the bottom
                unit = big[0].height // 14
                self.desk.app.x.click(big[0].x + big[0].width - 5 * unit, big[0].y + big[0].height - unit // 2)
            self.desk.only_bar()

    def test_06_the_bar_is_repainted_after_the_add_phrase_dialog_closes(self):
        before = self.desk.grab("bar_before_dialog")
        menu = self.desk.open_menu(self.bar)
        submenu = self.desk.hover(menu, 1)
        self.assertIsNotNone(submenu, "no submenu for 辅助功能…")
        self.desk.choose(submenu, 1)  # 增加词组
        dialog = self.desk.app.x.wait_for_window(ADD_PHRASE_TITLE, timeout=30)
        self.assertIsNotNone(dialog, "the add-phrase dialog did not open")
        self.desk.grab("dialog")
        self.desk.app.x.focus(dialog.window)
        self.desk.app.x.press_key(XK_ESCAPE)
        self.assertIsNone(self.desk.app.x.wait_for_window(ADD_PHRASE_TITLE, timeout=15, gone=True))
        self.desk.app.x.focus(self.desk.app.window)
        self.desk.pointer_away()
        self.assertEqual(self.desk.bar_settles_to(before, "bar_after_dialog"), 0)

    def test_07_the_hover_frame_goes_with_the_pointer(self):
        before = self.desk.grab("bar_before_hover")
        for button, clicks in (("width", 1), ("privacy", 1)):
            with self.subTest(button=button):
                for _ in range(2):
                    self.desk.click_bar(self.bar, BUTTONS[button])
                self.desk.pointer_away()
                self.assertEqual(self.desk.bar_settles_to(before, "bar_after_hover"), 0)
        menu = self.desk.open_menu(self.bar)
        self.assertIsNotNone(menu)
        self.desk.close_menu()
        self.desk.pointer_away()
        self.assertEqual(self.desk.bar_settles_to(before, "bar_after_right_click"), 0)

    # -- 4. the submenu after a candidate repaint --------------------------

    def test_08_the_submenu_opens_after_a_candidate_repaint(self):
        menu = self.desk.open_menu(self.bar)
        self.assertIsNotNone(menu, "no menu")
        try:
            self.assertIsNotNone(self.desk.hover(menu, 3), "no submenu for 参数设置")
            # Every window is repainted, the candidates too, as when another
            # thread (a key's late repaint, the housekeeping thread) asks.
            self.desk.request_repaint()
            self.desk.app.settle(0.3)
            submenu = self.desk.hover(menu, 2)
            self.desk.grab("submenu_after_repaint")
            self.assertIsNotNone(submenu, "no submenu for 个性设置… after a candidate repaint")
            self.assertGreaterEqual(submenu.height, 6 * (menu.height // 5))
        finally:
            self.desk.close_menu()

    # -- 6. the caret and the one-entry submenu ---------------------------

    def test_09_the_caret_leaves_the_last_letter_visible(self):
        self.desk.app.type_text("shi")
        boxes = self.desk.wait_for(lambda ws: len(ws) >= 2)
        comp = [w for w in boxes if w is not self.desk.bar() and w.y < 600]
        self.assertTrue(comp, f"no composition window: {boxes}")
        screen = self.desk.grab("caret")
        window = comp[0]
        caret_columns = {x for x in range(window.x, window.x + window.width)
                         for y in range(window.y, window.y + window.height // 2)
                         if screen.pixel(x, y) == CARET}
        self.assertTrue(caret_columns, "no caret")
        self.assertLessEqual(max(caret_columns) - min(caret_columns) + 1, 2, "the caret is a thin line")
        self.desk.app.press(XK_ESCAPE)

    def test_10_the_one_entry_submenu_shows_its_lower_border(self):
        menu = self.desk.open_menu(self.bar)
        try:
            submenu = self.desk.hover(menu, 4)
            self.assertIsNotNone(submenu, "no submenu for 数据管理…")
            screen = self.desk.grab("data_submenu")
            bottom = submenu.y + submenu.height - 1
            # (level 0 lies over its last pixels on the right)
            columns = range(submenu.x + 2, submenu.x + submenu.width - 6)
            self.assertTrue(all(screen.pixel(x, bottom) == DIM_EDGE for x in columns), "the lower border is cut off")
            # The entry's text keeps clear of it.
            self.assertTrue(all(screen.pixel(x, y) == PANEL for x in columns for y in (bottom - 2, bottom - 1)),
                            "the entry's text runs into the lower border")
        finally:
            self.desk.close_menu()

    # -- 5. the user's own profiles -----------------------------------------

    def into_mode(self, keys, text):
        """Taps the right Ctrl (Pinyin <-> Wubi) until `keys` commit `text`,
        the mode a row starts from."""
        for _ in range(2):
            if self.commits(keys, XK_SPACE) == text:
                return
            self.desk.app.press(XK_ESCAPE)
            self.desk.app.press(XK_CONTROL_R)
        self.fail(f"no mode in which {keys!r} commits {text!r}")

    def test_11_shift_f11_and_f12_switch_to_the_users_profiles(self):
        # Each key starts from the mode of the other profile: Shift+F12
        # (Wubi) from Pinyin, Shift+F11 (Pinyin) from Wubi.
        pinyin, wubi = ("nihao", "你好"), ("wqiy", "你")
        for key, before, after in ((XK_F12, pinyin, wubi), (XK_F11, wubi, pinyin)):
            with self.subTest(key=hex(key)):
                self.into_mode(*before)
                self.desk.app.press(key, held=(XK_SHIFT_L,))
                self.assertEqual(self.commits(after[0], XK_SPACE), after[1])

    # -- 7. the process's own windows above its bar -------------------------

    def test_12_the_menu_stacks_above_the_bar(self):
        reference = self.desk.grab("bar_under_menu")
        menu = self.desk.open_menu(self.bar)
        self.assertIsNotNone(menu, "no menu")
        try:
            # The pointer goes up to the menu across the bar's buttons, as a
            # hand moves it: each button it passes repaints the bar and shows
            # its hint, which goes (and the bar is painted again) once the
            # pointer has left the bar.
            for button in ("width", "soft keyboard"):
                self.desk.app.x.move_pointer(*self.desk.bar_point(self.bar, BUTTONS[button] + 9, 10))
                self.desk.app.settle(0.2)
            submenu = self.desk.hover(menu, 5)  # 帮助信息…
            self.assertIsNotNone(submenu, "no submenu for 帮助信息…")
            windows = self.desk.wait_for(lambda ws: len(ws) == 3, timeout=5, stays=SETTLE)
            self.assertEqual(len(windows), 3, f"not the bar, the menu and its submenu alone: {windows}")
            # And every window repainted, as the process's other threads ask.
            self.desk.request_repaint()
            self.desk.app.settle(SETTLE)
            screen, box = self.desk.stacked_over_bar(menu, reference, "menu_over_bar")
            # The last entry's lower border is whole where it lies over the bar.
            bottom = menu.y + menu.height - 1
            self.assertTrue(box[1] <= bottom < box[3], f"the last entry is clear of the bar: {box}")
            covered = [x for x in range(box[0], box[2]) if screen.pixel(x, bottom) != DIM_EDGE]
            self.assertFalse(covered, f"the bar covers the lower border of 帮助信息… at x {covered[:5]}…")
            self.desk.stays_above_bar(submenu)
        finally:
            self.desk.close_menu()

    def test_13_the_soft_keyboard_stacks_above_the_bar_after_clicks_and_keys(self):
        reference = self.desk.grab("bar_under_keyboard")
        self.desk.click_bar(self.bar, BUTTONS["soft keyboard"])
        self.desk.pointer_away()
        found = self.desk.wait_for(lambda ws: any(w.width == 384 for w in ws), timeout=3)
        keyboard = [w for w in found if w.width == 384]
        self.assertTrue(keyboard, f"no soft keyboard: {found}")
        keyboard = keyboard[0]
        try:
            # Symbol keys of the bottom row (which lies over the bar), then
            # of the top row, as a user picks symbols; then typed keys.
            for row_top in (170, 44):
                for column in (2, 5):
                    self.desk.app.x.click(keyboard.x + 36 + 34 * column + 17, keyboard.y + row_top + 21)
                    self.desk.app.settle(0.3)
            self.desk.pointer_away()
            self.desk.app.settle(SETTLE)
            self.desk.stacked_over_bar(keyboard, reference, "keyboard_after_clicks")
            self.desk.app.type_text("as")
            self.desk.app.settle(SETTLE)
            self.desk.stacked_over_bar(keyboard, reference, "keyboard_after_keys")
        finally:
            self.desk.app.press(XK_ESCAPE)
            self.desk.app.press(XK_SHIFT_R)
            self.desk.only_bar()

    def test_14_the_settings_panel_dragged_over_the_bar_stays_above_it(self):
        reference = self.desk.grab("bar_under_panel")
        menu = self.desk.open_menu(self.bar)
        submenu = self.desk.hover(menu, 3)
        self.assertIsNotNone(submenu, "no submenu for 参数设置")
        unit = submenu.height // 3
        self.desk.app.x.move_pointer(submenu.x + submenu.width // 2, submenu.y + unit // 2)
        self.desk.app.settle(0.2)
        self.desk.app.x.click(submenu.x + submenu.width // 2, submenu.y + unit // 2)  # 主参数设置
        found = self.desk.wait_for(lambda ws: any(w.width > 400 for w in ws))
        panel = [w for w in found if w.width > 400]
        self.assertTrue(panel, f"no settings panel: {found}")
        panel = panel[0]
        try:
            # Dragged by its title bar to the right edge, its lower edge over
            # the middle of the bar, then 10 pixels back up: the strip of the
            # bar that comes out again is exposed and painted.
            x, y = panel.x + 30, panel.y + 5
            to_x = x + (1280 - panel.width) - panel.x
            to_y = y + self.bar.y + self.bar.height // 2 + 10 - (panel.y + panel.height)
            self.desk.app.x.move_pointer(x, y)
            _xtst.XTestFakeButtonEvent(self.desk.app.x.d, 1, 1, 0)
            _x11.XSync(self.desk.app.x.d, 0)
            self.desk.app.settle(0.1)
            for step in range(1, 11):
                self.desk.app.x.move_pointer(x + (to_x - x) * step // 10, y + (to_y - y) * step // 10)
                self.desk.app.settle(0.05)
            self.desk.app.x.move_pointer(to_x, to_y - 10)
            self.desk.app.settle(0.05)
            _xtst.XTestFakeButtonEvent(self.desk.app.x.d, 1, 0, 0)
            _x11.XSync(self.desk.app.x.d, 0)
            # The pointer over the part of the bar still in view: a hover repaint.
            self.desk.app.x.move_pointer(*self.desk.bar_point(self.bar, BUTTONS["privacy"] + 9, 17))
            self.desk.app.settle(SETTLE)
            moved = [w for w in self.desk.windows() if w.window == panel.window]
            self.assertTrue(moved, "the panel went away")
            self.assertGreater(moved[0].y, panel.y, "the panel was not dragged")
            panel = moved[0]
            self.desk.stacked_over_bar(panel, reference, "panel_over_bar")
        finally:
            h = panel.height // 22
            self.desk.app.x.click(panel.x + panel.width - h // 2 - 2, panel.y + h // 2)  # the close box
            self.desk.pointer_away()
            self.desk.only_bar()

    def test_15_hovering_the_data_managers_button_maps_no_window(self):
        x, y = self.desk.bar_point(self.bar, BUTTONS["data manager"] + ICON_CELL / 2, 1 + ICON_CELL / 2)
        for button in ("privacy", "data manager"):
            with self.subTest(after=button):
                # From a button with a hint (its box opens) and from outside.
                if button == "privacy":
                    self.desk.app.x.move_pointer(*self.desk.bar_point(self.bar, BUTTONS["privacy"] + 9, 10))
                    self.desk.wait_for(lambda ws: len(ws) == 2, timeout=2)
                else:
                    self.desk.pointer_away()
                self.desk.app.x.move_pointer(x, y)
                windows = self.desk.wait_for(lambda ws: len(ws) == 1, timeout=2, stays=SETTLE)
                self.desk.grab("hover_data_manager")
                self.assertEqual(len(windows), 1, f"mapped while the data manager's button is hovered: {windows}")
        self.desk.pointer_away()


class UnsavableSettings(e2e_common.SessionCase):
    """The data dir's settings file cannot be read or written (a folder
    stands in its place, which even the superuser cannot write as a file)."""

    @classmethod
    def setUpClass(cls):
        session = FcitxSession(BUILD_DIR, window_style=2)
        settings = os.path.join(session.home, ".vozerev", SETTINGS_FILE)
        original = session._start_in_wubi

        def blocked():
            original()
            os.remove(settings)
            os.makedirs(settings)

        session._start_in_wubi = blocked
        cls.desk = ImeDesk(session, "unsaved")
        cls.desk.start()

    @classmethod
    def tearDownClass(cls):
        cls.desk.stop()

    def test_the_start_names_the_file_and_the_panel_warns(self):
        with open(self.desk.session.fcitx_log, "rb") as f:
            log = f.read().decode("utf-8", "replace")
        self.assertRegex(log, r"settings: \S*/\.vozerev/lmszsj43\.zvd cannot be saved \(Is a directory\)")
        bar = self.desk.bar()
        menu = self.desk.open_menu(bar)
        submenu = self.desk.hover(menu, 3)
        self.assertIsNotNone(submenu, "no submenu for 参数设置")
        self.desk.choose(submenu, 1)  # 主参数设置
        windows = self.desk.wait_for(lambda ws: any(w.width > 400 for w in ws))
        panel = [w for w in windows if w.width > 400]
        self.assertTrue(panel, f"no settings panel: {windows}")
        screen = self.desk.grab("panel")
        p = panel[0]
        notes = sum(1 for y in range(p.y + p.height - p.height // 22, p.y + p.height)
                    for x in range(p.x, p.x + p.width) if screen.pixel(x, y) == UNSAVED_NOTE)
        self.assertGreater(notes, 0, "the panel does not say that its changes cannot be kept")


if __name__ == "__main__":
    BUILD_DIR, argv = e2e_common.build_dir_argument()
    unittest.main(argv=argv, verbosity=2)
