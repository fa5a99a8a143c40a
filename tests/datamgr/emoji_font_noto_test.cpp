// The colour-emoji font reader on Debian's Noto Color Emoji
// (fonts-noto-color-emoji): how many pictures it writes, and a few of them
// checked pixel by pixel against the font's own PNG, decoded by GdkPixbuf
// and scaled here.
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "datamgr/emoji/font_reader.h"
#include "datamgr/emoji/font_tables.h"
#include "datamgr/emoji/picture.h"
#include "support/temp_home.h"

namespace datamgr::emoji {
namespace {

constexpr char kNoto[] = "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf";
// Debian 12's font (2.042): its glyphs with a code point of 32 or more.
constexpr long kDebianFontBytes = 10980856;
constexpr int kDebianPictures = 1446;

std::string whole_file(const char* path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// The PNG bytes of the glyph that `code` maps to, found through the tables.
std::string glyph_png(const std::string& font, std::uint32_t code) {
  const FontTables t = find_tables(std::string_view(font).substr(12, 16 * static_cast<std::size_t>(table_count(font))));
  std::vector<std::uint32_t> map;
  glyph_code_map(std::string_view(font).substr(t.cmap.offset, t.cmap.length), map);
  for (const GlyphRecord& r : loadcblcT(std::string_view(font).substr(t.cblc.offset, t.cblc.length), t.cbdt.offset)) {
    if (r.glyph >= map.size() || map[r.glyph] != code) continue;
    const std::uint32_t length = png_length(std::string_view(font).substr(r.offset, kGlyphDataHead));
    return font.substr(r.offset + kGlyphPngStart, length);
  }
  return {};
}

struct Rgba {
  std::uint32_t w = 0, h = 0;
  std::vector<unsigned char> px;  // red, green, blue, alpha
  const unsigned char* at(std::uint32_t x, std::uint32_t y) const { return &px[4 * (static_cast<std::size_t>(y) * w + x)]; }
};

Rgba decode_with_gdk(const std::string& png) {
  Rgba out;
  GdkPixbufLoader* loader = gdk_pixbuf_loader_new_with_type("png", nullptr);
  gdk_pixbuf_loader_write(loader, reinterpret_cast<const guchar*>(png.data()), png.size(), nullptr);
  gdk_pixbuf_loader_close(loader, nullptr);
  GdkPixbuf* pixbuf = gdk_pixbuf_loader_get_pixbuf(loader);
  if (pixbuf && gdk_pixbuf_get_n_channels(pixbuf) == 4) {
    out.w = static_cast<std::uint32_t>(gdk_pixbuf_get_width(pixbuf));
    out.h = static_cast<std::uint32_t>(gdk_pixbuf_get_height(pixbuf));
    const int stride = gdk_pixbuf_get_rowstride(pixbuf);
    const guchar* pixels = gdk_pixbuf_read_pixels(pixbuf);
    for (std::uint32_t y = 0; y < out.h; ++y) out.px.insert(out.px.end(), pixels + y * stride, pixels + y * stride + 4 * out.w);
  }
  g_object_unref(loader);
  return out;
}

// The picture pixel (x, y) the font's PNG should give: the background
// colour (that of the top-left pixel) grey 204 with its alpha, then each
// byte weighted from the four neighbours over 20 x 20, rounded.
std::array<int, 4> expected_pixel(const Rgba& g, std::uint32_t x, std::uint32_t y) {
  const auto keyed = [&g](std::uint32_t sx, std::uint32_t sy, int c) -> int {
    const unsigned char* p = g.at(sx, sy);
    const unsigned char* key = g.at(0, 0);
    const bool background = p[0] == key[0] && p[1] == key[1] && p[2] == key[2];
    return c < 3 && background ? 204 : p[c];
  };
  const std::uint32_t sx = x * g.w / 20, fx = x * g.w % 20, sy = y * g.h / 20, fy = y * g.h % 20;
  const std::uint32_t rx = fx ? sx + 1 : sx, by = fy ? sy + 1 : sy;
  std::array<int, 4> rgba{};
  for (int c = 0; c < 4; ++c) {
    const std::uint32_t v = (20 - fx) * (20 - fy) * keyed(sx, sy, c) + fx * (20 - fy) * keyed(rx, sy, c) +
                            (20 - fx) * fy * keyed(sx, by, c) + fx * fy * keyed(rx, by, c) + 200;
    rgba[static_cast<std::size_t>(c)] = static_cast<int>(v / 400);
  }
  return rgba;
}

class NotoColorEmoji : public TempHome {
 protected:
  void SetUp() override {
    TempHome::SetUp();
    struct stat st {};
    // The font comes with scripts/deps.sh.
    ASSERT_EQ(::stat(kNoto, &st), 0) << "fonts-noto-color-emoji is not installed";
    font_bytes_ = st.st_size;
  }
  long font_bytes_ = 0;
};

TEST_F(NotoColorEmoji, EveryMappedGlyphBecomesAPictureMatchingTheFont) {
  std::vector<char> work(kWorkAreaBytes);
  const EmojiReport report = lmttfloaad(work);
  ASSERT_TRUE(report.ok) << report.reason;
  EXPECT_EQ(report.line, "rirozavu--OK!\r");
  if (font_bytes_ == kDebianFontBytes) {
    EXPECT_EQ(report.written, kDebianPictures);
  } else {
    EXPECT_GT(report.written, 1000);
  }
  EXPECT_TRUE(exists(data_file("tp/u1f981.zvd")));  // the picture the installation check looks for
  EXPECT_FALSE(exists(data_file("tp/u20.zvd")));    // the font has no picture for the blank

  const std::string font = whole_file(kNoto);
  for (const std::uint32_t code : {0x1F981u, 0x1F600u, 0x2764u, 0x1F1E8u, 0x23u}) {
    SCOPED_TRACE(code);
    const Rgba glyph = decode_with_gdk(glyph_png(font, code));
    ASSERT_GT(glyph.w, 0u);
    char name[32];
    std::snprintf(name, sizeof name, "tp/u%x.zvd", code);
    const std::string picture = read(data_file(name));
    ASSERT_EQ(picture.size(), kPictureFileBytes);
    int differing = 0;
    for (std::uint32_t y = 0; y < 20; ++y) {
      for (std::uint32_t x = 0; x < 20; ++x) {
        const std::array<int, 4> want = expected_pixel(glyph, x, y);
        const unsigned char* got = reinterpret_cast<const unsigned char*>(picture.data()) + 54 + 4 * (y * 20 + x);
        // Stored as blue, green, red, alpha.
        if (got[0] != want[2] || got[1] != want[1] || got[2] != want[0] || got[3] != want[3]) ++differing;
      }
    }
    EXPECT_EQ(differing, 0);
  }
}

}  // namespace
}  // namespace datamgr::emoji
