// The data manager's main window built in the test's own process on the
// test's Xvfb: the fixture that builds and tears it down, real clicks
// through XTest, screenshots, and the main-loop helpers its tests share.
#pragma once

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <gdk/gdkx.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "datamgr/dialog_window.h"
#include "datamgr/gtk_xvfb_fixture.h"
#include "datamgr/main_window.h"
#include "datamgr/page_state.h"
#include "datamgr/page_table.h"
#include "datamgr/page_tasks.h"
#include "datamgr/state.h"
#include "datamgr/widgets.h"

namespace datamgr {

using namespace std::chrono_literals;

inline const std::string kScreenshotDir = std::string(TEST_BINARY_DIR) + "/screenshots";

inline void pump() {
  while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
}

// Runs the main loop until `done` or 10 s.
inline bool pump_until(const std::function<bool()>& done) {
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    pump();
    std::this_thread::sleep_for(2ms);
  }
  return true;
}

// Runs the main loop for a while.
inline void pump_for(std::chrono::milliseconds time) {
  const auto deadline = std::chrono::steady_clock::now() + time;
  while (std::chrono::steady_clock::now() < deadline) {
    pump();
    std::this_thread::sleep_for(2ms);
  }
}
// The buttons' colours change in a transition of 0.2 s.
inline void settle() { pump_for(300ms); }

inline std::string label_text(GtkWidget* label) { return gtk_label_get_text(GTK_LABEL(label)); }
inline std::string ok_label() { return gtk_button_get_label(GTK_BUTTON(button20[kOkButton])); }
inline bool visible(GtkWidget* widget) { return gtk_widget_get_visible(widget); }

class MainWindowX11 : public GtkXvfbTest {
 protected:
  void SetUp() override {
    TempHome::SetUp();
    if (!gtk_ready()) GTEST_FAIL() << "no X server for GTK (Xvfb comes with scripts/deps.sh)";
    if (!use_generated_data()) FAIL() << "no generated data";
    std::filesystem::create_directories(kScreenshotDir);
    fontzize0 = 12;
    linuxos = 0;
    runzt0 = 0;
    park_pointer();
    create_main_window("智能霁峰数据管理");
    build_main_window();
    ASSERT_TRUE(pump_until([] { return gtk_widget_get_mapped(m_win0); }));
  }
  void TearDown() override {
    gate_ = true;
    stop_worker_and_wait();
    // Tasks a test registered: the next test registers its own.
    for (int tab = 0; tab < kTabCount; ++tab)
      for (int page = 0; page < page_count(tab); ++page)
        if (const std::optional<PageId> id = page_id(tab, page)) {
          set_page_task(*id, false, nullptr);
          set_page_task(*id, true, nullptr);
        }
    if (m_win0) {
      gtk_widget_destroy(m_win0);
      m_win0 = nullptr;
      pump();
    }
    set_page_hooks(nullptr, nullptr);
    TempHome::TearDown();
  }

  static void open(int tab, int page) {
    gtk_button_clicked(GTK_BUTTON(button10[tab]));
    gtk_button_clicked(GTK_BUTTON(button20[page]));
    settle();
  }

  // Saves the window's pixels and checks that it kept its size.
  static void screenshot(const std::string& name) {
    pump_for(20ms);
    GdkWindow* gdk = gtk_widget_get_window(m_win0);
    ASSERT_NE(gdk, nullptr);
    EXPECT_EQ(gdk_window_get_width(gdk), kMainWidth) << name;
    EXPECT_EQ(gdk_window_get_height(gdk), kMainHeight) << name;
    GdkPixbuf* pixels = gdk_pixbuf_get_from_window(gdk, 0, 0, kMainWidth, kMainHeight);
    ASSERT_NE(pixels, nullptr);
    EXPECT_TRUE(gdk_pixbuf_save(pixels, (kScreenshotDir + "/datamgr_" + name + ".png").c_str(), "png", nullptr,
                                nullptr));
    g_object_unref(pixels);
  }

  // The pointer away from the window, so no button shows its hover colour.
  static void park_pointer() {
    Display* display = gdk_x11_display_get_xdisplay(gdk_display_get_default());
    XTestFakeMotionEvent(display, -1, 0, 0, CurrentTime);
    XSync(display, False);
  }

  // A real click through XTest on the middle of a widget.
  static void click(GtkWidget* widget) {
    GtkAllocation place;
    gtk_widget_get_allocation(widget, &place);
    int x = 0;
    int y = 0;
    gdk_window_get_origin(gtk_widget_get_window(widget), &x, &y);
    Display* display = gdk_x11_display_get_xdisplay(gdk_display_get_default());
    XTestFakeMotionEvent(display, -1, x + place.x + place.width / 2, y + place.y + place.height / 2, CurrentTime);
    XSync(display, False);
    pump_for(150ms);  // the pointer enters the button
    XTestFakeButtonEvent(display, 1, True, CurrentTime);
    XSync(display, False);
    pump_for(50ms);
    XTestFakeButtonEvent(display, 1, False, CurrentTime);
    XSync(display, False);
  }

  std::atomic<bool> gate_{false};
};

}  // namespace datamgr
