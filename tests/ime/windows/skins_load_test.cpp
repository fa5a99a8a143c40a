// Loading the skins into the data block: the status bar's layout from a
// skin's trailer, the icons, the big-key block, damaged and missing files,
// and the generated pictures of the build.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "common/common.h"
#include "ime/drawing/images.h"
#include "ime/windows/skins.h"
#include "ime/windows/status_layout.h"
#include "support/temp_home.h"
#include "tools/pictures/status_layout.h"

namespace {

// Builds small BMP files in a temporary install directory, runs the picture loader on a zeroed
// data block and inspects the bytes and rectangles it produces. The painters encode a pixel's
// position in its colour, so a test can tell which source pixel ended up where. The block's layout
// comes from lmmem0, and the loader takes its choices from szsj1, qvckbli and kcolor0. A load
// happens only while readlmbmpbz is 0, so a test that loads again has to clear that flag first.
// The last group runs the same checks on the pictures generated by the build.
struct Rgb {
  unsigned char r, g, b;
};
using Painter = std::function<Rgb(int x, int y)>;

// Writes in the host's byte order, which matches BMP fields on a little-endian machine. The string
// must already hold four bytes from the given offset, because nothing here grows it.
void put_i32(std::string& s, std::size_t at, std::int32_t v) { std::memcpy(&s[at], &v, sizeof v); }

// A 24-bit bottom-up BMP file, optionally followed by a layout trailer.
std::string bmp24(int w, int h, const Painter& paint, const std::string& trailer = "") {
  // BMP rows are padded to a multiple of four bytes: 10 pixels take 30 bytes and are stored as 32,
  // while 100 pixels take exactly 300.
  const int stride = (3 * w + 3) / 4 * 4;
  std::string file(54 + static_cast<std::size_t>(stride) * h, '\0');
  file[0] = 'B';
  file[1] = 'M';
  // The size field counts headers and pixels but not the trailer, which is appended after it has
  // been written.
  put_i32(file, 2, static_cast<std::int32_t>(file.size()));
  put_i32(file, 10, 54);
  put_i32(file, 14, 40);
  put_i32(file, 18, w);
  put_i32(file, 22, h);
  file[26] = 1;
  file[28] = 24;
  for (int row = 0; row < h; ++row) {
    // The first stored row is the bottom of the picture, so file row 0 is painted with y = h - 1.
    const int y = h - 1 - row;
    for (int x = 0; x < w; ++x) {
      const Rgb c = paint(x, y);
      char* p = &file[54 + static_cast<std::size_t>(row) * stride + 3 * x];
      // BMP stores blue first, then green and red.
      p[0] = static_cast<char>(c.b);
      p[1] = static_cast<char>(c.g);
      p[2] = static_cast<char>(c.r);
    }
  }
  return file + trailer;
}

// Twelve points and the x of point 12: the status skin's 100-byte trailer.
std::string trailer(const std::vector<POINT>& points, std::int32_t x12) {
  std::string t(kSkinTrailerBytes, '\0');
  // A shorter list leaves the remaining points at zero, and points past the twelfth are ignored.
  for (std::size_t i = 0; i < points.size() && i < 12; ++i) {
    put_i32(t, 8 * i, points[i].x);
    put_i32(t, 8 * i + 4, points[i].y);
  }
  // Offset 96 is where point 12 begins. Its x fills the last four bytes of the trailer, so there
  // is no room for a y.
  put_i32(t, 96, x12);
  return t;
}

// Point 0 is the size of the mode name and point 1 its origin; the later ones are origins. The
// values differ enough that a rectangle built from the wrong point shows up in the comparison.
const std::vector<POINT> kPoints = {{60, 20}, {5, 3},   {0, 0},   {100, 2}, {120, 2}, {140, 2},
                                    {160, 2}, {180, 2}, {200, 2}, {10, 24}, {10, 22}, {400, 22}};

// The status skin file: blue tells the file column, green the row.
Rgb skin_colour(int x, int y) { return {0x40, static_cast<unsigned char>(y), static_cast<unsigned char>(x / 2)}; }
Rgb plain(int, int) { return {0x20, 0x80, 0xC0}; }
// Black is the colour the loader replaces with the skin's background in icons, so icons painted
// with it show what was put behind them.
Rgb black(int, int) { return {0, 0, 0}; }

// Base names without the size digits: "lumo" is installed as "lumo20.bmp" for size 20.
const char* const kIconNames[] = {"lumo",   "bjzt1", "bjzt0", "jptb0", "jptb1",
                                  "zjcztb", "sjgl",  "zhtb",  "bmjbx", "bmjb"};

// Addresses a loaded picture, not a file: after loading, a pixel takes four bytes, rows run from
// the top and there is no row padding. The bytes at the result are blue, green and red.
const unsigned char* pixel(const char* image, int x, int y) {
  return reinterpret_cast<const unsigned char*>(image) + 54 +
         (static_cast<std::size_t>(y) * image_width(image) + x) * 4;
}

class SkinLoad : public TempHome {
 protected:
  void SetUp() override {
    TempHome::SetUp();
    saved_settings_ = szsj1;
    saved_layout_ = lmmem0;
    saved_level_ = qvckbli;
    saved_colour_ = kcolor0;
    // Zeroed settings mean style 0, skin 0 and no zoom, so the default status skin is
    // lmbmp1_1.bmp.
    szsj1 = SZSJ{};
    qvckbli = 0;
    lmmem0 = LMMEM{};
    // The areas follow each other without gaps, each offset being the previous offset plus that
    // area's length. The order of these assignments matters, since the later ones read the earlier
    // ones.
    lmmem0.skin_off = kHeaderSize;
    lmmem0.jianfan_off = lmmem0.skin_off + skin_area::kRegionSize;
    lmmem0.jianfan_len = 72960;
    lmmem0.memo_off = lmmem0.jianfan_off + lmmem0.jianfan_len;
    lmmem0.memo_len = 0x10000;
    // The block is sized from the offsets above, with 64 KiB to spare behind the selection memory.
    // Zero filling lets a test take a missing picture signature as proof that nothing was loaded
    // there.
    block_.assign(lmmem0.memo_off + lmmem0.memo_len + 0x10000, '\0');
    readlmbmpbz = 0;
  }
  // These globals outlive the fixture, so they are put back for later tests in the same program.
  // The cleared flag lets the next load run.
  void TearDown() override {
    szsj1 = saved_settings_;
    lmmem0 = saved_layout_;
    qvckbli = saved_level_;
    kcolor0 = saved_colour_;
    readlmbmpbz = 0;
    TempHome::TearDown();
  }

  char* skin() { return block_.data() + lmmem0.skin_off; }
  const char* status() { return skin() + skin_area::kStatusSkin; }
  // Icons sit in slots of equal size, so the slot number alone gives the address.
  const char* icon(int slot) { return skin() + skin_area::kIcons + slot * skin_area::kIconSlot; }

  void install(const std::string& name, const std::string& bytes) { write(install_file(name), bytes); }
  // The pictures every load needs besides the status skin.
  void install_basics(int icon_digit = 20) {
    // The loader needs this soft-keyboard picture: without it the skin is marked invalid and no
    // icons are loaded.
    install("lmbmpsx4.bmp", bmp24(60, 40, plain));
    install("zhtb.bmp", bmp24(10, 10, plain));
    install("skey0_0.bmp", bmp24(20, 20, plain));
    install("skey1_0.bmp", bmp24(20, 20, plain));
    for (const char* name : kIconNames) {
      // The digits must match the size the loader picks from the row height, or it finds no icon
      // files.
      install(std::string(name) + std::to_string(icon_digit) + ".bmp", bmp24(icon_digit, icon_digit, black));
    }
  }
  // The default x12 of 450 lies well inside the 600-pixel bar, so the next-page mark stays at its
  // own point.
  void install_status_skin(const std::string& name, int x12 = 450, int width = 300, int height = 40) {
    install(name, bmp24(width, height, skin_colour, trailer(kPoints, x12)));
  }

  std::vector<char> block_;

 private:
  SZSJ saved_settings_{};
  LMMEM saved_layout_{};
  int saved_level_ = 0;
  std::uint32_t saved_colour_ = 0;
};

// The checks are non-fatal, so a wrong rectangle reports all of its wrong sides at once.
void expect_rect(const RECT& r, int left, int top, int right, int bottom, const char* what) {
  EXPECT_EQ(r.left, left) << what;
  EXPECT_EQ(r.top, top) << what;
  EXPECT_EQ(r.right, right) << what;
  EXPECT_EQ(r.bottom, bottom) << what;
}

TEST_F(SkinLoad, StatusBarRectanglesComeFromTheSkinTrailer) {
  install_basics();
  install_status_skin("lmbmp1_1.bmp");
  write(data_file("lmwbcmxz.zvd"), std::string(123, 'm'));

  EXPECT_EQ(readlmbmp(block_.data()), 123) << "the result is the selection memory's byte count";
  ASSERT_EQ(szsj1.skin_valid, 1);
  EXPECT_EQ(xStatusWi, 600);
  EXPECT_EQ(yStatusHi, 40);
  EXPECT_EQ(yHi, 18);
  expect_rect(rcStatusText, 0, 0, 600, 40, "whole bar");
  // Left and top are point 1; right is 5 + 60 and bottom 3 + 20 from point 0.
  expect_rect(rcName, 5, 3, 65, 23, "name: origin point 1, size point 0");
  // Buttons are yHi squares at their point, so point 3 at (100, 2) ends at (118, 20).
  expect_rect(rcMode, 100, 2, 118, 20, "full-width button");
  expect_rect(rcSk1, 120, 2, 138, 20, "soft-keyboard button");
  expect_rect(rc4, 140, 2, 158, 20, "screen-keyboard button");
  expect_rect(rc3, 160, 2, 178, 20, "data-manager button");
  expect_rect(rc2, 180, 2, 198, 20, "add-phrase button");
  expect_rect(rcSk, 200, 2, 218, 20, "privacy button");
  // The candidate line ends 20 pixels before the bar's right edge, 600 - 20 = 580.
  expect_rect(rcSel, 10, 24, 580, 42, "one-row candidate line");
  expect_rect(rcResult, 10, 22, 580, 40, "two-row candidate line");
  // A page mark is two row heights wide: 400 + 2 * 18 = 436.
  expect_rect(rcfp, 400, 22, 436, 40, "previous-page mark");
  expect_rect(rchp, 450, 22, 486, 40, "next-page mark");
  EXPECT_EQ(ckx1, 585);

  // The point table holds the trailer and nothing from behind it.
  POINT table[kStatusPointCount];
  // The points are copied out with memcpy because the block is plain bytes. The copy is longer
  // than the trailer, so the entries behind it must read as zero.
  std::memcpy(table, skin(), sizeof table);
  EXPECT_EQ(table[11].x, 400);
  EXPECT_EQ(table[12].x, 450);
  EXPECT_EQ(table[12].y, 0);
  EXPECT_EQ(table[19].x, 0);

  // 100 pixels wide: the file's columns 0..84 and 285..299.
  ASSERT_EQ(image_width(status()), 100);
  // Blue is the file column halved: 84 gives 42, while loaded column 85 comes from file column 285
  // and gives 142.
  EXPECT_EQ(pixel(status(), 84, 3)[0], 42);
  EXPECT_EQ(pixel(status(), 85, 3)[0], 142);
  EXPECT_EQ(pixel(status(), 99, 3)[0], 149);
  EXPECT_EQ(pixel(status(), 0, 3)[1], 3) << "top row first";
}

// An x of 9 or less for point 12 means the skin has no place of its own for the marks. They then
// go to both ends of the bar, the right one starting at 600 - 36 = 564.
TEST_F(SkinLoad, PageMarksMoveToTheEndsWhenPoint12SitsAtTheLeft) {
  install_basics();
  install_status_skin("lmbmp1_1.bmp", 5);
  readlmbmp(block_.data());
  ASSERT_EQ(szsj1.skin_valid, 1);
  expect_rect(rcfp, 0, 22, 36, 40, "previous-page mark at the left end");
  expect_rect(rchp, 564, 22, 600, 40, "next-page mark at the right end");
}

TEST_F(SkinLoad, ZoomScalesTheSkinAndItsPoints) {
  install_basics(20);
  // Zoom 5 scales by 1.5: the row height goes from 18 to 27 and the bar from 600 to 900.
  szsj1.window_zoom = 5;
  install_status_skin("lmbmp1_2.bmp");
  szsj1.window_style = 1;
  readlmbmp(block_.data());
  ASSERT_EQ(szsj1.skin_valid, 1);
  EXPECT_EQ(image_width(status()), 100) << "the wide styles keep the width";
  EXPECT_EQ(image_height(status()), 60);
  EXPECT_EQ(yHi, 27);
  EXPECT_EQ(xStatusWi, 900);
  // Point 3 at (100, 2) becomes (150, 3), and the button's side grows to 27.
  expect_rect(rcMode, 150, 3, 177, 30, "full-width button");
  EXPECT_EQ(ckx1, 845);
}

TEST_F(SkinLoad, CompactStylesScaleBothSidesAndLoadTheWindowPictures) {
  install_basics(20);
  install_status_skin("lmbmp1_3.bmp");
  // The two window pictures have different widths, 30 and 40, so a swap between the composition
  // and candidate areas would be noticed.
  install("lmbmpsx7.bmp", bmp24(30, 20, plain));
  install("lmbmpsx6.bmp", bmp24(40, 30, plain));
  szsj1.window_style = 3;
  szsj1.window_zoom = 5;
  readlmbmp(block_.data());
  ASSERT_EQ(szsj1.skin_valid, 1);
  // Here the width is scaled too: 100 * 1.5 = 150, next to the height's 40 * 1.5 = 60.
  EXPECT_EQ(image_width(status()), 150);
  EXPECT_EQ(image_height(status()), 60);
  EXPECT_EQ(xStatusWi, 232);
  EXPECT_EQ(ckx1, 0);
  expect_rect(rcMode, 150, 3, 177, 30, "full-width button by the icon size");
  EXPECT_EQ(image_width(skin() + skin_area::kCompPicture), 30);
  EXPECT_EQ(image_width(skin() + skin_area::kCandPicture), 40);
}

TEST_F(SkinLoad, AHugeZoomShrinksTheSkinToItsAreaAndSparesTheNextPicture) {
  // The row height is 18 * 5.5 = 99 here, which selects the size 40 icon files.
  install_basics(40);
  install_status_skin("lmbmp1_3.bmp", 450, 300, 80);
  install("lmbmpsx7.bmp", bmp24(30, 20, plain));
  szsj1.window_style = 2;
  szsj1.window_zoom = 9;
  qvckbli = 4;  // 550 x 440 pixels would run far past the area
  readlmbmp(block_.data());
  // The status skin's area ends where the composition picture starts, so the distance between the
  // two offsets is the room the skin has.
  const std::size_t area = skin_area::kCompPicture - skin_area::kStatusSkin;
  const std::size_t extent = image_extent(status(), area);
  ASSERT_NE(extent, 0u);
  // The loaded picture must leave space for the trailer's bytes as well as fit in the area itself.
  EXPECT_LE(extent + kSkinTrailerBytes, area);
  EXPECT_EQ(szsj1.skin_valid, 1);
  EXPECT_EQ(image_width(skin() + skin_area::kCompPicture), 30) << "the composition picture is intact";
}

TEST_F(SkinLoad, MissingSoftKeyboardPictureGivesTheInvalidSkinState) {
  install_basics();
  // Removed after install_basics, which would otherwise write it again.
  std::remove(install_file("lmbmpsx4.bmp").c_str());
  install_status_skin("lmbmp1_1.bmp");
  readlmbmp(block_.data());
  EXPECT_EQ(szsj1.skin_valid, 0);
  EXPECT_FALSE(image_has_magic(icon(kIconLogo))) << "no icons without the soft-keyboard picture";
}

TEST_F(SkinLoad, DamagedStatusSkinsAreRefused) {
  struct Case {
    const char* what;
    std::string file;
  };
  // This file is well formed until its height field is changed: it claims 1000 rows but holds 40.
  std::string lying_height = bmp24(300, 40, skin_colour, trailer(kPoints, 450));
  put_i32(lying_height, 22, 1000);
  std::string too_wide = bmp24(300, 40, skin_colour, trailer(kPoints, 450));
  // Offset 18 is the width field of the BMP header, and offset 28 below is the bits per pixel.
  put_i32(too_wide, 18, 100000);
  std::string not_24_bits = bmp24(300, 40, skin_colour, trailer(kPoints, 450));
  not_24_bits[28] = 8;
  // Each file breaks one rule. The first has 54 + 4 * 300 + 100 = 1354 bytes, which is under the
  // limit of 2000 although its width is allowed.
  const Case cases[] = {
      {"shorter than 2000 bytes", bmp24(100, 4, skin_colour, trailer(kPoints, 450))},
      {"narrower than 100 pixels", bmp24(99, 40, skin_colour, trailer(kPoints, 450))},
      {"no trailer", bmp24(300, 40, skin_colour)},
      {"height beyond the file", lying_height},
      {"width beyond the limit", too_wide},
      {"8 bits per pixel", not_24_bits},
  };
  for (const Case& c : cases) {
    install_basics();
    install("lmbmp1_1.bmp", c.file);
    readlmbmpbz = 0;
    // Starting from 1 shows that the loader itself writes the 0, and that it is not left over from
    // the previous case.
    szsj1.skin_valid = 1;
    readlmbmp(block_.data());
    EXPECT_EQ(szsj1.skin_valid, 0) << c.what;
    EXPECT_FALSE(image_has_magic(status())) << c.what;
  }
}

TEST_F(SkinLoad, ASecondLoadWithoutClearingTheFlagChangesNothing) {
  install_basics();
  install_status_skin("lmbmp1_1.bmp");
  readlmbmp(block_.data());
  const std::vector<char> before = block_;
  // The file on disk now differs in pixels and points, so a second load that read it would change
  // the block.
  install("lmbmp1_1.bmp", bmp24(300, 40, plain, trailer({{1, 1}}, 0)));
  // With the flag set the call returns 1 at once instead of the byte count, and a null block gives
  // 0 even then.
  EXPECT_EQ(readlmbmp(block_.data()), 1);
  EXPECT_EQ(block_, before);
  EXPECT_EQ(readlmbmp(nullptr), 0);
}

TEST_F(SkinLoad, IconSizeFollowsTheBarHeight) {
  struct Case {
    int zoom, level, digit, icon, logo;
  };
  // The row heights are 18, 36 and 50. Ordinary icons are 4 pixels smaller and the logo uses the
  // full height, both limited to 40. The file size follows the row height, so 36 takes the size 30
  // files although the icons are 32.
  const Case cases[] = {{0, 0, 20, 14, 18}, {0, 1, 30, 32, 36}, {8, 1, 40, 40, 40}};
  for (const Case& c : cases) {
    install_basics(c.digit);
    install_status_skin("lmbmp1_1.bmp");
    szsj1.window_zoom = static_cast<std::uint8_t>(c.zoom);
    qvckbli = c.level;
    readlmbmpbz = 0;
    // Clearing the block keeps icons from the previous case from passing for this one's.
    std::fill(block_.begin(), block_.end(), '\0');
    readlmbmp(block_.data());
    ASSERT_EQ(szsj1.skin_valid, 1) << "zoom " << c.zoom;
    for (int slot : {1, 2, 3, 4, 5, 6, 7, 8, 9}) {
      EXPECT_EQ(image_width(icon(slot)), c.icon) << "slot " << slot << " zoom " << c.zoom;
      EXPECT_EQ(image_height(icon(slot)), c.icon) << "slot " << slot << " zoom " << c.zoom;
    }
    EXPECT_EQ(image_width(icon(kIconLogo)), c.logo) << "zoom " << c.zoom;
  }
}

TEST_F(SkinLoad, BlackIconPixelsTakeTheSkinBackground) {
  install_basics(20);
  install_status_skin("lmbmp1_1.bmp");
  readlmbmp(block_.data());
  const char* full_width = icon(kIconFullWidthOff);
  ASSERT_EQ(image_width(full_width), 14);
  // Column 100 - 14 - 15 + k of the skin, its row 1 for icon row 0.
  const unsigned char* p = pixel(full_width, 0, 2);
  // An icon pixel in column 0 lies over skin column 100 - 14 - 15 = 71, whose blue is 71 / 2 = 35.
  EXPECT_EQ(p[0], 71 / 2);
  EXPECT_EQ(p[1], 2);
  EXPECT_EQ(p[2], 0x40);
  // Icon row 0 takes skin row 1 and icon row 2 takes skin row 2, so the rows are not shifted by a
  // constant.
  EXPECT_EQ(pixel(full_width, 0, 0)[1], 1);
  // Column 13 lies over skin column 71 + 13 = 84.
  EXPECT_EQ(pixel(full_width, 13, 5)[0], 84 / 2);
}

TEST_F(SkinLoad, AnOversizedIconFileLeavesTheNeighbouringSlotsAlone) {
  install_basics(20);
  install_status_skin("lmbmp1_1.bmp");
  // The name is "bjzt1" followed by the size digits 20, not a size of 120.
  install("bjzt120.bmp", bmp24(115, 115, black));  // 39 KiB: six slots' worth
  std::remove(install_file("sjgl20.bmp").c_str());
  char* data_manager = skin() + skin_area::kIcons + kIconDataManager * skin_area::kIconSlot;
  // With its file removed, this slot is not written by its own icon. The pattern therefore reveals
  // a write that spills over from another slot.
  std::memset(data_manager, 0x5A, skin_area::kIconSlot);
  readlmbmp(block_.data());
  EXPECT_EQ(image_width(icon(kIconFullWidthOff)), 14);
  EXPECT_EQ(data_manager[0], 0x5A) << "a missing icon leaves its slot as it was";
  EXPECT_EQ(data_manager[skin_area::kIconSlot - 1], 0x5A);
}

TEST_F(SkinLoad, BigKeyBlockChainsItsPicturesAndColoursTheKey) {
  install("zhtb.bmp", bmp24(10, 10, plain));
  install("pmjpfh.txt", "big keys");
  // The order of the names is the order of the table's entries, which the loop below relies on.
  const char* names[] = {"zhtb1.bmp",    "lumo0.bmp", "xqfy0.bmp", "xhfy0.bmp", "shift0_0.bmp",
                         "shift0_1.bmp", "xxjt0.bmp", "xsjt0.bmp", "ydtb0.bmp", "kgkey0.bmp"};
  for (const char* name : names) install(name, bmp24(4, 4, plain));
  // The gap shows how the chain goes on past a missing picture.
  std::remove(install_file("xhfy0.bmp").c_str());
  szsj1.big_keyboard = 1;
  kcolor0 = 0x123456;
  readlmbmp(block_.data());

  const char* big = skin() + skin_area::kSoftKeyPicture;
  EXPECT_EQ(std::string(big, 8), "big keys");
  std::int32_t table[11];
  std::memcpy(table, big + skin_area::kBigKeyTable, sizeof table);
  EXPECT_EQ(table[0], 3599);
  // A loaded 4 x 4 picture has a 54-byte header and 64 bytes of pixels, 118 in all. With the 10
  // bytes between pictures, the offsets advance by 128: 80, 208, 336, 464. The missing picture
  // adds only 10, so the next offset is 474.
  const int picture = 54 + 4 * 4 * 4;
  const std::int32_t expected[] = {80,
                                   80 + picture + 10,
                                   80 + 2 * (picture + 10),
                                   80 + 3 * (picture + 10),
                                   80 + 3 * (picture + 10) + 10,  // xhfy0 is missing: size 0
                                   80 + 4 * (picture + 10) + 10,
                                   80 + 5 * (picture + 10) + 10,
                                   80 + 6 * (picture + 10) + 10,
                                   80 + 7 * (picture + 10) + 10,
                                   80 + 8 * (picture + 10) + 10};
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(table[1 + i], expected[i]) << names[i];
    // Offsets count from the start of the table, not from the start of the big-key block.
    const char* at = big + skin_area::kBigKeyTable + table[1 + i];
    // The missing picture still has an offset, but no picture signature stands there.
    EXPECT_EQ(image_has_magic(at), i != 3) << names[i];
  }
  // The last picture, kgkey0.bmp, is painted in kcolor0 instead of its own colours. The value
  // reads 0xRRGGBB, so blue comes first in memory as 0x56.
  const unsigned char* key = pixel(big + skin_area::kBigKeyTable + table[10], 0, 0);
  EXPECT_EQ(key[0], 0x56);
  EXPECT_EQ(key[1], 0x34);
  EXPECT_EQ(key[2], 0x12);
}

TEST_F(SkinLoad, KeyFacesTakeTheKeyColour) {
  install_basics();
  install_status_skin("lmbmp1_1.bmp");
  kcolor0 = 0xA0B0C0;
  readlmbmp(block_.data());
  // Both key faces come from files of one plain colour, so finding kcolor0 in the middle proves
  // that they were recoloured.
  for (std::size_t at : {skin_area::kKeyFace0, skin_area::kKeyFace1}) {
    const unsigned char* p = pixel(skin() + at, 5, 5);
    EXPECT_EQ(p[0], 0xC0);
    EXPECT_EQ(p[1], 0xB0);
    EXPECT_EQ(p[2], 0xA0);
  }
}

TEST_F(SkinLoad, TheDataStoreLoadSequenceRunsThePictureLoader) {
  install_basics();
  install_status_skin("lmbmp1_1.bmp");
  write(data_file("lmwbcmxz.zvd"), std::string(77, 'm'));
  // The result is passed on from the picture loader: the 77 bytes of the selection memory.
  EXPECT_EQ(load_pictures(block_.data()), 77);
  EXPECT_EQ(readlmbmpbz, 1);
  EXPECT_EQ(szsj1.skin_valid, 1);
  EXPECT_EQ(std::string(block_.data() + lmmem0.memo_off, 2), "mm") << "the selection memory comes with the pictures";
}

// ---- The generated pictures of the build -----------------------------------------

const std::string kGenerated = std::string(TEST_BINARY_DIR) + "/../install-dir";

class GeneratedSkins : public SkinLoad {
 protected:
  void SetUp() override {
    // The base set-up comes first because it prepares the temporary home. The install directory is
    // then pointed at the generated pictures, and getlmwbdir has to follow the setenv to pick it
    // up.
    SkinLoad::SetUp();
    // A fatal failure in SetUp keeps the test body from running, so missing pictures are reported
    // once and not as many wrong sizes.
    if (!exists(kGenerated + "/lmbmp1_1.bmp")) FAIL() << "the pictures are not generated in " << kGenerated;
    ::setenv(kInstallDirEnv, kGenerated.c_str(), 1);
    getlmwbdir();
  }
};

TEST_F(GeneratedSkins, EveryStyleAndSkinLoadsWithItsIconsAndPictures) {
  for (int style = 0; style <= 4; ++style) {
    for (int status_skin = 0; status_skin <= 3; ++status_skin) {
      const std::string what = "style " + std::to_string(style) + " skin " + std::to_string(status_skin);
      szsj1.window_style = static_cast<std::uint8_t>(style);
      szsj1.status_skin = static_cast<std::uint8_t>(status_skin);
      // Without this, a picture left by an earlier combination could hide one that failed to load.
      std::fill(block_.begin(), block_.end(), '\0');
      readlmbmpbz = 0;
      readlmbmp(block_.data());
      ASSERT_EQ(szsj1.skin_valid, 1) << what;
      EXPECT_EQ(image_width(status()), 100) << what;
      EXPECT_GT(rcName.right, rcName.left) << what;
      EXPECT_LE(rcName.right, xStatusWi) << what;
      // A button may reach one pixel past the bar's height.
      EXPECT_LE(rcSk.bottom, yStatusHi + 1) << what;
      for (int slot : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9})
        EXPECT_TRUE(image_has_magic(icon(slot))) << what << " slot " << slot;
      EXPECT_TRUE(image_has_magic(skin() + skin_area::kSoftKeyPictureSmall)) << what;
      EXPECT_TRUE(image_has_magic(skin() + skin_area::kKeyFace0)) << what;
      EXPECT_TRUE(image_has_magic(skin() + skin_area::kKeyFace1)) << what;
      // The composition and candidate window pictures are checked for the styles above 1.
      if (style > 1) {
        EXPECT_TRUE(image_has_magic(skin() + skin_area::kCompPicture)) << what;
        EXPECT_TRUE(image_has_magic(skin() + skin_area::kCandPicture)) << what;
      }
    }
  }
}

TEST_F(GeneratedSkins, RectanglesMatchTheLayoutTheSkinsWereDrawnFor) {
  for (int style = 0; style <= 2; ++style) {
    // The drawing tool's bar kinds are numbered from 1 and the styles from 0.
    const auto kind = static_cast<pictures::BarKind>(style + 1);
    // The expected points come from the tool's own layout, so the test compares the loader with
    // the source of the skins instead of with copied numbers.
    const pictures::LayoutPoints p = pictures::bar_layout(kind);
    szsj1.window_style = static_cast<std::uint8_t>(style);
    readlmbmpbz = 0;
    readlmbmp(block_.data());
    ASSERT_EQ(szsj1.skin_valid, 1) << "style " << style;
    EXPECT_EQ(yStatusHi, pictures::bar_height(kind)) << "style " << style;
    EXPECT_EQ(xStatusWi, pictures::bar_width(kind)) << "style " << style;
    expect_rect(rcName, p[1].x, p[1].y, p[1].x + p[0].x, p[1].y + p[0].y, "mode name");
    expect_rect(rcMode, p[3].x, p[3].y, p[3].x + 18, p[3].y + 18, "full-width button");
    expect_rect(rcSk, p[8].x, p[8].y, p[8].x + 18, p[8].y + 18, "privacy button");
    expect_rect(rcResult, p[10].x, p[10].y, xStatusWi - 20, p[10].y + 18, "candidate line");
    if (style <= 1) {
      // The same rule as in the loader: at 9 or less the marks go to the ends of the bar,
      // otherwise each starts at its own point.
      const int fp = p[12].x <= 9 ? 0 : p[11].x;
      const int hp = p[12].x <= 9 ? xStatusWi - 36 : p[12].x;
      expect_rect(rcfp, fp, p[10].y, fp + 36, p[10].y + 18, "previous-page mark");
      expect_rect(rchp, hp, p[10].y, hp + 36, p[10].y + 18, "next-page mark");
    }
  }
}

TEST_F(GeneratedSkins, TheLargestWindowsStillLoad) {
  szsj1.window_style = 0;
  szsj1.window_zoom = 9;
  // Zoom 9 at level 4 gives the factor 5.9 and a row of 106 pixels, so the logo is held at its
  // size limit.
  qvckbli = 4;
  readlmbmp(block_.data());
  EXPECT_EQ(szsj1.skin_valid, 1);
  EXPECT_EQ(image_width(icon(kIconLogo)), kLargestIcon);
}

TEST_F(GeneratedSkins, BigKeyboardPicturesAllLoad) {
  for (int n = 0; n <= 3; ++n) {
    szsj1.big_keyboard = 1;
    // The number selects the set of key pictures; each of the four must be complete.
    szsj1.softkey_skin = static_cast<std::uint8_t>(n);
    readlmbmpbz = 0;
    std::fill(block_.begin(), block_.end(), '\0');
    readlmbmp(block_.data());
    const char* big = skin() + skin_area::kSoftKeyPicture + skin_area::kBigKeyTable;
    std::int32_t table[11];
    std::memcpy(table, big, sizeof table);
    // Entry 0 is not a picture offset, so the loop starts at 1.
    for (int i = 1; i <= 10; ++i) {
      EXPECT_TRUE(image_has_magic(big + table[i])) << "key skin " << n << " picture " << i;
    }
    EXPECT_TRUE(image_has_magic(skin() + skin_area::kKeyFace0)) << "key skin " << n;
  }
}

}  // namespace
