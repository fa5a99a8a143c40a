// Text of the process's windows: GB text (with "&#%d;" references for
// characters outside GBK) or UTF-16, turned into UTF-8 and drawn with Xft in
// the current font (`xftfont`) and colour (`color_fg`), and measured the
// same way for the candidate layout.
//
// Drawing runs on the main thread; measuring also on the key-service thread.
// Both take font_mutex() while they use the current font, so a font being
// reopened or selected on one thread is never used half-way on another.
#pragma once

#include <X11/Xft/Xft.h>
#include <X11/Xlib.h>

#include <cstddef>
#include <cstdint>

#include "ime/engine/window_seam.h"  // SIZE; GetTextWH, the engines' name for measuring

// Longer GB texts are drawn and measured by their first this many bytes
// (cut on a character boundary).
inline constexpr std::size_t kTextMaxBytes = 398;
// Room of the UTF-8 form of one text.
inline constexpr std::size_t kTextUtf8Size = 600;
// Most UTF-8 bytes drawn of a UTF-16 text.
inline constexpr std::size_t kTextUtf16Utf8Max = 360;
// Slots of the per-window XftDraw cache.
inline constexpr int kXftDrawSlots = 10;

// The text colour from 0x00BBGGRR (red in the low byte); `flag` is unused.
void setfontcolor(int colour, int flag = 0);
void SetTextColor(int colour);

// Ink box of `length` bytes of GB text (references allowed; UTF-8 text that
// isutf8 accepts passes unchanged) in the current font: width in cx, height
// in cy; 0 x 0 without a display or font, or for an empty text. Traditional
// output is not applied. GetTextWH (the engines' seam) measures with it.
// The box is always the one XftTextExtentsUtf8 gives for the text's UTF-8
// form; a text of ASCII and two-byte GB codes is measured from its
// characters' boxes remembered per font, any other text as a whole.
void GetTextExtentExPointA(const char* gb_text, int length, SIZE* size);

// Draws at most `length` bytes of the UTF-8 text (cut on a character
// boundary; the caller's text is left as it is) at the baseline origin
// (x, y). Nothing without a draw, a font or text. `flag` is unused.
void MyXftDraw_b(XftDraw* draw, int x, int y, const char* utf8, int length, int flag = 0);
// The same on a window, through the XftDraw cache.
void MyXftDraw(Window window, int x, int y, const char* utf8, int length, int flag = 0);

// GB text on an XftDraw: a text holding a reference goes to TextOut2_b as a
// whole; otherwise it is converted to traditional characters when that
// output is on (tables in the data block at `block`; none when it is null)
// and drawn.
void TextOut1_b(XftDraw* draw, int x, int y, const char* gb_text, int length, char* block);
// GB text with references, never converted to traditional characters.
void TextOut2_b(XftDraw* draw, int x, int y, const char* gb_text, int length, char* block);
// A zero-terminated UTF-16 text (at most kMaxUtf16Units units read);
// `length` and `block` are unused.
void TextOutW_b(XftDraw* draw, int x, int y, const std::uint16_t* text16, int length, char* block);
// As TextOut1_b on a window through the cache; `flag` is unused.
void TextOut11(Window window, int x, int y, const char* gb_text, int length, char* block, int flag = 0);
// As TextOut2_b on a window; a text whose references name a symbol (a single
// code unit up to U+30FF) is drawn in the symbol font, without changing the
// current font.
void TextOut2(Window window, int x, int y, const char* gb_text, int length, char* block);

// Frees every XftDraw of the cache; the next window drawn on claims a fresh
// slot. Start-up begins with an empty cache.
void empty_xftdraw_cache();
// The cache slots in use (for tests and diagnostics).
int xftdraw_cache_used();
