#include "datamgr/emoji/png_decode.h"

#include <png.h>

#include <cstdio>
#include <cstring>

#include "datamgr/emoji/picture.h"

namespace datamgr::emoji {

namespace {

// The PNG bytes libpng reads from.
struct MemoryReader {
  const unsigned char* data;
  std::size_t size;
  std::size_t at;
};

void read_memory(png_structp png, png_bytep out, png_size_t length) {
  auto* reader = static_cast<MemoryReader*>(png_get_io_ptr(png));
  if (length > reader->size - reader->at) png_error(png, "truncated PNG");
  std::memcpy(out, reader->data + reader->at, length);
  reader->at += length;
}

void report_error(png_structp png, png_const_charp /*text*/) {
  std::printf("png_jmpbuf ERR\r\n");
  png_longjmp(png, 1);
}

void ignore_warning(png_structp, png_const_charp) {}

// libpng reports errors by longjmp to the setjmp below. These functions hold
// no C++ object with a destructor, so the jump skips none.

// Reads the header and sets the transforms; the image's size and number of
// passes come back. False on an error or an image that is not colour.
bool read_header(png_structp png, png_infop info, png_uint_32* width, png_uint_32* height, int* passes) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_user_limits(png, kMaxGlyphSide, kMaxGlyphSide);
  png_read_info(png, info);
  const int colour_type = png_get_color_type(png, info);
  // Grey images (with or without alpha) give no picture.
  if ((colour_type & PNG_COLOR_MASK_COLOR) == 0) return false;
  png_set_expand(png);
  if (png_get_bit_depth(png, info) == 16) png_set_scale_16(png);
  // Three channels (RGB without alpha) become four, opaque.
  const bool alpha = (colour_type & PNG_COLOR_MASK_ALPHA) != 0 || png_get_valid(png, info, PNG_INFO_tRNS) != 0;
  if (!alpha) png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
  png_set_bgr(png);
  *passes = png_set_interlace_handling(png);
  png_read_update_info(png, info);
  *width = png_get_image_width(png, info);
  *height = png_get_image_height(png, info);
  return png_get_rowbytes(png, info) == 4 * static_cast<png_size_t>(*width);
}

bool read_rows(png_structp png, unsigned char* pixels, png_uint_32 width, png_uint_32 height, int passes) {
  if (setjmp(png_jmpbuf(png))) return false;
  for (int pass = 0; pass < passes; ++pass) {
    for (png_uint_32 y = 0; y < height; ++y) png_read_row(png, pixels + 4 * static_cast<std::size_t>(y) * width, nullptr);
  }
  return true;
}

}  // namespace

int pngbmp1(std::string_view png_bytes, char* out, std::size_t capacity) {
  if (png_bytes.size() < 8 || png_sig_cmp(reinterpret_cast<png_const_bytep>(png_bytes.data()), 0, 8) != 0) return 0;
  MemoryReader reader{reinterpret_cast<const unsigned char*>(png_bytes.data()), png_bytes.size(), 0};
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, report_error, ignore_warning);
  if (!png) {
    std::printf("png_create_read_struct ERR\r\n");
    return 0;
  }
  png_infop info = png_create_info_struct(png);
  if (!info) {
    std::printf("png_create_info_struct ERR\r\n");
    png_destroy_read_struct(&png, nullptr, nullptr);
    return 0;
  }
  png_set_read_fn(png, &reader, read_memory);
  png_uint_32 width = 0;
  png_uint_32 height = 0;
  int passes = 1;
  bool ok = read_header(png, info, &width, &height, &passes) && width > 0 && height > 0 &&
            image_bytes(width, height) <= capacity;
  if (ok) {
    // Rows of an interlaced image are merged pass by pass into what is
    // there: start from a clean area.
    std::memset(out + kHeaderBytes, 0, image_bytes(width, height) - kHeaderBytes);
    ok = read_rows(png, reinterpret_cast<unsigned char*>(out + kHeaderBytes), width, height, passes);
  }
  png_destroy_read_struct(&png, &info, nullptr);
  if (!ok) return 0;
  wwbmpwj(out, width, height);
  apply_colour_key(out);
  return 1;
}

}  // namespace datamgr::emoji
