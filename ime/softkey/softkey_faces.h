// Drawing one key of the soft keyboard into the off-screen buffer: its face
// picture scaled to the slot, then its label, picture, letter hints, symbol,
// emoji or short text; and the colours of the four skins. Main thread only.
#pragma once

#include <X11/Xft/Xft.h>
#include <X11/Xlib.h>

#include <cstdint>
#include <cstddef>
#include <string>
#include <vector>

#include "ime/engine/window_seam.h"  // RECT

// ---- Fonts, skins and colours ---------------------------------------------------------

// The keyboard font's size (big_keyboard_font_px, 11..30, else 18): the
// tabs and lanes of the big keyboard are drawn a little larger than it.
inline constexpr int kBigFontMin = 11;
inline constexpr int kBigFontMax = 30;
inline constexpr int kBigFontDefault = 18;
int big_keyboard_font();

// softkey_skin 0..3 (another value counts as 0); skin 2 is the dark one.
int softkey_skin_in_use();
bool dark_softkey_skin();

// Text colours (0x00BBGGRR, for SetTextColor) of the normal and the dark skin.
struct SkinColours {
  int current_tab;      // the tab of the page shown, the small tab row's arrows
  int other_tab;
  int big_label;        // labels of the big keyboard's keys
  int symbol;           // symbol or emoji of a symbol key
  int corner;           // key character in a symbol key's corner
  int letter;           // letter of a hint key; "，" "。" "、", the arrows
  int initial;          // two-letter initial on a hint key
  int finals;           // finals on a hint key
  int short_text;       // the short-text view
};
const SkinColours& skin_colours(bool big_keyboard);

// Fills (X pixel values 0x00RRGGBB).
inline constexpr std::uint32_t kFrameFill = 0x111111;
inline constexpr std::uint32_t kLaneFill = 0xEEEEEE;

// Fills a rectangle of the drawable with an X pixel value.
void fill_area(Drawable drawable, std::uint32_t pixel, int x, int y, int width, int height);
void fill_slot(Drawable drawable, std::uint32_t pixel, const RECT& rect);

// ---- Pictures -------------------------------------------------------------------------

// The key face (or, with pressed, the pressed face); on the big keyboard a
// key wider than mkey0 takes the wide-key face when the big-key pictures are
// loaded. Null when the block has no skin region.
const char* key_face_picture(char* data, int width, bool pressed);
// Picture n (1..10) of the big-key image table; null without the table or
// for an offset outside the block of big-key pictures.
const char* big_key_picture(char* data, int n);
// The small keyboard's switch-to-big-keyboard picture.
const char* switch_picture(char* data);

// Draws a picture scaled to width x height at (x, y); nothing for a missing
// or damaged picture. fill_last_row gives the bottom row the top-left pixel.
void draw_scaled(Drawable drawable, const char* picture, int x, int y, int width, int height, bool fill_last_row);

// ---- Keys -------------------------------------------------------------------------------

// Text drawn at a baseline in the current font and text colour: GB text
// (with "&#%d;" references drawn in the symbol font) or UTF-8.
void draw_key_text(XftDraw* draw, int x, int y, const std::string& text, char* data);

// One key: the face (pressed: 1 the pressed face; 1000 the face of a key
// being released), then the text by the selector b (see softkey_labels.h).
void showkey(Drawable drawable, const RECT& rect, const std::string& text, int b, int pressed, char* data,
             XftDraw* draw);
// A picture key: with background, the key face first; then picture n of the
// big-key table (the switch picture on the small keyboard) scaled to
// width x height and centred.
void showtskey(Drawable drawable, const RECT& rect, int width, int height, int picture, char* data, bool background);

// The symbol of small-keyboard slot 6..45 on the current symbol page,
// centred low in the key, in the symbol colour.
void showkeytext(Drawable drawable, const RECT& rect, int slot, char* data, XftDraw* draw);
// The emoji of index 1..40 on the current emoji page.
void showkeytext2(Drawable drawable, const RECT& rect, int index, char* data);
// The short-text view: the text broken into lines of whole characters at
// most 2 (width - 10) / 15 bytes long and at every run of control bytes;
// at most 9 lines (10 on the big keyboard). Drawn in the keyboard font, or
// in the panel font when the keyboard font's characters are wider than the
// 15 pixels a line is counted for.
void showkeytext1(const RECT& rect, const char* text, std::size_t length, char* data, XftDraw* draw);

// The lines showkeytext1 draws, for a text area `width` pixels wide.
std::vector<std::string> short_text_lines(const char* text, std::size_t length, int width, int max_lines);
