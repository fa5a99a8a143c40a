#include "datamgr/install_check/check_window.h"

#include <cstdio>
#include <new>
#include <string>
#include <vector>

#include "common/debuglog.h"
#include "datamgr/dialog_window.h"
#include "datamgr/emoji/font_reader.h"
#include "datamgr/install_check/check_actions.h"
#include "datamgr/state.h"
#include "datamgr/widgets.h"

namespace datamgr::check {

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 530;
constexpr std::size_t kWorkArea = 0x100000;

// Rows: row i at y = 90 + 30 i; titled rows have their title at x 40 and the
// value at x 130, the others the value alone at x 40.
constexpr int kFirstRowY = 90;
constexpr int kRowStep = 30;
constexpr int kRowHeight = 24;
constexpr int kRowFontSize = 12;
constexpr char kRowColour[] = "#222222";
constexpr char kProblemColour[] = "#ff2222";

// Button types: 4 the wide link button, 2 red, 3 grey, others near-black.
constexpr int kButtonWide = 4;
constexpr int kButtonRed = 2;
constexpr int kButtonGrey = 3;
constexpr int kButtonPlain = 1;
constexpr int kButtonWidth = 85;
constexpr int kWideButtonWidth = 350;
constexpr int kButtonHeight = 26;
constexpr int kButtonFontSize = 12;
constexpr char kButtonCss[] =
    "button {   background: rgba(250, 250, 250, 0.1);   border: 1px solid rgba(250, 250, 250, 0.1);   "
    "border-radius: 0px;   padding: 0px;   transition: background 0.1s;}"
    "button:hover {   background: rgba(250, 250, 250, 0.1);}";

struct ActionButton {
  int x;
  int y;
  int type;
};
constexpr ActionButton kActionButtons[kActions] = {
    {523, 150, kButtonPlain}, {525, 180, kButtonPlain}, {525, 210, kButtonGrey}, {525, 242, kButtonGrey}};

// The window's widgets and what it remembers while it is open.
struct Window {
  GtkWidget* heading = nullptr;                   // `labelBT`
  GtkWidget* titles[kTitledRows] = {};            // `labelsm`
  GtkWidget* values[kRows] = {};                  // `labelsm0`
  GtkWidget* actions[kActions] = {};              // `button10`
  GtkWidget* link = nullptr;                      // `button01`
  GtkWidget* exit = nullptr;                      // `button02`
  std::vector<char> work;                         // `lpstr0` of the window
  CheckFacts facts;
  int own_build = 0;  // this program's build, for a system that names none
};
Window win;

std::string link_caption() { return std::string("详情请查看官网 ") + site_address(); }

std::uint32_t caption_of_type(int type) {
  if (type == kButtonRed) return kCaptionRed;
  if (type == kButtonGrey) return kCaptionGrey;
  return kCaptionDark;
}

// The caption in a colour, at a size (`setbuttoncolor`).
void setbuttoncolor(GtkWidget* button, const char* text, int size, std::uint32_t rgb) {
  GtkWidget* label = gtk_bin_get_child(GTK_BIN(button));
  if (!label) return;
  char colour[16];
  std::snprintf(colour, sizeof colour, "#%06x", static_cast<unsigned>(rgb & 0xFFFFFF));
  showtext(label, text, colour);
  setfontsize(button, size, 1);
}

// The flat style, the caption and its colour by type (`stsetbuttonwz0`).
void stsetbuttonwz0(GtkWidget* button, const char* caption, int type) {
  GtkCssProvider* provider = gtk_css_provider_new();
  gtk_css_provider_load_from_data(provider, kButtonCss, -1, nullptr);
  gtk_style_context_add_provider(gtk_widget_get_style_context(button), GTK_STYLE_PROVIDER(provider),
                                 GTK_STYLE_PROVIDER_PRIORITY_USER);
  g_object_unref(provider);
  gtk_button_set_label(GTK_BUTTON(button), caption);
  setbuttoncolor(button, caption, kButtonFontSize, caption_of_type(type));
}

// Styles the button and, unless `placed`, puts it at (x, y) in the size of
// its type (`stsetbuttonwz`).
void stsetbuttonwz(GtkWidget* fixed, GtkWidget* button, int x, int y, const char* caption, int type, bool placed) {
  stsetbuttonwz0(button, caption, type);
  if (!placed) setkjwz(fixed, button, x, y, type == kButtonWide ? kWideButtonWidth : kButtonWidth, kButtonHeight);
  gtk_widget_show(button);
}

// The heading: "#00aeae" at font size 24 (`setBT`).
void setBT(GtkWidget* fixed, const char* text) {
  win.heading = gtk_label_new(nullptr);
  showtext(win.heading, text, "#00aeae");
  setfontsize(win.heading, 24, 0);
  setkjwz(fixed, win.heading, 120, 30, 460, 60);
}

// A value that reports a problem, in red (`setxstext`).
void setxstext(GtkWidget* label, const std::string& text) { showtext(label, text.c_str(), kProblemColour); }

void show_row(int row, const RowText& value) {
  if (value.problem) {
    setxstext(win.values[row], value.text);
  } else {
    gtk_label_set_text(GTK_LABEL(win.values[row]), value.text.c_str());
  }
}

// The twelve rows with their placeholders (`showframbt`).
void showframbt(GtkWidget* fixed) {
  for (int i = 0; i < kRows; ++i) {
    const int y = kFirstRowY + kRowStep * i;
    if (i < kTitledRows) {
      win.titles[i] = put_label(fixed, "新的标题：", kRowColour, kRowFontSize, 40, y, 80, kRowHeight);
      win.values[i] = put_label(fixed, "新的内容", kRowColour, kRowFontSize, 130, y, 420, kRowHeight);
    } else {
      win.values[i] = put_label(fixed, "新的内容", kRowColour, kRowFontSize, 40, y, 590, kRowHeight);
    }
  }
}

// The link and exit buttons (`stshowOK`).
void stshowOK(GtkWidget* fixed) {
  const std::string caption = link_caption();
  win.link = gtk_button_new_with_label(caption.c_str());
  g_signal_connect(win.link, "clicked", G_CALLBACK(stcallback3), nullptr);
  stsetbuttonwz(fixed, win.link, 100, 461, caption.c_str(), kButtonWide, false);
  win.exit = gtk_button_new_with_label(" 退　出 ");
  g_signal_connect(win.exit, "clicked", G_CALLBACK(stcallback3), nullptr);
  stsetbuttonwz(fixed, win.exit, 525, 458, " 退　出 ", kButtonPlain, false);
}

void act(int action) {
  CheckFacts& f = win.facts;
  switch (action) {
    case kRestart:
      if (!f.restart_done) {
        if (!restart_fcitx(f.system.fcitxf5)) log_error("the restart of " + f.system.fcitxf5 + " failed");
        f.restart_done = true;
      }
      break;
    case kConfigure:
      // The tool runs on while the window stays responsive; the lines are
      // worked out again when it closes.
      if (!configtool_running() && open_configtool(f.system.fcitxf5, [] { show01(); })) return;
      break;
    case kEmojiSupport:
      if (f.emoji_state == kEmojiNotEnabled && !f.converted) {
        f.converted = true;
        emoji::lmttfloaad(win.work);
        std::printf("表情符号==%d\r\n", f.emoji_state);
      }
      break;
    case kDataManager: {
      // A system number that names no build starts this program's own.
      const int build = f.system.number >= 0 && f.system.number <= 4 ? f.system.number : win.own_build;
      start_data_manager(build);
      break;
    }
    default:
      break;
  }
  show01();
}

}  // namespace

const CheckFacts& current_facts() { return win.facts; }
GtkWidget* value_label(int row) { return row >= 0 && row < kRows ? win.values[row] : nullptr; }
GtkWidget* action_button(int action) { return action >= 0 && action < kActions ? win.actions[action] : nullptr; }

void show01() {
  refresh_facts(win.facts);
  runbz = win.facts.system.number;
  const CheckView view = check_view(win.facts);
  for (int i = 0; i < kTitledRows; ++i) gtk_label_set_text(GTK_LABEL(win.titles[i]), kRowTitles[i]);
  for (int i = 0; i < kRows; ++i) show_row(i, view.rows[i]);
  for (int i = 0; i < kActions; ++i) {
    setbuttoncolor(win.actions[i], kActionCaptions[i], kButtonFontSize, view.captions[i]);
  }
}

void stcallback1(GtkWidget* button, gpointer /*data*/) {
  for (int i = 0; i < kActions; ++i) {
    if (button == win.actions[i]) {
      act(i);
      return;
    }
  }
}

void stcallback3(GtkWidget* button, gpointer /*data*/) {
  if (button == win.exit) {
    if (gtk_main_level() > 0) gtk_main_quit();
  } else if (button == win.link) {
    open_site();
  }
}

int ridover(const char* version) {
  win = Window{};
  win.own_build = runbz;
  fontzize0 = 12;
  try {
    win.work.assign(kWorkArea, '\0');
  } catch (const std::bad_alloc&) {
    log_error("qvjc: no memory for the work area");
    return 0;
  }
  win.facts.version = version_text(version);
  const std::string title = "智能霁峰检测" + win.facts.version;
  gtk_window_set_title(GTK_WINDOW(m_win0), title.c_str());
  GtkWidget* fixed = dialog_window(kWidth, kHeight, "lmbj02.jpg");
  put_picture(fixed, "xzwb.png", 28, 20, 50, 50);
  setjbfont(fixed);
  setBT(fixed, "智能霁峰输入法检测");
  for (int i = 0; i < kActions; ++i) {
    win.actions[i] = gtk_button_new_with_label(kActionCaptions[i]);
    g_signal_connect(win.actions[i], "clicked", G_CALLBACK(stcallback1), nullptr);
    const ActionButton& b = kActionButtons[i];
    stsetbuttonwz(fixed, win.actions[i], b.x, b.y, kActionCaptions[i], b.type, false);
  }
  stshowOK(fixed);
  showframbt(fixed);
  show01();
  gtk_widget_show_all(m_win0);
  gtk_main();
  forget_configtool();
  win.work = std::vector<char>();
  return 0;
}

}  // namespace datamgr::check
