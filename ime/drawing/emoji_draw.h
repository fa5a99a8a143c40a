// Single emoji of the soft keyboard's emoji page: from a small picture file
// "tp/u%x.zvd" in the data dir (written by the data manager from the user's
// colour-emoji font) or drawn through Pango and cairo with the colour-emoji
// font "Noto Color Emoji".
#pragma once

#include <X11/Xlib.h>
#include <cairo.h>

#include <cstddef>
#include <cstdint>
#include <string>

// An emoji picture file: at most this many bytes are read, and a file with
// fewer than kEmojiPictureMinBytes bytes is no picture.
inline constexpr std::size_t kEmojiPictureMaxBytes = 12288;
inline constexpr std::size_t kEmojiPictureMinBytes = 1000;
// Longest UTF-8 text of one emoji that is drawn.
inline constexpr std::size_t kEmojiTextMax = 40;
// The Pango fonts of the emoji, the first one preferred.
inline constexpr char kEmojiFontDescription[] = "Noto Color Emoji 12";
inline constexpr char kEmojiFallbackDescription[] = "Sans 12";

// "<data dir>/tp/u<code in lower-case hex>.zvd".
std::string emoji_picture_path(std::uint32_t code);

// Draws one emoji, `text` its UTF-8 and `code` its code point, with the
// baseline origin (x, y): from its picture when no colour-emoji font is
// installed and the picture exists, else through Pango.
void TextOutbqfh(Window window, int x, int y, const char* text, std::uint32_t code, char* block);
// Draws the emoji's picture with its bottom row on the baseline; as text in
// the current font when the picture is missing, short or unsound. Code
// points below 32 draw nothing.
void TextOutbqfh0(Window window, int x, int y, const char* text, std::uint32_t code, char* block);

// Draw `utf8` with Pango, the layout's top-left corner at (x, y - 20), on a
// Wayland session and on X11.
void render_text_wayland(cairo_t* cairo, const char* utf8, int x, int y);
void render_emoji(cairo_t* cairo, const char* utf8, int x, int y);
