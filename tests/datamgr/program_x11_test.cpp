// The installed program qvsrfsjgl itself on a real X server (an Xvfb of the
// test), as the input-method process starts it: "<install dir>/qvsrfsjgl3"
// with a sub-command and a phrase. Its window is found on the screen and
// clicked through XTest; the answer is read from a real IME message block
// under a key of the test's own. Screenshots go to
// <build>/tests/screenshots/datamgr_program_*.png.
#include <gtest/gtest.h>
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "common/dirs.h"
#include "common/encoding.h"
#include "common/ime_message_block.h"
#include "support/child_process.h"
#include "support/eventually.h"
#include "support/temp_home.h"
#include "support/x11_pixels.h"
#include "support/x11_windows.h"
#include "support/xvfb.h"

extern char** environ;

namespace {

using namespace std::chrono_literals;

const std::string kScreenshotDir = std::string(TEST_BINARY_DIR) + "/screenshots";
const std::string kMainTitle = "智能霁峰数据管理2.402_";

// A run of the data manager; killed if the test leaves it running.
class Program : public ChildProcess {
 public:
  explicit Program(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    // argv[0] is the installed name; the file is the build tree's link.
    spawn(args[0].c_str(), argv.data(), environ);
  }
};

class ProgramX11 : public TempHome {
 protected:
  void SetUp() override {
    TempHome::SetUp();
    if (!use_generated_data() || !exists(install_path("qvsrfsjgl3"))) {
      FAIL() << "no build-tree install dir with the program";
    }
    keep_gtk_off_the_session();
    ASSERT_TRUE(server_.start());
    ::setenv("DISPLAY", server_.name().c_str(), 1);
    display_ = XOpenDisplay(server_.name().c_str());
    ASSERT_NE(display_, nullptr);
    key_ = 0x4F000000 + (::getpid() & 0xFFFFF);
    ::setenv(kImeMessageKeyEnv, std::to_string(key_).c_str(), 1);
    remove_block();
    std::filesystem::create_directories(kScreenshotDir);
  }
  void TearDown() override {
    if (display_) XCloseDisplay(display_);
    remove_block();
    ::unsetenv(kImeMessageKeyEnv);
    TempHome::TearDown();
  }

  std::string program() const { return install_path("qvsrfsjgl3"); }

  void remove_block() {
    const int id = ::shmget(key_, 0, 0);
    if (id >= 0) ::shmctl(id, IPC_RMID, nullptr);
  }
  bool posted() {
    if (::shmget(key_, 0, 0) < 0) return false;
    auto block = ImeMessageBlock::open();
    return block && block->flag() == 1;
  }
  std::string message() {
    auto block = ImeMessageBlock::open();
    return block ? block->text() : std::string();
  }

  // Saves the window's pixels; checks its size.
  void screenshot(Window window, const std::string& name, int width, int height) {
    Image image = grab_window(display_, window);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width, width);
    EXPECT_EQ(image->height, height);
    EXPECT_TRUE(save_png(image.get(), kScreenshotDir + "/datamgr_program_" + name + ".png"));
  }
  // A click with the first button at (x, y) of the window.
  void click(Window window, int x, int y) {
    int rx = 0;
    int ry = 0;
    Window child = 0;
    XTranslateCoordinates(display_, window, DefaultRootWindow(display_), x, y, &rx, &ry, &child);
    XTestFakeMotionEvent(display_, -1, rx, ry, CurrentTime);
    XSync(display_, False);
    std::this_thread::sleep_for(100ms);
    XTestFakeButtonEvent(display_, 1, True, CurrentTime);
    XTestFakeButtonEvent(display_, 1, False, CurrentTime);
    XSync(display_, False);
  }
  // A key through XTest, with Shift or Control held when asked.
  void press(KeySym sym, bool shift = false, bool control = false) {
    const KeyCode code = XKeysymToKeycode(display_, sym);
    const KeyCode shift_key = XKeysymToKeycode(display_, XK_Shift_L);
    const KeyCode control_key = XKeysymToKeycode(display_, XK_Control_L);
    if (control) XTestFakeKeyEvent(display_, control_key, True, CurrentTime);
    if (shift) XTestFakeKeyEvent(display_, shift_key, True, CurrentTime);
    XTestFakeKeyEvent(display_, code, True, CurrentTime);
    XTestFakeKeyEvent(display_, code, False, CurrentTime);
    if (shift) XTestFakeKeyEvent(display_, shift_key, False, CurrentTime);
    if (control) XTestFakeKeyEvent(display_, control_key, False, CurrentTime);
    XSync(display_, False);
    std::this_thread::sleep_for(20ms);
  }
  // ASCII text typed key by key (the keysym of a printable ASCII character
  // is its code).
  void type(const std::string& text) {
    for (const char c : text) {
      const auto sym = static_cast<KeySym>(static_cast<unsigned char>(c));
      const KeyCode code = XKeysymToKeycode(display_, sym);
      press(sym, XkbKeycodeToKeysym(display_, code, 0, 0) != sym);
    }
  }
  // Picks the file in the main window's chooser as a user does who knows
  // its path: "选择文件", then Ctrl+L, the path and Return.
  void choose_file(Window window, pid_t owner, const std::string& path) {
    click(window, 350 + 40, 310 + 17);  // "选择文件"
    const Window chooser = wait_for_dialog(display_, "选择文件", owner);
    ASSERT_NE(chooser, None);
    XSetInputFocus(display_, chooser, RevertToParent, CurrentTime);
    press(XK_l, false, true);
    std::this_thread::sleep_for(300ms);
    type(path);
    press(XK_Return);
  }
  // Whether the window lies above `other` in the stacking order.
  bool above(Window window, Window other) {
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display_, DefaultRootWindow(display_), &root, &parent, &children, &count)) return false;
    int at = -1;
    int other_at = -1;
    for (unsigned int i = 0; i < count; ++i) {
      if (children[i] == window) at = static_cast<int>(i);
      if (children[i] == other) other_at = static_cast<int>(i);
    }
    if (children) XFree(children);
    return at >= 0 && other_at >= 0 && at > other_at;  // bottom first
  }
  // The middle of the main window's OK and Exit buttons.
  void click_main_ok(Window window) { click(window, 420 + 37, 420 + 19); }
  void click_main_exit(Window window) { click(window, 520 + 37, 420 + 19); }

  // The middle of the OK and Exit buttons of a dialog (75 x 38 at y 210).
  void click_ok(Window window) { click(window, 60 + 37, 210 + 19); }
  void click_exit(Window window) { click(window, 160 + 37, 210 + 19); }

  Xvfb server_;
  Display* display_ = nullptr;
  key_t key_ = 0;
};

TEST_F(ProgramX11, AddPhraseDialogAnswersThroughTheMessageBlock) {
  Program dialog({program(), "addcz", "词组"});
  ASSERT_TRUE(dialog.started());
  const Window window = wait_for_window(display_, "增加词组", dialog.pid());
  ASSERT_NE(window, None);
  screenshot(window, "add_phrase", 300, 260);
  click_ok(window);
  EXPECT_EQ(dialog.ended(10s), 0);
  EXPECT_TRUE(posted());
  EXPECT_EQ(message(), "a=1&adbz=1&adcz=词组");
  // The lock lives in the user's own folder.
  EXPECT_TRUE(exists(user_file("qvsrfproc1.lock")));
}

// A phrase is the text the user selected: whatever it starts with, it
// reaches the dialog as text and never acts as an option of the toolkit.
TEST_F(ProgramX11, APhraseThatLooksLikeAnOptionIsText) {
  for (const std::string phrase : {"--display=:77", "--gtk-module=m"}) {
    SCOPED_TRACE(phrase);
    remove_block();
    Program dialog({program(), "addcz", phrase});
    ASSERT_TRUE(dialog.started());
    const Window window = wait_for_window(display_, "增加词组", dialog.pid());
    ASSERT_NE(window, None) << "the dialog shows on the session's display";
    click_ok(window);
    EXPECT_EQ(dialog.ended(10s), 0);
    EXPECT_EQ(message(), "a=1&adbz=1&adcz=" + phrase);
  }
}

// The dialog ends with the process that asked for it: its parent.
TEST_F(ProgramX11, APhraseDialogEndsWithTheProcessThatAskedForIt) {
  const std::string pid_file = user_file("dialog.pid");
  Program asker({"/bin/sh", "-c", "\"$0\" addcz 词组 & echo $! > \"$1\"; exec sleep 60", program(), pid_file});
  ASSERT_TRUE(asker.started());
  ASSERT_NE(wait_for_window(display_, "增加词组"), None);
  const pid_t dialog = static_cast<pid_t>(std::stol(read(pid_file)));
  ASSERT_GT(dialog, 0);
  ::kill(asker.pid(), SIGKILL);
  EXPECT_EQ(asker.ended(5s), 128 + SIGKILL);
  const auto gone = [dialog] {
    if (::kill(dialog, 0) != 0) return true;
    // Ended but not yet reaped by its new parent.
    const std::string stat = read("/proc/" + std::to_string(dialog) + "/stat");
    const std::size_t close = stat.rfind(')');
    return close != std::string::npos && close + 2 < stat.size() && stat[close + 2] == 'Z';
  };
  const auto deadline = std::chrono::steady_clock::now() + 5s;
  while (!gone() && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(50ms);
  EXPECT_TRUE(gone()) << "the dialog outlived the process that asked for it";
  if (!gone()) ::kill(dialog, SIGKILL);
  EXPECT_FALSE(posted()) << "nothing is answered";
}

TEST_F(ProgramX11, SecondStartOfTheModeReplacesTheFirst) {
  Program first({program(), "delcz", "第一个"});
  const Window old_window = wait_for_window(display_, "删除词组", first.pid());
  ASSERT_NE(old_window, None);
  Program second({program(), "delcz", "第二个"});
  EXPECT_EQ(first.ended(10s), 128 + SIGTERM);
  const Window window = wait_for_window(display_, "删除词组", second.pid());
  ASSERT_NE(window, None) << "second run ended with " << second.ended(0ms);
  screenshot(window, "delete_phrase", 300, 260);
  click_exit(window);
  EXPECT_EQ(second.ended(10s), 0);
  EXPECT_EQ(message(), "a=1&adbz=0&adcz=");
}

TEST_F(ProgramX11, MainWindowOpensChangesTabsAndExits) {
  Program manager({program()});
  ASSERT_TRUE(manager.started());
  const Window window = wait_for_window(display_, kMainTitle, manager.pid(), true);
  ASSERT_NE(window, None);
  screenshot(window, "main_window", 640, 480);
  // The face of a tab button (inside its border), before and after a click
  // on the backup tab.
  const auto face = [this, window](int tab) {
    Image image = grab_window(display_, window);
    return image ? pixel_at(image.get(), 100 + 78 * tab + 6, 110 + 6) : Rgb{-1, -1, -1};
  };
  const Rgb selected{102, 205, 170};
  const Rgb normal{102, 149, 237};
  EXPECT_TRUE(near(face(0), selected));
  EXPECT_TRUE(near(face(2), normal));
  click(window, 100 + 78 * 2 + 37, 110 + 19);
  XTestFakeMotionEvent(display_, -1, 0, 0, CurrentTime);  // no hover colour
  XSync(display_, False);
  std::this_thread::sleep_for(600ms);  // the colours change in 0.2 s
  EXPECT_TRUE(near(face(2), selected));
  EXPECT_TRUE(near(face(0), normal));
  screenshot(window, "main_window_backup_tab", 640, 480);
  click(window, 520 + 37, 420 + 19);  // Exit
  EXPECT_EQ(manager.ended(10s), 0);
  EXPECT_TRUE(exists(user_file("qvsrfproc0.lock")));
}

// The data manager opened again (the status bar's button, "ridover sjgl")
// while a finished batch add waits for " 保  存 ": the waiting window is
// raised, the new start ends, and the result can still be saved.
TEST_F(ProgramX11, ASecondStartRaisesAWindowWhoseResultWaits) {
  const std::string phrase = utf8_to_gb("蓝鲸鱼肝油厂");
  const std::string file = home() + "/phrases.txt";
  write(file, phrase + "\r\n");
  Program first({program()});
  const Window window = wait_for_window(display_, kMainTitle, first.pid(), true);
  ASSERT_NE(window, None);
  choose_file(window, first.pid(), file);
  // The run's copy of the dictionary is written as the batch ends.
  const auto deadline = std::chrono::steady_clock::now() + 15s;
  while (!exists(user_file("lumocyzk.txt")) && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(50ms);
  ASSERT_TRUE(exists(user_file("lumocyzk.txt"))) << "the batch add did not run";
  std::this_thread::sleep_for(600ms);  // the page shows its result (a 500 ms tick at most)

  // Another window over it, as the user's other applications are.
  const Window cover = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 1280, 800, 0, 0, 0);
  XMapRaised(display_, cover);
  XSync(display_, False);
  std::this_thread::sleep_for(200ms);
  ASSERT_FALSE(above(window, cover));

  Program second({program()});
  EXPECT_EQ(second.ended(10s), 0) << "the second start ends";
  EXPECT_EQ(first.ended(500ms), -1) << "the window with the waiting result was ended";
  // The raise comes from the first program's main loop, whenever it runs.
  EXPECT_TRUE(eventually([&] { return above(window, cover); })) << "the waiting window was not raised";
  screenshot(window, "raised_with_result", 640, 480);

  // " 保  存 " saves what the batch added.
  EXPECT_FALSE(exists(data_file("lumocyzk.zvd")));
  click_main_ok(window);
  const auto saved = std::chrono::steady_clock::now() + 10s;
  while (!exists(data_file("lumocyzk.bak")) && std::chrono::steady_clock::now() < saved)
    std::this_thread::sleep_for(50ms);
  EXPECT_NE(read(data_file("lumocyzk.zvd")).find(phrase + "; "), std::string::npos);
  EXPECT_EQ(read(data_file("lumocyzk.bak")), read(data_file("lumocyzk.zvd")));
  XDestroyWindow(display_, cover);
  XSync(display_, False);
  click_main_exit(window);
  EXPECT_EQ(first.ended(10s), 0);
}

// Without anything unfinished the main window is replaced as before: one
// window of the mode remains, the new one.
TEST_F(ProgramX11, ASecondStartReplacesAnIdleMainWindow) {
  Program first({program()});
  ASSERT_NE(wait_for_window(display_, kMainTitle, first.pid(), true), None);
  Program second({program()});
  EXPECT_NE(first.ended(10s), -1) << "the idle window stays";
  const Window window = wait_for_window(display_, kMainTitle, second.pid(), true);
  ASSERT_NE(window, None) << "second run ended with " << second.ended(0ms);
  click_main_exit(window);
  EXPECT_EQ(second.ended(10s), 0);
}

// The colour chooser's own dialog, not only the program's window that runs
// it (which carries the same title), shows with its title where it is put.
TEST_F(ProgramX11, ColourChooserShowsItsTitle) {
  Program chooser({program(), "ysxz"});
  ASSERT_TRUE(chooser.started());
  const Window dialog = wait_for_dialog(display_, "颜色选择", chooser.pid());
  ASSERT_NE(dialog, None);
  Window child = None;
  int x = 0;
  int y = 0;
  XTranslateCoordinates(display_, dialog, DefaultRootWindow(display_), 0, 0, &x, &y, &child);
  EXPECT_EQ(x, 260);
  EXPECT_EQ(y, 120);
}

TEST_F(ProgramX11, MessageBoxShowsItsTextAndPostsNothing) {
  Program box({program(), "xxts", "词库已经更新。"});
  const Window window = wait_for_window(display_, "信息提示", box.pid());
  ASSERT_NE(window, None);
  screenshot(window, "message_box", 400, 260);
  click_exit(window);
  EXPECT_EQ(box.ended(10s), 0);
  EXPECT_FALSE(posted());
}

}  // namespace
