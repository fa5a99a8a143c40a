/*
 * Computes the key rectangles of the small keyboard, the big keyboard and the collapsed bar, finds
 * the key under a point, and places and drags the window. MoveSKWindow runs the layout first,
 * because placement needs the new lumoskx and lumosky. The layouts fill the shared rckey table,
 * and the hit tests search it in slot order, so where rectangles overlap the slot numbers decide.
 * Positions live in skwzx and skwzy, which movekey also updates during a drag.
 */
#include "ime/softkey/softkey_layout.h"

#include <X11/Xlib.h>

#include <algorithm>
#include <cstdlib>

#include "common/settings.h"
#include "ime/display/screen_geometry.h"
#include "ime/display/x_display.h"
#include "ime/drawing/text_draw.h"
#include "ime/engine/softkey_pages.h"
#include "ime/softkey/softkey_settings_page.h"
#include "ime/windows/status_layout.h"  // getckbli0
#include "ime/windows/status_window.h"  // qvcdH

namespace {

// The small keyboard, before scaling.
constexpr int kSmallWidth = 320;
constexpr int kSmallHeight = 180;
// The collapsed bar, before scaling.
constexpr int kBarWidth = 70;
constexpr int kBarHeight = 35;
constexpr int kBorder = 2;

// Width, height and wide_key, before scaling. wide_key goes to mkey0, the width beyond which a key
// takes the wide face: at the first size the space bar, 165 wide, passes 50 and a letter key of 33
// does not.
constexpr BigKeyboardSize kBigSizes[] = {{420, 260, 50}, {500, 280, 60}, {560, 290, 66}};

// Dock sides (winmode0).
constexpr int kDockBottom = 1;
constexpr int kDockRight = 2;
constexpr int kDockTop = 3;
constexpr int kDockLeft = 4;

// softkey_position.
constexpr int kPlaceTopRight = 2;
constexpr int kPlaceTopCentre = 3;
constexpr int kPlaceBottomCentre = 4;

// A placed big keyboard stays where it is while it lies this far inside
// the work area.
constexpr int kKeepRight = 5;
constexpr int kKeepBottom = 49;
constexpr int kBarDrop = 4;

// The size the big keyboard had on the last page that set it: the settings
// page keeps it, so a size chosen there applies once the user leaves.
int g_big_size_shown = -1;

void set_rect(int slot, int left, int top, int right, int bottom) { rckey[slot] = RECT{left, top, right, bottom}; }

// Layouts do not set the same slots, so a rectangle left from another page or form would go on
// answering clicks.
void clear_slots() { std::fill(std::begin(rckey), std::end(rckey), RECT{0, 0, 0, 0}); }

void set_window(int width, int height) {
  lumoskx = width;
  lumosky = height;
  rckey0 = RECT{0, 0, width, height};
  rckey1 = RECT{kBorder, kBorder, width - 2 * kBorder, height - 2 * kBorder};
}

// A row of `count` keys `width` wide from x, slots first.. onward.
void key_row(int first, int count, int x, int width, int top, int bottom) {
  for (int i = 0; i < count; ++i) set_rect(first + i, x + width * i, top, x + width * (i + 1), bottom);
}

bool strictly_inside(const RECT& r, int x, int y) { return r.left < x && x < r.right && r.top < y && y < r.bottom; }

bool typing() { return lumo.key_count > 0; }

// A page kind outside the form's pages becomes the letters page, and stays
// it: the key path's reset leaves 0, which the painter, the labels and the
// hit tests would each read as some other page.
int keep_page_in(int low, int high) {
  if (skna < low || skna > high) skna = kPageLetters;
  return skna;
}

void lay_out_small_letters(int b) {
  // At width 320 a key is 316 / 11 = 28 wide; the middle row starts half a key further in, at 16.
  const int e = (lumoskx - 2 * kBorder) / 11;
  key_row(kSlotFirstKey, 11, kBorder, e, b + kBorder, 2 * b + kBorder);      // q..p, "↑"/"↓"
  key_row(17, 10, kBorder + e / 2, e, 2 * b + kBorder, 3 * b + kBorder);     // a..;
  key_row(27, 11, kBorder, e, 3 * b + kBorder, 4 * b + kBorder);             // "←"/"→", z..m, ，。、
  set_rect(kSlotToBigKeyboard, lumoskx - 27, 2 * b + kBorder, lumoskx - 4, 3 * b + kBorder);
}

void lay_out_small_symbols(int b) {
  const int e = (lumoskx - 2 * kBorder) / 11;
  for (int row = 0; row < 4; ++row) {
    const int top = b + kBorder + row * b;
    // The rows step right by thirds of a key: with e 28 the offsets are 0, 9, 18 and 28.
    key_row(kSlotFirstKey + 10 * row, 10, kBorder + e * row / 3, e, top, top + b);
  }
}

// These heights are fixed pixels; only the right edge follows the window. Slot 8 starts at 16,
// over the lower part of the tab row, but the tabs have lower slots and are found first.
void lay_out_small_short_texts() {
  set_rect(6, 4, 48, lumoskx - 8, 162);  // the text area
  set_rect(7, 4, 48, lumoskx - 8, 16);   // empty
  set_rect(8, 4, 16, lumoskx - 8, 208);  // the band below the text answers too
}

void lay_out_bar() {
  const int w = getckbli0(kBarWidth);
  const int h = getckbli0(kBarHeight);
  set_window(w, h);
  set_rect(kBarProduct, 0, 0, w / 2, h);
  set_rect(kBarExpand, w / 2, 0, w, h);
}

// Example for an unscaled 420 x 260 window: a is 415, b 256 and c 36, so the rows start at 74 and
// are 46 high, and o is 830 / 25 = 33. Esc to "p" fill 2 to 365, and BackSpace takes 365 to 415.
// The last key of a row runs to a and so takes up what the divisions leave over.
void lay_out_big_rows(int page, int a, int b, int c) {
  const int e = 2 * c + 2;
  const int h = (b - 2 * c) / 4;
  const int o = 2 * a / 25;
  const int row[] = {e, e + h, e + 2 * h, e + 3 * h, e + 4 * h};

  key_row(kBigEsc, 11, 2, o, row[0], row[1]);  // Esc, q..p
  set_rect(kBigBackSpace, 2 + 11 * o, row[0], a, row[1]);

  const int tab_end = o + 2 * a / 50 - 3;
  set_rect(kBigTab, 2, row[1], tab_end, row[2]);
  key_row(25, 10, tab_end, o, row[1], row[2]);  // a..;
  set_rect(kBigEnter, tab_end + 10 * o, row[1], a, row[2]);

  const int shift_end = 2 * o - 8;
  set_rect(kBigShift, 2, row[2], shift_end, row[3]);
  key_row(37, 10, shift_end, o, row[2], row[3]);  // z..m , . /
  set_rect(kBigToSmallKeyboard, shift_end + 10 * o, row[2], a, row[3]);

  set_rect(kBigLanguage, 2, row[3], 2 * o + 2, row[4]);
  // These two pages put ten symbols between the language key and the right edge. Returning here
  // leaves the bracket, space, move and arrow slots cleared.
  if (page == kPageSymbols || page == kPageEmoji) {
    key_row(kBigSymbolRowFour, 10, 2 * o + 2, o, row[3], row[4]);
    set_rect(kBigSymbolRowFourEnd, 12 * o + 2, row[3], a, row[4]);
    return;
  }
  set_rect(kBigOpenBracket, 2 * o + 2, row[3], 3 * o + 2, row[4]);
  set_rect(kBigCloseBracket, 3 * o + 2, row[3], 4 * o + 2, row[4]);
  set_rect(kBigSpace, 4 * o + 2, row[3], 9 * o + 2, row[4]);
  set_rect(kBigMove, 9 * o + 2, row[3], 11 * o + 2, row[4]);
  const int middle = (11 * o + 2 + a) / 2;
  set_rect(kBigPositionLeftRight, 11 * o + 2, row[3], middle, row[4]);
  set_rect(kBigPositionUpDown, middle, row[3], a, row[4]);
}

}  // namespace

BigKeyboardSize big_keyboard_size(int size) {
  if (size < 0 || size > 2) size = 0;
  return kBigSizes[size];
}

void setkeyrect() {
  clear_slots();
  const int page = keep_page_in(kPageLetters, kPageEmoji);
  set_window(getckbli0(kSmallWidth), getckbli0(kSmallHeight));
  // The letters page has a tab row and three key rows, the symbol pages a tab row and four: at
  // height 180 a row is 44 or 35 high.
  const int b = (lumosky - 2 * kBorder) / (page == kPageLetters ? 4 : 5);
  const int u = (lumoskx - 2 * kBorder) / 10;
  set_rect(kSlotPageBack, kBorder, kBorder, kBorder + u, b + kBorder);
  // A tab is two units wide and an arrow one, ten units in all: at width 320 u is 31, the first
  // tab runs from 33 to 95 and the fourth ends at 281, where the right arrow starts.
  for (int k = 1; k <= 4; ++k) {
    set_rect(k, kBorder + u + 2 * u * (k - 1), kBorder, kBorder + u + 2 * u * k, b + kBorder);
  }
  set_rect(kSlotPageForward, kBorder + 9 * u, kBorder, kBorder + 10 * u, b + kBorder);
  if (page == kPageLetters) {
    lay_out_small_letters(b);
  } else if (page == kPageShortTexts) {
    lay_out_small_short_texts();
  } else {
    lay_out_small_symbols(b);
  }
}

// Lays out the collapsed bar as well as the big keyboard. Sizes come first, then the top rows that
// the pages share, then the area below them for the page shown.
void setkeyrect1() {
  clear_slots();
  const int page = keep_page_in(kPageLetters, kPageSettings);
  if (bigkeybz == kCollapsedBar) {
    lay_out_bar();
    return;
  }
  // A first layout on the settings page has no earlier size to keep and takes the setting.
  if (page != kPageSettings || g_big_size_shown < 0) g_big_size_shown = szsj1.big_keyboard_size;
  const BigKeyboardSize size = big_keyboard_size(g_big_size_shown);
  mkey0 = size.wide_key;
  set_window(getckbli0(size.width), getckbli0(size.height));

  const int b = lumosky - 4;
  const int c = b / 7;
  const int a = lumoskx - 5;
  // The bar lies over the top lane and both corner keys; getlms2 lets it answer only while keys
  // are typed on the letters page.
  set_rect(kBigTopBar, 2, 4, lumoskx - 3, c - 2);
  set_rect(kBigTopLeft, 2, 2, c - 3, c + 2);
  set_rect(kBigTopRight, a - c + 5, 2, a, c + 2);
  set_rect(kBigTopLane, c - 3, 4, a - c + 5, c - 2);

  const int e = 2 * c + 2;
  const int f = (a - 2 * c) / 5;
  set_rect(kBigRowTwoLeft, 2, c + 2, c + 2, e);
  set_rect(kBigRowTwoRight, c + 2 + 5 * f, c + 2, a, e);
  // Covers the same span as the five tabs set next, so a point there lies in two slots; getlms7
  // starts at the first tab to tell which one it is.
  set_rect(kBigRowTwoMiddle, c + 2, c + 2, c + 2 + 5 * f, e);
  key_row(kBigFirstTab, 5, c + 2, f, c + 2, e);

  if (page == kPageShortTexts) {
    set_rect(kBigPage, 2, e, a, b);
    return;
  }
  if (page == kPageSettings) {
    // The page's widgets take their slots with the layout, not only when
    // the page is drawn: a repaint that draws nothing (the tab of the page
    // clicked again) must not leave slot 12 spread over the whole page.
    lay_out_settings_page(RECT{2, e, a, b});
    return;
  }
  lay_out_big_rows(page, a, b, c);
}

// Returns the slot plus 1, since slot 0 is a real key and 0 has to mean none. The borders belong
// to no key, so a point on the line between two keys gives 0.
int getlms2(int x, int y) {
  int last = kSlotCount - 3;  // 0..77
  for (int s = 0; s <= last; ++s) {
    if (!big_form()) {
      if (s > kSmallLastKeySlot && s != kSlotToBigKeyboard) continue;
    } else if (skna == kPageLetters) {
      if (s == kBigTopBar && !typing()) continue;
    } else {
      // Off the letters page the search ends with the symbol row and passes over the slots from
      // the language key up to that row, as well as the top bar and top lane.
      last = kBigSymbolRowFourEnd - 1;
      if (s == kBigTopBar || s == kBigTopLane || (s >= kBigLanguage && s < kBigSymbolRowFour)) continue;
    }
    if (strictly_inside(rckey[s], x, y)) return s + 1;
  }
  return 0;
}

// Unlike getlms2 this returns the slot itself; a miss is kBigPage + 1.
int getlms7(int x, int y) {
  for (int s = kBigFirstTab; s <= kBigPage; ++s) {
    if (strictly_inside(rckey[s], x, y)) return s;
  }
  return kBigPage + 1;
}

// Touching edges count as overlap: a status window at 100 with width 50 meets a keyboard at 150.
int iswin1towin5() {
  const int sx = ckwz.x, sy = ckwz.y, sw = xStatusWi, sh = yStatusHi;
  const bool overlap =
      sx + sw >= skwzx && skwzx + lumoskx >= sx && sy + sh >= skwzy && skwzy + lumosky >= sy;
  return overlap ? 1 : 0;
}

bool softkey_wanted() {
  // The layout keyboard needs all three settings; its own switch has no effect outside double
  // Pinyin.
  const bool layout_keyboard =
      szsj1.pinyin_mode == 1 && szsj1.double_pinyin == 1 && szsj1.double_pinyin_keyboard == 1;
  return szsj1.radical_keyboard == 1 || layout_keyboard || big_form() || skbz == 1;
}

SoftKeyArea softkey_area() {
  SoftKeyArea area;
  area.width = screen_w;
  area.height = screen_h;
  if (screenzs >= 2) {
    int reference = ckwz.x;
    // A positive ibuswz.x that differs from the status window's place decides the monitor instead
    // of it.
    if (ibuswz.x != ckwz.x && ibuswz.x > 0) reference = ibuswz.x;
    // A reference equal to screenx1 still counts as the left monitor.
    if (reference > screenx1) {
      area.origin_x = screenx1;
      area.width = screenx2;
      area.height = screeny2;
    } else {
      area.width = screenx1;
      area.height = screeny1;
    }
  }
  const int t = winrwlw0;
  const int g = winrwlw1;
  switch (winmode0) {
    case kDockRight:
      area.left = 1, area.top = 1, area.right = t, area.bottom = 0;
      break;
    case kDockTop:
      // In the default corner t is added and taken off again, so the keyboard reaches the screen's
      // bottom edge; the top placements still start below the dock.
      area.left = 1, area.top = t, area.right = g, area.bottom = t;
      break;
    case kDockLeft:
      // Adding left and taking off right leaves -g, so the default corner keeps g from the right
      // edge.
      area.left = t - g, area.top = 1, area.right = t, area.bottom = 0;
      break;
    default:  // bottom, and anything unknown
      area.left = 1, area.top = 1, area.right = g, area.bottom = t;
      break;
  }
  return area;
}

// Returns 0 when no keyboard is wanted and 1 once it is laid out and placed. This only sets the
// position; the X window is not moved here.
int MoveSKWindow(char* /*data*/) {
  lmsetfont(8);
  SIZE glyph{0, 0};
  GetTextExtentExPointA("\xBA\xBA", 2, &glyph);  // 汉, a full-width reference
  // Set before the early return, so the height is refreshed even when no keyboard is shown.
  qvcdH = glyph.cy + 10;
  if (!softkey_wanted()) return 0;

  const SoftKeyArea area = softkey_area();
  // The big keyboard is centred with the width it had before this layout.
  const int centre_before = area.origin_x + (area.width - lumoskx) / 2;
  if (big_form()) {
    setkeyrect1();
  } else {
    setkeyrect();
  }
  const int w = lumoskx;
  const int h = lumosky;
  if (bigkeybz == kCollapsedBar) {
    skwzx = area.origin_x + area.width - w - area.right;
    skwzy = area.height - h - area.bottom + kBarDrop;
    return 1;
  }
  // Keeps a big keyboard where the user dragged it. With an area of 1920 x 1080 at origin 0 and a
  // keyboard of 420 x 260, x from 0 to 1495 and y from 0 to 770 are kept; beyond that it is placed
  // anew.
  if (bigkeybz == kBigKeyboard && skk2 == 1 && area.origin_x <= skwzx &&
      skwzx <= area.origin_x + area.width - w - kKeepRight && 0 <= skwzy && skwzy < area.height - h - kKeepBottom) {
    return 1;
  }
  skk2 = 1;
  // The bottom right corner is the starting point; the settings below replace one or both
  // coordinates.
  skwzx = area.origin_x + area.width + area.left - w - area.right;
  skwzy = area.height + area.top - h - area.bottom;
  // The small keyboard follows the position setting too (its arrow keys
  // change it), centred on its own width.
  const int centre = bigkeybz == kBigKeyboard ? centre_before : area.origin_x + (area.width - w) / 2;
  switch (szsj1.softkey_position) {
    case kPlaceTopRight:
      skwzy = area.top;
      break;
    case kPlaceTopCentre:
      skwzx = centre;
      skwzy = area.top;
      break;
    case kPlaceBottomCentre:
      skwzx = centre;
      break;
    default:
      break;
  }
  return 1;
}

// Works out where a drag should put the window without moving it. A refused step leaves the time
// of the last accepted one and the start point as they were, so small movements add up until they
// leave the dead zone.
bool drag_target(int pointer_x, int pointer_y, long time, POINT* to) {
  // Otherwise the difference would stay negative and refuse every step until the clock caught up.
  // This step is still measured as a gap of 0.
  if (time < cktime0) cktime0 = time;  // the server's clock wrapped
  const int dx = pointer_x - pyskwzx;
  const int dy = pointer_y - pyskwzy;
  if ((std::abs(dx) <= kDragDeadX && std::abs(dy) < kDragDeadY) || time - cktime0 < kDragMinGapMs) return false;
  cktime0 = time;
  int x = skwzx + dx;
  int y = skwzy + dy;
  const int right = winmode0 == kDockRight ? winrwlw0 : 0;
  const int min_x = winmode0 == kDockLeft ? winrwlw0 : 1;
  // On a screen 1920 wide with no side dock, a keyboard of 420 stops at 1500. The lower limit is
  // applied last, so it wins when the window is too wide to fit.
  x = std::max(std::min(x, screen_w - lumoskx - right), min_x);
  int height = screen_h;
  // Uses the x already limited above: the monitor holding the window's left edge sets the height.
  if (screenzs >= 2) height = x > screenx1 ? screeny2 : screeny1;
  const int bottom = winmode0 == kDockBottom ? winrwlw0 : 0;
  y = std::min(y, height - lumosky - bottom);
  // Applied after the bottom limit, so a window too tall to fit keeps its top edge in view.
  y = std::max(y, winmode0 == kDockTop ? winrwlw0 : 1);
  if (to) *to = POINT{x, y};
  return true;
}

int movekey(int x, int y, long time) {
  POINT to{0, 0};
  if (!drag_target(x, y, time, &to)) return 0;
  // The position is stored even without a display or window, so hit and overlap tests agree with
  // it.
  skwzx = to.x;
  skwzy = to.y;
  if (display && window5) {
    XMapWindow(display, window5);
    XMoveWindow(display, window5, skwzx, skwzy);
    XRaiseWindow(display, window5);
    // Xlib queues requests; flushing sends them now, so the window keeps up with the pointer.
    XFlush(display);
  }
  return 1;
}
