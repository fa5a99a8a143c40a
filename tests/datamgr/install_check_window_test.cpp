// The installation-check window on a real X server (an Xvfb of the test):
// its rows from recorded command outputs, then each button pressed through
// GTK with stand-ins for fcitx5, its configuration tool, the browser and the
// data manager (scripts that note their arguments), and the installed
// program opening the window for "qvjc". Screenshots go to
// <build>/tests/screenshots/datamgr_install_check*.png.
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <thread>

#include "common/command_runner.h"
#include "common/dirs.h"
#include "common/launch.h"
#include "datamgr/dialog_window.h"
#include "datamgr/install_check/check_actions.h"
#include "datamgr/install_check/check_window.h"
#include "datamgr/state.h"
#include "datamgr/widgets.h"
#include "datamgr/gtk_xvfb_fixture.h"

// POSIX leaves this declaration to the program. It is handed to posix_spawn so that the started
// program gets this process's HOME, DISPLAY and PATH.
extern char** environ;

namespace datamgr::check {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const std::string kScreenshotDir = std::string(TEST_BINARY_DIR) + "/screenshots";
constexpr char kNoto[] = "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf";

// Returns the label's text with its markup, unlike gtk_label_get_text, which strips it. The tests
// read colours from that markup.
std::string label_markup(GtkWidget* label) { return gtk_label_get_label(GTK_LABEL(label)); }
// Relies on the button's only child being the label. Captions made with markup keep their colour
// there and not in the button's own label property.
std::string caption_markup(GtkWidget* button) { return label_markup(gtk_bin_get_child(GTK_BIN(button))); }
// This is the colour of a problem row. A caption that calls for action uses another red, #aa1111,
// which this test does not match.
bool red(GtkWidget* label) { return label_markup(label).find("#ff2222") != std::string::npos; }

// Runs the main loop until `done` holds or `limit` passes.
bool pump_until(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  // A steady clock keeps the limit right even if the system time is changed during the wait.
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    while (gtk_events_pending()) gtk_main_iteration();
    std::this_thread::sleep_for(10ms);
  }
  return true;
}

class InstallCheckWindow : public GtkXvfbTest {
 protected:
  void SetUp() override {
    TempHome::SetUp();
    // The failure returns from SetUp, but GoogleTest still calls TearDown. That is why TearDown
    // checks gtk_ready() and the saved path before it undoes anything.
    if (!gtk_ready()) GTEST_FAIL() << "no X server for GTK (Xvfb comes with scripts/deps.sh)";
    fs::create_directories(kScreenshotDir);
    // The window's pictures, from the build tree when generated.
    const std::string generated = std::string(TEST_BINARY_DIR) + "/../install-dir/";
    for (const char* picture : {"lmbj02.jpg", "xzwb.png"}) {
      if (exists(generated + picture)) fs::copy_file(generated + picture, install_file(picture));
    }
    // Stand-ins that note how they were started, found first in PATH.
    bin_ = home() + "/bin";
    notes_ = home() + "/notes";
    fs::create_directories(notes_);
    // "$*" puts the arguments of one start on one line and ">>" appends, so the number of lines is
    // the number of starts.
    script(bin_ + "/fcitx5", "echo \"$*\" >> " + notes_ + "/fcitx5\n");
    // Writes the profile before its note, so a whole note means that the input method is already
    // listed.
    script(bin_ + "/fcitx5-configtool",
           "mkdir -p \"$HOME/.config/fcitx5\"\nprintf '[Groups/0/Items/1]\\nName=rurur\\n' > \"$HOME/.config/fcitx5/profile\"\n"
           "echo closed >> " + notes_ + "/configtool\n");
    // One line for each argument, so the test can tell an address passed whole from one split into
    // several words.
    script(bin_ + "/python", "for a in \"$@\"; do echo \"$a\"; done >> " + notes_ + "/python\n");
    script(install_file("qvsrfsjgl2"), "echo \"$# arguments\" >> " + notes_ + "/qvsrfsjgl2\n");
    saved_path_ = std::getenv("PATH") ? std::getenv("PATH") : "";
    ::setenv("PATH", (bin_ + ":" + saved_path_).c_str(), 1);
    // There is no answer for fc-list, so the emoji font can be missing or not enabled in these
    // tests, but not enabled is the best it gets, whatever the machine has set up.
    set_command_runner([](std::string_view command) -> std::optional<std::string> {
      static const std::map<std::string, std::string> outputs = {
          {"echo $XDG_SESSION_TYPE", "x11\n"},
          {"fcitx5 --version", "5.0.21\n"},
          {"lsb_release -a", "Distributor ID:\tDebian\nDescription:\tDebian GNU/Linux 12 (bookworm)\n"},
          {"uname -r", "6.1.0-18-amd64\n"},
      };
      const auto found = outputs.find(std::string(command));
      if (found == outputs.end()) return std::nullopt;
      return found->second;
    });
    // These variables live outside the fixture and keep their values from one test to the next, so
    // each test sets them to the same start.
    fontzize0 = 12;
    linuxos = 0;
    fcitxbz = 0;
    runbz = 3;
  }
  void TearDown() override {
    // The window may still exist after its main loop has ended. Destroying it, clearing the
    // pointer and running the pending events keeps it from reaching into the next test.
    if (gtk_ready() && m_win0) {
      gtk_widget_destroy(m_win0);
      m_win0 = nullptr;
      while (gtk_events_pending()) gtk_main_iteration();
    }
    set_command_runner(nullptr);
    // An empty string means that SetUp stopped before it changed PATH, or that there was no PATH
    // to restore.
    if (!saved_path_.empty()) ::setenv("PATH", saved_path_.c_str(), 1);
    TempHome::TearDown();
  }

  static void script(const std::string& path, const std::string& body) {
    write(path, "#!/bin/sh\n" + body);
    fs::permissions(path, fs::perms::owner_all);
  }
  std::string note(const char* name) const { return read(notes_ + "/" + name); }
  // A note counts once its line is whole: the stand-in may still be
  // writing it when the file appears.
  bool noted(const char* name) const {
    const std::string text = exists(notes_ + "/" + name) ? note(name) : std::string();
    return !text.empty() && text.back() == '\n';
  }

  // Runs the window and, once it has been shown for a moment, `act` on it;
  // a window still open after 60 s is closed and the test fails.
  void run(const char* version, std::function<void()> act) {
    // Kept in a member because the timer callback is a plain C function: its lambda can capture
    // nothing and gets just the fixture pointer.
    act_ = std::move(act);
    // The timer is set before the window runs, since ridover does not return until the window has
    // ended. The callback therefore works inside that main loop, and G_SOURCE_REMOVE makes it run
    // once.
    g_timeout_add(
        700,
        [](gpointer self) -> gboolean {
          static_cast<InstallCheckWindow*>(self)->act_();
          return G_SOURCE_REMOVE;
        },
        this);
    const guint watchdog = g_timeout_add(
        60000,
        [](gpointer) -> gboolean {
          ADD_FAILURE() << "the window did not end";
          if (gtk_main_level() > 0) gtk_main_quit();
          return G_SOURCE_REMOVE;
        },
        nullptr);
    create_main_window("");
    EXPECT_EQ(ridover(version), 0);
    // The timer belongs to the main loop's context, not to this window. Left in place, it would go
    // off during a later test and end that window.
    g_source_remove(watchdog);
  }

  void screenshot(const std::string& name) {
    while (gtk_events_pending()) gtk_main_iteration();
    // There is no GdkWindow before the widget is realized. The pending events are run first so
    // that the picture shows the latest state of the rows.
    GdkWindow* gdk = gtk_widget_get_window(m_win0);
    ASSERT_NE(gdk, nullptr);
    EXPECT_EQ(gdk_window_get_width(gdk), 640);
    EXPECT_EQ(gdk_window_get_height(gdk), 530);
    GdkPixbuf* pixels = gdk_pixbuf_get_from_window(gdk, 0, 0, 640, 530);
    ASSERT_NE(pixels, nullptr);
    EXPECT_TRUE(gdk_pixbuf_save(pixels, (kScreenshotDir + "/datamgr_" + name + ".png").c_str(), "png", nullptr, nullptr));
    // gdk_pixbuf_get_from_window returns a new pixbuf that belongs to the caller.
    g_object_unref(pixels);
  }

  // Looks through the action buttons first and falls back to a search of the whole window, which
  // finds the link and the exit button.
  GtkWidget* button(const char* caption) {
    for (int i = 0; i < kActions; ++i)
      if (std::string(gtk_button_get_label(GTK_BUTTON(action_button(i)))) == caption) return action_button(i);
    return find(caption);
  }
  static GtkWidget* find(const std::string& caption, GtkWidget* root = nullptr) {
    if (!root) root = m_win0;
    // A button can have no label at all, and comparing a std::string with a null pointer is
    // undefined, so the label is tested first.
    if (GTK_IS_BUTTON(root) && gtk_button_get_label(GTK_BUTTON(root)) &&
        caption == gtk_button_get_label(GTK_BUTTON(root)))
      return root;
    if (!GTK_IS_CONTAINER(root)) return nullptr;
    GList* children = gtk_container_get_children(GTK_CONTAINER(root));
    GtkWidget* found = nullptr;
    for (GList* c = children; c && !found; c = c->next) found = find(caption, GTK_WIDGET(c->data));
    // Frees the list alone; the child widgets still belong to their container, so the found one
    // stays usable.
    g_list_free(children);
    return found;
  }

  std::string bin_;
  std::string notes_;
  std::string saved_path_;
  std::function<void()> act_;
};

// Presses the buttons in the order a user would, and the steps build on each other: the restart
// and the configuration change the rows that the later checks and the second screenshot show.
// Everything in the lambda runs inside the window's main loop, so waiting has to go through
// pump_until to keep that loop working.
TEST_F(InstallCheckWindow, RowsAndEveryButton) {
  // Depends on the machine, so the emoji checks below compare with this value instead of expecting
  // one fixed result.
  const bool font = exists(kNoto);
  run("2.402.7", [&] {
    screenshot("install_check");
    EXPECT_STREQ(gtk_window_get_title(GTK_WINDOW(m_win0)), "智能霁峰检测2.402.7");
    EXPECT_FALSE(gtk_window_get_resizable(GTK_WINDOW(m_win0)));
    EXPECT_FALSE(gtk_window_get_deletable(GTK_WINDOW(m_win0)));
    EXPECT_STREQ(gtk_label_get_text(GTK_LABEL(value_label(0))), "智能霁峰输入法-2.402.7-版本:2.402 for linux fcitx arm");
    // The kernel ends in "-64" because the letters of "amd64" are removed from the recorded
    // "6.1.0-18-amd64".
    EXPECT_STREQ(gtk_label_get_text(GTK_LABEL(value_label(1))), "--wayland=0--run=2--fcitx5--内核：6.1.0-18-64\n");
    EXPECT_TRUE(red(value_label(2)));
    EXPECT_NE(caption_markup(button("重启输入法")).find("#aa1111"), std::string::npos);
    EXPECT_TRUE(red(value_label(3)));  // no profile yet
    EXPECT_NE(caption_markup(button("配置增加")).find("#aa1111"), std::string::npos);
    EXPECT_NE(caption_markup(button("数据管理")).find("#666666"), std::string::npos);
    EXPECT_FALSE(red(value_label(5)));
    EXPECT_EQ(current_facts().emoji_state, font ? kEmojiNotEnabled : kEmojiMissing);

    // The restart replaces fcitx5 in a session of its own, once per window.
    gtk_button_clicked(GTK_BUTTON(button("重启输入法")));
    EXPECT_TRUE(pump_until([&] { return noted("fcitx5"); }, 5000ms));
    EXPECT_FALSE(red(value_label(2)));
    EXPECT_NE(caption_markup(button("重启输入法")).find("#111111"), std::string::npos);  // no settings saved yet
    gtk_button_clicked(GTK_BUTTON(button("重启输入法")));
    // The condition can't hold, so this simply runs the loop for 300 ms, time for a wrong second
    // start to leave its line in the note.
    pump_until([] { return false; }, 300ms);
    EXPECT_EQ(note("fcitx5"), "-r -d\n");

    // The configuration tool adds the input method; the rows follow when
    // it closes.
    gtk_button_clicked(GTK_BUTTON(button("配置增加")));
    // Waits for the row and not for the note, because the window refreshes its rows some time
    // after the tool has closed.
    EXPECT_TRUE(pump_until([] { return !red(value_label(3)); }, 5000ms));
    EXPECT_EQ(note("configtool"), "closed\n");
    EXPECT_NE(caption_markup(button("配置增加")).find("#666666"), std::string::npos);

    // The emoji pictures, only while the font is installed but not enabled.
    gtk_button_clicked(GTK_BUTTON(button("辅助支持")));
    // Needs no waiting: the pictures are made before the click returns. Without the font nothing
    // is written, and the caption is grey in both cases.
    EXPECT_EQ(exists(data_file("tp/u1f981.zvd")), font);
    EXPECT_NE(caption_markup(button("辅助支持")).find("#666666"), std::string::npos);

    // The data manager of the build the system calls for (kernel 6: 2),
    // without a sub-command.
    gtk_button_clicked(GTK_BUTTON(button("数据管理")));
    EXPECT_TRUE(pump_until([&] { return noted("qvsrfsjgl2"); }, 5000ms));
    EXPECT_EQ(note("qvsrfsjgl2"), "0 arguments\n");

    // The link opens the site with the address as one argument.
    GtkWidget* link = find(std::string("详情请查看官网 ") + site_address());
    // A failed ASSERT leaves just this lambda. The exit button is then not pressed, and the
    // watchdog closes the window after 60 s.
    ASSERT_NE(link, nullptr);
    gtk_button_clicked(GTK_BUTTON(link));
    EXPECT_TRUE(pump_until([&] { return noted("python"); }, 5000ms));
    EXPECT_EQ(note("python"), std::string("-m\nwebbrowser\n") + site_address() + "\n");

    screenshot("install_check_repaired");
    // This ends the main loop, so ridover returns 0 to run(). The caption has to match exactly,
    // including the outer spaces and the wide space in the middle.
    gtk_button_clicked(GTK_BUTTON(find(" 退　出 ")));
  });
  // The facts outlive the window's main loop, so they can be read after run() has returned.
  EXPECT_TRUE(current_facts().restart_done);
  EXPECT_EQ(current_facts().converted, font);
}

TEST_F(InstallCheckWindow, RestartCommandKeepsFcitxRunning) {
  // With -f setsid forks and starts the program in a new session, so it does not end together with
  // the window. The two generations differ in the program name alone.
  EXPECT_EQ(restart_argv("fcitx5"), (ArgVector{"setsid", "-f", "fcitx5", "-r", "-d"}));
  EXPECT_EQ(restart_argv("fcitx"), (ArgVector{"setsid", "-f", "fcitx", "-r", "-d"}));
}

// The installed program opens the window for "qvjc".
TEST_F(InstallCheckWindow, ProgramOpensTheWindowForQvjc) {
  const std::string program = std::string(TEST_BINARY_DIR) + "/../install-dir/qvsrfsjgl3";
  if (!exists(program)) FAIL() << "no build-tree program";
  set_command_runner(nullptr);
  std::vector<std::string> args = {program, "qvjc", "2.402.9"};
  std::vector<char*> argv;
  // The pointers lead into the strings of args, so args must stay unchanged until the program has
  // been started. posix_spawn finds the end of the list by the null pointer added below.
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  // posix_spawn returns the error number itself, with 0 for success, and does not report through
  // errno.
  ASSERT_EQ(::posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ), 0);

  // A connection of its own, apart from GTK's, because the window belongs to another process and
  // can be seen only through the server.
  Display* display = XOpenDisplay(display_name().c_str());
  ASSERT_NE(display, nullptr);
  const Atom name_atom = XInternAtom(display, "_NET_WM_NAME", False);
  const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
  // Looks at the direct children of the root window. That is enough here, as the fixture starts no
  // window manager that would put top-level windows into frames.
  const auto titled = [&](const std::string& title) {
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    bool found = false;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) {
      for (unsigned i = 0; i < count && !found; ++i) {
        Atom type = 0;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* value = nullptr;
        // The length of 256 counts units of 32 bits, so up to 1024 bytes of title are read. A
        // window without this property also gives Success, but with a null value, hence the second
        // test.
        if (XGetWindowProperty(display, children[i], name_atom, 0, 256, False, utf8, &type, &format, &items, &after,
                               &value) == Success && value) {
          // Xlib puts a zero byte behind the data it returns, so the title can be compared as a C
          // string.
          found = title == reinterpret_cast<char*>(value);
          XFree(value);
        }
      }
      if (children) XFree(children);
    }
    return found;
  };
  bool shown = false;
  // Up to 300 tries with pauses of 50 ms, about 15 s, for the program to start and set its title.
  for (int i = 0; i < 300 && !shown; ++i) {
    shown = titled("智能霁峰检测2.402.9");
    if (!shown) std::this_thread::sleep_for(50ms);
  }
  // EXPECT and not ASSERT, so that after a failure the connection is still closed and the program
  // still ended and waited for.
  EXPECT_TRUE(shown);
  XCloseDisplay(display);
  ::kill(pid, SIGTERM);
  ::waitpid(pid, nullptr, 0);
}

}  // namespace
}  // namespace datamgr::check
