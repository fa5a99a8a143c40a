"""End to end: the data manager started by the input method through a real
fcitx5.

Under fcitx5 the input-method process starts every data-manager window
through the launcher "ridover" of the install dir (here the build tree's,
through DIVOVAZEDU_INSTALL_DIR). A real fcitx5, started headless, loads the
add-on, which starts the input-method process; the pointer clicks the status
bar and the big keyboard on the X server as a user would, and the data
manager's windows are found on the screen by their titles:

- the status bar's data-manager button opens the main window;
- with a phrase selected in another application, the add-phrase button opens
  the add-phrase dialog with it, and OK adds it to the dictionary: its Wubi
  code then types it;
- the menu's "数据管理" opens the main window;
- the big keyboard's key colour opens the colour chooser ("ysxz"), and its
  data-manager key the main window;
- once typing pauses, the article import ("wzyjk") runs without a window.

Every window belongs to the process that asked: the launcher becomes the
data manager, so the input-method process is its parent. Screenshots go to
<build>/tests/screenshots/e2e_datamgr_*.png.

Run by CTest: /usr/bin/python3 datamgr_e2e_test.py --build-dir <build>
"""

import os
import subprocess
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support"))
import e2e_common  # noqa: E402
from e2e_common import CURSOR  # noqa: E402
from fcitx_session import KEY_ESCAPE, KEY_SPACE, FcitxSession  # noqa: E402
from x_application import Application  # noqa: E402

BUILD_DIR = None

MAIN_WINDOW_TITLE = "智能霁峰数据管理2.402_"
ADD_PHRASE_TITLE = "增加词组"
COLOUR_CHOOSER_TITLE = "颜色选择"
XK_ESCAPE = 0xFF1B

# The compact status bar of window styles 2 and 3 (tools/pictures/
# status_layout.h): 155 pixels wide before the zoom, its icon cells 18
# pixels square at these points.
COMPACT_BAR_WIDTH = 155
ICON_CELL = 18
SCREEN_KEYBOARD_BUTTON = (84, 1)
DATA_MANAGER_BUTTON = (101, 1)
ADD_PHRASE_BUTTON = (118, 1)

# Settings-record byte of the big keyboard's size.
BIG_KEYBOARD_SIZE = 97
# The big keyboard at size 0: its settings tab and, on the settings page,
# the key-colour sample and the data-manager key (window coordinates).
BIG_KEYBOARD = (504, 312)
SETTINGS_TAB = (415, 68)
KEY_COLOUR = (102, 278)
DATA_MANAGER_KEY = (430, 177)

# The data manager's buttons, window coordinates of their middles.
MAIN_WINDOW_EXIT = (520 + 37, 420 + 19)
DIALOG_OK = (60 + 37, 210 + 19)

# A phrase the shipped dictionary lacks, and its Wubi code (好 vb, 你 wq).
NEW_PHRASE = "好你"
NEW_PHRASE_CODE = "vbwq"

# Owns the PRIMARY selection with the text of its argument, as an
# application where the user selected it.
SELECTION_OWNER = """
import sys
import gi
gi.require_version("Gtk", "3.0")
from gi.repository import Gdk, Gtk
Gtk.Clipboard.get(Gdk.SELECTION_PRIMARY).set_text(sys.argv[1], -1)
print("selected", flush=True)
Gtk.main()
"""


def parent_of(pid):
    with open(f"/proc/{pid}/stat") as f:
        return int(f.read().rpartition(")")[2].split()[1])


class DataManagerFromTheInputMethod(e2e_common.SessionCase):
    """One session in Wubi mode, window style 2; the cases run in order."""

    @classmethod
    def setUpClass(cls):
        # The IME message block under a key of this test's own; the data
        # manager's toolkit kept off the accessibility bus and the user's
        # settings.
        env = {"DIVOVAZEDU_IME_MESSAGE_KEY": str(0x4B000000 + (os.getpid() & 0xFFFFF)),
               "NO_AT_BRIDGE": "1", "GSETTINGS_BACKEND": "memory"}
        cls.session = FcitxSession(BUILD_DIR, window_style=2, settings={BIG_KEYBOARD_SIZE: 0}, env=env)
        cls.session.__enter__()
        try:
            cls.session.create_context()
            cls.ime = cls.session.wait_for_ime()
            cls.session.set_cursor_rect(*CURSOR)
            cls.app = Application(cls.session.display)
            cls.bar = cls.find_status_bar()
        except BaseException as e:
            cls.session.__exit__(type(e), e, e.__traceback__)
            raise

    @classmethod
    def tearDownClass(cls):
        cls.app.close()
        cls.session.__exit__(None, None, None)

    @classmethod
    def find_status_bar(cls, timeout=15):
        """The status bar: the window in the screen's lower right quarter."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            cls.session.pump(0.1)
            bars = [w for w in cls.app.top_windows()
                    if not w.title and w.x > 640 and w.y > 400 and w.width > w.height]
            if bars:
                return bars[0]
        return None

    def setUp(self):
        self.assertIsNotNone(self.bar, "no status bar on the screen")

    def click_bar_button(self, point):
        scale = self.bar.width / COMPACT_BAR_WIDTH
        x = self.bar.x + round((point[0] + ICON_CELL / 2) * scale)
        y = self.bar.y + round((point[1] + ICON_CELL / 2) * scale)
        self.app.click(x, y)

    def click_in(self, window, point):
        self.app.click(window.x + point[0], window.y + point[1])

    def screenshot(self, name):
        shots = e2e_common.screenshot_dir(BUILD_DIR)
        self.session.screenshot(os.path.join(shots, f"e2e_datamgr_{name}.png"))

    def assert_asked_by_the_input_method(self, window):
        self.assertGreater(window.pid, 0, "the window names its process")
        self.assertEqual(parent_of(window.pid), self.ime,
                         "the launcher became the data manager: its parent is the input-method process")

    def exit_main_window(self, window):
        self.click_in(window, MAIN_WINDOW_EXIT)
        self.assertIsNone(self.app.wait_for_window(MAIN_WINDOW_TITLE, gone=True), "Exit closes the main window")

    def type_code(self, code):
        """The code and Space typed through fcitx5: the text committed."""
        self.session.tap(KEY_ESCAPE)
        self.session.take_commits()
        self.session.type_text(code)
        self.session.tap(KEY_SPACE)
        return "".join(self.session.take_commits())

    def test_1_the_data_manager_button_opens_the_main_window(self):
        self.click_bar_button(DATA_MANAGER_BUTTON)
        window = self.app.wait_for_window(MAIN_WINDOW_TITLE)
        self.assertIsNotNone(window, "no main window of the data manager")
        self.assertEqual((window.width, window.height), (640, 480))
        self.assert_asked_by_the_input_method(window)
        self.screenshot("main_window")
        self.exit_main_window(window)

    def test_1b_the_menus_data_manager_entry_opens_the_main_window(self):
        # A right click on the bar opens the menu's first level (five
        # entries of height h, 5h + 15 pixels wide), above the bar.
        self.app.right_click(self.bar.x + 20, self.bar.y + self.bar.height // 2)
        level0 = self.wait_for_menu(lambda w: w.width == w.height + 15 and w.height % 5 == 0)
        self.assertIsNotNone(level0, f"no menu after a right click on the status bar: {self.app.top_windows()}")
        h = level0.height // 5
        # Hovering "数据管理…" (the fourth entry) opens its one-entry submenu,
        # 7h + 15 wide and h high with room below for its text; a click on
        # "数据管理" runs it.
        self.app.move_pointer(level0.x + level0.width // 2, level0.y + 3 * h + h // 2)
        submenu = self.wait_for_menu(lambda w: w.width == 7 * h + 15 and h <= w.height < 2 * h)
        self.assertIsNotNone(submenu, "no submenu of the data-manager entry")
        self.app.move_pointer(submenu.x + submenu.width // 2, submenu.y + h // 2)
        self.app.move_pointer(submenu.x + submenu.width // 2 + 2, submenu.y + h // 2)
        time.sleep(0.5)
        self.screenshot("menu")
        self.click_in(submenu, (submenu.width // 2 + 2, h // 2))
        window = self.app.wait_for_window(MAIN_WINDOW_TITLE)
        self.assertIsNotNone(window, "the menu's 数据管理 opens no main window")
        self.assert_asked_by_the_input_method(window)
        self.exit_main_window(window)

    def wait_for_menu(self, shape, timeout=10):
        """The untitled window of the shape that `shape` accepts."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            self.session.pump(0.1)
            menus = [w for w in self.app.top_windows() if not w.title and w.window != self.bar.window and shape(w)]
            if menus:
                return menus[0]
        return None

    def test_2_a_selected_phrase_and_the_add_phrase_button_add_it(self):
        self.assertNotEqual(self.type_code(NEW_PHRASE_CODE), NEW_PHRASE, "the phrase is not there yet")
        owner = subprocess.Popen([sys.executable, "-c", SELECTION_OWNER, NEW_PHRASE], env=self.session.env,
                                 stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        try:
            self.assertEqual(owner.stdout.readline().strip(), b"selected")
            self.click_bar_button(ADD_PHRASE_BUTTON)
            dialog = self.app.wait_for_window(ADD_PHRASE_TITLE)
            self.assertIsNotNone(dialog, "no add-phrase dialog")
            self.assertEqual((dialog.width, dialog.height), (300, 260))
            self.assert_asked_by_the_input_method(dialog)
            self.screenshot("add_phrase")
            self.click_in(dialog, DIALOG_OK)
            self.assertIsNone(self.app.wait_for_window(ADD_PHRASE_TITLE, gone=True), "OK closes the dialog")
        finally:
            owner.kill()
            owner.wait()
            owner.stdout.close()
        # The answer is taken within half a second of the dialog's end.
        deadline = time.monotonic() + 15
        typed = self.type_code(NEW_PHRASE_CODE)
        while typed != NEW_PHRASE and time.monotonic() < deadline:
            time.sleep(0.5)
            typed = self.type_code(NEW_PHRASE_CODE)
        self.assertEqual(typed, NEW_PHRASE, "the added phrase is typed by its code")

    def test_3_the_big_keyboards_key_colour_opens_the_colour_chooser(self):
        self.click_bar_button(SCREEN_KEYBOARD_BUTTON)
        keyboard = None
        deadline = time.monotonic() + 15
        while keyboard is None and time.monotonic() < deadline:
            self.session.pump(0.1)
            keyboard = next((w for w in self.app.top_windows() if (w.width, w.height) == BIG_KEYBOARD), None)
        self.assertIsNotNone(keyboard, "the screen-keyboard button shows no big keyboard")
        self.click_in(keyboard, SETTINGS_TAB)
        time.sleep(0.5)
        self.screenshot("big_keyboard_settings")
        data_file = os.path.join(self.session.home, ".vozerev", "keycolor.zvd")
        self.click_in(keyboard, KEY_COLOUR)
        chooser = self.app.wait_for_window(COLOUR_CHOOSER_TITLE)
        self.assertIsNotNone(chooser, "no colour chooser")
        self.assert_asked_by_the_input_method(chooser)
        self.screenshot("colour_chooser")
        # Escape cancels it: nothing is saved.
        self.app.focus(chooser.window)
        time.sleep(0.3)
        self.app.press_key(XK_ESCAPE)
        self.assertIsNone(self.app.wait_for_window(COLOUR_CHOOSER_TITLE, gone=True), "Escape closes the chooser")
        self.assertFalse(os.path.exists(data_file))

        # The settings page's data-manager key opens the main window.
        self.click_in(keyboard, DATA_MANAGER_KEY)
        window = self.app.wait_for_window(MAIN_WINDOW_TITLE)
        self.assertIsNotNone(window, "the data-manager key opens no main window")
        self.assert_asked_by_the_input_method(window)
        self.exit_main_window(window)

    def test_4_the_article_import_runs_once_typing_pauses(self):
        # Keys were typed (the phrase's code): 10 s after the last one the
        # input-method process starts the import ("wzyjk") without a window.
        log = os.path.join(self.session.home, "vero8", "lmdebug.txt")
        deadline = time.monotonic() + 40
        text = ""
        while "qvsrfsjgl--wzyjk=" not in text and time.monotonic() < deadline:
            time.sleep(0.5)
            try:
                with open(log, encoding="utf-8", errors="replace") as f:
                    text = f.read()
            except OSError:
                pass
        self.assertIn("qvsrfsjgl--wzyjk=", text, "the article import did not run")


if __name__ == "__main__":
    BUILD_DIR, argv = e2e_common.build_dir_argument()
    unittest.main(argv=argv, verbosity=2)
