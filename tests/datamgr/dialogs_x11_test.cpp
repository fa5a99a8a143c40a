// The sub-command dialogs on a real X server (an Xvfb of the test): each is
// shown with the build tree's pictures, driven by the test (its buttons
// found and clicked through GTK, keys typed through XTest, the window
// closed), and its answer read from a real IME message block under a key of
// the test's own. Screenshots go to <build>/tests/screenshots/datamgr_*.png.
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <gdk/gdkx.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "common/ime_message_block.h"
#include "common/keycolour.h"
#include "datamgr/colour_chooser.h"
#include "datamgr/command_line.h"
#include "datamgr/dialog_window.h"
#include "datamgr/message_box.h"
#include "datamgr/phrase_dialog.h"
#include "datamgr/state.h"
#include "datamgr/widgets.h"
#include "datamgr/gtk_xvfb_fixture.h"

namespace datamgr {
namespace {

// Drives each dialog from inside its own blocking main loop: a timer queued before the dialog
// starts runs the test's action, which inspects the widgets and then answers through a click, a
// key or a close. The dialog code leaves its answer in a System V shared memory block, which the
// test reads once the call has returned. The window pointer m_win0 and that block outlive a single
// run. A test that runs two dialogs therefore discards the window in between, and also the block
// if something was posted. The colour tests additionally compare the saved colour file byte by
// byte.
const std::string kScreenshotDir = std::string(TEST_BINARY_DIR) + "/screenshots";

// The first widget under `root` that satisfies `match`.
GtkWidget* find_widget(GtkWidget* root, const std::function<bool(GtkWidget*)>& match) {
  // Depth first, parent before children, so `root` itself can be the result and the earliest match
  // in container order wins; nullptr when nothing matches.
  if (match(root)) return root;
  if (!GTK_IS_CONTAINER(root)) return nullptr;
  GList* children = gtk_container_get_children(GTK_CONTAINER(root));
  GtkWidget* found = nullptr;
  for (GList* c = children; c && !found; c = c->next) found = find_widget(GTK_WIDGET(c->data), match);
  // The list belongs to the caller but the widgets in it belong to their container, so only the
  // list is freed and `found` stays valid as long as its window does.
  g_list_free(children);
  return found;
}

GtkWidget* find_button(GtkWidget* root, const char* label) {
  return find_widget(root, [label](GtkWidget* w) {
    // A button without a text label returns null here, which must not reach std::string. The
    // comparison is exact, so callers spell out the spaces inside the label.
    return GTK_IS_BUTTON(w) && gtk_button_get_label(GTK_BUTTON(w)) &&
           std::string(gtk_button_get_label(GTK_BUTTON(w))) == label;
  });
}

class DialogsX11 : public GtkXvfbTest {
 protected:
  void SetUp() override {
    TempHome::SetUp();
    if (!gtk_ready()) GTEST_FAIL() << "no X server for GTK (Xvfb comes with scripts/deps.sh)";
    use_generated_data();  // the dialogs' pictures, when generated
    // The low 20 bits of the process id keep parallel test processes apart: pid 0x1234 gives key
    // 0x4E001234.
    key_ = 0x4E000000 + (::getpid() & 0xFFFFF);
    ::setenv(kImeMessageKeyEnv, std::to_string(key_).c_str(), 1);
    // Shared memory survives the process that made it, so a block left under the same key by an
    // earlier run would otherwise be taken for this test's answer.
    remove_block();
    std::filesystem::create_directories(kScreenshotDir);
    fontzize0 = 12;
    linuxos = 0;
    // These globals would otherwise still point at buttons of a window that an earlier test
    // destroyed.
    for (GtkWidget*& b : button20) b = nullptr;
  }
  void TearDown() override {
    // TearDown also runs after a failed SetUp, and a test may end without a window, so both are
    // checked before GTK is touched.
    if (gtk_ready() && m_win0) discard_window();
    remove_block();
    ::unsetenv(kImeMessageKeyEnv);
    TempHome::TearDown();
  }

  // Destroys the program's window between two runs of a test.
  static void discard_window() {
    // The pointer is cleared because it is global and TearDown tests it; the pending events are
    // then handled so that none of the old window's reach the next dialog.
    gtk_widget_destroy(m_win0);
    m_win0 = nullptr;
    while (gtk_events_pending()) gtk_main_iteration();
  }

  void remove_block() {
    // Size 0 without IPC_CREAT only looks up an existing segment and gives -1 when there is none,
    // so removing twice is harmless.
    const int id = ::shmget(key_, 0, 0);
    if (id >= 0) ::shmctl(id, IPC_RMID, nullptr);
  }
  // Whether anything was posted (without creating the block).
  bool posted() {
    const int id = ::shmget(key_, 0, 0);
    if (id < 0) return false;
    auto block = ImeMessageBlock::open();
    // An existing block is not enough: only flag 1 counts as a posted message.
    return block && block->flag() == 1;
  }
  // Does not look at the flag, and gives an empty string if the block cannot be opened; tests that
  // expect no message ask posted() instead.
  std::string message() {
    auto block = ImeMessageBlock::open();
    return block ? block->text() : std::string();
  }

  // Runs `dialog` (which blocks in its main loop) and, once its window has
  // been shown for a moment, `act` on it. A dialog still open after 20 s is
  // cancelled and the test fails.
  void run(const std::function<int()>& dialog, std::function<void()> act) {
    // Kept in a member because the timer callback is a plain function that can only receive
    // `this`; it must be set before the dialog's loop starts.
    act_ = std::move(act);
    const guint action = g_timeout_add(
        700,
        [](gpointer self) -> gboolean {
          static_cast<DialogsX11*>(self)->act_();
          // GLib drops the source after this one call, so run() has no need to remove it by id.
          return G_SOURCE_REMOVE;
        },
        this);
    const guint watchdog = g_timeout_add(
        20000,
        [](gpointer) -> gboolean {
          ADD_FAILURE() << "the dialog did not end";
          // A GtkDialog waits in a loop of its own that a response ends, while the other dialogs
          // wait in gtk_main, which needs gtk_main_quit. The level check avoids quitting when no
          // gtk_main is running.
          if (GtkWidget* d = find_toplevel(GTK_TYPE_DIALOG)) gtk_dialog_response(GTK_DIALOG(d), GTK_RESPONSE_CANCEL);
          if (gtk_main_level() > 0) gtk_main_quit();
          return G_SOURCE_REMOVE;
        },
        nullptr);
    // Blocks until the dialog ends; both timers fire from within this call.
    EXPECT_EQ(dialog(), 0);
    // Left in place, this timer would go off in a later dialog's loop and fail a test that did
    // nothing wrong.
    g_source_remove(watchdog);
    (void)action;
  }

  // Saves the window's pixels and checks its size.
  void screenshot(GtkWidget* window, const std::string& name, int width, int height) {
    while (gtk_events_pending()) gtk_main_iteration();
    GdkWindow* gdk = gtk_widget_get_window(window);
    // ASSERT leaves only this helper, not the test that called it. The size checks below use
    // EXPECT, so a window of the wrong size still gets its picture saved.
    ASSERT_NE(gdk, nullptr);
    EXPECT_EQ(gdk_window_get_width(gdk), width) << name;
    EXPECT_EQ(gdk_window_get_height(gdk), height) << name;
    GdkPixbuf* pixels = gdk_pixbuf_get_from_window(gdk, 0, 0, gdk_window_get_width(gdk), gdk_window_get_height(gdk));
    ASSERT_NE(pixels, nullptr);
    // The first nullptr is the unused error pointer, the second ends the variable list of PNG
    // options.
    EXPECT_TRUE(gdk_pixbuf_save(pixels, (kScreenshotDir + "/datamgr_" + name + ".png").c_str(), "png", nullptr,
                                nullptr));
    g_object_unref(pixels);
  }

  // Types one key through XTest into the focused window.
  static void type_key(KeySym key) {
    Display* display = gdk_x11_display_get_xdisplay(gdk_display_get_default());
    const KeyCode code = XKeysymToKeycode(display, key);
    // The last argument is a delay in milliseconds, and CurrentTime is 0, so press and release are
    // sent at once. The key goes to whichever window has the focus, hence focus_main_window()
    // first.
    XTestFakeKeyEvent(display, code, True, CurrentTime);
    XTestFakeKeyEvent(display, code, False, CurrentTime);
    // Pushes the buffered requests to the server. The key returns as an ordinary event, handled by
    // the dialog's loop after the test's action has returned.
    XFlush(display);
  }
  // Gives the program's window the keyboard (there is no window manager).
  static void focus_main_window() {
    gtk_window_present(GTK_WINDOW(m_win0));
    while (gtk_events_pending()) gtk_main_iteration();
  }

  // Creates the window before entering the blocking call, so that m_win0 is there for the action;
  // the result is what run() expects to be 0.
  int phrase_dialog(int mode, const std::string& arg) {
    runzt0 = kDialogMarker;
    create_main_window(dialog_title(mode));
    return adddelczmain(mode, dialog_phrase(arg));
  }

  key_t key_ = 0;
  // Must stay alive while the dialog's loop runs, since the timer calls it from there.
  std::function<void()> act_;
};

TEST_F(DialogsX11, AddPhraseConfirmedWithOk) {
  std::string entry;
  run([this] { return phrase_dialog(kModeAddPhrase, "词组"); },
      [this, &entry] {
        screenshot(m_win0, "add_phrase", 300, 260);
        EXPECT_STREQ(gtk_window_get_title(GTK_WINDOW(m_win0)), "增加词组");
        EXPECT_FALSE(gtk_window_get_resizable(GTK_WINDOW(m_win0)));
        EXPECT_FALSE(gtk_window_get_deletable(GTK_WINDOW(m_win0)));
        GtkWidget* field = find_widget(m_win0, [](GtkWidget* w) { return GTK_IS_ENTRY(w); });
        // A failed ASSERT returns from the lambda only, so the dialog stays open until the
        // watchdog in run() ends it.
        ASSERT_NE(field, nullptr);
        // Copied into a std::string because GTK returns the entry's own buffer, which is not to be
        // used once the window has changed.
        entry = gtk_entry_get_text(GTK_ENTRY(field));
        GtkWidget* ok = find_button(m_win0, " 确  定 ");
        ASSERT_NE(ok, nullptr);
        gtk_button_clicked(GTK_BUTTON(ok));
      });
  EXPECT_EQ(entry, "词组");
  EXPECT_TRUE(posted());
  // The adbz field tells the outcome: 1 for a confirmed addition here, and in the other tests 2
  // for a deletion, 0 for leaving without a change and 9 for a saved colour.
  EXPECT_EQ(message(), "a=1&adbz=1&adcz=词组");
}

TEST_F(DialogsX11, EditedPhraseIsDeletedWithReturn) {
  run([this] { return phrase_dialog(kModeDeletePhrase, "abcd"); },
      [] {
        GtkWidget* field = find_widget(m_win0, [](GtkWidget* w) { return GTK_IS_ENTRY(w); });
        // Replaces the argument "abcd", so the message below proves that the entry's current text
        // is posted and not the argument.
        gtk_entry_set_text(GTK_ENTRY(field), "短语");
        focus_main_window();
        type_key(XK_Return);
      });
  EXPECT_EQ(message(), "a=1&adbz=2&adcz=短语");
}

// The clipboard is asked for asynchronously; its answer may come after the
// user has already changed the entry (here it is handed in late by the
// test). What the user typed stands; an untouched entry still takes it.
TEST_F(DialogsX11, LateClipboardAnswerKeepsWhatTheUserTyped) {
  const struct {
    const char* name;
    const char* arg;
    const char* typed;  // nullptr: the user did not touch the entry
    const char* shown;
  } cases[] = {
      {"empty entry edited", "", "短语", "短语"},
      {"argument edited", "abcd", "短语", "短语"},
      {"argument edited to nothing", "abcd", "", ""},
      {"untouched empty entry takes the answer", "", nullptr, "剪贴板"},
      {"untouched argument is kept", "abcd", nullptr, "abcd"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Overwrites what an earlier test put on the clipboard, so that the text handed in below is
    // the one that counts.
    gtk_clipboard_set_text(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD), "", -1);
    std::string shown;
    run([this, &c] { return phrase_dialog(kModeAddPhrase, c.arg); },
        [&c, &shown] {
          GtkWidget* field = find_widget(m_win0, [](GtkWidget* w) { return GTK_IS_ENTRY(w); });
          // nullptr and "" differ: the first leaves the entry alone, the second clears it, which
          // counts as an edit that the late answer must not undo.
          if (c.typed) gtk_entry_set_text(GTK_ENTRY(field), c.typed);
          // Calls the paste callback directly, after the edit, which fixes an order that a real
          // clipboard request would leave to timing.
          on_paste_text(nullptr, "剪贴板", nullptr);
          shown = gtk_entry_get_text(GTK_ENTRY(field));
          gtk_button_clicked(GTK_BUTTON(find_button(m_win0, " 确  定 ")));
        });
    EXPECT_EQ(shown, c.shown);
    EXPECT_EQ(message(), std::string("a=1&adbz=1&adcz=") + c.shown);
    discard_window();
    remove_block();
  }
}

TEST_F(DialogsX11, EscapeAndExitPostNoChange) {
  run([this] { return phrase_dialog(kModeAddPhrase, "词组"); },
      [] {
        focus_main_window();
        type_key(XK_Escape);
      });
  EXPECT_TRUE(posted());
  EXPECT_EQ(message(), "a=1&adbz=0&adcz=");

  // Both runs expect the same text, so without this the second check could pass on the first run's
  // message.
  remove_block();
  discard_window();
  run([this] { return phrase_dialog(kModeDeletePhrase, "词组"); },
      [] { gtk_button_clicked(GTK_BUTTON(find_button(m_win0, " 退  出 "))); });
  EXPECT_EQ(message(), "a=1&adbz=0&adcz=");
}

TEST_F(DialogsX11, ClosingTheWindowCountsAsExit) {
  run([this] { return phrase_dialog(kModeAddPhrase, "词组"); },
      [] { gtk_window_close(GTK_WINDOW(m_win0)); });
  EXPECT_EQ(message(), "a=1&adbz=0&adcz=");
}

TEST_F(DialogsX11, ClipboardFillsAnEmptyPhrase) {
  // The third clipboard text has 11 characters of 3 bytes each, 33 bytes in UTF-8, and is dropped
  // whole rather than cut; OK then posts an empty phrase.
  const struct {
    const char* name;
    const char* arg;
    const char* clipboard;
    const char* shown;
  } cases[] = {
      {"20-byte argument ignored, clipboard taken", "01234567890123456789", "剪贴板", "剪贴板"},
      {"argument kept over the clipboard", "词组", "剪贴板", "词组"},
      {"clipboard too long", "", "这段剪贴板的文字太长了", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Set before the dialog starts, so its request finds the text and has the 700 ms before the
    // action to be answered.
    gtk_clipboard_set_text(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD), c.clipboard, -1);
    std::string shown;
    run([this, &c] { return phrase_dialog(kModeDeletePhrase, c.arg); },
        [&shown] {
          GtkWidget* field = find_widget(m_win0, [](GtkWidget* w) { return GTK_IS_ENTRY(w); });
          shown = gtk_entry_get_text(GTK_ENTRY(field));
          gtk_button_clicked(GTK_BUTTON(find_button(m_win0, " 确  定 ")));
        });
    EXPECT_EQ(shown, c.shown);
    EXPECT_EQ(message(), std::string("a=1&adbz=2&adcz=") + c.shown);
    discard_window();
    remove_block();
  }
}

TEST_F(DialogsX11, MessageBoxPostsNothing) {
  std::string shown;
  run(
      [] {
        runzt0 = kDialogMarker;
        create_main_window(dialog_title(kModeMessage));
        return xxtsmain("已经保存。<b>不是标记</b>");
      },
      [this, &shown] {
        screenshot(m_win0, "message_box", 400, 260);
        EXPECT_EQ(find_button(m_win0, " 确  定 "), nullptr);  // Exit only
        // Matches on the beginning only, so a label whose tail was altered by markup is still
        // found and fails the full comparison after the run.
        GtkWidget* text = find_widget(m_win0, [](GtkWidget* w) {
          return GTK_IS_LABEL(w) && std::string(gtk_label_get_text(GTK_LABEL(w))).find("已经保存") == 0;
        });
        ASSERT_NE(text, nullptr);
        shown = gtk_label_get_text(GTK_LABEL(text));
        focus_main_window();
        type_key(XK_Escape);
      });
  EXPECT_EQ(shown, "已经保存。<b>不是标记</b>");  // shown as text, not taken as markup
  EXPECT_FALSE(posted());

  discard_window();
  run(
      [] {
        create_main_window(dialog_title(kModeMessage));
        return xxtsmain(kDefaultMessage);
      },
      [] { gtk_window_close(GTK_WINDOW(m_win0)); });
  EXPECT_FALSE(posted());
}

class ColourChooserX11 : public DialogsX11 {
 protected:
  // Runs the chooser and answers it with `response`, having picked `pick`.
  std::uint32_t run_chooser(gint response, std::uint32_t pick, const char* screenshot_name) {
    // The result is the colour the chooser showed before the pick, as 0xRRGGBB; it stays 0 if the
    // dialog is not found.
    std::uint32_t shown = 0;
    run(
        [] {
          create_main_window(dialog_title(kModeColour));
          return ysmain();
        },
        [this, response, pick, screenshot_name, &shown] {
          GtkWidget* dialog = find_toplevel(GTK_TYPE_COLOR_CHOOSER_DIALOG);
          ASSERT_NE(dialog, nullptr);
          EXPECT_STREQ(gtk_window_get_title(GTK_WINDOW(dialog)), "颜色选择");
          EXPECT_FALSE(gtk_widget_get_visible(m_win0));  // the program's own window stays hidden
          GdkRGBA current{};
          gtk_color_chooser_get_rgba(GTK_COLOR_CHOOSER(dialog), &current);
          // Channels are fractions of 1. Adding 0.5 rounds to the nearest value, so 136 / 255
          // comes back as 0x88 even if the product falls slightly below 136.
          shown = (static_cast<std::uint32_t>(current.red * 255 + 0.5) << 16) |
                  (static_cast<std::uint32_t>(current.green * 255 + 0.5) << 8) |
                  static_cast<std::uint32_t>(current.blue * 255 + 0.5);
          if (screenshot_name) {
            // Passes the window's own size, so screenshot() saves the picture without demanding
            // fixed dimensions.
            GdkWindow* gdk = gtk_widget_get_window(dialog);
            screenshot(dialog, screenshot_name, gdk_window_get_width(gdk), gdk_window_get_height(gdk));
          }
          const GdkRGBA chosen{((pick >> 16) & 0xFF) / 255.0, ((pick >> 8) & 0xFF) / 255.0, (pick & 0xFF) / 255.0, 1};
          gtk_color_chooser_set_rgba(GTK_COLOR_CHOOSER(dialog), &chosen);
          // Closing the window makes GTK produce this response itself, so the real close path is
          // exercised instead of a response sent by hand.
          if (response == GTK_RESPONSE_DELETE_EVENT) {
            gtk_window_close(GTK_WINDOW(dialog));
          } else {
            gtk_dialog_response(GTK_DIALOG(dialog), response);
          }
        });
    return shown;
  }
};

TEST_F(ColourChooserX11, ConfirmedColourIsSavedAndAnnounced) {
  EXPECT_EQ(run_chooser(GTK_RESPONSE_OK, 0xFF8888, "colour_chooser"), kChooserStartColour);
  // The file holds blue, green, red and a zero byte: 0xFF8888 becomes 88 88 FF 00. The explicit
  // length 4 keeps that zero in the expected string.
  EXPECT_EQ(read(data_file(kKeyColourFile)), std::string("\x88\x88\xFF\x00", 4));
  EXPECT_EQ(message(), "a=1&adbz=9&adcz=3599");

  // The next run starts from the saved colour.
  remove_block();
  discard_window();
  EXPECT_EQ(run_chooser(GTK_RESPONSE_OK, 0x123456, nullptr), 0xFF8888u);
  EXPECT_EQ(read(data_file(kKeyColourFile)), std::string("\x56\x34\x12\x00", 4));
}

TEST_F(ColourChooserX11, CancelOrCloseChangesNothing) {
  write(data_file(kKeyColourFile), std::string("\x11\x22\x33\x00", 4));
  EXPECT_EQ(run_chooser(GTK_RESPONSE_CANCEL, 0x00FF00, nullptr), 0x332211u);
  EXPECT_EQ(read(data_file(kKeyColourFile)), std::string("\x11\x22\x33\x00", 4));
  // Unlike the phrase dialogs, which post adbz=0 when left, a cancelled chooser posts nothing at
  // all.
  EXPECT_FALSE(posted());

  discard_window();
  EXPECT_EQ(run_chooser(GTK_RESPONSE_DELETE_EVENT, 0x00FF00, nullptr), 0x332211u);
  EXPECT_EQ(read(data_file(kKeyColourFile)), std::string("\x11\x22\x33\x00", 4));
  EXPECT_FALSE(posted());
}

TEST_F(ColourChooserX11, ShortColourFileIsIgnored) {
  // One byte short of the four a saved colour takes, so the chooser must open with its start
  // colour and not with 0x332211.
  write(data_file(kKeyColourFile), std::string("\x11\x22\x33", 3));
  EXPECT_EQ(run_chooser(GTK_RESPONSE_CANCEL, 0, nullptr), kChooserStartColour);
}

}  // namespace
}  // namespace datamgr
