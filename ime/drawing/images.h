// Pictures of the process's windows (skins, icons, key faces, emoji
// pictures) in one in-memory form, the BMP and PNG loaders that produce it,
// the key colour and the drawing of whole pictures or regions of them.
//
// The in-memory form is a byte buffer (integers little-endian):
//   0-1   "BM"
//   2-5   i32 size: header plus pixels; a skin's 100-byte layout trailer
//         starts at this offset
//   10-13 i32 pixel offset, always 54 for pictures made here
//   18-21 i32 width, 22-25 i32 height (positive, top row first)
//   28-29 u16 bits per pixel (read only when a BMP file is converted)
//   54... width x height pixels of blue, green, red, alpha; stride 4 x width
// Every converter here sets the size field to 54 + 4 x width x height, and
// the drawing functions refuse a picture whose size field is smaller than
// that, so a damaged header never makes them read past the picture.
#pragma once

#include <X11/Xlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

inline constexpr int kImageHeaderBytes = 54;
// Largest BMP file that bmp3to4 converts.
inline constexpr int kMaxBmpWidth = 1200;
inline constexpr int kMaxBmpHeight = 1000;
// Largest side and pixel count of any in-memory picture (PNG files,
// scaled copies): a damaged header never asks for more memory than this.
inline constexpr int kMaxImageSide = 16384;
inline constexpr std::int64_t kMaxImagePixels = 4096 * 4096;
// Layout trailer behind a skin picture's pixels.
inline constexpr int kImageTrailerBytes = 100;
// Largest scaled copy lmxsbmpdx makes: 16370 pixels. Its target must hold
// kImageHeaderBytes + kMaxScaledPixelBytes bytes.
inline constexpr std::int64_t kMaxScaledPixelBytes = 65482;
// Most bytes of a ".bmp" file that lmxstp1 reads into its work area.
inline constexpr std::size_t kPictureFileReadLimit = 20480;

// ---- The header ----------------------------------------------------------------

bool image_has_magic(const char* image);
std::int32_t image_width(const char* image);
std::int32_t image_height(const char* image);
std::int32_t image_size(const char* image);
// Bytes of a picture of this size in the in-memory form (54 + 4 w h); 0 when
// a side is below 1 or above kMaxImageSide, or it has more than
// kMaxImagePixels pixels.
std::size_t image_bytes(std::int64_t width, std::int64_t height);
// Writes a fresh 54-byte header: "BM", size, offset 54, 40, width, height,
// 1 plane, 32 bits, pixel bytes.
void write_image_header(char* image, std::int32_t width, std::int32_t height);
// Sets width, height and size in a header that is otherwise kept.
void set_image_dimensions(char* image, std::int32_t width, std::int32_t height);
// The picture's byte count (image_bytes) when its header is one this module
// can draw: "BM", sides 1..kMaxImageSide and a size field that covers the
// pixels; 0 otherwise. With a capacity, the picture must also fit in it.
std::size_t image_extent(const char* image);
std::size_t image_extent(const char* image, std::size_t capacity);

// ---- Conversions -----------------------------------------------------------------

// Converts, in place, the BMP file whose first `bytes_read` bytes the buffer
// holds into the in-memory form (pixels at 54, top row first, alpha 255),
// followed by up to 100 trailer bytes (the bytes behind the file's pixel
// rows, as many as the file has and the area holds). 24- and 32-bit files,
// bottom-up or top-down (negative height); fewer bits per pixel are read as
// 24, more as 32. Widths and heights are returned through the pointers when
// the header is read. Result: the new size field (54 + 4 w h), or 0 with the
// buffer unchanged when there is no "BM", a side is outside 0..1200 (width)
// or 0..1000 (height), the file is shorter than its pixel rows, or the
// picture does not fit in `capacity` bytes. The scratch copy is private.
int bmp3to4(char* image, std::size_t bytes_read, std::size_t capacity, int* width, int* height);

// Gives every pixel whose blue, green and red each lie within 4 of the
// top-left pixel's the colour 0x00RRGGBB (blue bits 0-7, green 8-15, red
// 16-23) and alpha 255. Pictures image_extent refuses are left alone.
void bmptjbj(char* image, std::uint32_t colour);

// A decoded picture: rows of blue, green, red, alpha, top row first.
struct PixelBuffer {
  std::vector<std::uint8_t> pixels;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint32_t stride = 0;  // 4 x width
};

// Reads a 24- or 32-bit BMP file (either row order). False when the file
// cannot be opened or is not a BMP this module understands; the reason is
// logged.
bool readbmp(const char* path, PixelBuffer& out);
// Reads an open PNG file of any colour type (palette, grey, grey+alpha, RGB,
// RGBA; 1 to 16 bits; interlaced or not): converted to 8-bit blue, green,
// red, alpha. A damaged or truncated file is refused (false, logged); sides
// above kMaxImageSide or more than kMaxImagePixels pixels are refused.
bool LoadPng(std::FILE* file, PixelBuffer& out);
// Reads the PNG file whose path the buffer holds (NUL-terminated) and puts
// the picture in the in-memory form into the same buffer. A name without
// ".png", a file that cannot be opened or decoded, or a picture larger than
// `capacity` leaves the buffer as it was. True when it converted.
bool readPng(char* buffer, std::size_t capacity);

// ---- Drawing (main thread; `display` of x_display.h) -------------------------------

// Draws the region (src_x, src_y, width, height) of an in-memory picture at
// (x, y). The region is clipped to the picture. Nothing happens without
// display, drawable or GC, for a picture image_extent refuses, or when the
// screen's default depth is not 24 or 32 bits.
void lmxsbmp(Drawable drawable, GC gc, int unused, int x, int y, const char* image, int src_x, int src_y,
             int width, int height);
// The same with the byte count of the buffer that holds the picture.
void draw_image_region(Drawable drawable, GC gc, int x, int y, const char* image, std::size_t capacity,
                       int src_x, int src_y, int width, int height);

// Scales the picture to width x height into `target` (which must hold
// kImageHeaderBytes + kMaxScaledPixelBytes bytes) and draws all of it at
// (x, y). A non-zero fill_last_row gives the bottom row the top-left pixel.
// Nothing happens for a source without "BM", a side below 1, or more than
// kMaxScaledPixelBytes bytes of pixels.
void lmxsbmpdx(Drawable drawable, GC gc, int x, int y, int width, int height, const char* source, char* target,
               int fill_last_row);

// Draws an in-memory picture (starting "BM"), a ".bmp" file or a ".png"
// file at (x, y), scaled to width x height when width is not 0, else at its
// own size. Files are loaded into `work` (capacity bytes); the scaled copy
// goes to `work` for an in-memory source, else 50 bytes behind the loaded
// picture in `work`. A null work area draws the file through lmxstp.
// Result 1 when something was drawn, 0 otherwise.
int lmxstp1(Drawable drawable, GC gc, int x, int y, const char* source, int width, int height, char* work,
            std::size_t capacity);
// Draws a ".png" or ".bmp" file at its own size; 0 when nothing was drawn.
int lmxstp(Drawable drawable, GC gc, int x, int y, const char* path);

// ---- The candidate window's nine-part frame ---------------------------------------

// One copy of a picture region to a place in the window.
struct ImageCopy {
  int src_x, src_y, width, height, dst_x, dst_y;
};
// The copies that cover a width x height window with a frame picture of
// picture_width x picture_height: tiles of the middle block at (border_x,
// border_y), tiled top and bottom edges 15 high, tiled left and right edges
// 5 wide, then the four 15 x 15 corners. The tile is picture_width - 2 x
// border_x wide; every copy is clipped to the picture and the tiles step by
// what is actually copied, so no gap is left. Empty when the picture is too
// narrow or too low for its borders (no tile left) or the window is empty.
std::vector<ImageCopy> plan_frame(int picture_width, int picture_height, int width, int height, int border_x,
                                  int border_y);
// Draws the frame; false (nothing drawn) when the picture is not drawable
// or plan_frame has no copies for it, so the caller draws its plain panel.
bool draw_frame_picture(Drawable drawable, GC gc, const char* picture, int width, int height, int border_x,
                        int border_y);
