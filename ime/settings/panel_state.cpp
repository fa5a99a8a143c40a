/*
 * Holds the state shared by the users of window4 and the steps they have in common. A user calls
 * take_window4 to clear the others' flags, measures the unit h, then paints through a back buffer;
 * show_window4 and unmap_window4 control whether the window is seen.
 */
#include "ime/settings/panel_state.h"

#include <cstring>

#include "common/snapshots.h"  // fzglcz

#include "ime/display/x_display.h"
#include "ime/drawing/text_draw.h"
#include "ime/settings/settings_panel.h"  // close_settings_panel
#include "ime/windows/status_window.h"     // qvcdH

std::uint8_t flag_fzgl = 0;
int wszsjbz = 0;
int szmovebz = 0;
int szck_x = 0;
int szck_y = 0;
int szck_w = 0;
int szck_h = 0;
int szck_x0 = 0;
int szck_y0 = 0;
long cktime0 = 0;

LMBOX lmrc[kPanelBoxes] = {};
LMBOX lmrcok{};
LMBOX lmrcnok{};
LMBOX lmrcstop{};
LMBOX lmrctb{};
LMBOX page[10] = {};

BackBuffer buffer4;

bool is_aux_page(int marker) { return marker >= kPageForgetSentences && marker <= kPageSaveProfile2; }

bool is_tab_page(int marker) { return marker >= kPageTabFirst && marker <= kPageTabLast; }

void take_window4(Window4Owner owner, char* data) {
  if (owner != Window4Owner::kMenu && (flag_menu0 != 0 || flag_menu1 != 0)) {
    flag_menu0 = 0;
    flag_menu1 = 0;
    if (display && window3) XUnmapWindow(display, window3);
  }
  if (owner != Window4Owner::kSettingsPanel && flag_szsj != 0) {
    // Only the menu closes the panel in full, which needs data; an auxiliary page just drops its
    // flag.
    if (owner == Window4Owner::kMenu) {
      close_settings_panel(data);
    } else {
      flag_szsj = 0;
    }
  }
  if (owner != Window4Owner::kAuxWindow) flag_fzgl = 0;
}

bool paint_through(Window window, BackBuffer& buffer, int w, int h, const PanelPainter& paint) {
  if (!display || !window || w <= 0 || h <= 0) return false;
  // The pixmap is kept between calls of the same size and still holds the last frame, so the
  // painter must cover the whole area.
  if (!buffer.pixmap || buffer.width != w || buffer.height != h) {
    if (buffer.pixmap) XFreePixmap(display, buffer.pixmap);
    buffer.pixmap = XCreatePixmap(display, window, static_cast<unsigned>(w), static_cast<unsigned>(h),
                                  static_cast<unsigned>(DefaultDepth(display, screen_num)));
    buffer.width = w;
    buffer.height = h;
  }
  XftDraw* draw = XftDrawCreate(display, buffer.pixmap, DefaultVisual(display, screen_num),
                                DefaultColormap(display, screen_num));
  paint(buffer.pixmap, draw);
  if (draw) XftDrawDestroy(draw);
  XCopyArea(display, buffer.pixmap, window, HZServer_normalGC, 0, 0, static_cast<unsigned>(w),
            static_cast<unsigned>(h), 0, 0);
  XSync(display, False);
  return true;
}

bool panel_resources_ready() {
  return display && window4 && HZServer_lightGC && HZServer_dimGC && HZServer_panelGC;
}

// A text height of 16 gives h = 26. With a null reference the height counts as 0 and h is 10.
int measure_panel_unit(const char* reference) {
  lmsetfont(0);
  SIZE size{0, 0};
  if (reference) GetTextExtentExPointA(reference, static_cast<int>(std::strlen(reference)), &size);
  qvcdH = size.cy + 10;
  return qvcdH;
}

void unmap_window4() {
  if (display && window4) XUnmapWindow(display, window4);
}

void show_window4(int x, int y, int w, int h) {
  // X rejects a window of zero width or height, and a negative size would turn into a huge
  // unsigned one.
  if (!display || !window4 || w <= 0 || h <= 0) return;
  XMapRaised(display, window4);
  XMoveResizeWindow(display, window4, x, y, static_cast<unsigned>(w), static_cast<unsigned>(h));
  XRaiseWindow(display, window4);
}
