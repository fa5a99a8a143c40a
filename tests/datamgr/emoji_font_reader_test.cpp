// The colour-emoji font reader on fonts made here: sound ones (which glyphs
// become pictures, and their pixels) and broken ones (truncated, huge cmap
// groups, offsets and lengths outside the file, damaged PNGs): a clear line,
// no crash, nothing written but pictures in the data dir's "tp".
#include "datamgr/emoji/font_reader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "common/dirs.h"
#include "datamgr/emoji/font_tables.h"
#include "datamgr/emoji/picture.h"
#include "support/temp_home.h"
#include "emoji_font_builder.h"

namespace datamgr::emoji {
namespace {

namespace fs = std::filesystem;
using emoji_test::BuiltFont;
using emoji_test::Glyph;
using emoji_test::make_png;
using emoji_test::put16;
using emoji_test::put32;

std::uint32_t le32(const std::string& s, std::size_t at) {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(s[at + static_cast<std::size_t>(i)]);
  return v;
}

// Pixel (x, y) of a picture file as 0xAARRGGBB.
std::uint32_t picture_pixel(const std::string& file, int x, int y) {
  const std::size_t at = 54 + 4 * static_cast<std::size_t>(y * 20 + x);
  const auto b = [&](std::size_t i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(file[at + i])); };
  return (b(3) << 24) | (b(2) << 16) | (b(1) << 8) | b(0);
}

// Sets the width and height of a PNG's header chunk, its checksum made to
// match, so that only the sizes are wrong.
void set_png_size(std::string& bytes, std::size_t png, std::uint32_t w, std::uint32_t h) {
  put32(bytes, png + 16, w);
  put32(bytes, png + 20, h);
  std::uint32_t crc = 0xFFFFFFFF;
  for (std::size_t i = png + 12; i < png + 12 + 4 + 13; ++i) {
    crc ^= static_cast<unsigned char>(bytes[i]);
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  put32(bytes, png + 29, ~crc);
}

// A glyph picture: transparent black background, an opaque black ring, and
// a red square in the middle.
std::uint32_t face(std::uint32_t x, std::uint32_t y) {
  if (x >= 48 && x < 88 && y >= 44 && y < 84) return 0xFFE01010;
  if (x >= 20 && x < 116 && y >= 20 && y < 108) return 0xFF000000;
  return 0x00000000;
}

class EmojiFontReader : public TempHome {
 protected:
  std::string font_path() const { return home() + "/font/NotoColorEmoji.ttf"; }
  EmojiReport convert(const std::string& bytes) {
    write(font_path(), bytes);
    std::vector<char> work(kWorkAreaBytes);
    return convert_emoji_font(font_path(), work);
  }
  std::string picture(std::uint32_t code) const { return data_file(picture_name(code)); }
  // Every file under the test's folders but the font.
  std::set<std::string> files() const {
    std::set<std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(fs::path(home()).parent_path())) {
      if (entry.is_regular_file() && entry.path() != font_path()) found.insert(entry.path().string());
    }
    return found;
  }
  // The files that appeared are all pictures in "tp", of 1654 bytes.
  void expect_only_pictures(const std::set<std::string>& before, const std::string& what) {
    for (const std::string& f : files()) {
      if (before.count(f)) continue;
      EXPECT_EQ(fs::path(f).parent_path().string(), data_file("tp")) << what << ": " << f;
      EXPECT_EQ(fs::file_size(f), kPictureFileBytes) << what << ": " << f;
    }
  }
};

const std::string kFace = make_png(136, 128, PNG_FORMAT_RGBA, face);
const std::string kOpaque = make_png(30, 30, PNG_FORMAT_RGB, [](std::uint32_t x, std::uint32_t) {
  return x < 15 ? 0xFF2040C0u : 0xFF30A050u;
});
const std::string kGrey = make_png(20, 20, PNG_FORMAT_GRAY, [](std::uint32_t, std::uint32_t) { return 0xFF808080u; });

TEST_F(EmojiFontReader, OnePicturePerGlyphWithACodeFrom32) {
  const BuiltFont font = emoji_test::build_font({
      {0x1F600, kFace},
      {0x2764, kOpaque},  // RGB without alpha: made opaque
      {0x41, kGrey},      // grey: no picture
      {0x1F, kFace},      // a control code: no picture
      {0, kFace},         // no code point
      {0x20, kFace},      // the first code that gets one
  });
  const EmojiReport report = convert(font.bytes);
  EXPECT_TRUE(report.ok);
  EXPECT_EQ(report.line, "rirozavu--OK!\r");
  EXPECT_EQ(report.written, 3);
  EXPECT_TRUE(exists(picture(0x1F600)));
  EXPECT_TRUE(exists(picture(0x2764)));
  EXPECT_TRUE(exists(picture(0x20)));
  EXPECT_FALSE(exists(picture(0x41)));
  EXPECT_FALSE(exists(picture(0x1F)));
  EXPECT_EQ(picture(0x1F600), data_file("tp/u1f600.zvd"));

  const std::string grin = read(picture(0x1F600));
  ASSERT_EQ(grin.size(), 1654u);
  EXPECT_EQ(grin.substr(0, 2), "BM");
  const struct {
    std::size_t at;
    std::uint32_t value;
  } fields[] = {{2, 1654}, {6, 0}, {10, 54}, {14, 40}, {18, 20}, {22, 20}, {30, 0}, {34, 1600}};
  for (const auto& f : fields) EXPECT_EQ(le32(grin, f.at), f.value) << "header byte " << f.at;
  EXPECT_EQ(le32(grin, 26), 1u | (32u << 16));  // planes 1, 32 bits
  // The background (the top-left colour, transparent black) and the ring
  // (opaque black, the same blue, green and red) are grey, each with its own
  // alpha; the red square keeps its colour.
  EXPECT_EQ(picture_pixel(grin, 0, 0), 0x00CCCCCCu);
  EXPECT_EQ(picture_pixel(grin, 4, 4), 0xFFCCCCCCu);    // source (27, 25): ring
  EXPECT_EQ(picture_pixel(grin, 10, 10), 0xFFE01010u);  // source (68, 64): square

  const std::string opaque = read(picture(0x2764));
  EXPECT_EQ(picture_pixel(opaque, 2, 5), 0xFFCCCCCCu);  // the key colour (the left half)
  EXPECT_EQ(picture_pixel(opaque, 15, 5), 0xFF30A050u);
}

TEST_F(EmojiFontReader, LaterGroupWinsAGlyph) {
  BuiltFont font = emoji_test::build_font({{0x1F600, kFace}, {0x1F601, kFace}});
  // The second group points to glyph 1 as well.
  put32(font.bytes, font.groups + 12 + 8, 1);
  const EmojiReport report = convert(font.bytes);
  EXPECT_EQ(report.written, 1);
  EXPECT_FALSE(exists(picture(0x1F600)));
  EXPECT_TRUE(exists(picture(0x1F601)));
}

TEST_F(EmojiFontReader, BrokenFontsGiveTheirLineAndWriteOnlyPictures) {
  const BuiltFont good = emoji_test::build_font({{0x1F600, kFace}, {0x1F601, kOpaque}, {0x1F602, kFace}});
  struct Case {
    const char* what;
    std::function<void(std::string&)> damage;
    const char* line;
    int written;
  };
  const std::size_t records = good.records;
  const Case cases[] = {
      {"truncated to 8 bytes", [](std::string& b) { b.resize(8); }, "read ttffile top err!\r", 0},
      {"truncated in the table directory", [](std::string& b) { b.resize(30); }, "read ttffile table err!\r", 0},
      {"truncated in the CBLC table", [&](std::string& b) { b.resize(good.cblc + 20); }, "CBLCtable err!\r", 0},
      {"truncated in the CBDT table", [&](std::string& b) { b.resize(good.glyph_data[1] + 40); }, "CBLCtable err!\r", 0},
      {"one table", [](std::string& b) { put16(b, 4, 1); }, "ttftop->numTables err=1!\r\n", 0},
      {"101 tables", [](std::string& b) { put16(b, 4, 101); }, "ttftop->numTables err=101!\r\n", 0},
      {"no CBLC", [&](std::string& b) { b.replace(records, 4, "XXXX"); }, "no CBLCtable err!\r", 0},
      {"no CBDT", [&](std::string& b) { b.replace(records + 16, 4, "XXXX"); }, "no CBDTtable err!\r", 0},
      {"no cmap", [&](std::string& b) { b.replace(records + 32, 4, "XXXX"); }, "no cmap table err!\r", 0},
      {"CBLC offset past the file", [&](std::string& b) { put32(b, records + 8, 0xFFFFFF00); }, "CBLCtable err!\r", 0},
      {"CBLC length past the file", [&](std::string& b) { put32(b, records + 12, 0x7FFFFFFF); }, "CBLCtable err!\r", 0},
      {"CBLC larger than the work area",
       [&](std::string& b) {
         put32(b, records + 12, static_cast<std::uint32_t>(kWorkAreaBytes + 1));
         b.resize(good.cblc + kWorkAreaBytes + 1);
       },
       "CBLCtable err!\r", 0},
      {"cmap length past the file", [&](std::string& b) { put32(b, records + 32 + 12, 0xFFFFFFF0); }, "read cmap table err!\r", 0},
      {"sub-table array elements beyond the table", [&](std::string& b) { put32(b, good.cblc + 16, 0xFFFFFFFF); },
       "rirozavu--OK!\r", 3},
      {"sub-table offset past the table", [&](std::string& b) { put32(b, good.cblc + 56 + 4, 0x7FFFFFF0); },
       "CBLCtable err!\r", 0},
      {"glyph range past the offsets", [&](std::string& b) { put16(b, good.cblc + 56 + 2, 0xFFFF); }, "CBLCtable err!\r", 0},
      {"image data offset past the file", [&](std::string& b) { put32(b, good.subtable + 4, 0xFFFFFFF0); },
       "rirozavu--OK!\r", 0},
      {"a glyph offset past the CBDT table", [&](std::string& b) { put32(b, good.subtable + 8 + 4, 0x7FFFFFF0); },
       "rirozavu--OK!\r", 2},
      {"a PNG length past the CBDT table", [&](std::string& b) { put32(b, good.glyph_data[0] + 5, 0xFFFFFFF0); },
       "rirozavu--OK!\r", 2},
      {"a PNG length of 0", [&](std::string& b) { put32(b, good.glyph_data[0] + 5, 0); }, "rirozavu--OK!\r", 2},
      {"a damaged PNG", [&](std::string& b) {
         for (std::size_t i = 60; i < 200; ++i) b[good.glyph_data[0] + 9 + i] ^= 0x5A;
       }, "rirozavu--OK!\r", 2},
      {"a PNG of 100000 x 100000", [&](std::string& b) { set_png_size(b, good.glyph_data[0] + 9, 100000, 100000); },
       "rirozavu--OK!\r", 2},
      {"a PNG larger than the work area", [&](std::string& b) { set_png_size(b, good.glyph_data[0] + 9, 1000, 1000); },
       "rirozavu--OK!\r", 2},
      {"a PNG larger than its data", [&](std::string& b) { set_png_size(b, good.glyph_data[0] + 9, 400, 400); },
       "rirozavu--OK!\r", 2},
      {"cmap group count past the table", [&](std::string& b) { put32(b, good.groups - 4, 0xFFFFFFFF); },
       "rirozavu--OK!\r", 3},
      {"cmap subtable offset past the table", [&](std::string& b) { put32(b, good.cmap + 8, 0x7FFFFFFF); },
       "rirozavu--OK!\r", 0},
      {"cmap encoding count past the table", [&](std::string& b) { put16(b, good.cmap + 2, 0xFFFF); },
       "rirozavu--OK!\r", 3},
      {"cmap subtable of format 4", [&](std::string& b) { put16(b, good.groups - 16, 4); }, "rirozavu--OK!\r", 0},
      {"only a platform 3, encoding 1 subtable", [&](std::string& b) { put16(b, good.cmap + 6, 1); },
       "rirozavu--OK!\r", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(data_file("tp"));
    std::string bytes = good.bytes;
    c.damage(bytes);
    const auto before = files();
    const EmojiReport report = convert(bytes);
    EXPECT_EQ(report.line, c.line);
    EXPECT_EQ(report.written, c.written);
    EXPECT_EQ(report.ok, std::string(c.line) == "rirozavu--OK!\r");
    if (!report.ok) {
      EXPECT_FALSE(report.reason.empty());
    }
    expect_only_pictures(before, c.what);
  }
}

TEST_F(EmojiFontReader, HugeCmapGroupsCostNoMoreThanTheMappedGlyphs) {
  BuiltFont font = emoji_test::build_font({{0x1F600, kFace}, {0x1F601, kFace}});
  // The first group claims every 32-bit code from 0x20 on, starting at
  // glyph 0; the second group starts near the last mapped glyph id.
  put32(font.bytes, font.groups, 0x20);
  put32(font.bytes, font.groups + 4, 0xFFFFFFFF);
  put32(font.bytes, font.groups + 8, 0);
  put32(font.bytes, font.groups + 12, 0x10);
  put32(font.bytes, font.groups + 16, 0xFFFFFFFF);
  put32(font.bytes, font.groups + 20, kMappedGlyphs - 2);
  const EmojiReport report = convert(font.bytes);
  EXPECT_EQ(report.line, "rirozavu--OK!\r");
  // Glyphs 1 and 2 keep the codes of the first group.
  EXPECT_EQ(report.written, 2);
  EXPECT_TRUE(exists(picture(0x21)));
  EXPECT_TRUE(exists(picture(0x22)));

  std::vector<std::uint32_t> map;
  const std::string cmap = font.bytes.substr(font.cmap, font.cbdt - font.cmap);
  ASSERT_EQ(glyph_code_map(cmap, map), CmapResult::Mapped);
  ASSERT_EQ(map.size(), kMappedGlyphs);
  EXPECT_EQ(map[kMappedGlyphs - 3], 0x20 + kMappedGlyphs - 3);
  EXPECT_EQ(map[kMappedGlyphs - 2], 0x10u);
  EXPECT_EQ(map[kMappedGlyphs - 1], 0x11u);
}

TEST_F(EmojiFontReader, CodesBeyondUnicodeAreNotMapped) {
  BuiltFont font = emoji_test::build_font({{0x1F600, kFace}});
  put32(font.bytes, font.groups, 0x110000);
  put32(font.bytes, font.groups + 4, 0x110005);
  EXPECT_EQ(convert(font.bytes).written, 0);
}

TEST_F(EmojiFontReader, PicturesStayInTheDataDir) {
  const BuiltFont font = emoji_test::build_font({{0x1F600, kFace}});
  // "tp" as a link to a folder elsewhere is not followed.
  const std::string elsewhere = home() + "/elsewhere";
  fs::create_directories(elsewhere);
  fs::create_directory_symlink(elsewhere, data_file("tp"));
  const EmojiReport report = convert(font.bytes);
  EXPECT_FALSE(report.ok);
  EXPECT_EQ(report.written, 0);
  EXPECT_TRUE(fs::is_empty(elsewhere));
}

TEST_F(EmojiFontReader, NoFont) {
  const auto before = files();
  std::vector<char> work(kWorkAreaBytes);
  const EmojiReport report = convert_emoji_font(find_font({home() + "/none", home()}), work);
  EXPECT_EQ(report.line, "no ttffile!\r");
  EXPECT_EQ(report.written, 0);
  expect_only_pictures(before, "no font");

  write(home() + "/b/NotoColorEmoji.ttf", "x");
  write(home() + "/c/NotoColorEmoji.ttf", "x");
  EXPECT_EQ(find_font({home() + "/a", home() + "/b", home() + "/c"}), home() + "/b/NotoColorEmoji.ttf");
}

// The scaling on its own.
std::string image(std::uint32_t w, std::uint32_t h) {
  std::string s(image_bytes(w, h), '\0');
  wwbmpwj(s.data(), w, h);
  return s;
}

void set_blue(std::string& img, std::uint32_t w, std::uint32_t x, std::uint32_t y, unsigned char v) {
  img[54 + 4 * (static_cast<std::size_t>(y) * w + x)] = static_cast<char>(v);
}

TEST(EmojiPictureScaling, BilinearWeightsAndRounding) {
  // Target (19, 19) of a 136 x 128 glyph: sources (129, 121), (130, 121),
  // (129, 122), (130, 122) with fx = 4, fy = 12.
  std::string src = image(136, 128);
  set_blue(src, 136, 129, 121, 100);
  set_blue(src, 136, 130, 121, 200);
  set_blue(src, 136, 129, 122, 50);
  set_blue(src, 136, 130, 122, 250);
  std::string dst = image(20, 20);
  Bilinear(src.data(), dst.data());
  // (16*8*100 + 4*8*200 + 16*12*50 + 4*12*250 + 200) / 400 = 41000 / 400
  EXPECT_EQ(static_cast<unsigned char>(dst[54 + 4 * (19 * 20 + 19)]), 102);
  EXPECT_EQ(static_cast<unsigned char>(dst[54 + 4 * (19 * 20 + 18)]), 0);
}

TEST(EmojiPictureScaling, SmallSourcesStayInsideThemselves) {
  // A 7 x 3 picture that is white, with a guard of other bytes behind it
  // that the scaling must not take in.
  std::string src = image(7, 3);
  std::fill(src.begin() + 54, src.end(), '\xFF');
  src += std::string(64, '\x11');
  std::string dst = image(20, 20);
  Bilinear(src.data(), dst.data());
  for (std::size_t i = 54; i < dst.size(); ++i) ASSERT_EQ(static_cast<unsigned char>(dst[i]), 0xFF) << i;
}

TEST(EmojiPictureScaling, ColourKeyKeepsAlpha) {
  std::string img = image(2, 2);
  const unsigned char pixels[] = {0, 0, 0, 0, 0, 0, 0, 255, 1, 0, 0, 255, 0, 0, 0, 128};
  std::copy(std::begin(pixels), std::end(pixels), img.begin() + 54);
  apply_colour_key(img.data());
  const unsigned char expected[] = {204, 204, 204, 0, 204, 204, 204, 255, 1, 0, 0, 255, 204, 204, 204, 128};
  for (std::size_t i = 0; i < sizeof expected; ++i) EXPECT_EQ(static_cast<unsigned char>(img[54 + i]), expected[i]) << i;
}

}  // namespace
}  // namespace datamgr::emoji
