#include "ime/windows/status_events.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "common/common.h"
#include "ime/display/screen_geometry.h"
#include "ime/display/x_display.h"
#include "ime/engine/composition.h"
#include "ime/engine/shared_state.h"  // ggxsbz0, fzbz1
#include "ime/softkey/softkey_layout.h"   // iswin1towin5
#include "ime/softkey/softkey_window.h"   // bigkeyzh
#include "ime/threads/housekeeping_wake.h"
#include "ime/threads/phrase_requests.h"
#include "ime/engine/system_keys.h"    // setfull, setlmpy
#include "ime/settings/panels.h"
#include "ime/windows/comp_text.h"  // PtInRect, text_width
#include "ime/windows/comp_window.h"
#include "ime/windows/event_dispatch.h"  // qvsrfstbz0
#include "ime/windows/status_layout.h"
#include "ime/windows/status_stacking.h"
#include "ime/windows/status_window.h"  // rc10
#include "ime/windows/window_handlers.h"  // PaintSKWindow

StatusDrag wmsj{};
RECT* lrc10 = nullptr;
POINT ispt0{0, 0};
int keybz9 = 0;

namespace {

constexpr int kMaxEventCount = 50000;
constexpr int kDragDeadZone = 3;
constexpr int kDragStepMs = 10;
constexpr unsigned kRightButton = 3;
constexpr unsigned kLeftButton = 1;
constexpr char kCandidateLabels[] = "1234567890";

// The server's time in ms, a 32-bit count that passes 2^31 after 24.8 days:
// kept whole in a long, as the soft keyboard's and the panel's drags keep it
// (they share cktime0), so that the differences never overflow.
long event_ms(Time time) { return static_cast<long>(time & 0xFFFFFFFFu); }

bool long_bar() { return szsj1.window_style <= 1; }

void unmap(Window window) {
  if (display && window) XUnmapWindow(display, window);
}

void choose_candidate_area() { lrc10 = szsj1.window_style == 1 ? &rcSel : &rcResult; }

void on_press(const XButtonEvent& e, char* data) {
  xscs0 = 0;
  menux0 = 0;
  skdown = 0;
  if (flag_menu1 != 0) {
    flag_menu1 = 0;
    unmap(window3);
  }
  if (e.button == kRightButton) {
    menuRightButton(e.x, e.y, data);
    return;
  }
  if (flag_menu0 != 0) {
    // A press while the menu is open only closes it.
    fzglbz = kPageNone;
    flag_menu0 = 0;
    unmap(window4);
    return;
  }
  if (e.button != kLeftButton) return;
  const int root_x = e.x + ckwz.x;
  const int root_y = e.y + ckwz.y;
  wmsj = StatusDrag{1, event_ms(e.time), ckwz.x, ckwz.y, root_x, root_y, root_x, root_y, root_x, root_y};
}

void on_release(const XButtonEvent& e, char* data) {
  xscs0 = 0;
  if (e.button == kLeftButton) {
    // Only a press this handler recorded makes a click: a press that
    // closed the menu leaves the state idle.
    if (wmsj.state == 1 && event_ms(e.time) - wmsj.press_time < kClickMs) mousemove0(e.x, e.y, data);
    if (wmsj.state == 2) {
      if (skbz != 0 || (szsj1.pinyin_mode == 1 && szsj1.double_pinyin == 1)) {
        skbz0 = 0;
        PaintSKWindow(data);
        skbz0 = 1;
      }
      znmove_win(window1, data, 1);
    }
  }
  wmsj.state = 0;
}

void on_motion(const XMotionEvent& e, char* data) {
  xscs0 = 0;
  const long time = event_ms(e.time);
  switch (wmsj.state) {
    case 0:
      mousemove(e.x, e.y, data);
      return;
    case 1:
      if (time - wmsj.press_time > kClickMs) wmsj.state = 2;
      return;
    default:
      break;
  }
  wmsj.cur_x = e.x + ckwz.x;
  wmsj.cur_y = e.y + ckwz.y;
  if (time < cktime0) cktime0 = time;
  if (std::abs(wmsj.cur_x - wmsj.anchor_x) <= kDragDeadZone && std::abs(wmsj.cur_y - wmsj.anchor_y) <= kDragDeadZone)
    return;
  if (time - cktime0 <= kDragStepMs) return;
  cktime0 = time;
  // The bar leaves its popups behind: menus, panel and pages close.
  unmap(window2);
  unmap(window3);
  unmap(window4);
  flag_szsj = 0;
  fzglcz = 0;
  fzglbz = kPageNone;
  flag_fzgl = 0;
  if (iswin1towin5() != 0) unmap(window5);
  znmove_win(window1, data, 0);
}

// The width of the first `bytes` bytes of GB text in the status font.
int prefix_width(std::string_view text, std::size_t bytes) {
  return text_width(text.data(), static_cast<int>(std::min(bytes, text.size())));
}

int prediction_under(POINT point, int start) {
  const std::string_view out(lumo.out_text, strnlen(lumo.out_text, sizeof lumo.out_text));
  start += text_width(out);
  if (point.x <= start) return 0;
  const std::string_view tail(lumo.pred_tail, strnlen(lumo.pred_tail, sizeof lumo.pred_tail));
  std::size_t end = 0;
  while (end < tail.size()) {
    end += std::max<std::size_t>(gb_char_len(tail, end), 1);
    end = std::min(end, tail.size());
    const int w = prefix_width(tail, end);
    if (start + w > point.x) {
      rc10.left = start;
      rc10.right = start + w;
      return static_cast<int>(end);
    }
  }
  return 0;
}

// The candidates of the line: each from its label ("1:" ...) to its last
// character before the blanks that end it.
int candidate_under(POINT point, int start) {
  const std::string_view line(lumo.cand_line, strnlen(lumo.cand_line, sizeof lumo.cand_line));
  int number = 0;
  std::size_t from = 0;
  std::size_t i = 0;
  const auto finish = [&](std::size_t end_byte) -> bool {
    std::size_t last = end_byte;
    while (last > from && line[last - 1] == ' ') --last;
    const int left = start + prefix_width(line, from);
    const int right = start + prefix_width(line, last);
    if (point.x >= left && point.x < right) {
      rc10.left = left;
      rc10.right = right;
      return true;
    }
    return false;
  };
  while (i < line.size()) {
    const char expected = number < 10 ? kCandidateLabels[number] : '\0';
    if (expected != '\0' && line[i] == expected && i + 1 < line.size() && line[i + 1] == ':') {
      if (number > 0 && finish(i)) return number;
      ++number;
      from = i;
      i += 2;
      continue;
    }
    i += std::max<std::size_t>(gb_char_len(line, i), 1);
  }
  if (number > 0 && finish(line.size())) return number;
  return 0;
}

}  // namespace

int procwindow1(XEvent* event, char* data) {
  if (!data || !event) return 1;
  int count = xscs0;
  if (count < 0 || count > kMaxEventCount) count = 0;
  xscs0 = count + 1;
  switch (event->type) {
    case KeyPress:
      return 1;
    case ButtonPress:
      on_press(event->xbutton, data);
      return 1;
    case ButtonRelease:
      on_release(event->xbutton, data);
      return 1;
    case MotionNotify:
      on_motion(event->xmotion, data);
      return 1;
    case Expose:
      // Whatever uncovered the bar (a menu, a page, a dialog that closed),
      // what it uncovered is painted again: the bar is painted whole from
      // the state, which no panel or page depends on.
      PaintStatus(data);
      return 1;
    default:
      return 0;
  }
}

int CheckButtonPos(const POINT* point) {
  int hit = 0;
  if (point) {
    const POINT p = *point;
    const bool candidates_shown = lumo.page_count > 0 || lumo.pred_tail[0] != '\0';
    if (PtInRect(&rcName, p)) {
      hit = 7;
    } else if (lrc10 && candidates_shown && PtInRect(lrc10, p)) {
      hit = 10;
    } else if (long_bar() && PtInRect(&rcfp, p)) {
      hit = 8;
    } else if (long_bar() && PtInRect(&rchp, p)) {
      hit = 9;
    } else if (PtInRect(&rcMode, p)) {
      hit = 6;
    } else if (PtInRect(&rcSk1, p)) {
      hit = 5;
    } else if (PtInRect(&rcSk, p)) {
      hit = 1;
    } else if (PtInRect(&rc2, p)) {
      hit = 2;
    } else if (PtInRect(&rc3, p)) {
      hit = 3;
    } else if (PtInRect(&rc4, p)) {
      hit = 4;
    }
  }
  fzbz1 = hit;
  return hit;
}

void mousemove(int x, int y, char* data) {
  choose_candidate_area();
  const POINT point{x, y};
  CheckButtonPos(&point);
  if (point.x == ispt0.x && point.y == ispt0.y && keybz9 > 0) {
    // After a click on the mode name or the width button the hint stays
    // away until the pointer moves.
    ggxsbz0 = 0;
    return;
  }
  const int before = ggxsbz0;
  ggxsbz0 = 0;
  keybz9 = 0;
  ispt0 = point;
  if (fzbz1 >= 1 && fzbz1 <= 9) {
    ggxsbz0 = fzbz1;
  } else if (fzbz1 == 10 && long_bar()) {
    ggxsbz0 = 10;
    const int mode = lumo.pred_tail[0] != '\0' && lumo.key_count == 0 ? 2 : 0;
    if (outweizhi(point, window1, mode) == 0) ggxsbz0 = 0;
  }
  // A button's hint and hover mark show at once, and go at once when the
  // pointer leaves the button; a candidate's mark waits for the next repaint.
  const auto marked = [](int element) { return element >= 1 && element <= 8; };
  if (ggxsbz0 == before || (!marked(ggxsbz0) && !marked(before))) return;
  PaintStatus(data);
  if (szsj1.window_style < 2) return;
  if (marked(ggxsbz0)) {
    qvsrfstbz0 = 1;
    wake_housekeeping();  // it takes the hint and mark away when the pointer leaves the bar
  }
  if (marked(ggxsbz0) && hover_has_text(ggxsbz0)) {
    PaintCompWindow(data);
  } else if (comp_window_has_content()) {
    PaintCompWindow(data);  // without the hint now
  } else if (display && window2) {
    XUnmapWindow(display, window2);
  }
}

int outweizhi(POINT point, Window /*window*/, int mode) {
  if (!lrc10) choose_candidate_area();
  const int start = lrc10->left + (szsj1.window_style == 0 ? 20 : 60);
  rc10.top = lrc10->top;
  rc10.bottom = lrc10->bottom;
  lmsetfont(1);  // measured as the bar draws it
  if (mode == 2) return prediction_under(point, start);
  if (lumo.page_count <= 0 || point.x < start) return 0;
  return candidate_under(point, start);
}

void mousemove0(int x, int y, char* data) {
  choose_candidate_area();
  const POINT point{x, y};
  switch (CheckButtonPos(&point)) {
    case 1:
      szsj1.learning_off = toggle_byte(szsj1.learning_off);
      mark_settings_changed();  // saved with the others
      setfull(data);
      break;
    case 2:
      if (szsj1.pinyin_mode == 1) {
        open_site_page("pybzsm.html");
      } else if (fywbbz == 1) {
        open_site_page("fywbsm.html");
      } else {
        // The phrase the user selected goes to the data manager's dialog
        // (the clipboard is left alone).
        adddelcz_selection(data, 1);
      }
      break;
    case 3:
      open_datamgr_main_window();
      break;
    case 4:
      bigkeyzh(data);
      break;
    case 5:
      skbz0 = 0;
      skna = 3;
      skbz = static_cast<std::uint8_t>(skbz + 1);
      if (skbz > 1) {
        skbz = 0;
        skna = 1;
      }
      setfull(data);
      windowxs();
      PaintStatus(data);
      break;
    case 6:
      szsj1.full_width = toggle_byte(szsj1.full_width);
      mark_settings_changed();
      keybz9 = 1;
      setfull(data);
      break;
    case 7:
      keybz9 = 1;
      setlmpy(1, data);
      break;
    default:
      break;  // the page marks and the candidates do nothing
  }
}

POINT status_drag_position(const StatusDrag& drag) {
  const int bottom = winmode0 == 1 ? winrwlw0 : 0;
  const int right = winmode0 == 2 ? winrwlw0 : 0;
  const int top_min = winmode0 == 3 ? winrwlw0 : 1;
  const int left_min = winmode0 == 4 ? winrwlw0 : 1;
  int x = drag.win_x + (drag.cur_x - drag.press_x);
  int y = drag.win_y + (drag.cur_y - drag.press_y);
  x = std::max(x, left_min);
  y = std::max(y, top_min);
  x = std::min(x, screen_w - xStatusWi - right);
  y = std::min(y, screen_h - yStatusHi - bottom);
  if (screenzs > 1) y = std::min(y, (x > screenx1 ? screeny2 : screeny1) - yStatusHi - bottom);
  return POINT{x, y};
}

void znmove_win(Window window, char* /*data*/, int save) {
  if (window != window1) return;
  ckwz = status_drag_position(wmsj);
  if (display) {
    XMapWindow(display, window1);
    XMoveWindow(display, window1, ckwz.x, ckwz.y);
    raise_status_bar();
  }
  if (save != 1) return;
  szsj1.status_x = static_cast<std::uint16_t>(std::clamp(ckwz.x, 0, 0xFFFF));
  szsj1.status_y = static_cast<std::uint16_t>(std::clamp(ckwz.y, 0, 0xFFFF));
  wszsj();
}

void menuRightButton(int x, int y, char* data) {
  // The menu takes the pointer over from the bar: the hover mark of the
  // button pressed goes now, not at some later repaint.
  if (ggxsbz0 != 0) {
    ggxsbz0 = 0;
    PaintStatus(data);
  }
  take_window4(Window4Owner::kMenu, data);
  if (flag_menu0 != 0) {
    fzglbz = kPageMenu;
  } else {
    unmap(window2);
    unmap(window3);
    fzglbz = kPageMenu;
    flag_menu0 = 1;
    wake_housekeeping();  // it closes the menu on a click outside the bar
    if (display && window4) XMapRaised(display, window4);
  }
  HZmenu0(x, y, data);
}
