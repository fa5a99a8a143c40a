// PNG files of every colour type, written here with libpng, into blue,
// green, red, alpha pixels; damaged files are refused without harm.
#include <gtest/gtest.h>

#include <png.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "ime/drawing/images.h"
#include "images_test_pictures.h"
#include "support/temp_home.h"

using image_test::Bgra;
using image_test::pixel;

namespace {

// A PNG to write: rows of raw samples in the file's own format.
struct PngCase {
  // Names the case in failure messages.
  const char* what;
  int colour_type;
  int depth;
  bool interlaced;
  // The colour of pixel (x, y) after decoding.
  Bgra (*expected)(int x, int y);
};

constexpr int kW = 5;
constexpr int kH = 3;

// The largest value is 40 * 4 + 15 * 2 = 190, so nothing wraps, and no two pixels of the 5x3
// picture share a level. A larger picture would need other factors.
std::uint8_t level(int x, int y) { return static_cast<std::uint8_t>(40 * x + 15 * y); }

Bgra grey_opaque(int x, int y) { return {level(x, y), level(x, y), level(x, y), 0xFF}; }
Bgra grey_alpha(int x, int y) { return {level(x, y), level(x, y), level(x, y), static_cast<std::uint8_t>(255 - 10 * x)}; }
// Each colour follows its own rule, so swapped channels show up: pixel (2, 1) has blue 30, green
// 95 and red 198.
Bgra colour_opaque(int x, int y) { return {static_cast<std::uint8_t>(30 * y), level(x, y), static_cast<std::uint8_t>(200 - x), 0xFF}; }
Bgra colour_alpha(int x, int y) {
  Bgra c = colour_opaque(x, y);
  c.a = static_cast<std::uint8_t>(100 + y);
  return c;
}
Bgra black_white(int x, int y) {
  const std::uint8_t v = (x + y) % 2 ? 0xFF : 0;
  return {v, v, v, 0xFF};
}
// Palette entry i = x: red 50 x, green 7, blue 200; entry 0 transparent.
Bgra palette(int x, int) { return {200, 7, static_cast<std::uint8_t>(50 * x), static_cast<std::uint8_t>(x == 0 ? 0 : 0xFF)}; }

// The file's samples for pixel (x, y), most significant byte first.
void samples(const PngCase& png_case, int x, int y, std::vector<std::uint8_t>& row) {
  const Bgra c = png_case.expected(x, y);
  auto put = [&](std::uint8_t v) {
    row.push_back(v);
    if (png_case.depth == 16) row.push_back(v);  // v * 257 scales back to v
  };
  // PNG stores red first while Bgra starts with blue, hence the order of the calls. Grey needs one
  // sample, as its three colours are equal, and a palette picture stores the index and not a
  // colour.
  switch (png_case.colour_type) {
    case PNG_COLOR_TYPE_GRAY: put(c.r); break;
    case PNG_COLOR_TYPE_GRAY_ALPHA: put(c.r); put(c.a); break;
    case PNG_COLOR_TYPE_RGB: put(c.r); put(c.g); put(c.b); break;
    case PNG_COLOR_TYPE_RGB_ALPHA: put(c.r); put(c.g); put(c.b); put(c.a); break;
    case PNG_COLOR_TYPE_PALETTE: row.push_back(static_cast<std::uint8_t>(x)); break;
  }
}

// The function returns void because ASSERT_NE needs that. A failed assertion leaves only this
// function, and the calling test goes on.
void write_png(const std::string& path, const PngCase& png_case) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  ASSERT_NE(file, nullptr);
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_init_io(png, file);
  png_set_IHDR(png, info, kW, kH, png_case.depth, png_case.colour_type,
               png_case.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_color entries[kW];
  // The transparency list may be shorter than the palette. Its single 0 makes entry 0 transparent,
  // and the entries after it stay opaque.
  png_byte alpha[1] = {0};
  if (png_case.colour_type == PNG_COLOR_TYPE_PALETTE) {
    for (int i = 0; i < kW; ++i) {
      const Bgra c = palette(i, 0);
      entries[i] = {c.r, c.g, c.b};
    }
    // The palette and its transparency must be set before png_write_info, which writes them out
    // ahead of the image data.
    png_set_PLTE(png, info, entries, kW);
    png_set_tRNS(png, info, alpha, 1, nullptr);
  }
  png_write_info(png, info);
  // With packing on, a row is handed over as one byte per pixel and libpng squeezes it to the
  // file's depth, so five 1-bit pixels end up in one byte.
  if (png_case.depth < 8) png_set_packing(png);
  std::vector<std::vector<std::uint8_t>> rows(kH);
  std::vector<png_bytep> pointers;
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) {
      if (png_case.depth == 1) {
        // A packed 1-bit sample must be 0 or 1, so white is given as 1 and not as 0xFF.
        rows[y].push_back(png_case.expected(x, y).r ? 1 : 0);
      } else {
        samples(png_case, x, y, rows[y]);
      }
    }
    // The pointer is taken only once the row is complete, since push_back may move its storage.
    // The outer vector keeps its size, so earlier pointers stay valid.
    pointers.push_back(rows[y].data());
  }
  // Writing the whole image at once lets libpng run the passes of the interlaced case by itself.
  png_write_image(png, pointers.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  std::fclose(file);
}

// Some tests pick entries by position, 5 for RGB 8-bit and 8 for RGBA 8-bit, so new cases belong
// at the end.
const PngCase kSpecs[] = {
    {"grey 1-bit", PNG_COLOR_TYPE_GRAY, 1, false, black_white},
    {"grey 8-bit", PNG_COLOR_TYPE_GRAY, 8, false, grey_opaque},
    {"grey 16-bit", PNG_COLOR_TYPE_GRAY, 16, false, grey_opaque},
    {"grey+alpha 8-bit", PNG_COLOR_TYPE_GRAY_ALPHA, 8, false, grey_alpha},
    {"palette with transparency", PNG_COLOR_TYPE_PALETTE, 8, false, palette},
    {"RGB 8-bit", PNG_COLOR_TYPE_RGB, 8, false, colour_opaque},
    {"RGB 16-bit", PNG_COLOR_TYPE_RGB, 16, false, colour_opaque},
    {"RGB interlaced", PNG_COLOR_TYPE_RGB, 8, true, colour_opaque},
    {"RGBA 8-bit", PNG_COLOR_TYPE_RGB_ALPHA, 8, false, colour_alpha},
    {"RGBA 16-bit", PNG_COLOR_TYPE_RGB_ALPHA, 16, false, colour_alpha},
};

class PngFiles : public TempHome {
 protected:
  // The default name lets most tests share one file, which the next write_png replaces.
  std::string path(const char* name = "p.png") const { return home() + "/" + name; }
  // readPng on a buffer of `capacity` bytes that holds the path.
  std::vector<char> read_into(const std::string& file, std::size_t capacity, bool* ok) {
    // The one buffer carries the path in and the picture out. The filler is not zero, so the path
    // ends only at the terminator copied with it, and the capacity must exceed the path's length.
    std::vector<char> buffer(capacity, '\x42');
    std::memcpy(buffer.data(), file.c_str(), file.size() + 1);
    *ok = readPng(buffer.data(), buffer.size());
    return buffer;
  }
};

TEST_F(PngFiles, EveryColourTypeBecomesBgra) {
  for (const PngCase& png_case : kSpecs) {
    write_png(path(), png_case);
    bool ok = false;
    const auto image = read_into(path(), 4096, &ok);
    ASSERT_TRUE(ok) << png_case.what;
    EXPECT_EQ(image_width(image.data()), kW);
    EXPECT_EQ(image_height(image.data()), kH);
    EXPECT_EQ(image_size(image.data()), 54 + 4 * kW * kH);
    EXPECT_EQ(image_extent(image.data(), image.size()), static_cast<std::size_t>(54 + 4 * kW * kH));
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x)
        ASSERT_EQ(pixel(image.data(), x, y), png_case.expected(x, y)) << png_case.what << " at " << x << "," << y;

    // The second way in takes an open file, which is still the caller's to close. Its pixels must
    // equal those of readPng, which start behind the 54-byte header.
    std::FILE* file = std::fopen(path().c_str(), "rb");
    PixelBuffer loaded;
    ASSERT_TRUE(LoadPng(file, loaded)) << png_case.what;
    std::fclose(file);
    EXPECT_EQ(loaded.stride, 4u * kW);
    EXPECT_EQ(std::memcmp(loaded.pixels.data(), image.data() + 54, 4 * kW * kH), 0) << png_case.what;
  }
}

TEST_F(PngFiles, DamagedFilesAreRefusedAndTheBufferKept) {
  write_png(path(), kSpecs[5]);
  const std::string whole = read(path());
  struct Case {
    const char* what;
    std::string bytes;
  };
  std::string bad_crc = whole;
  bad_crc[40] = static_cast<char>(bad_crc[40] ^ 0x5A);  // inside the image data
  // The closing chunk takes 12 bytes, so cutting 20 also removes the image data's checksum and its
  // last 4 bytes. Signature and header chunk take 8 + 25 = 33 bytes, so 40 bytes keep the header
  // but no image data.
  const Case cases[] = {
      {"truncated in the image data", whole.substr(0, whole.size() - 20)},
      {"header only", whole.substr(0, 40)},
      {"signature only", whole.substr(0, 8)},
      {"empty", ""},
      {"not a PNG", std::string(300, 'x')},
      {"damaged image data", bad_crc},
  };
  for (const Case& c : cases) {
    write(path("bad.png"), c.bytes);
    // Starting from true shows that the refusal was really reported.
    bool ok = true;
    const auto image = read_into(path("bad.png"), 4096, &ok);
    EXPECT_FALSE(ok) << c.what;
    // After a refusal the buffer must still read as the path and must not look like a picture.
    EXPECT_EQ(std::string(image.data()), path("bad.png")) << c.what;
    EXPECT_FALSE(image_has_magic(image.data())) << c.what;
  }
}

TEST_F(PngFiles, SizeAndNameLimits) {
  write_png(path(), kSpecs[8]);
  bool ok = true;
  // One byte short of the picture: refused.
  auto image = read_into(path(), 54 + 4 * kW * kH - 1, &ok);
  EXPECT_FALSE(ok);
  EXPECT_EQ(std::string(image.data()), path());
  // Only names with ".png" are read.
  write(path("p.bin"), read(path()));
  image = read_into(path("p.bin"), 4096, &ok);
  EXPECT_FALSE(ok);
  image = read_into(path("none.png"), 4096, &ok);
  EXPECT_FALSE(ok);
  PixelBuffer loaded;
  EXPECT_FALSE(LoadPng(nullptr, loaded));
}

}  // namespace
