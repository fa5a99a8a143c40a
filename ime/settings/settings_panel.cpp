/*
 * Paints the settings panel in window4 and answers that window's events, which it shares with the
 * right-click menu and the auxiliary window. procwindow4 picks the owner from the page marker
 * fzglbz and the flags; a press on the panel goes to panel_click, which changes the state, and
 * fzgl00 then repaints from it. Painting also lays out the hit boxes, so clicks are tested against
 * the last paint. szmovebz drives placement: 0 centres the panel at the next paint, 1 leaves it
 * where it is, and 2 means it is being dragged.
 */
#include "ime/settings/settings_panel.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "common/common.h"
#include "ime/display/screen_geometry.h"
#include "ime/display/x_display.h"
#include "ime/drawing/text_draw.h"
#include "ime/engine/window_seam.h"  // PaintStatus
#include "ime/engine/system_keys.h"    // krset
#include "ime/settings/aux_window.h"
#include "ime/settings/right_click_menu.h"
#include "ime/settings/settings_tabs.h"
#include "ime/settings/status_font_fit.h"
#include "ime/windows/status_window.h"  // qvcdH

namespace {

// page[0] to page[6] are the tabs' boxes; page[7] is the face of the selected tab and page[8] the
// page area below it.
constexpr int kTabCount = 7;
constexpr int kTabLabelColour = 0x888888;
// Said at the foot of the panel while the settings file cannot be written.
constexpr char kUnsavedNote[] = "设置文件无法保存，这里的更改不能保留。";
constexpr int kUnsavedColour = 0x0000CC;  // red, as 0x00BBGGRR
// A drag step needs the pointer more than this far from the grab point
// (in x or y) ...
constexpr int kDragDeadZone = 3;
// ... and more than this many ms after the last step.
constexpr int kDragStepMs = 10;

// The tab k (0..6) a marker selects; 0 for anything outside 31..37.
int current_tab(int marker) { return is_tab_page(marker) ? marker - kPageTabFirst : 0; }

void draw_frame_lines(Drawable d, int w, int h, int unit) {
  GC light = HZServer_lightGC;
  GC dim = HZServer_dimGC;
  // Outer raised edge.
  XDrawLine(display, d, light, 0, 0, w - 1, 0);
  XDrawLine(display, d, light, 0, 1, w - 1, 1);
  XDrawLine(display, d, light, 0, 0, 0, h - 1);
  XDrawLine(display, d, light, 1, 0, 1, h - 1);
  XDrawLine(display, d, dim, w, h - 2, 0, h - 2);
  XDrawLine(display, d, dim, w, h - 1, 0, h - 1);
  XDrawLine(display, d, dim, w - 2, h, w - 2, 0);
  XDrawLine(display, d, dim, w - 1, h, w - 1, 0);
  // Inner etched frame around the page.
  XDrawLine(display, d, dim, 10, unit, 10, h - 40);
  XDrawLine(display, d, dim, 10, unit, w - 10, unit);
  XDrawLine(display, d, dim, w - 10, h - 40, w - 10, unit);
  XDrawLine(display, d, dim, w - 10, h - 40, 10, h - 40);
  // The light lines run one pixel inside the dim ones, which makes the frame look like a groove.
  XDrawLine(display, d, light, 11, unit, 11, h - 40);
  XDrawLine(display, d, light, 11, unit, w - 11, unit);
  XDrawLine(display, d, light, w - 11, h - 41, w - 11, unit);
  XDrawLine(display, d, light, w - 11, h - 41, 11, h - 41);
}

void run_tab_click(int marker, int x, int y, char* data) {
  switch (marker) {
    case 31: lmsjsz31(x, y, data); break;
    case 32: lmsjsz32(x, y, data); break;
    case 33: lmsjsz33(x, y, data); break;
    case 34: lmsjsz34(x, y, data); break;
    case 35: lmsjsz35(x, y, data); break;
    case 36: lmsjsz36(x, y, data); break;
    default: break;  // the version tab has no controls
  }
}

// Both tests are needed because window4 has several users: the flag says the menu is open, the
// marker that it holds the window.
bool menu_on_window4() { return flag_menu0 != 0 && fzglbz == kPageMenu; }

}  // namespace

int fzgl00(char* data) {
  if (fzglbz == kPageNone) return 0;
  lmsetfont(0);
  // The first tab's label sets all sizes. A label 70 wide and 20 high gives h = 30, tabs 80 wide
  // and a window of 720 x 660.
  SIZE label{0, 0};
  GetTextExtentExPointA(kTabLabels[0], static_cast<int>(std::strlen(kTabLabels[0])), &label);
  const int h = label.cy + 10;
  // Stored before the paint because fzgl00_b and the widgets read the unit from qvcdH, not from an
  // argument.
  qvcdH = h;
  const int tab_width = label.cx + 10;
  const int w = 24 * h;
  const int height = 22 * h;
  return paint_through(window4, buffer4, w, height,
                       [&](Drawable d, XftDraw* draw) { fzgl00_b(data, d, draw, w, height, tab_width); })
             ? 1
             : 0;
}

void fzgl00_b(char* data, Drawable d, XftDraw* draw, int w, int h_total, int tab_width) {
  // Tested again because the marker can be cleared from the housekeeping thread after fzgl00
  // looked at it.
  if (fzglbz == kPageNone) return;
  // Taking window4 over from another page starts on the first tab with
  // nothing changed yet.
  if (fzglbz <= 30) {
    wszsjbz = 0;
    fzglbz = kPageTabFirst;
  }
  if (!panel_resources_ready() || !d) return;
  const int h = qvcdH;
  // Centring happens only while szmovebz is 0, so later paints keep the place the user dragged the
  // panel to.
  if (szmovebz == 0) {
    szck_w = w;
    szck_h = h_total;
    szmovebz = 1;
    getckcenter(w, h_total, &szck_x, &szck_y);
  }
  show_window4(szck_x, szck_y, w, h_total);

  // Must come before the drawing, which reads the boxes, and again at each paint because page[7]
  // follows the selected tab.
  layout_panel_frame(w, h_total, h, tab_width);
  fill_area(display, d, 0, 0, w, h_total, kPanelBackground);
  fill_area(display, d, 0, 0, w, h, kTitleBarColour);
  draw_frame_lines(d, w, h_total, h);
  draw_install_picture(d, "stop.png", lmrcstop.left + 5, lmrcstop.top + 5, 3 * h / 4, 3 * h / 4);

  lmsetfont(0);
  draw_panel_text(draw, h, h - 8, "divovazedu  参数设置", 0, data);

  for (int i = 0; i < kTabCount; ++i) {
    draw_button(display, d, HZServer_dimGC, HZServer_lightGC, page[i].left, page[i].top, page[i].right,
                page[i].bottom, true);
  }
  XDrawLine(display, d, HZServer_dimGC, 10, h, w - 10, h);
  for (int i = 0; i < kTabCount; ++i) {
    draw_panel_text(draw, page[i].left + 3, 2 * h - 8, kTabLabels[i], kTabLabelColour, data);
  }

  drawbmp_button(display, d, lmrcok.left, lmrcok.top, lmrcok.right, lmrcok.bottom, data);
  draw_panel_text(draw, lmrcok.left + 6, lmrcok.top + h - 8, "退 出", 0, data);
  // A settings file that cannot be written: the changes made here last
  // only until the process ends, and the user is told so.
  if (!settings_save_problem().empty()) draw_panel_text(draw, 15, h_total - 8, kUnsavedNote, kUnsavedColour, data);

  const int k = current_tab(fzglbz);
  // Covers the selected tab's grey label and its lower outline. The fill reaches 2 pixels into the
  // page area, which has the same colour, so tab and page look like one sheet; the label is then
  // drawn again in black, 2 pixels lower.
  fill_area(display, d, page[7].left, page[7].top, page[7].right - page[7].left, page[7].bottom - page[7].top,
            kPageColour);
  fill_area(display, d, page[8].left, page[8].top, page[8].right - page[8].left, page[8].bottom - page[8].top,
            kPageColour);
  draw_panel_text(draw, page[k].left + 3, 2 * h - 6, kTabLabels[k], 0, data);

  // Comes last, since the page fill above would cover the tab's controls.
  paint_tab(fzglbz, data, d, draw);
}

void layout_panel_frame(int w, int h_total, int h, int tab_width) {
  lmsetrect(&lmrctb, 0, 0, w, h);
  lmsetrect(&lmrcstop, w - h - 2, 0, h, h);
  for (int i = 0; i < kTabCount; ++i) lmsetrect(&page[i], 12 + i * tab_width, h, tab_width, h);
  lmsetrect(&lmrcok, w - 3 * h + 10, h_total - h, 2 * h, h);
  // Reads page[k], so the loop over the tabs must have run first.
  const int k = current_tab(fzglbz);
  lmsetrect(&page[7], page[k].left + 1, h + 2, tab_width - 2, h);
  lmsetrect(&page[8], 12, 2 * h, w - 24, h_total - 4 * h);
}

void panel_click(int x, int y, char* data) {
  // Tested before the title bar, which contains the stop box; in the other order a press on it
  // would start a drag.
  if (box_hit(lmrcstop, x, y) || box_hit(lmrcok, x, y)) {
    close_settings_panel(data);
    return;
  }
  // Neighbouring tabs share an edge and the lower index wins. With tabs 80 wide, x = 92 is both
  // the end of tab 0 and the start of tab 1, and selects tab 0.
  for (int i = 0; i < kTabCount; ++i) {
    if (box_hit(page[i], x, y)) {
      fzglbz = kPageTabFirst + i;
      return;
    }
  }
  if (box_hit(page[8], x, y)) {
    run_tab_click(fzglbz, x, y, data);
    return;
  }
  if (box_hit(lmrctb, x, y)) {
    // The grab point is relative to the window, and moveszck works out each step from it.
    szck_x0 = x;
    szck_y0 = y;
    szmovebz = 2;
  }
}

int procwindow4(XEvent* event, char* data) {
  if (!data || !event) return 1;
  // The key service opens the panel from its own thread, without touching
  // the main thread's page flags: the panel takes window4 here.
  if (flag_szsj != 0 && is_tab_page(fzglbz) && (flag_fzgl != 0 || flag_menu0 != 0 || flag_menu1 != 0))
    take_window4(Window4Owner::kSettingsPanel, data);
  switch (event->type) {
    case KeyPress:
      return 1;
    case ButtonPress: {
      const int x = event->xbutton.x;
      const int y = event->xbutton.y;
      if (menu_on_window4()) {
        // A press on level 0 only closes the menu; entries are run from the submenu in window3.
        close_menus();
      } else if (flag_fzgl != 0) {
        ButtonPress_fzgl(x, y, data);
      } else {
        panel_click(x, y, data);
        // Shows the new tab or value at once. If the click closed the panel, the marker is
        // kPageNone and fzgl00 returns without painting.
        fzgl00(data);
      }
      return 1;
    }
    case ButtonRelease:
      if (szmovebz == 2) {
        // Takes the last position before the drag ends, under the same distance and time limits as
        // any other step.
        moveszck(event->xbutton.x, event->xbutton.y, static_cast<long>(event->xbutton.time));
        szmovebz = 1;
      }
      return 1;
    case MotionNotify:
      if (szmovebz == 2) moveszck(event->xmotion.x, event->xmotion.y, static_cast<long>(event->xmotion.time));
      if (menu_on_window4()) movemenu1(event->xmotion.x, event->xmotion.y, data);
      return 1;
    case Expose:
      if (menu_on_window4()) {
        disHZmenu0(data);  // a menu uncovered is drawn again
      } else if (flag_szsj != 0) {
        fzgl00(data);
      } else if (flag_fzgl != 0) {
        fzgl21(data);
      }
      return 1;
    default:
      return 0;
  }
}

bool moveszck(int x, int y, long time) {
  // An event time below the stored one would hold up dragging until the clock caught up, so the
  // stored time is pulled back; this step is refused, but later ones count from here.
  if (time < cktime0) cktime0 = time;
  if (std::abs(szck_x0 - x) <= kDragDeadZone && std::abs(szck_y0 - y) <= kDragDeadZone) return false;
  if (time - cktime0 <= kDragStepMs) return false;
  cktime0 = time;
  // The window follows the pointer by its distance from the grab point: at 300, grabbed at 50 with
  // the pointer now at 62, it moves to 312.
  int nx = szck_x + x - szck_x0;
  int ny = szck_y + y - szck_y0;
  nx = std::min(nx, screen_w - szck_w);
  if (screenzs > 1) {
    // The new x decides which monitor's height limits y, so x must be limited first.
    ny = std::min(ny, (nx <= screenx1 ? screeny1 : screeny2) - szck_h);
  } else {
    ny = std::min(ny, screen_h - szck_h);
  }
  // Applied after the upper limits, so a panel larger than the screen keeps its top left corner
  // visible.
  nx = std::max(nx, 0);
  ny = std::max(ny, 0);
  if (display && window4) {
    XMapRaised(display, window4);
    XMoveWindow(display, window4, nx, ny);
    XRaiseWindow(display, window4);
  }
  szck_x = nx;
  szck_y = ny;
  return true;
}

void close_settings_panel(char* data) {
  fzglbz = kPageNone;
  flag_szsj = 0;
  unmap_window4();
  // The key service's stand-alone panel held every other window back.
  const bool stand_alone = disconfigbz.exchange(0) == 9;
  // Only a panel that changed something goes through this block; the status font is fitted before
  // the status bar is painted with it.
  if (wszsjbz == 1) {
    if (data) readbmpczwj(data);
    setqvzh();
    wszsj();
    PaintStatus(data);
  }
  krset();
  // The next opening is centred again, wherever this panel had been dragged.
  szmovebz = 0;
  if (stand_alone) windowxs();
}

void open_settings_panel(bool centre) {
  take_window4(Window4Owner::kSettingsPanel, nullptr);
  fzglbz = kPageTabFirst;
  flag_szsj = 1;
  // Matters when the panel is already open, as closing it resets szmovebz anyway.
  if (centre) szmovebz = 0;
  // Nothing is painted here: the Expose event that follows mapping reaches procwindow4, which
  // calls fzgl00 because flag_szsj is set.
  if (display && window4) XMapRaised(display, window4);
}
