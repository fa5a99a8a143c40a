#include "datamgr/main_window.h"

#include <algorithm>
#include <string>

#include "datamgr/choosers.h"
#include "datamgr/dialog_window.h"
#include "datamgr/layout_editor/layout_page.h"
#include "datamgr/layout_editor/layout_text.h"
#include "datamgr/ok_exit.h"
#include "datamgr/server/server_settings.h"
#include "datamgr/server/server_settings_dialog.h"
#include "datamgr/page_state.h"
#include "datamgr/page_tasks.h"
#include "datamgr/state.h"
#include "datamgr/widgets.h"

namespace datamgr {

GtkWidget* labelBT = nullptr;
GtkWidget* labelxbt = nullptr;
GtkWidget* labelsm[kMessageLines] = {};
GtkWidget* check1 = nullptr;
GtkWidget* button01 = nullptr;
GtkWidget* button02 = nullptr;
GtkWidget* button03 = nullptr;
GtkWidget* button04 = nullptr;
GtkWidget* button05 = nullptr;
GtkWidget* entry0 = nullptr;
GtkWidget* entry1 = nullptr;
GtkWidget* entry2 = nullptr;
GtkWidget* scrolled = nullptr;
GtkWidget* text_view = nullptr;
GtkWidget* scrolled1 = nullptr;
GtkWidget* text_view1 = nullptr;
GtkWidget* key1[kKeyButtons] = {};
GtkWidget* button10[kTabCount] = {};

namespace {

constexpr char kHeading[] = "智能霁峰输入平台数据管理";
constexpr char kFirstTitle[] = "批量增加五笔词组";
constexpr char kNewLabel[] = "新的标题";
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 38;
// The message lines' place and size.
constexpr int kLineX = 130;
constexpr int kLineWidth = 500;
constexpr int kLineHeight = 24;
int line_y(int line) { return line < 8 ? 200 + 30 * line : 350; }  // line 8 lies on line 5
// The code entry, on the blanks of its line ("请输入编码：　　…　编码为…").
constexpr int kCodeEntryX = 230;
constexpr int kCodeEntryWidth = 120;
constexpr int kCodeEntryHeight = 25;
constexpr int kCodeEntryLine = 5;
// The entry keeps this much room before the text that follows the blanks,
// and a line shown beside a button this much after the button.
constexpr int kEntryGap = 4;
constexpr int kChooserGap = 4;
// The double-Pinyin keys: three rows, each shifted right by half a key,
// inside the page's frame (whose left edge the background draws at x 112).
constexpr int kKeyX = 116;
constexpr int kKeyY = 200;
constexpr int kKeyWidth = 46;
constexpr int kKeyHeight = 60;

// ---- Building ---------------------------------------------------------------------

void setBT(const char* text) {
  labelBT = gtk_label_new(nullptr);
  showtext(labelBT, text, "#00aeae");
  setfontsize(labelBT, 24, 0);
  setkjwz(fixed1, labelBT, 120, 30, 460, 60);
  gtk_widget_show(labelBT);
}

// A label whose text never widens the window: what does not fit in its
// place ends in an ellipsis.
GtkWidget* page_label(const char* text, const char* colour, int size, int x, int y, int w, int h) {
  GtkWidget* label = put_label(fixed1, text, colour, size, x, y, w, h);
  gtk_label_set_ellipsize(GTK_LABEL(label), PANGO_ELLIPSIZE_MIDDLE);
  gtk_label_set_max_width_chars(GTK_LABEL(label), 1);
  return label;
}

GtkWidget* small_button(const char* text, int x, int y, int w, int h, GCallback on_click) {
  GtkWidget* button = gtk_button_new_with_label(text);
  setfontsize(button, 11, 1);
  setkjwz(fixed1, button, x, y, w, h);
  g_signal_connect(button, "clicked", on_click, nullptr);
  return button;
}

GtkWidget* entry_at(int x, int y, int w, int h) {
  GtkWidget* entry = gtk_entry_new();
  gtk_entry_set_width_chars(GTK_ENTRY(entry), 1);  // its place decides its width
  setkjwz(fixed1, entry, x, y, w, h);
  return entry;
}

// Word wrap, editable, a visible cursor, 5 pixels around wrapped lines and
// margins of 10.
void settextxz(GtkWidget* view) {
  GtkTextView* v = GTK_TEXT_VIEW(view);
  gtk_text_view_set_wrap_mode(v, GTK_WRAP_WORD_CHAR);
  gtk_text_view_set_justification(v, GTK_JUSTIFY_LEFT);
  gtk_text_view_set_editable(v, TRUE);
  gtk_text_view_set_cursor_visible(v, TRUE);
  gtk_text_view_set_pixels_above_lines(v, 5);
  gtk_text_view_set_pixels_below_lines(v, 5);
  gtk_text_view_set_pixels_inside_wrap(v, 5);
  gtk_text_view_set_left_margin(v, 10);
  gtk_text_view_set_right_margin(v, 10);
}

// A scroll bar short enough for the one-line area of the hard-to-code page
// (the theme's bar would be taller and cover the line below).
void allow_short_scroll_bar(GtkWidget* area) {
  GtkWidget* bar = gtk_scrolled_window_get_vscrollbar(GTK_SCROLLED_WINDOW(area));
  if (!bar) return;
  GtkCssProvider* provider = gtk_css_provider_new();
  gtk_css_provider_load_from_data(
      provider, "scrollbar slider { min-height: 6px; } scrollbar button { min-height: 0; padding: 0; }", -1,
      nullptr);
  gtk_style_context_add_provider(gtk_widget_get_style_context(bar), GTK_STYLE_PROVIDER(provider),
                                 GTK_STYLE_PROVIDER_PRIORITY_USER);
  g_object_unref(provider);
}

GtkWidget* text_area(GtkWidget*& view, int x, int y) {
  GtkWidget* area = gtk_scrolled_window_new(nullptr, nullptr);
  gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(area), GTK_POLICY_AUTOMATIC, GTK_POLICY_ALWAYS);
  gtk_scrolled_window_set_shadow_type(GTK_SCROLLED_WINDOW(area), GTK_SHADOW_IN);
  allow_short_scroll_bar(area);
  view = gtk_text_view_new();
  settextxz(view);
  gtk_container_add(GTK_CONTAINER(area), view);
  setkjwz(fixed1, area, x, y, 240, 190);
  return area;
}

// Entering the double-Pinyin layout page loads the layout again.
void enter_page() {
  if (current_page() == PageId::DoublePinyinLayout) enter_layout_page(layout_page());
}

void on_key_clicked(GtkWidget* button, gpointer /*data*/) {
  for (int i = 0; i < kKeyButtons; ++i) {
    if (button != key1[i]) continue;
    callbackkey(layout_page(), kLayoutKeys[i]);
    show00();
    return;
  }
}

void on_tab_clicked(GtkWidget* button, gpointer /*data*/) {
  for (int i = 0; i < kTabCount; ++i) {
    if (button != button10[i] || !select_tab(i)) continue;
    enter_page();
    showbtH(fixed1, i, 1);
    showbtV(fixed1, 1);
    show00();
    return;
  }
}

void on_page_clicked(GtkWidget* button, gpointer /*data*/) {
  for (int i = 0; i < kPageButtons; ++i) {
    if (button != button20[i] || !select_page(i)) continue;
    enter_page();
    showbtV(fixed1, 1);
    if (current_page() == PageId::RevisionTexts) {
      settext_view(text_view, "");
      settext_view(text_view1, "");
    }
    gtk_entry_set_text(GTK_ENTRY(entry0), "");
    gtk_entry_set_text(GTK_ENTRY(entry1), "");
    show00();
    return;
  }
}

void on_choose_file(GtkWidget* /*button*/, gpointer /*data*/) {
  xghjwj = 0;
  selectionfile();
}
void on_choose_original(GtkWidget* /*button*/, gpointer /*data*/) {
  xghjwj = 1;
  selectionfile();
}
void on_choose_revised(GtkWidget* /*button*/, gpointer /*data*/) {
  xghjwj = 2;
  selectionfile();
}
void on_empty_library(GtkWidget* /*button*/, gpointer /*data*/) { clicked_empty_library(); }
void on_server_settings(GtkWidget* /*button*/, gpointer /*data*/) { open_server_settings(); }

void showOK(GtkWidget* fixed) {
  const struct {
    int index;
    const char* text;
    int x;
  } buttons[] = {{kOkButton, " 确  定 ", 420}, {kExitButton, " 退  出 ", 520}};
  for (const auto& b : buttons) {
    GtkWidget* button = gtk_button_new_with_label(b.text);
    setbuttonwz0(button, b.text, ButtonStyle::Normal);
    setkjwz(fixed, button, b.x, 420, kButtonWidth, kButtonHeight);
    g_signal_connect(button, "clicked", G_CALLBACK(on_ok_exit_clicked), nullptr);
    button20[b.index] = button;
  }
}

// A key's letter and two finals fill its 46 x 60 pixels: the theme's
// padding and least sizes would make it wider and taller than its place.
void fit_key_button(GtkWidget* key) {
  GtkCssProvider* provider = gtk_css_provider_new();
  gtk_css_provider_load_from_data(provider, "button { padding: 2px 1px; min-width: 0; min-height: 0; }", -1,
                                  nullptr);
  gtk_style_context_add_provider(gtk_widget_get_style_context(key), GTK_STYLE_PROVIDER(provider),
                                 GTK_STYLE_PROVIDER_PRIORITY_USER);
  g_object_unref(provider);
}

// The page title and every page widget.
void showframbt(const char* title) {
  labelxbt = put_label(fixed1, title, "#333366", 14, 240, 164, 200, 30);
  for (int i = 0; i < kMessageLines; ++i)
    labelsm[i] = page_label(i < 8 ? kNewLabel : " ", "#222222", 12, kLineX, line_y(i), kLineWidth, kLineHeight);
  check1 = gtk_check_button_new_with_label("   ");
  setkjwz(fixed1, check1, 220, 255, 50, 30);
  button01 = small_button("选择文件", 350, 310, 80, 35, G_CALLBACK(on_choose_file));
  button02 = small_button("请选择原稿文件", 130, 280, 135, 35, G_CALLBACK(on_choose_original));
  button03 = small_button("请选择修改稿文件", 130, 340, 135, 35, G_CALLBACK(on_choose_revised));
  button04 = small_button("清空专业词句库", 130, 420, 135, 35, G_CALLBACK(on_empty_library));
  // Right of the server line of the restore page, below the hot-word line.
  button05 = small_button(kServerSettingsButton, 450, 345, 110, 32, G_CALLBACK(on_server_settings));
  entry0 = entry_at(280, 315, 180, 25);
  entry1 = entry_at(kCodeEntryX, 345, kCodeEntryWidth, kCodeEntryHeight);
  entry2 = entry_at(286, 405, 100, 25);
  scrolled = text_area(text_view, 120, 225);
  scrolled1 = text_area(text_view1, 365, 225);
  // Three rows of keys, each row shifted right by half a key.
  for (int i = 0; i < kKeyButtons; ++i) {
    const int row = i < 10 ? 0 : (i < 20 ? 1 : 2);
    const int column = i - (row == 0 ? 0 : (row == 1 ? 10 : 20));
    key1[i] = gtk_button_new_with_label("a");
    fit_key_button(key1[i]);
    setkjwz(fixed1, key1[i], kKeyX + kKeyWidth / 2 * row + kKeyWidth * column, kKeyY + kKeyHeight * row, kKeyWidth,
            kKeyHeight);
    g_signal_connect(key1[i], "clicked", G_CALLBACK(on_key_clicked), nullptr);
  }
}

// Each key button shows its letter and its first two finals in blue.
void show_layout_keys() {
  for (int i = 0; i < kKeyButtons; ++i) {
    GtkWidget* label = gtk_bin_get_child(GTK_BIN(key1[i]));
    if (GTK_IS_LABEL(label)) {
      gchar* markup = g_markup_printf_escaped(kKeyLabelMarkup, setkeyym(layout_page(), i).c_str());
      gtk_label_set_markup(GTK_LABEL(label), markup);
      g_free(markup);
      setfontsize(label, 8, 0);
    }
    gtk_widget_show(key1[i]);
  }
}

// Where, in the window, the label draws the byte `index` of its text.
int drawn_x(GtkWidget* label, std::size_t index) {
  PangoRectangle at{};
  pango_layout_index_to_pos(gtk_label_get_layout(GTK_LABEL(label)), static_cast<int>(index), &at);
  int x = 0;
  int y = 0;
  gtk_label_get_layout_offsets(GTK_LABEL(label), &x, &y);
  return x + PANGO_PIXELS(at.x);
}

// The code entry lies on the run of full-width blanks of its line; with
// the fonts at hand those may be narrower than the entry, which would then
// hide the first character of the text after them ("编码为…"). The entry
// ends before that text.
void fit_code_entry() {
  const std::string text = gtk_label_get_text(GTK_LABEL(labelsm[kCodeEntryLine]));
  static const std::string kBlank = "　";
  std::size_t after = text.find(kBlank);
  if (after == std::string::npos) return;
  while (text.compare(after, kBlank.size(), kBlank) == 0) after += kBlank.size();
  const int room = drawn_x(labelsm[kCodeEntryLine], after) - kEntryGap - kCodeEntryX;
  gtk_widget_set_size_request(entry1, std::min(kCodeEntryWidth, std::max(room, kCodeEntryHeight)),
                              kCodeEntryHeight);
}

// Each line at its place, or as far right of it as the page asks. The
// lines beside the revision page's chooser buttons clear them also where
// the fonts make a button wider than its place.
void place_lines(const PageView& view) {
  int beside_choosers = 0;
  if (view.revision_choosers) {
    for (GtkWidget* button : {button02, button03}) {
      int least = 0;
      int natural = 0;
      gtk_widget_get_preferred_width(button, &least, &natural);
      beside_choosers = std::max(beside_choosers, least + kChooserGap);
    }
  }
  for (int i = 0; i < kMessageLines; ++i) {
    const int indent = view.line_indent[i] > 0 ? std::max(view.line_indent[i], beside_choosers) : 0;
    gtk_fixed_move(GTK_FIXED(fixed1), labelsm[i], kLineX + indent, line_y(i));
    gtk_widget_set_size_request(labelsm[i], kLineWidth - indent, kLineHeight);
  }
}

void draw_current_page() {
  hideshow();
  if (const std::optional<PageId> page = current_page()) show_view(page_view(*page, current_inputs()));
}

void draw_bar(int label, int blocks, const char* colour) {
  if (label >= 0 && label < kMessageLines && labelsm[label]) setjdt1(labelsm[label], blocks, colour);
}

}  // namespace

void hideshow() {
  for (GtkWidget* label : labelsm) gtk_widget_hide(label);
  for (GtkWidget* w : {check1, button01, button02, button03, button04, button05, entry0, entry1, entry2, text_view,
                       text_view1, scrolled, scrolled1})
    gtk_widget_hide(w);
  for (GtkWidget* key : key1) gtk_widget_hide(key);
}

void showbtH(GtkWidget* fixed, int current, int flag) {
  for (int i = 0; i < kTabCount; ++i) {
    setbuttonwz0(button10[i], tab_entry(i)->label, i == current ? ButtonStyle::Selected : ButtonStyle::Normal);
    if (flag == 0) setkjwz(fixed, button10[i], 100 + 78 * i, 110, kButtonWidth, kButtonHeight);
    gtk_widget_show(button10[i]);
  }
}

void showbtV(GtkWidget* fixed, int flag) {
  const TabEntry* tab = tab_entry(anl01);
  for (int i = 0; i < kPageButtons; ++i) {
    const char* label = tab && i < tab->count ? tab->pages[i].label : "";
    setbuttonwz0(button20[i], label, i == anl02 ? ButtonStyle::Selected : ButtonStyle::Normal);
    if (flag == 0) setkjwz(fixed, button20[i], 20, 155 + 39 * i, kButtonWidth, kButtonHeight);
    gtk_widget_show(button20[i]);
  }
  hidebtV();
}

void hidebtV() {
  for (int i = page_count(anl01); i < kPageButtons; ++i) gtk_widget_hide(button20[i]);
}

void settext_view(GtkWidget* view, const char* text) {
  gtk_text_buffer_set_text(gtk_text_view_get_buffer(GTK_TEXT_VIEW(view)), text, -1);
}

void show_view(const PageView& view) {
  gtk_label_set_text(GTK_LABEL(labelxbt), view.title.c_str());
  place_lines(view);
  for (int i = 0; i < kMessageLines; ++i) {
    if (!view.lines[i]) continue;
    gtk_label_set_text(GTK_LABEL(labelsm[i]), view.lines[i]->c_str());
    gtk_widget_show(labelsm[i]);
  }
  if (view.check_box) gtk_widget_show(check1);
  if (view.choose_file) gtk_widget_show(button01);
  if (view.revision_choosers) {
    gtk_widget_show(button02);
    gtk_widget_show(button03);
  }
  if (view.server_settings) gtk_widget_show(button05);
  if (view.empty_library) gtk_widget_show(button04);
  if (view.phrase_entry) gtk_widget_show(entry0);
  if (view.code_entry) {
    // Sized once shown: a hidden widget keeps the size it had measured.
    gtk_widget_show(entry1);
    fit_code_entry();
  }
  if (view.text_view) {
    if (view.clear_text_view) settext_view(text_view, "");
    if (view.text_view_text) settext_view(text_view, view.text_view_text->c_str());
    // The scrolled window takes the size; the text view fills it.
    gtk_widget_set_size_request(scrolled, view.text_view->width, view.text_view->height);
    gtk_widget_show(text_view);
    gtk_widget_show(scrolled);
  }
  if (view.second_text_view) {
    gtk_widget_show(text_view1);
    gtk_widget_show(scrolled1);
  }
  if (view.layout_keys) show_layout_keys();
  if (view.layout_entry) {
    gtk_entry_set_text(GTK_ENTRY(entry2), view.layout_entry->c_str());
    gtk_widget_show(entry2);
  }
  if (view.ok_label) setbuttonwz0(button20[kOkButton], view.ok_label->c_str(), ButtonStyle::Normal);
  if (view.reset_progress) {
    setjdt1(labelsm[kBarBackgroundLabel], 0, "white");
    setjdt1(labelsm[kBarLabel], 0, "white");
  }
}

std::string gettext_view(GtkWidget* view) {
  GtkTextBuffer* buffer = gtk_text_view_get_buffer(GTK_TEXT_VIEW(view));
  GtkTextIter start;
  GtkTextIter end;
  gtk_text_buffer_get_bounds(buffer, &start, &end);
  gchar* text = gtk_text_buffer_get_text(buffer, &start, &end, FALSE);
  std::string copy = text ? text : "";
  g_free(text);
  return copy;
}

PageForm read_page_form() {
  PageForm form;
  form.phrase = gtk_entry_get_text(GTK_ENTRY(entry0));
  form.code = gtk_entry_get_text(GTK_ENTRY(entry1));
  form.text = gettext_view(text_view);
  form.second_text = gettext_view(text_view1);
  form.check_box = gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(check1));
  form.key_finals = gtk_entry_get_text(GTK_ENTRY(entry2));
  return form;
}

void build_main_window() {
  select_tab(0);
  GtkWidget* fixed = dialog_window(kMainWidth, kMainHeight, "lmbj01.jpg");
  put_picture(fixed, "xzwb.png", 28, 30, 50, 50);
  setjbfont(fixed);
  setBT(kHeading);
  for (int i = 0; i < kTabCount; ++i) {
    button10[i] = gtk_button_new_with_label(tab_entry(i)->label);
    g_signal_connect(button10[i], "clicked", G_CALLBACK(on_tab_clicked), nullptr);
  }
  showbtH(fixed, 0, 0);
  for (int i = 0; i < kPageButtons; ++i) {
    button20[i] = gtk_button_new_with_label("");
    g_signal_connect(button20[i], "clicked", G_CALLBACK(on_page_clicked), nullptr);
  }
  showbtV(fixed, 0);
  showOK(fixed);
  showframbt(kFirstTitle);
  // Closing through the window manager is Exit: the task is stopped first.
  close_acts_as(button20[kExitButton]);
  set_page_hooks(draw_current_page, draw_bar);
  gtk_widget_show_all(m_win0);
  hidebtV();
  showbtH(fixed, 0, 1);
  showbtV(fixed, 1);
  show00();
}

int mainwindow() {
  build_main_window();
  gtk_main();
  stop_worker_and_wait();
  set_page_hooks(nullptr, nullptr);
  return 0;
}

}  // namespace datamgr
