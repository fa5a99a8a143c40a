// Pictures drawn on a real X server (an Xvfb of this test) and read back
// with XGetImage.
//
// GoogleTest comes first: the X headers define None, Bool and Status as
// macros, which its headers do not survive.
#include <gtest/gtest.h>

#include "support/temp_home.h"
#include "support/xvfb.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <png.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "ime/drawing/images.h"
#include "ime/display/x_display.h"
#include "images_test_pictures.h"

using image_test::Bgra;
using image_test::pattern;
using image_test::set_pixel;
using image_test::solid;

namespace {

constexpr std::uint32_t kBackground = 0x102030;

std::uint32_t rgb(Bgra c) { return static_cast<std::uint32_t>(c.r) << 16 | c.g << 8 | c.b; }

class PictureDrawing : public TempHome {
 protected:
  static void SetUpTestSuite() {
    server_ = new Xvfb;
    if (!server_->start()) return;
    display = XOpenDisplay(server_->name().c_str());
    if (display) screen_num = DefaultScreen(display);
  }
  static void TearDownTestSuite() {
    if (display) XCloseDisplay(display);
    display = nullptr;
    delete server_;
    server_ = nullptr;
  }
  void SetUp() override {
    TempHome::SetUp();
    if (!display) GTEST_FAIL() << "Xvfb did not start";  // it comes with scripts/deps.sh
    canvas_ = XCreatePixmap(display, RootWindow(display, screen_num), kWidth, kHeight, 24);
    gc_ = XCreateGC(display, canvas_, 0, nullptr);
    clear();
  }
  void TearDown() override {
    if (display) {
      XFreeGC(display, gc_);
      XFreePixmap(display, canvas_);
    }
    TempHome::TearDown();
  }
  void clear() {
    XSetForeground(display, gc_, kBackground);
    XFillRectangle(display, canvas_, gc_, 0, 0, kWidth, kHeight);
  }
  // The canvas's pixel as 0xRRGGBB.
  std::uint32_t at(int x, int y) {
    XImage* image = XGetImage(display, canvas_, x, y, 1, 1, AllPlanes, ZPixmap);
    const auto value = static_cast<std::uint32_t>(XGetPixel(image, 0, 0) & 0xFFFFFF);
    XDestroyImage(image);
    return value;
  }

  static constexpr int kWidth = 320;
  static constexpr int kHeight = 220;
  static Xvfb* server_;
  Pixmap canvas_ = 0;
  GC gc_ = nullptr;
};

Xvfb* PictureDrawing::server_ = nullptr;

std::vector<char> patterned(int width, int height) {
  auto image = solid(width, height, {0, 0, 0, 0xFF});
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) set_pixel(image.data(), x, y, pattern(x, y));
  return image;
}

TEST_F(PictureDrawing, RegionsLandWhereAskedAndStayInsideThePicture) {
  const auto picture = patterned(4, 3);
  lmxsbmp(canvas_, gc_, 0, 10, 5, picture.data(), 1, 1, 100, 100);
  EXPECT_EQ(at(10, 5), rgb(pattern(1, 1)));
  EXPECT_EQ(at(12, 6), rgb(pattern(3, 2)));
  EXPECT_EQ(at(13, 5), kBackground);  // the region was clipped at the picture's right edge
  EXPECT_EQ(at(10, 7), kBackground);  // and at its bottom

  clear();
  lmxsbmp(canvas_, gc_, 0, 50, 50, picture.data(), -2, 0, 3, 1);  // a region starting left of the picture
  EXPECT_EQ(at(50, 50), kBackground);
  EXPECT_EQ(at(52, 50), rgb(pattern(0, 0)));

  clear();
  auto damaged = picture;
  image_test::put32(damaged, 2, 54 + 4 * 4 * 3 - 4);  // size field short of the pixels
  lmxsbmp(canvas_, gc_, 0, 0, 0, damaged.data(), 0, 0, 4, 3);
  draw_image_region(canvas_, gc_, 0, 0, picture.data(), picture.size() - 1, 0, 0, 4, 3);
  lmxsbmp(0, gc_, 0, 0, 0, picture.data(), 0, 0, 4, 3);
  EXPECT_EQ(at(0, 0), kBackground);
}

TEST_F(PictureDrawing, ScaledAndFilePictures) {
  const auto red = solid(2, 2, {0, 0, 0xFF, 0xFF});
  std::vector<char> target(54 + kMaxScaledPixelBytes);
  lmxsbmpdx(canvas_, gc_, 5, 5, 20, 10, red.data(), target.data(), 0);
  EXPECT_EQ(at(5, 5), 0xFF0000u);
  EXPECT_EQ(at(24, 14), 0xFF0000u);
  EXPECT_EQ(at(25, 14), kBackground);

  // A BMP file at its own size, and scaled through a work area.
  const std::string bmp = home() + "/pic.bmp";
  write(bmp, image_test::bmp_file(6, 4, 24, false));
  EXPECT_EQ(lmxstp(canvas_, gc_, 100, 100, bmp.c_str()), 1);
  EXPECT_EQ(at(100, 100), rgb(pattern(0, 0)));
  EXPECT_EQ(at(105, 103), rgb(pattern(5, 3)));
  std::vector<char> work(65792);
  EXPECT_EQ(lmxstp1(canvas_, gc_, 200, 100, bmp.c_str(), 12, 8, work.data(), work.size()), 1);
  EXPECT_EQ(at(200, 100), rgb(pattern(0, 0)));
  EXPECT_EQ(lmxstp1(canvas_, gc_, 0, 0, bmp.c_str(), 200, 200, work.data(), 4096), 0);  // no room to scale

  // A PNG file drawn at its own size.
  const std::string png_path = home() + "/pic.png";
  std::FILE* file = std::fopen(png_path.c_str(), "wb");
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_init_io(png, file);
  png_set_IHDR(png, info, 3, 2, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  png_byte row[9] = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0x99};
  png_write_row(png, row);
  png_write_row(png, row);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  std::fclose(file);
  EXPECT_EQ(lmxstp(canvas_, gc_, 150, 20, png_path.c_str()), 1);
  EXPECT_EQ(at(150, 20), 0x112233u);
  EXPECT_EQ(at(152, 21), 0x778899u);
  EXPECT_EQ(lmxstp1(canvas_, gc_, 150, 40, png_path.c_str(), 0, 0, work.data(), work.size()), 1);
  EXPECT_EQ(at(151, 40), 0x445566u);
  EXPECT_EQ(lmxstp(canvas_, gc_, 0, 0, (home() + "/missing.png").c_str()), 0);
}

TEST_F(PictureDrawing, NinePartFrame) {
  // Corners red, the rest of the border green, the middle blue.
  auto frame = solid(100, 60, {0xFF, 0, 0, 0xFF});
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 100; ++x) {
      const bool border = x < 20 || x >= 80 || y < 15 || y >= 45;
      const bool corner = (x < 15 || x >= 85) && (y < 15 || y >= 45);
      if (corner) set_pixel(frame.data(), x, y, {0, 0, 0xFF, 0xFF});
      else if (border) set_pixel(frame.data(), x, y, {0, 0xFF, 0, 0xFF});
    }
  ASSERT_TRUE(draw_frame_picture(canvas_, gc_, frame.data(), 300, 200, 20, 15));
  EXPECT_EQ(at(1, 1), 0xFF0000u);
  EXPECT_EQ(at(298, 198), 0xFF0000u);
  EXPECT_EQ(at(150, 3), 0x00FF00u);     // top edge
  EXPECT_EQ(at(150, 196), 0x00FF00u);   // bottom edge
  EXPECT_EQ(at(2, 100), 0x00FF00u);     // left edge
  EXPECT_EQ(at(150, 100), 0x0000FFu);   // middle
  EXPECT_EQ(at(305, 100), kBackground);  // nothing beyond the window

  clear();
  const auto narrow = solid(30, 60, {0, 0, 0xFF, 0xFF});
  EXPECT_FALSE(draw_frame_picture(canvas_, gc_, narrow.data(), 300, 200, 20, 15));
  EXPECT_EQ(at(1, 1), kBackground);
}

}  // namespace
