// The in-memory picture form, BMP and PNG conversion, the key colour and the
// drawing of pictures with XPutImage.
#include "ime/drawing/images.h"

#include <X11/Xutil.h>
#include <png.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "common/debuglog.h"
#include "ime/drawing/image_scale.h"
#include "ime/display/x_display.h"

namespace {

// Each byte is widened to 32 bits before its shift, so a top byte of 0x80 or more never lands in a
// signed int. The bytes 36 00 00 00 give 0x36, which is 54.
std::uint32_t get_u32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
// Goes through unsigned bytes, since a plain char may be signed and a byte such as 0xFF would
// otherwise spread ones over the higher bits.
std::int32_t get_i32(const char* p) {
  return static_cast<std::int32_t>(get_u32(reinterpret_cast<const std::uint8_t*>(p)));
}
std::uint16_t get_u16(const char* p) {
  const auto* b = reinterpret_cast<const std::uint8_t*>(p);
  return static_cast<std::uint16_t>(b[0] | b[1] << 8);
}
// Takes 64 bits so that callers can pass a product without overflowing first; only the low 32 bits
// are stored, lowest byte first.
void put_i32(char* p, std::int64_t value) {
  const auto v = static_cast<std::uint32_t>(value);
  for (int i = 0; i < 4; ++i) p[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}
void put_u16(char* p, unsigned value) {
  p[0] = static_cast<char>(value & 0xFF);
  p[1] = static_cast<char>((value >> 8) & 0xFF);
}

// ---- BMP files -------------------------------------------------------------------

// Where the pixel rows of a BMP file lie, checked against the bytes read.
struct BmpLayout {
  std::int64_t width = 0;
  std::int64_t height = 0;      // rows, positive
  bool bottom_up = true;        // positive height in the file
  std::int64_t pixel_size = 3;  // bytes per pixel
  std::int64_t offset = 0;      // first pixel row
  std::int64_t stride = 0;      // padded row
  // First byte behind the pixel rows. The sum is done in 64 bits, so large header values cannot
  // wrap before parse_bmp compares it with the file length.
  std::int64_t end() const { return offset + height * stride; }
};

// Reads the header of the BMP file in `data` (n bytes). Bits per pixel below
// 24 are read as 24, above 32 as 32, as the skins have always been read.
std::optional<BmpLayout> parse_bmp(const char* data, std::size_t n, std::int64_t max_width,
                                   std::int64_t max_height, int* width_out, int* height_out) {
  // This length check comes first because the fixed-offset reads below, the last at bytes 28-29,
  // rely on a full 54-byte header.
  if (n < static_cast<std::size_t>(kImageHeaderBytes) || !image_has_magic(data)) return std::nullopt;
  BmpLayout l;
  l.width = get_i32(data + 18);
  const std::int64_t raw_height = get_i32(data + 22);
  // The sizes are handed out before the limits are tested, so a caller can see them even when the
  // result is nullopt. The height still carries the file's sign here.
  if (width_out) *width_out = static_cast<int>(l.width);
  if (height_out) *height_out = static_cast<int>(raw_height);
  l.bottom_up = raw_height >= 0;
  // Negated in 64 bits, because the smallest 32-bit value has no positive 32-bit counterpart.
  l.height = raw_height < 0 ? -raw_height : raw_height;
  if (l.width < 0 || l.width > max_width || l.height > max_height) return std::nullopt;
  // Whole bytes per pixel, held within 3 to 4: 8 bits give 1 and become 3, 16 bits give 2 and
  // become 3, 32 bits give 4.
  l.pixel_size = std::clamp<std::int64_t>(get_u16(data + 28) / 8, 3, 4);
  l.offset = get_i32(data + 10);
  // Rounds the row up to a multiple of four bytes. A 24-bit row of 5 pixels has 15 bytes, and (15
  // + 3) / 4 * 4 makes 16.
  l.stride = (l.pixel_size * l.width + 3) / 4 * 4;
  // The pixels must lie behind a full header and inside what was read.
  if (l.offset < kImageHeaderBytes || l.end() > static_cast<std::int64_t>(n)) return std::nullopt;
  return l;
}

// Writes the file's rows top row first as blue, green, red, 255.
void copy_bmp_pixels(const char* file, const BmpLayout& l, char* out) {
  for (std::int64_t i = 0; i < l.height; ++i) {
    const char* src = file + l.offset + i * l.stride;
    // In a bottom-up file of 10 rows, file row 0 goes to output row 9 and file row 9 to output row
    // 0.
    char* dst = out + (l.bottom_up ? l.height - 1 - i : i) * 4 * l.width;
    for (std::int64_t j = 0; j < l.width; ++j) {
      // Only three bytes are taken even from a 4-byte pixel; the file's fourth byte is dropped and
      // the picture becomes opaque.
      std::memcpy(dst + 4 * j, src + l.pixel_size * j, 3);
      dst[4 * j + 3] = static_cast<char>(0xFF);
    }
  }
}

bool has_extension(const std::string& path, const char* extension) {
  return path.find(extension) != std::string::npos;
}

std::FILE* open_for_reading(const std::string& path) { return std::fopen(path.c_str(), "rbe"); }

// Reads at most `limit` bytes of a file; nullopt when it cannot be opened.
std::optional<std::vector<char>> read_file(const std::string& path, std::size_t limit) {
  std::FILE* file = open_for_reading(path);
  if (!file) return std::nullopt;
  std::vector<char> bytes;
  char chunk[8192];
  while (bytes.size() < limit) {
    // Capping each request keeps the total at the limit. A limit of 20480 is read as 8192, 8192
    // and 4096 bytes.
    const std::size_t want = std::min(sizeof chunk, limit - bytes.size());
    const std::size_t got = std::fread(chunk, 1, want, file);
    bytes.insert(bytes.end(), chunk, chunk + got);
    // A short read means there is nothing more to get, so the bytes so far are the result; an
    // empty file yields an empty vector, not nullopt.
    if (got < want) break;
  }
  std::fclose(file);
  return bytes;
}

// ---- PNG files ----------------------------------------------------------------------
// libpng reports errors by longjmp to the setjmp of the function that runs
// it; those functions hold no C++ objects, and the buffers they fill are
// made by their callers.

struct PngErrors {
  char message[160] = {};
};

// libpng requires that its error handler does not return, hence the jump at the end. The text is
// copied before it, as it may sit in a stack frame that the jump discards.
void png_error_to_message(png_structp png, png_const_charp text) {
  auto* errors = static_cast<PngErrors*>(png_get_error_ptr(png));
  if (errors) std::snprintf(errors->message, sizeof errors->message, "%s", text ? text : "?");
  png_longjmp(png, 1);
}

// Installed so that libpng does not print its warnings to stderr, as its default handler would.
void png_ignore_warning(png_structp, png_const_charp) {}

// Accepts a null `png` or `info`, so LoadPng can call it after a partial start. The pointers are
// passed by value: the caller's own copies are not cleared and must not be used afterwards.
void TeardownPng(png_structp png, png_infop info) {
  if (png == nullptr) return;
  png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
}

// Reads the header and asks for 8-bit blue, green, red, alpha rows whatever
// the file's colour type and depth. False on a libpng error or a picture of
// another row size.
bool png_read_header(png_structp png, png_infop info, png_uint_32* width, png_uint_32* height, int* passes) {
  // Any libpng error further down in this function comes back here and turns into false. The jump
  // target dies with this frame, which is why png_read_rows sets its own.
  if (setjmp(png_jmpbuf(png))) return false;
  // Must precede png_read_info, which checks the header's width and height against these limits.
  png_set_user_limits(png, kMaxImageSide, kMaxImageSide);
  png_read_info(png, info);
  const int colour_type = png_get_color_type(png, info);
  const int depth = png_get_bit_depth(png, info);
  // The requests from here to png_set_bgr only register conversions. Together they bring every
  // colour type to four 8-bit channels: depth is reduced, palettes and grey become RGB,
  // transparency becomes alpha, and missing alpha is filled with 255.
  if (depth == 16) png_set_scale_16(png);
  if (colour_type == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
  if (colour_type == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(png);
  if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
  if (colour_type == PNG_COLOR_TYPE_GRAY || colour_type == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
  png_set_filler(png, 0xFF, PNG_FILLER_AFTER);  // only where there is no alpha
  png_set_bgr(png);
  *passes = png_set_interlace_handling(png);
  // Makes the registered conversions take effect in `info`. It has to follow all of them and
  // precede the row size query, which would otherwise describe the file's own rows.
  png_read_update_info(png, info);
  *width = png_get_image_width(png, info);
  *height = png_get_image_height(png, info);
  // LoadPng allocates 4 x width bytes per row, so a different row size would make libpng write
  // outside the buffer. png_error jumps to the setjmp above, and the function returns false.
  if (png_get_rowbytes(png, info) != 4 * static_cast<png_size_t>(*width)) png_error(png, "unexpected row size");
  return true;
}

// Reads all rows into `pixels` (height rows of `stride` bytes).
bool png_read_rows(png_structp png, std::uint8_t* pixels, png_uint_32 stride, png_uint_32 height, int passes) {
  if (setjmp(png_jmpbuf(png))) return false;
  for (int pass = 0; pass < passes; ++pass) {
    // An interlaced file needs several passes over the same rows, each adding pixels to those
    // already there, so the buffer must keep its contents between passes.
    for (png_uint_32 y = 0; y < height; ++y) png_read_row(png, pixels + static_cast<std::size_t>(y) * stride, nullptr);
  }
  return true;
}

// Decodes a PNG file into the in-memory form in `out` (capacity bytes).
bool load_png_image(const std::string& path, char* out, std::size_t capacity) {
  std::FILE* file = open_for_reading(path);
  if (!file) return false;
  PixelBuffer picture;
  // Decodes into a separate buffer, so `out` is still untouched if decoding fails or the size
  // check below refuses the picture.
  const bool decoded = LoadPng(file, picture);
  std::fclose(file);
  if (!decoded) return false;
  // The count includes the header: a 100x50 picture needs 54 + 20000 = 20054 bytes. Zero means
  // that image_bytes refuses the size.
  const std::size_t bytes = image_bytes(picture.width, picture.height);
  if (bytes == 0 || bytes > capacity) {
    log_error("readPng: " + path + " is too large for its area (" + std::to_string(picture.width) + "x" +
              std::to_string(picture.height) + ")");
    return false;
  }
  // write_image_header leaves bytes 6-9 and 38-53 alone, so they are cleared here rather than
  // keeping whatever the buffer held.
  std::memset(out, 0, kImageHeaderBytes);
  write_image_header(out, static_cast<std::int32_t>(picture.width), static_cast<std::int32_t>(picture.height));
  std::memcpy(out + kImageHeaderBytes, picture.pixels.data(), picture.pixels.size());
  return true;
}

// ---- Drawing -------------------------------------------------------------------------

// The pixels are blue, green, red, alpha in memory, i.e. 0xAARRGGBB as
// little-endian 32-bit words: right for the usual 24- and 32-bit true-colour
// visuals only.
bool screen_takes_our_pixels() {
  const int depth = DefaultDepth(display, screen_num);
  const Visual* visual = DefaultVisual(display, screen_num);
  const bool ok = (depth == 24 || depth == 32) && visual->red_mask == 0xFF0000 && visual->green_mask == 0xFF00 &&
                  visual->blue_mask == 0xFF;
  static std::atomic<bool> logged{false};
  // exchange returns the previous value, so the message is logged once per process, not at every
  // draw.
  if (!ok && !logged.exchange(true)) log_error("pictures are not drawn: the screen is not 24-bit true colour");
  return ok;
}

// Puts the region (already clipped to the picture) of a width x height
// pixel block at (x, y). The XImage lives on the stack and is only
// re-pointed at the caller's pixels: nothing is allocated per call.
void put_pixels(Drawable drawable, GC gc, int x, int y, const char* pixels, int width, int height, int src_x,
                int src_y, int region_width, int region_height) {
  if (!display || !drawable || !gc || !screen_takes_our_pixels()) return;
  XImage image{};
  image.width = width;
  image.height = height;
  image.xoffset = 0;
  image.format = ZPixmap;
  // The cast only satisfies the field's type; XPutImage reads the pixels and does not write them.
  image.data = const_cast<char*>(pixels);
  image.byte_order = LSBFirst;
  image.bitmap_unit = 32;
  image.bitmap_bit_order = LSBFirst;
  image.bitmap_pad = 32;
  image.depth = DefaultDepth(display, screen_num);
  // The row length of the whole block, not of the region; src_x and src_y then select the part to
  // send.
  image.bytes_per_line = 4 * width;
  image.bits_per_pixel = 32;
  const Visual* visual = DefaultVisual(display, screen_num);
  image.red_mask = visual->red_mask;
  image.green_mask = visual->green_mask;
  image.blue_mask = visual->blue_mask;
  // Checks the fields and installs the image's access functions, so it must come after the fields
  // are set. XDestroyImage is not called, because it would free the caller's pixels and this stack
  // object.
  if (!XInitImage(&image)) return;
  XPutImage(display, drawable, gc, &image, src_x, src_y, x, y, static_cast<unsigned>(region_width),
            static_cast<unsigned>(region_height));
}

// Clips the region to a width x height picture, moving the destination with
// a clipped left or top edge. False when nothing is left.
bool clip_region(int width, int height, int& x, int& y, int& src_x, int& src_y, int& region_width,
                 int& region_height) {
  // With src_x = -5, region_width = 20 and x = 100, the result is src_x = 0, region_width = 15 and
  // x = 105, so the visible pixels stay where they would have been drawn. The arguments may be
  // changed even when the result is false.
  if (src_x < 0) {
    region_width += src_x;
    x -= src_x;
    src_x = 0;
  }
  if (src_y < 0) {
    region_height += src_y;
    y -= src_y;
    src_y = 0;
  }
  if (src_x >= width || src_y >= height) return false;
  region_width = std::min(region_width, width - src_x);
  region_height = std::min(region_height, height - src_y);
  return region_width > 0 && region_height > 0;
}

// Reads the size from the header before draw_image_region validates it, so `image` must point to a
// readable header; callers have checked or written it by then.
void draw_whole(Drawable drawable, GC gc, int x, int y, const char* image, std::size_t capacity) {
  draw_image_region(drawable, gc, x, y, image, capacity, 0, 0, image_width(image), image_height(image));
}

// Scales a drawable picture to width x height into `target` (capacity
// bytes) and draws it; false when it does not fit.
bool scale_and_draw(Drawable drawable, GC gc, int x, int y, const char* source, int width, int height,
                    char* target, std::size_t capacity) {
  const std::size_t bytes = image_bytes(width, height);
  if (bytes == 0 || bytes > capacity || image_extent(source) == 0) return false;
  std::memcpy(target, source, kImageHeaderBytes);
  // Bilinear receives no sizes as arguments, so the target's header has to carry the new ones
  // before the call.
  set_image_dimensions(target, width, height);
  if (!Bilinear(source, target)) return false;
  draw_whole(drawable, gc, x, y, target, capacity);
  return true;
}

}  // namespace

// ---- The header ----------------------------------------------------------------

bool image_has_magic(const char* image) { return image && image[0] == 'B' && image[1] == 'M'; }
std::int32_t image_width(const char* image) { return get_i32(image + 18); }
std::int32_t image_height(const char* image) { return get_i32(image + 22); }
std::int32_t image_size(const char* image) { return get_i32(image + 2); }

std::size_t image_bytes(std::int64_t width, std::int64_t height) {
  // Testing the sides first bounds the product in the next test. 16384x1024 is exactly
  // kMaxImagePixels and passes; 16384x1025 does not. The largest result, 67108918, still fits the
  // signed 32-bit size field.
  if (width < 1 || height < 1 || width > kMaxImageSide || height > kMaxImageSide) return 0;
  if (width * height > kMaxImagePixels) return 0;
  return static_cast<std::size_t>(kImageHeaderBytes + 4 * width * height);
}

// Leaves the pixel byte count at offset 34 as it was; write_image_header and bmp3to4 set that
// field themselves.
void set_image_dimensions(char* image, std::int32_t width, std::int32_t height) {
  put_i32(image + 18, width);
  put_i32(image + 22, height);
  put_i32(image + 2, kImageHeaderBytes + 4 * static_cast<std::int64_t>(width) * height);
}

void write_image_header(char* image, std::int32_t width, std::int32_t height) {
  image[0] = 'B';
  image[1] = 'M';
  set_image_dimensions(image, width, height);
  put_i32(image + 10, kImageHeaderBytes);
  put_i32(image + 14, 40);
  put_u16(image + 26, 1);
  put_u16(image + 28, 32);
  put_i32(image + 30, 0);
  put_i32(image + 34, 4 * static_cast<std::int64_t>(width) * height);
}

std::size_t image_extent(const char* image) {
  if (!image_has_magic(image)) return 0;
  const std::size_t bytes = image_bytes(image_width(image), image_height(image));
  // The sign is tested before the cast, which would turn a negative size into a huge one. A size
  // field larger than needed is accepted: for 10x10, which needs 454 bytes, 500 passes with the
  // result 454 and 400 is refused.
  if (bytes == 0 || image_size(image) < 0 || static_cast<std::size_t>(image_size(image)) < bytes) return 0;
  return bytes;
}

// The header is read before the capacity is compared, so the buffer must hold one whatever
// `capacity` says. A refused picture gives 0 through either branch.
std::size_t image_extent(const char* image, std::size_t capacity) {
  const std::size_t bytes = image_extent(image);
  return bytes <= capacity ? bytes : 0;
}

// ---- Conversions -----------------------------------------------------------------

int bmp3to4(char* image, std::size_t bytes_read, std::size_t capacity, int* width, int* height) {
  bytes_read = std::min(bytes_read, capacity);
  const auto layout = parse_bmp(image, bytes_read, kMaxBmpWidth, kMaxBmpHeight, width, height);
  // Up to the last size check nothing in the buffer is written, which keeps the promise that a
  // refused file stays unchanged.
  if (!layout) return 0;
  const std::int64_t converted = kImageHeaderBytes + 4 * layout->width * layout->height;
  if (converted > static_cast<std::int64_t>(capacity)) return 0;
  // Replaces the signed height from parse_bmp, so a top-down file of -40 rows reports 40.
  if (height) *height = static_cast<int>(layout->height);

  // A private copy of the file: the conversion grows the picture in place.
  const std::int64_t trailer_in_file =
      std::min<std::int64_t>(kImageTrailerBytes, static_cast<std::int64_t>(bytes_read) - layout->end());
  // A 10x10 24-bit file has 32-byte rows, 320 bytes in all, and becomes 400 bytes; writing those
  // over the source would destroy rows not yet read. The copy ends at the last trailer byte that
  // is needed.
  const std::vector<char> file(image, image + layout->end() + trailer_in_file);

  set_image_dimensions(image, static_cast<std::int32_t>(layout->width), static_cast<std::int32_t>(layout->height));
  // The file's own pixel offset may be larger than 54, but the converted pixels start right behind
  // the 54-byte header.
  put_i32(image + 10, kImageHeaderBytes);
  put_u16(image + 28, 32);
  put_i32(image + 34, 4 * layout->width * layout->height);
  copy_bmp_pixels(file.data(), *layout, image + kImageHeaderBytes);

  // The skin's layout trailer follows the new pixels; what the file lacks
  // of it reads as zeros.
  const std::int64_t room = std::min<std::int64_t>(kImageTrailerBytes, static_cast<std::int64_t>(capacity) - converted);
  // If 40 trailer bytes are in the file and there is room for 100, 40 are copied and 60 stay zero.
  // Room cannot be negative, because the converted size was checked against the capacity above.
  std::memset(image + converted, 0, static_cast<std::size_t>(room));
  std::memcpy(image + converted, file.data() + layout->end(),
              static_cast<std::size_t>(std::min(room, trailer_in_file)));
  return static_cast<int>(converted);
}

void bmptjbj(char* image, std::uint32_t colour) {
  const std::size_t bytes = image_extent(image);
  if (bytes == 0) return;
  auto* pixel = reinterpret_cast<std::uint8_t*>(image) + kImageHeaderBytes;
  auto* end = reinterpret_cast<std::uint8_t*>(image) + bytes;
  // Copied out before the loop, because the top-left pixel matches itself and is the first to be
  // repainted. An accepted picture has at least one pixel, so these reads are in range.
  const std::uint8_t key[3] = {pixel[0], pixel[1], pixel[2]};
  // The colour goes to memory order: 0x00112233 becomes the bytes 33 22 11 FF.
  const std::uint8_t paint[4] = {static_cast<std::uint8_t>(colour & 0xFF), static_cast<std::uint8_t>((colour >> 8) & 0xFF),
                                 static_cast<std::uint8_t>((colour >> 16) & 0xFF), 0xFF};
  for (; pixel < end; pixel += 4) {
    bool near = true;
    // The channels are compared as ints, so there is no wrap at 0 or 255: a key value of 250
    // accepts 246 to 254. The first channel that differs ends the test.
    for (int c = 0; c < 3 && near; ++c) near = std::abs(pixel[c] - key[c]) <= 4;
    if (near) std::memcpy(pixel, paint, 4);
  }
}

bool readbmp(const char* path, PixelBuffer& out) {
  // The largest picture we accept, with room for 32-bit rows and a header.
  constexpr std::size_t kLimit = 64 + 4 * static_cast<std::size_t>(kMaxImagePixels) + 4 * kMaxImageSide;
  const auto file = read_file(path ? path : "", kLimit);
  if (!file) return false;
  const auto layout = parse_bmp(file->data(), file->size(), kMaxImageSide, kMaxImageSide, nullptr, nullptr);
  // parse_bmp lets zero sides through and does not limit the pixel count; image_bytes refuses both
  // before memory is allocated for the result.
  if (!layout || image_bytes(layout->width, layout->height) == 0) {
    log_error(std::string("readbmp: not a picture we can read: ") + path);
    return false;
  }
  out.width = static_cast<std::uint32_t>(layout->width);
  out.height = static_cast<std::uint32_t>(layout->height);
  out.stride = 4 * out.width;
  out.pixels.assign(static_cast<std::size_t>(out.stride) * out.height, 0);
  copy_bmp_pixels(file->data(), *layout, reinterpret_cast<char*>(out.pixels.data()));
  return true;
}

bool LoadPng(std::FILE* file, PixelBuffer& out) {
  if (!file) return false;
  PngErrors errors;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &errors, png_error_to_message, png_ignore_warning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  // `info` is null when either creation failed, so this one test covers both.
  if (!info) {
    TeardownPng(png, nullptr);
    log_error("LoadPng: libpng could not start");
    return false;
  }
  png_init_io(png, file);
  png_uint_32 width = 0;
  png_uint_32 height = 0;
  int passes = 1;
  bool ok = png_read_header(png, info, &width, &height, &passes);
  // libpng has already limited each side; this adds the total pixel limit before the allocation.
  // No libpng message exists in this case, so the size is written in its place.
  if (ok && image_bytes(width, height) == 0) {
    std::snprintf(errors.message, sizeof errors.message, "size %ux%u", width, height);
    ok = false;
  }
  if (ok) {
    out.width = width;
    out.height = height;
    out.stride = 4 * width;
    out.pixels.assign(static_cast<std::size_t>(out.stride) * height, 0);
    // The vector is sized here, outside the function that calls setjmp, so an error jump cannot
    // skip its destructor or leave it half built.
    ok = png_read_rows(png, out.pixels.data(), out.stride, height, passes);
  }
  TeardownPng(png, info);
  if (!ok) {
    // Discards rows decoded before an error, so a failed call never hands back part of a picture.
    // The file stays open for the caller to close.
    out = PixelBuffer{};
    log_error(std::string("LoadPng: picture refused: ") + errors.message);
  }
  return ok;
}

bool readPng(char* buffer, std::size_t capacity) {
  if (!buffer || capacity == 0) return false;
  // The path is copied because the picture will overwrite the buffer it stands in. strnlen stops
  // at `capacity` if there is no terminating NUL.
  const std::string path(buffer, strnlen(buffer, capacity));
  if (!has_extension(path, ".png")) return false;
  return load_png_image(path, buffer, capacity);
}

// ---- Drawing --------------------------------------------------------------------------

void draw_image_region(Drawable drawable, GC gc, int x, int y, const char* image, std::size_t capacity, int src_x,
                       int src_y, int width, int height) {
  if (!display || !drawable || !gc || image_extent(image, capacity) == 0) return;
  const int image_w = image_width(image);
  const int image_h = image_height(image);
  if (!clip_region(image_w, image_h, x, y, src_x, src_y, width, height)) return;
  put_pixels(drawable, gc, x, y, image + kImageHeaderBytes, image_w, image_h, src_x, src_y, width, height);
}

void lmxsbmp(Drawable drawable, GC gc, int /*unused*/, int x, int y, const char* image, int src_x, int src_y,
             int width, int height) {
  // The capacity passed is the picture's own extent, so only the header vouches for the size; the
  // caller must make sure that the buffer really holds that many bytes.
  draw_image_region(drawable, gc, x, y, image, image_extent(image), src_x, src_y, width, height);
}

void lmxsbmpdx(Drawable drawable, GC gc, int x, int y, int width, int height, const char* source, char* target,
               int fill_last_row) {
  if (!image_has_magic(source) || !target || width < 1 || height < 1) return;
  // 130x125 is 16250 pixels or 65000 bytes and passes; 128x128 is 65536 bytes and does not. The
  // product is formed in 64 bits so that large sides cannot wrap.
  if (4 * static_cast<std::int64_t>(width) * height > kMaxScaledPixelBytes) return;
  if (image_extent(source) == 0) return;
  std::memcpy(target, source, kImageHeaderBytes);
  set_image_dimensions(target, width, height);
  if (!Bilinear(source, target)) return;
  if (fill_last_row) {
    char* pixels = target + kImageHeaderBytes;
    // Runs after scaling, so the colour is the scaled picture's top-left pixel. In a picture one
    // row high the last row is also the first, and the whole row takes that colour.
    char* last = pixels + 4 * static_cast<std::size_t>(width) * (height - 1);
    for (int j = 0; j < width; ++j) std::memcpy(last + 4 * j, pixels, 4);
  }
  draw_whole(drawable, gc, x, y, target, image_bytes(width, height));
}

// A width of 0 selects the picture's own size and `height` is then ignored; a non-zero width with
// a height below 1 ends with 0 in scale_and_draw.
int lmxstp1(Drawable drawable, GC gc, int x, int y, const char* source, int width, int height, char* work,
            std::size_t capacity) {
  if (!source) return 0;
  if (image_has_magic(source)) {
    const std::size_t bytes = image_extent(source);
    if (bytes == 0) return 0;
    if (width == 0) {
      draw_whole(drawable, gc, x, y, source, bytes);
      return 1;
    }
    if (work) return scale_and_draw(drawable, gc, x, y, source, width, height, work, capacity) ? 1 : 0;
    // If the size is refused, the vector is empty and scale_and_draw returns false before using
    // its pointer.
    std::vector<char> scaled(image_bytes(width, height));
    return scale_and_draw(drawable, gc, x, y, source, width, height, scaled.data(), scaled.size()) ? 1 : 0;
  }
  if (!work) return lmxstp(drawable, gc, x, y, source);

  const std::string path(source);
  if (has_extension(path, ".bmp")) {
    // The limit also keeps the copy into `work` within its capacity. A 24-bit 80x80 file needs
    // 19254 bytes and loads; a 100x100 one needs 30054, is cut at 20480 and then refused by
    // bmp3to4.
    const auto file = read_file(path, std::min(kPictureFileReadLimit, capacity));
    if (!file) return 0;
    std::memcpy(work, file->data(), file->size());
    int w = 0;
    int h = 0;
    if (bmp3to4(work, file->size(), capacity, &w, &h) == 0) return 0;
  } else if (!has_extension(path, ".png") || !load_png_image(path, work, capacity)) {
    return 0;
  }
  const std::size_t loaded = image_extent(work, capacity);
  if (loaded == 0) return 0;
  if (width == 0) {
    draw_whole(drawable, gc, x, y, work, loaded);
    return 1;
  }
  // The scaled copy goes 50 bytes behind the loaded picture.
  const std::size_t at = loaded + 50;
  // Tested before the subtraction below, which is unsigned and would wrap. A loaded 20x20 picture
  // takes 1654 bytes, so its scaled copy starts at 1704.
  if (at >= capacity) return 0;
  return scale_and_draw(drawable, gc, x, y, work, width, height, work + at, capacity - at) ? 1 : 0;
}

int lmxstp(Drawable drawable, GC gc, int x, int y, const char* path) {
  if (!path || !display || !drawable || !gc) return 0;
  const std::string name(path);
  PixelBuffer picture;
  if (has_extension(name, ".png")) {
    std::FILE* file = open_for_reading(name);
    if (!file) return 0;
    const bool ok = LoadPng(file, picture);
    std::fclose(file);
    if (!ok) return 0;
  } else if (!has_extension(name, ".bmp") || !readbmp(path, picture)) {
    return 0;
  }
  // The decoded rows go straight to put_pixels without the 54-byte header. The region is the whole
  // picture, so it needs no clipping.
  put_pixels(drawable, gc, x, y, reinterpret_cast<const char*>(picture.pixels.data()),
             static_cast<int>(picture.width), static_cast<int>(picture.height), 0, 0,
             static_cast<int>(picture.width), static_cast<int>(picture.height));
  return 1;
}

// ---- The nine-part frame ----------------------------------------------------------

namespace {

// More copies than this mean a picture whose tiles are far too small for
// the window; it is refused rather than drawn pixel by pixel.
constexpr std::size_t kMaxFrameCopies = 20000;

// Adds one copy, clipped to the picture (the destination moves with a
// clipped left or top edge).
void add_copy(std::vector<ImageCopy>& copies, int picture_width, int picture_height, ImageCopy c) {
  if (clip_region(picture_width, picture_height, c.dst_x, c.dst_y, c.src_x, c.src_y, c.width, c.height))
    copies.push_back(c);
}

}  // namespace

std::vector<ImageCopy> plan_frame(int pw, int ph, int width, int height, int border_x, int border_y) {
  std::vector<ImageCopy> copies;
  const int tile_w = pw - 2 * border_x;
  // The tile is square unless the picture ends sooner. A 60x40 picture with borders of 15 has
  // tile_w = 30 and tile_h = min(30, 25) = 25. Such tiles lie inside the picture, so clipping
  // never shortens them.
  const int tile_h = std::min(tile_w, ph - border_y);
  // Must stand before the divisions and loops below, where a tile side of 0 would divide by zero
  // or never advance.
  if (pw < 1 || ph < 1 || width < 1 || height < 1 || border_x < 0 || border_y < 0 || tile_w < 1 || tile_h < 1)
    return copies;
  const std::size_t columns = static_cast<std::size_t>((width + tile_w - 1) / tile_w);
  const std::size_t rows = static_cast<std::size_t>((height + tile_h - 1) / tile_h);
  // The product is the number of copies before clipping. A 100x60 window with 30x25 tiles has 4
  // columns and 3 rows: 12 middle tiles, 8 edge and 6 side pieces and 4 corners, together 30 = 6 x
  // 5.
  if ((columns + 2) * (rows + 2) > kMaxFrameCopies) return copies;

  constexpr int kEdge = 15;   // top and bottom edges, corners
  constexpr int kSide = 5;    // left and right edges
  // The order of the copies matters, since later ones cover earlier ones: middle, edges, sides,
  // then corners. The last tile of a row or column may reach past the window, where the X server
  // clips it.
  for (int y = 0; y < height; y += tile_h)
    for (int x = 0; x < width; x += tile_w) add_copy(copies, pw, ph, {border_x, border_y, tile_w, tile_h, x, y});
  for (int x = 0; x < width; x += tile_w) {
    add_copy(copies, pw, ph, {border_x, 0, tile_w, kEdge, x, 0});
    // In a picture only 10 high the source starts at -5; clipping cuts 5 rows and moves the
    // destination down by 5, so the piece still ends at the window's bottom.
    add_copy(copies, pw, ph, {border_x, ph - kEdge, tile_w, kEdge, x, height - kEdge});
  }
  for (int y = 0; y < height; y += tile_h) {
    add_copy(copies, pw, ph, {0, border_y, kSide, tile_h, 0, y});
    add_copy(copies, pw, ph, {pw - kSide, border_y, kSide, tile_h, width - kSide, y});
  }
  add_copy(copies, pw, ph, {0, 0, kEdge, kEdge, 0, 0});
  add_copy(copies, pw, ph, {pw - kEdge, 0, kEdge, kEdge, width - kEdge, 0});
  add_copy(copies, pw, ph, {0, ph - kEdge, kEdge, kEdge, 0, height - kEdge});
  add_copy(copies, pw, ph, {pw - kEdge, ph - kEdge, kEdge, kEdge, width - kEdge, height - kEdge});
  return copies;
}

bool draw_frame_picture(Drawable drawable, GC gc, const char* picture, int width, int height, int border_x,
                        int border_y) {
  const std::size_t bytes = image_extent(picture);
  if (bytes == 0) return false;
  const auto copies = plan_frame(image_width(picture), image_height(picture), width, height, border_x, border_y);
  if (copies.empty()) {
    // Shared by all pictures: after the first message, later refusals return false without
    // logging.
    static std::atomic<bool> logged{false};
    if (!logged.exchange(true))
      log_error("frame picture " + std::to_string(image_width(picture)) + "x" + std::to_string(image_height(picture)) +
                " is too small for its borders; plain frame drawn");
    return false;
  }
  // Draws in the order of the list, which plan_frame relies on to get the corners on top.
  for (const ImageCopy& c : copies)
    draw_image_region(drawable, gc, c.dst_x, c.dst_y, picture, bytes, c.src_x, c.src_y, c.width, c.height);
  return true;
}
