// Emoji of the soft keyboard on a real X server: from a picture file
// "tp/u%x.zvd" (a 20 x 20 fixture written here) and through Pango with the
// colour-emoji font, read back with XGetImage.
#include "text_x11_fixture.h"

#include <cairo-xlib.h>

#include <cstdlib>
#include <cstring>
#include <memory>

#include "ime/drawing/emoji_draw.h"
#include "ime/engine/shared_state.h"  // waylandbz

namespace text_test {
namespace {

constexpr std::uint32_t kGrin = 0x1F600;
constexpr std::uint32_t kTopRow = 0xE02010;   // 0x00RRGGBB
constexpr std::uint32_t kOtherRows = 0x1080F0;

void put32(std::string& bytes, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + static_cast<std::size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

// The picture the data manager writes: a 54-byte header and rows of blue,
// green, red, alpha, top row first; here the top row in one colour and the
// others in another, so the row order shows on the screen.
std::string picture(int width, int height, int header_width, int header_height) {
  const std::size_t pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
  std::string bytes(54 + pixels, '\0');
  bytes[0] = 'B';
  bytes[1] = 'M';
  // The size field agrees with the header, as a consistent liar's would.
  put32(bytes, 2, static_cast<std::uint32_t>(54 + 4 * std::abs(header_width * header_height)));
  put32(bytes, 10, 54);
  put32(bytes, 14, 40);
  put32(bytes, 18, static_cast<std::uint32_t>(header_width));
  put32(bytes, 22, static_cast<std::uint32_t>(header_height));
  bytes[26] = 1;
  bytes[28] = 32;
  put32(bytes, 34, static_cast<std::uint32_t>(pixels));
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) put32(bytes, 54 + static_cast<std::size_t>((y * width + x) * 4),
                                          (y == 0 ? kTopRow : kOtherRows) | 0xFF000000u);
  return bytes;
}

// A pixel with colour in it: neither grey, black nor white.
bool coloured(std::uint32_t pixel) {
  const int r = static_cast<int>((pixel >> 16) & 0xFF), g = static_cast<int>((pixel >> 8) & 0xFF),
            b = static_cast<int>(pixel & 0xFF);
  return std::max({r, g, b}) - std::min({r, g, b}) > 60;
}

int coloured_pixels(const Shot& s) {
  return static_cast<int>(std::count_if(s.pixels.begin(), s.pixels.end(), coloured));
}

class Emoji : public TextX11 {
 protected:
  void SetUp() override {
    TextX11::SetUp();
    saved_emoji_font_ = bqfhztbz;
    saved_skin_ = szsj1.softkey_skin;
    saved_wayland_ = waylandbz;
    bqfhztbz = 1;  // no colour-emoji font: pictures first
    szsj1.softkey_skin = 0;
  }
  void TearDown() override {
    bqfhztbz = saved_emoji_font_;
    szsj1.softkey_skin = saved_skin_;
    waylandbz = saved_wayland_;
    TextX11::TearDown();
  }
  void write_picture(std::uint32_t code, const std::string& bytes) {
    char name[32];
    std::snprintf(name, sizeof name, "tp/u%x.zvd", static_cast<unsigned>(code));
    write(data_file(name), bytes);
  }
  int saved_emoji_font_ = 0;
  std::uint8_t saved_skin_ = 0;
  int saved_wayland_ = 0;
};

TEST_F(Emoji, PictureFileNamedByTheCodePoint) {
  EXPECT_EQ(emoji_picture_path(0x1F600), data_file("tp/u1f600.zvd"));
  EXPECT_EQ(emoji_picture_path(0x2764), data_file("tp/u2764.zvd"));
}

TEST_F(Emoji, PictureSitsOnTheBaseline) {
  const std::string fixture = picture(20, 20, 20, 20);
  ASSERT_EQ(fixture.size(), 1654u);
  write_picture(kGrin, fixture);
  const Window w = white_window();
  TextOutbqfh(w, 30, 60, "😀", kGrin, nullptr);
  const Shot s = shot(w);
  EXPECT_EQ(s.at(30, 40), kTopRow);  // top row 20 above the baseline
  EXPECT_EQ(s.at(49, 40), kTopRow);
  EXPECT_EQ(s.at(30, 41), kOtherRows);
  EXPECT_EQ(s.at(49, 59), kOtherRows);  // bottom row just above the baseline
  int left, top, right, bottom;
  ASSERT_TRUE(s.ink_box(&left, &top, &right, &bottom));
  EXPECT_EQ(left, 30);
  EXPECT_EQ(top, 40);
  EXPECT_EQ(right, 49);
  EXPECT_EQ(bottom, 59);
}

TEST_F(Emoji, UnsoundPicturesAreDrawnAsText) {
  struct Case {
    const char* what;
    std::string bytes;
  };
  std::string short_file = picture(20, 20, 20, 20);
  short_file.resize(999);
  const Case cases[] = {
      {"999 bytes", short_file},
      {"a header larger than the bytes read", picture(20, 20, 60, 60)},
      {"a negative height", picture(20, 20, 20, -20)},
      {"no BM", std::string("XX") + picture(20, 20, 20, 20).substr(2)},
      {"larger than what is read", picture(60, 60, 60, 60)},  // 14454 bytes, 12288 read
  };
  const Window w = white_window();
  for (const Case& c : cases) {
    write_picture(kGrin, c.bytes);
    clear(w);
    TextOutbqfh0(w, 30, 100, "W", kGrin, nullptr);
    const Shot s = shot(w);
    EXPECT_EQ(s.count(kTopRow), 0) << c.what;
    EXPECT_EQ(s.count(kOtherRows), 0) << c.what;
    EXPECT_GT(kSide * kSide - s.count(kWhite), 10) << c.what << ": the text instead";
  }
}

TEST_F(Emoji, NoPictureForControlCodes) {
  write_picture(0x1F, picture(20, 20, 20, 20));
  const Window w = white_window();
  TextOutbqfh0(w, 30, 60, "W", 0x1F, nullptr);
  EXPECT_EQ(shot(w).count(kWhite), kSide * kSide);
}

TEST_F(Emoji, ColourFontThroughPango) {
  struct Case {
    const char* what;
    int emoji_font;  // bqfhztbz
    int wayland;
  };
  const Case cases[] = {
      {"colour font installed", 2, 0},
      {"no picture file: the font anyway", 1, 0},
      {"Wayland session", 2, 1},
  };
  const Window w = white_window();
  for (const Case& c : cases) {
    bqfhztbz = c.emoji_font;
    waylandbz = c.wayland;
    clear(w);
    TextOutbqfh(w, 40, 80, "😀", kGrin, nullptr);
    const Shot s = shot(w);
    EXPECT_GT(coloured_pixels(s), 40) << c.what;
    int left, top, right, bottom;
    ASSERT_TRUE(s.ink_box(&left, &top, &right, &bottom)) << c.what;
    // The layout's top-left corner lies at (x, y - 20).
    EXPECT_GE(left, 40) << c.what;
    EXPECT_GE(top, 60) << c.what;
    EXPECT_LE(right, 40 + 40) << c.what;
    EXPECT_LE(bottom, 60 + 40) << c.what;
  }
  const char* backend = std::getenv("GDK_BACKEND");
  EXPECT_STREQ(backend ? backend : "", "wayland");  // programs started later follow the session
  ::unsetenv("GDK_BACKEND");
  ::unsetenv("CLUTTER_BACKEND");
}

TEST_F(Emoji, TextIsBoundedToOneEmojiWorth) {
  std::string ten, thirty;
  for (int i = 0; i < 10; ++i) ten += "😀";  // 40 bytes: the most that is drawn
  for (int i = 0; i < 30; ++i) thirty += "😀";
  const Window w = white_window();
  bqfhztbz = 2;
  TextOutbqfh(w, 0, 60, thirty.c_str(), kGrin, nullptr);
  const Shot long_text = shot(w);
  clear(w);
  TextOutbqfh(w, 0, 60, ten.c_str(), kGrin, nullptr);
  EXPECT_TRUE(long_text == shot(w));
  EXPECT_GT(coloured_pixels(long_text), 40);
}

}  // namespace
}  // namespace text_test
