// The pictures the colour-emoji font reader writes from Debian's Noto Color
// Emoji, drawn by the input-method process's emoji drawing on a real X
// server (an Xvfb of the test) as it draws emoji candidates when the font is
// installed but not enabled: each picture lands on the screen pixel for
// pixel, its bottom row on the baseline. The screen goes to
// <build>/tests/screenshots/datamgr_emoji_pictures.png.
#include "ime/drawing/text_x11_fixture.h"

#include <sys/stat.h>

#include <filesystem>

#include "datamgr/emoji/font_reader.h"
#include "ime/drawing/emoji_draw.h"
#include "support/x11_pixels.h"

namespace text_test {
namespace {

constexpr char kNoto[] = "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf";

class EmojiFontDrawn : public TextX11 {
 protected:
  void SetUp() override {
    TextX11::SetUp();
    if (HasFatalFailure()) return;
    struct stat st {};
    // The font comes with scripts/deps.sh.
    ASSERT_EQ(::stat(kNoto, &st), 0) << "fonts-noto-color-emoji is not installed";
    saved_emoji_font_ = bqfhztbz;
    bqfhztbz = 1;  // installed, not enabled: the pictures are drawn
  }
  void TearDown() override {
    bqfhztbz = saved_emoji_font_;
    TextX11::TearDown();
  }
  int saved_emoji_font_ = 0;
};

TEST_F(EmojiFontDrawn, PicturesOfTheFontAreDrawnAsCandidates) {
  std::vector<char> work(datamgr::emoji::kWorkAreaBytes);
  ASSERT_TRUE(datamgr::emoji::lmttfloaad(work).ok);

  const struct {
    std::uint32_t code;
    const char* text;
  } candidates[] = {{0x1F981, "🦁"}, {0x1F600, "😀"}, {0x2764, "❤"}, {0x1F44D, "👍"}};
  const Window w = white_window();
  int x = 20;
  for (const auto& c : candidates) {
    TextOutbqfh(w, x, 60, c.text, c.code, nullptr);
    x += 30;
  }
  XSync(display, False);
  const Shot s = shot(w);

  x = 20;
  for (const auto& c : candidates) {
    SCOPED_TRACE(c.text);
    const std::string picture = read(emoji_picture_path(c.code));
    ASSERT_EQ(picture.size(), 1654u);
    int differing = 0;
    int coloured = 0;
    for (int py = 0; py < 20; ++py) {
      for (int px = 0; px < 20; ++px) {
        const auto* p = reinterpret_cast<const unsigned char*>(picture.data()) + 54 + 4 * (py * 20 + px);
        const std::uint32_t want = (static_cast<std::uint32_t>(p[2]) << 16) | (p[1] << 8) | p[0];
        const std::uint32_t got = s.at(x + px, 40 + py);  // the top row 20 above the baseline
        if (got != want) ++differing;
        if (got != 0xCCCCCC && got != kWhite) ++coloured;
      }
    }
    EXPECT_EQ(differing, 0);
    EXPECT_GT(coloured, 40);  // a picture, not the grey background alone
    EXPECT_EQ(s.at(x + 10, 60), kWhite);  // nothing below the baseline
    x += 30;
  }

  Image image(XGetImage(display, w, 0, 0, kSide, kSide, AllPlanes, ZPixmap));
  ASSERT_TRUE(image);
  const std::string folder = std::string(TEST_BINARY_DIR) + "/screenshots";
  std::filesystem::create_directories(folder);
  EXPECT_TRUE(save_png(image.get(), folder + "/datamgr_emoji_pictures.png"));
}

}  // namespace
}  // namespace text_test
