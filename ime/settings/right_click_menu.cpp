#include "ime/settings/right_click_menu.h"

#include <algorithm>
#include <cstring>

#include "ime/display/screen_geometry.h"
#include "ime/display/x_display.h"
#include "ime/threads/phrase_requests.h"
#include "ime/settings/aux_window.h"
#include "ime/settings/launches.h"
#include "ime/settings/panel_state.h"
#include "ime/settings/settings_panel.h"
#include "ime/settings/settings_profiles.h"
#include "ime/windows/status_window.h"  // qvcdH

int menu0_x0 = 0;
int menu0_y0 = 0;
int menu1_x0 = 0;
int menu1_y0 = 0;
int menux0 = 0;
int menux1 = 0;
int menu_unit = 0;

namespace {

constexpr char kReferenceGlyph[] = "汉";
constexpr int kTextColour = 0x111111;
constexpr int kHighlightTextColour = 0xFFFFFF;
constexpr unsigned long kHighlightPixel = 0x0431B4;
// The press lies this far right of the menu's left edge.
constexpr int kMenuOffsetX = 55;
// Left of this x (on the first monitor) the submenu opens to the right.
constexpr int kOpenRightUpTo = 400;
// At most this far from the top the submenu hangs down from its entry.
constexpr int kHangDownUpTo = 200;

constexpr int kMostItems = 6;

struct MenuEntry {
  const char* label;
  int count;
  const char* items[kMostItems];
};

constexpr MenuEntry kMenu[kMenuEntries] = {
    {"辅助功能…", 3, {"增加词组", "删除词组", "删除记忆语句"}},
    {"个性设置…", 6, {"办公写作人员", "网上聊天人员", "专业录入人员", "初学输入人员", "自己设置1", "自己设置2"}},
    {"参数设置", 3, {"主参数设置", "存入自己设置1", "存入自己设置2"}},
    {"数据管理…", 1, {"数据管理"}},
    {"帮助信息…", 2, {"帮助说明", "Bug问题报告"}},
};

// The submenu's own back buffer (window3 shows it instead of the
// candidates).
BackBuffer menu1_buffer;

bool status_on_second_monitor() { return screenzs > 1 && ckwz.x > screenx1; }

void draw_menu_frame(Drawable d, int w, int h) {
  fill_area(display, d, 0, 0, w, h, kPanelBackground);
  XDrawLine(display, d, HZServer_lightGC, 0, 0, w - 1, 0);
  XDrawLine(display, d, HZServer_lightGC, 0, 0, 0, h - 1);
  XDrawLine(display, d, HZServer_dimGC, w, h - 1, 0, h - 1);
  XDrawLine(display, d, HZServer_dimGC, w - 1, h, w - 1, 0);
}

void run_entry(int entry, int item, char* data) {
  switch (entry) {
    case 1:
      if (item == 1 || item == 2) {
        // The phrase the user selected goes to the data manager's dialog.
        adddelcz_selection(data, item);
      } else if (item == 3) {
        open_aux_page(kPageForgetSentences, data);
      }
      break;
    case 2:
      if (item >= 1 && item <= 4) {
        open_aux_page(kPageProfileFirst - 1 + item, data);
      } else if (item == 5 || item == 6) {
        setfzgl_21(data, item);
      }
      break;
    case 3:
      if (item == 1) {
        open_settings_panel(true);
      } else if (item == 2 || item == 3) {
        open_aux_page(kPageSaveProfile1 - 2 + item, data);
      }
      break;
    case 4:
      open_datamgr_main_window();
      break;
    case 5:
      lmopenwww(item - 1);
      break;
    default:
      break;
  }
}

}  // namespace

const char* menu0_label(int entry) {
  return entry >= 1 && entry <= kMenuEntries ? kMenu[entry - 1].label : nullptr;
}

int submenu_count(int entry) {
  return entry >= 1 && entry <= kMenuEntries ? kMenu[entry - 1].count : 0;
}

const char* submenu_label(int entry, int item) {
  if (item < 1 || item > submenu_count(entry)) return nullptr;
  return kMenu[entry - 1].items[item - 1];
}

int menu_row(int y, int h, int count) {
  if (h <= 0 || count <= 0) return 0;
  // A motion on the window's last pixel row, or outside it while a button
  // is held, would name an entry that does not exist.
  return std::clamp(y / h + 1, 1, count);
}

int menu0_width(int h) { return 5 * h + 15; }
int menu0_height(int h) { return kMenuEntries * h; }
int menu1_width(int entry, int h) { return (entry == 4 ? 7 * h : 6 * h) + 15; }
int menu1_height(int entry, int h) {
  // The entries' baselines stand 4 x level + 20 below their rows' tops:
  // with a small menu font that is lower in the row than level 0's (h - 8),
  // and the last entry's text ran into the lower border. The window grows
  // by the difference.
  const int drop = std::max(0, 4 * qvckbli + 20 - (h - 8));
  return submenu_count(entry) * h + (submenu_count(entry) > 0 ? drop : 0);
}

void place_menu0(int x, int y, int h) {
  const int w = menu0_width(h);
  const int height = menu0_height(h);
  if (x != kKeepMenuPlace || y != kKeepMenuPlace) menu0_x0 = ckwz.x + x - kMenuOffsetX;
  if (status_on_second_monitor()) {
    if (menu0_x0 <= screenx1 + 1) menu0_x0 = screenx1 + 2;
  } else if (menu0_x0 <= 1) {
    menu0_x0 = 2;
  }
  if (menu0_x0 > screen_w - w) menu0_x0 = screen_w - w;
  menu0_y0 = height < ckwz.y ? ckwz.y - height + h / 2 : ckwz.y + h / 2;
}

void place_menu1(int h) {
  const int w = menu1_width(menux0, h);
  const int height = menu1_height(menux0, h);
  if (status_on_second_monitor()) {
    menu1_x0 = menu0_x0 > screenx1 + kOpenRightUpTo ? menu0_x0 + 3 - w : menu0_x0 + 117;
  } else {
    menu1_x0 = menu0_x0 <= kOpenRightUpTo ? menu0_x0 + 5 * h : menu0_x0 + 3 - w;
  }
  menu1_y0 = menu0_y0 <= kHangDownUpTo ? menu0_y0 + (menux0 - 1) * h : menu0_y0 + menux0 * h - height;
}

// Measures the menu's unit and keeps it as the menu's row height.
int measure_menu_unit() {
  menu_unit = measure_panel_unit(kReferenceGlyph);
  return menu_unit;
}

void HZmenu0(int x, int y, char* data) {
  const int h = measure_menu_unit();
  place_menu0(x, y, h);
  if (display && window4) {
    XMoveResizeWindow(display, window4, menu0_x0, menu0_y0, static_cast<unsigned>(menu0_width(h)),
                      static_cast<unsigned>(menu0_height(h)));
    XRaiseWindow(display, window4);
  }
  disHZmenu0(data);
}

void disHZmenu0(char* data) {
  const int h = measure_menu_unit();
  const int w = menu0_width(h);
  const int height = menu0_height(h);
  paint_through(window4, buffer4, w, height,
                [&](Drawable d, XftDraw* draw) { disHZmenu0_b(data, d, draw, w, height); });
}

void disHZmenu0_b(char* data, Drawable d, XftDraw* draw, int w, int height) {
  if (!panel_resources_ready() || !d) return;
  const int h = menu_unit;
  XMoveResizeWindow(display, window4, menu0_x0, menu0_y0, static_cast<unsigned>(w), static_cast<unsigned>(height));
  XRaiseWindow(display, window4);
  draw_menu_frame(d, w, height);
  for (int k = 1; k < kMenuEntries; ++k) XDrawLine(display, d, HZServer_lightGC, 10, k * h, w - 10, k * h);
  for (int k = 1; k <= kMenuEntries; ++k) draw_panel_text(draw, 15, k * h - 8, menu0_label(k), kTextColour, data);
  if (menux0 >= 1 && menux0 <= kMenuEntries) {
    fill_area(display, d, 10, (menux0 - 1) * h + 5, w - 20, h - 8, kHighlightPixel);
    draw_panel_text(draw, 15, menux0 * h - 8, menu0_label(menux0), kHighlightTextColour, data);
  }
}

void movemenu1(int /*x*/, int y, char* data) {
  menux1 = 0;
  const int entry = menu_row(y, menu_unit, kMenuEntries);
  if (entry == 0 || entry == menux0) return;
  menux0 = entry;
  if (flag_menu1 == 0) {
    if (display && window3) XMapRaised(display, window3);
    flag_menu1 = 1;
  }
  HZmenu1(data);
}

void HZmenu1(char* data) {
  if (submenu_count(menux0) == 0) return;
  const int h = measure_menu_unit();
  const int w = menu1_width(menux0, h);
  const int height = menu1_height(menux0, h);
  paint_through(window3, menu1_buffer, w, height,
                [&](Drawable d, XftDraw* draw) { HZmenu1_b(data, d, draw, w, height); });
}

void HZmenu1_b(char* data, Drawable d, XftDraw* draw, int w, int height) {
  const int count = submenu_count(menux0);
  if (!panel_resources_ready() || !window3 || !d || count == 0) return;
  const int h = menu_unit;
  place_menu1(h);
  // Mapped here too, not only when the first entry is hovered: the window
  // is the candidate window's, and a repaint while the menu was open may
  // have hidden it.
  XMapRaised(display, window3);
  XMoveResizeWindow(display, window3, menu1_x0, menu1_y0, static_cast<unsigned>(w), static_cast<unsigned>(height));
  XRaiseWindow(display, window3);
  disHZmenu0(data);
  draw_menu_frame(d, w, height);
  for (int i = 1; i < count; ++i) XDrawLine(display, d, HZServer_lightGC, 10, i * h + 1, w - 10, i * h + 1);
  for (int k = 1; k <= count; ++k) {
    const int baseline = 4 * qvckbli + 20 + (k - 1) * h;
    if (k == menux1) {
      fill_area(display, d, 5, (k - 1) * h + 5, w - 10, h - 8, kHighlightPixel);
      draw_panel_text(draw, 15, baseline, submenu_label(menux0, k), kHighlightTextColour, data);
    } else {
      draw_panel_text(draw, 15, baseline, submenu_label(menux0, k), kTextColour, data);
    }
  }
}

void movemenu2(int /*x*/, int y, char* data) {
  menux1 = menu_row(y, menu_unit, submenu_count(menux0));
  HZmenu1(data);
}

int menu1window3(XEvent* event, char* data) {
  if (!data || !event) return 1;
  const int type = event->type;
  if (type != ButtonPress && type != MotionNotify && type != Expose) return 0;
  if (flag_menu1 == 0 || fzglbz != kPageMenu) return 1;
  if (type == ButtonPress) {
    close_menus();
    menurun(event->xbutton.x, event->xbutton.y, data);
  } else if (type == MotionNotify) {
    movemenu2(event->xmotion.x, event->xmotion.y, data);
  }
  return 1;
}

void menurun(int /*x*/, int y, char* data) {
  const int count = submenu_count(menux0);
  if (count == 0 || menu_row(y, menu_unit, count) != menux1) return;
  run_entry(menux0, menux1, data);
}

void close_menus() {
  flag_menu1 = 0;
  if (display && window3) XUnmapWindow(display, window3);
  fzglbz = kPageNone;
  flag_menu0 = 0;
  unmap_window4();
}
