// The main window of the data manager (no sub-command): a fixed-size
// window with a heading, the tab bar, a column of page buttons, the page
// area and OK and Exit. Every widget of every page is made once, at its
// place on one fixed container; a page is drawn by hiding the page widgets
// and showing, with their texts, the ones its view names.
#pragma once

#include <gtk/gtk.h>

#include "datamgr/page_actions.h"
#include "datamgr/page_table.h"
#include "datamgr/page_views.h"

namespace datamgr {

inline constexpr int kMainWidth = 640;
inline constexpr int kMainHeight = 480;
inline constexpr int kKeyButtons = 27;

extern GtkWidget* labelBT;                 // the heading
extern GtkWidget* labelxbt;                // the page title
extern GtkWidget* labelsm[kMessageLines];  // the message lines
extern GtkWidget* check1;                  // "不增加五笔重码的词组"
extern GtkWidget* button01;                // "选择文件"
extern GtkWidget* button02;                // "请选择原稿文件"
extern GtkWidget* button03;                // "请选择修改稿文件"
extern GtkWidget* button04;                // "清空专业词句库"
extern GtkWidget* button05;                // "服务器设置"
extern GtkWidget* entry0;                  // phrase
extern GtkWidget* entry1;                  // code
extern GtkWidget* entry2;
extern GtkWidget* scrolled;
extern GtkWidget* text_view;
extern GtkWidget* scrolled1;
extern GtkWidget* text_view1;
extern GtkWidget* key1[kKeyButtons];       // the double-Pinyin layout's keys
extern GtkWidget* button10[kTabCount];     // the tab bar

// Builds the main window in m_win0 (made by create_main_window) and shows
// it on the first tab's first page.
void build_main_window();
// Builds and runs the main window until Exit; the worker is stopped and
// waited for before it returns 0.
int mainwindow();

// Hides the page widgets (the heading, page title, tab and page buttons, OK
// and Exit stay).
void hideshow();
// Styles the tab bar (the tab `current` selected); places it when flag is 0.
void showbtH(GtkWidget* fixed, int current, int flag);
// Labels and styles the page buttons of the current tab; places them when
// flag is 0; hides those beyond the tab's pages.
void showbtV(GtkWidget* fixed, int flag);
void hidebtV();
// Replaces the whole text of a text view.
void settext_view(GtkWidget* view, const char* text);
// Applies a page's view to the widgets.
void show_view(const PageView& view);
// What the page's widgets hold.
PageForm read_page_form();

}  // namespace datamgr
