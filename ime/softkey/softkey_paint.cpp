// Painting the soft keyboard: the double-buffered repaint, the choice
// between a full paint, a redraw of the pressed key and no paint, the small
// keyboard's pages and the big keyboard with its lanes.
#include <X11/Xlib.h>

#include <cstdio>
#include <cstring>

#include "common/common.h"
#include "ime/engine/shared_state.h"           // lxhzzs
#include "ime/service/key_service_commands.h"   // disconfigbz, bigkeycn
#include "ime/display/x_display.h"
#include "ime/drawing/text_draw.h"
#include "ime/engine/digits/digit_input.h"      // lmgbk3
#include "ime/softkey/softkey_faces.h"
#include "ime/softkey/softkey_labels.h"
#include "ime/softkey/softkey_lanes.h"
#include "ime/softkey/softkey_layout.h"
#include "ime/engine/softkey_pages.h"
#include "ime/softkey/softkey_settings_page.h"
#include "ime/softkey/softkey_window.h"

namespace {

constexpr int kPanelOpen = 9;  // disconfigbz while the settings panel of command 7 is up
constexpr int kMaxWindowWidth = 2000;
constexpr int kMaxWindowHeight = 1500;
constexpr int kSmallTabFont = 20;
constexpr int kBigTabFontGrowth = 8;

// The small keyboard's short-text view: a pale area from (4, 48), 376 x 162.
constexpr RECT kSmallShortTextArea{4, 48, 380, 210};

Pixmap buffer5 = 0;
int last_w5 = 0;
int last_h5 = 0;

// What the small keyboard showed at its last full paint. A key that went
// through the engine leaves the keyboard as it stands, unless it changed
// what the keyboard shows (a page turned with the keyboard's keys).
struct ShownView {
  int page = -1;
  int number = -1;
  int skin = -1;
  bool operator==(const ShownView& o) const { return page == o.page && number == o.number && skin == o.skin; }
};
ShownView g_shown;

ShownView current_view() { return ShownView{skna, szsj1.softkey_symbol_page, softkey_skin_in_use()}; }

bool layout_keyboard() {
  return szsj1.pinyin_mode == 1 && szsj1.double_pinyin_keyboard == 1 && szsj1.double_pinyin == 1;
}

bool typing() { return lumo.key_count > 0; }
bool lane_shown() { return skna == kPageLetters && (typing() || lxhzzs > 0); }

int pressed_look(int slot) { return skdown == slot + 1 ? 1 : 0; }

// An Expose repaint only redraws: the window is where it was exposed. The
// status bar places and raises itself on its own Expose, and two
// overlapping windows that both did would expose each other without end
// where nothing composites the screen.
bool g_exposed = false;

// Where the window was put last: a repaint that keeps the image must still
// move the window when the layout has moved or resized it.
RECT g_placed{0, 0, 0, 0};

bool window_in_place() {
  return g_placed.left == skwzx && g_placed.top == skwzy && g_placed.right == skwzx + lumoskx &&
         g_placed.bottom == skwzy + lumosky;
}

void place_window() {
  if (g_exposed) return;
  g_placed = RECT{skwzx, skwzy, skwzx + lumoskx, skwzy + lumosky};
  XMapWindow(display, window5);
  XMoveResizeWindow(display, window5, skwzx, skwzy, static_cast<unsigned>(lumoskx), static_cast<unsigned>(lumosky));
  XRaiseWindow(display, window5);
}

// The short text of the page number, which lmgbk3 may correct (the last
// entry again, or the first); the number shown is kept.
void show_short_text_page(const RECT& area, char* data, XftDraw* draw) {
  const int shown = lmgbk3(0, szsj1.softkey_symbol_page, data);
  szsj1.softkey_symbol_page = static_cast<std::uint8_t>(shown);
  if (!hzcbuf) return;
  const char* text = hzcbuf + kShortTextSlotAt;
  showkeytext1(area, text, strnlen(text, kSoftKeyStoredTextAt - kShortTextSlotAt), data, draw);
}

// A symbol or emoji key of the small keyboard's numbering (6..45) in `rect`.
void symbol_key(Drawable drawable, const RECT& rect, int small_slot, int pressed, char* data, XftDraw* draw) {
  showkey(drawable, rect, {}, kTextCorner + small_slot, pressed, data, draw);
  if (skna == kPageEmoji) {
    showkeytext2(drawable, rect, small_slot - 5, data);
  } else {
    showkeytext(drawable, rect, small_slot, data, draw);
  }
}

// ---- Small keyboard --------------------------------------------------------------------

void small_tab(Drawable drawable, int slot, int pressed, char* data, XftDraw* draw) {
  const SkinColours& colours = skin_colours(false);
  const bool current = slot == kSlotPageBack || slot == kSlotPageForward || slot == skna;
  SetTextColor(current ? colours.current_tab : colours.other_tab);
  showkey(drawable, rckey[slot], getskname(slot), kTextLabel, pressed, data, draw);
}

void small_key(Drawable drawable, int slot, int pressed, char* data, XftDraw* draw) {
  if (skna == kPageLetters) {
    showkey(drawable, rckey[slot], {}, slot, pressed, data, draw);
  } else {
    symbol_key(drawable, rckey[slot], slot, pressed, data, draw);
  }
}

void paint_small(char* data, Drawable drawable, XftDraw* draw) {
  if (skna < kPageLetters || skna > kPageEmoji) skna = kPageLetters;
  lmsetfont(kSmallTabFont);
  for (int slot = kSlotPageBack; slot <= kSlotPageForward; ++slot) small_tab(drawable, slot, pressed_look(slot), data, draw);
  lmsetfont(8);
  if (skna == kPageLetters) {
    for (int slot = kSlotFirstKey; slot <= 37; ++slot) {
      if (pressed_look(slot)) skdown2 = slot;
      small_key(drawable, slot, pressed_look(slot), data, draw);
    }
    showtskey(drawable, rckey[kSlotToBigKeyboard], 15, 20, 0, data, true);
  } else if (skna == kPageShortTexts) {
    skdown1 = skdown2 = 0;
    fill_slot(drawable, kLaneFill, kSmallShortTextArea);
    show_short_text_page(rckey[kSlotFirstKey], data, draw);
  } else {
    for (int slot = kSlotFirstKey; slot <= kSmallLastKeySlot; ++slot) {
      small_key(drawable, slot, pressed_look(slot), data, draw);
    }
  }
  g_shown = current_view();
}

// Only the key of the last press, pressed or (skdown1 1000) released.
void redraw_small_key(char* data, Drawable drawable, XftDraw* draw) {
  const int slot = skdown2;
  if (slot < 0 || slot >= kSlotCount || skna == kPageShortTexts) return;
  const int pressed = skdown1 == kReleasedKey ? kReleasedKey : 1;
  if (slot < kSlotFirstKey) {
    lmsetfont(kSmallTabFont);
    small_tab(drawable, slot, pressed, data, draw);
    return;
  }
  lmsetfont(8);
  if (slot == kSlotToBigKeyboard) return;
  small_key(drawable, slot, pressed, data, draw);
}

// ---- Big keyboard ------------------------------------------------------------------------

void picture_button(Drawable drawable, int slot, int picture, char* data) {
  const RECT& r = rckey[slot];
  const int less = picture == kPictureProduct ? 10 : 18;
  showtskey(drawable, r, r.right - r.left - less, r.bottom - r.top - less, picture, data, true);
}

void paint_bar(char* data, Drawable drawable) {
  picture_button(drawable, kBarProduct, kPictureProduct, data);
  picture_button(drawable, kBarExpand, kPictureExpand, data);
}

void paint_top_rows(char* data, Drawable drawable, XftDraw* draw) {
  const RECT& bar = rckey[kBigTopBar];
  fill_area(drawable, kcolor0, bar.left, bar.top - 2, bar.right - bar.left, bar.bottom - bar.top + 6);
  if (lane_shown()) {
    fill_slot(drawable, kcolor0, rckey[kBigRowTwoMiddle]);
    showoutlan(drawable, rckey[kBigRowTwoMiddle], data, draw);
  }
  const RECT& lane = rckey[typing() ? kBigTopBar : kBigTopLane];
  fill_area(drawable, kLaneFill, lane.left + 2, lane.top + 2, lane.right - lane.left - 4, lane.bottom - lane.top - 2);
  showfhszlan(drawable, lane, data, draw);

  lmsetfont(big_keyboard_font() + kBigTabFontGrowth);
  const SkinColours& colours = skin_colours(true);
  for (int slot = kBigTopLeft; slot <= kBigLastTab; ++slot) {
    if (slot == kBigTopLane || slot == kBigRowTwoMiddle) continue;
    if (typing() && (slot == kBigTopLeft || slot == kBigTopRight)) continue;
    if (slot >= kBigFirstTab && lane_shown()) continue;  // the candidate lane stands there
    const BigKeyFace face = getjpstr(slot, data);
    if (face.kind == BigKeyFace::kPicture) {
      picture_button(drawable, slot, face.value, data);
    } else if (face.kind == BigKeyFace::kTab) {
      SetTextColor(face.value == 0 ? colours.current_tab : colours.other_tab);
      showkey(drawable, rckey[slot], face.label, kTextLabel, 0, data, draw);
    }
  }
}

void big_row_key(Drawable drawable, int slot, bool pressed_redraw, char* data, XftDraw* draw) {
  const RECT& r = rckey[slot];
  if (r.right <= r.left || r.bottom <= r.top) return;
  const BigKeyFace face = getjpstr(slot, data);
  int pressed = 0;
  if (pressed_redraw && slot == skdown2) pressed = skdown1 == kReleasedKey ? kReleasedKey : 1;
  switch (face.kind) {
    case BigKeyFace::kPicture: {
      if (pressed_redraw) return;  // picture keys stay as they are
      int w = 35, h = 35;        // Shift
      if (slot == kBigMove) w = h = 30;
      if (slot == kBigToSmallKeyboard) w = 28, h = 22;
      showtskey(drawable, r, w, h, face.value, data, true);
      return;
    }
    case BigKeyFace::kLabel:
      SetTextColor(skin_colours(true).big_label);
      showkey(drawable, r, face.label, kTextLabel, slot == kBigSpace ? 0 : pressed, data, draw);
      return;
    case BigKeyFace::kHint:
      showkey(drawable, r, {}, face.value, pressed, data, draw);
      return;
    case BigKeyFace::kSymbol:
      symbol_key(drawable, r, face.value, pressed, data, draw);
      return;
    default:
      return;
  }
}

}  // namespace

void PaintSKWindow(char* data) {
  if (!data || !display || !window5) return;
  if (take_picture_reload_request()) readbmpczwj(data);
  if (MoveSKWindow(data) == 0 || lumoskx < 2 || lumoskx > kMaxWindowWidth || lumosky < 2 ||
      lumosky > kMaxWindowHeight) {
    XUnmapWindow(display, window5);
    return;
  }
  if (!buffer5 || last_w5 != lumoskx || last_h5 != lumosky) {
    if (buffer5) XFreePixmap(display, buffer5);
    buffer5 = XCreatePixmap(display, window5, static_cast<unsigned>(lumoskx), static_cast<unsigned>(lumosky),
                            static_cast<unsigned>(DefaultDepth(display, screen_num)));
    last_w5 = lumoskx;
    last_h5 = lumosky;
  }
  XftDraw* draw =
      XftDrawCreate(display, buffer5, DefaultVisual(display, screen_num), DefaultColormap(display, screen_num));
  PaintSKWindow0(data, buffer5, draw);
  if (draw) XftDrawDestroy(draw);
  XCopyArea(display, buffer5, window5, HZServer_normalGC, 0, 0, static_cast<unsigned>(lumoskx),
            static_cast<unsigned>(lumosky), 0, 0);
  XSync(display, False);
}

void PaintSKWindowExposed(char* data) {
  g_exposed = true;
  PaintSKWindow(data);
  g_exposed = false;
}

void PaintSKWindow0(char* data, Drawable drawable, XftDraw* draw) {
  if (!data || disconfigbz == kPanelOpen) return;
  if (szsj1.big_keyboard == 1 && !big_form()) bigkeybz = kBigKeyboard;
  if (!display || !drawable || !HZServer_normalGC) {
    char line[64];
    std::snprintf(line, sizeof line, "PaintSKWindowERR--win=%d", static_cast<int>(window5));
    wlmdbg(line);
    return;
  }
  if (!big_form() && !layout_keyboard() && skna <= kPageLetters) {
    XUnmapWindow(display, window5);
    skbz0 = 0;
    return;
  }
  if (skbz0 == 0 && bsoftbz == 0) skdown1 = skdown2 = 0;
  if (skdown2 == 0) skdown1 = 0;
  if (!big_form() && inkeybz == kKeyWentThrough && !(current_view() == g_shown)) inkeybz = 0;

  const bool pressing = bsoftbz >= 1 || skdown1 >= 1;
  if (!(skwzy > 0 && (pressing || inkeybz == kKeyWentThrough) && window_in_place())) {
    if ((inkeybz == kTabOfPageShown && (skna == kPageShortTexts || skna == kPageSettings)) ||
        inkeybz == kSmallTabOfPageShown) {
      inkeybz = 0;
      return;
    }
    if (szsj1.softkey_symbol_page == 0) szsj1.softkey_symbol_page = 1;
    if (skna == kPageSymbols && szsj1.softkey_symbol_page > kSymbolPageCount) szsj1.softkey_symbol_page = 1;
    place_window();
    if (inkeybz != kTabOfPageShown) fill_area(drawable, kFrameFill, 0, 0, lumoskx, lumosky);
    fill_area(drawable, kcolor0, 2, 2, lumoskx - 4, lumosky - 4);
  }
  if (big_form()) {
    PaintSKWindow1(data, drawable, draw);
    inkeybz = 0;
    return;
  }
  if (skdown1 < 1 && bsoftbz != 1 && inkeybz != kKeyWentThrough) {
    paint_small(data, drawable, draw);
  } else if (skdown1 >= 1) {
    redraw_small_key(data, drawable, draw);
  }
}

void PaintSKWindow1(char* data, Drawable drawable, XftDraw* draw) {
  if (szsj1.pinyin_mode == 1 && szsj1.double_pinyin == 0) {
    wbpyzhbz = 1;
  } else {
    wbpyzhbz = szsj1.pinyin_mode == 0 ? 2 : 0;
  }
  bigkeycn = szsj1.english_mode == 1 ? 1 : 0;
  if (bigkeybz == kCollapsedBar) {
    paint_bar(data, drawable);
    return;
  }
  paint_top_rows(data, drawable, draw);
  lmsetfont(8);
  if (skna == kPageShortTexts || skna == kPageSettings) {
    skdown1 = skdown2 = 0;
    // The settings page's widgets hold slot 12; its area is kept apart.
    const RECT page = skna == kPageSettings ? settings_page_area() : rckey[kBigPage];
    fill_slot(drawable, kLaneFill, page);
    if (skna == kPageShortTexts) {
      show_short_text_page(page, data, draw);
    } else {
      showkeycssz(drawable, page, data, draw);
    }
    return;
  }
  const bool pressed_redraw = skdown1 >= 1;
  const int last = (skna == kPageSymbols || skna == kPageEmoji) ? kBigSymbolRowFourEnd - 1 : kSlotCount - 3;
  for (int slot = kBigEsc; slot <= last; ++slot) {
    if (pressed_redraw && slot != skdown2) continue;
    big_row_key(drawable, slot, pressed_redraw, data, draw);
  }
}
