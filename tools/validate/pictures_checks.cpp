// Checks of the pictures against what their loaders rely on: 24-bit BMPs
// with pixels at byte 54 and rows padded to four bytes, each file within the
// bytes its reader takes, each loaded 32-bit form within the place it goes
// to, the layout trailers behind the skins sane, the shapes the painters
// slice (tiled columns, frame borders) really repeatable, and the PNG and
// JPEG pictures of the panels decodable at the sizes the windows show.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "tools/pictures/bmp_format.h"
#include "tools/pictures/reader_limits.h"
#include "tools/pictures/status_layout.h"
#include "tools/validate/check.h"

using namespace pictures;

namespace {

// Examines the picture files for format, size and the pixel patterns that drawing relies on. BMPs
// go through load_bmp, which sets ok only once the header and the exact length are accepted;
// callers test that flag before they read pixels or the layout trailer. The checks then compare
// the converted form with the room set aside for it and test slices for uniform colour or enough
// contrast. PNG and JPEG files are judged by a few header bytes alone, without decoding the
// picture.
struct LoadedBmp {
  std::string file;
  BmpHeader header;
  bool ok = false;
};

// Reads a BMP and checks the form every loader expects; `trailer` says
// whether the 100-byte layout trailer must follow the rows.
LoadedBmp load_bmp(CheckContext& ctx, const std::string& name, long read_limit, bool trailer) {
  LoadedBmp bmp;
  bmp.file = ctx.read(name);
  if (bmp.file.empty()) return bmp;
  // A reference to the member just assigned, so the tests below look at the same header that is
  // returned.
  const BmpHeader& h = bmp.header = parse_bmp_header(bmp.file);
  if (!ctx.expect(h.valid, name + " does not start with BM")) return bmp;
  if (!ctx.expect(h.bits == 24 && h.pixel_offset == kBmpHeaderSize, name + " is not 24-bit with pixels at byte 54"))
    return bmp;
  // Zero sizes fail here, and so do negative ones; a negative height marks a BMP stored top row
  // first.
  if (!ctx.expect(h.width > 0 && h.width <= kMaxBmpWidth && h.height > 0 && h.height <= kMaxBmpHeight,
                  name + " has a size the converter refuses"))
    return bmp;
  // The length must match exactly. A 10 x 10 picture has rows of 30 bytes padded to 32, so 54 +
  // 320 = 374 bytes, and 474 with the trailer.
  const long expected = kBmpHeaderSize + h.pixel_bytes() + (trailer ? kTrailerSize : 0);
  if (!ctx.expect(static_cast<long>(bmp.file.size()) == expected,
                  name + " is " + std::to_string(bmp.file.size()) + " bytes, expected " + std::to_string(expected)))
    return bmp;
  // A file that is too long is recorded, yet ok is still set, since its contents can be examined
  // all the same.
  ctx.expect(static_cast<long>(bmp.file.size()) <= read_limit,
             name + " is longer than the " + std::to_string(read_limit) + " bytes its reader takes");
  bmp.ok = true;
  return bmp;
}

// The loaded form plus the 100 bytes the converter copies behind it.
long loaded_bytes(const BmpHeader& h) { return converted_size(h.width, h.height) + kConvertedTrailer; }

void expect_fits(CheckContext& ctx, const std::string& name, const BmpHeader& h, long area) {
  ctx.expect(loaded_bytes(h) <= area,
             name + " loads into " + std::to_string(loaded_bytes(h)) + " bytes, more than its " + std::to_string(area));
}

// The coordinates are not tested here; both points must lie inside the picture.
bool same_pixel(const LoadedBmp& b, int x0, int y0, int x1, int y1) {
  return bmp_pixel(b.file, b.header, x0, y0) == bmp_pixel(b.file, b.header, x1, y1);
}

// True when columns [from, to) hold the same colour in every row.
bool columns_uniform(const LoadedBmp& b, int from, int to) {
  // Each row is compared with its own first column, so colours may change from row to row but not
  // along a row. The end column must not exceed the width.
  for (int y = 0; y < b.header.height; ++y)
    for (int x = from + 1; x < to; ++x)
      if (!same_pixel(b, from, y, x, y)) return false;
  return true;
}

// Only for pictures loaded with the trailer required; on others the last 100 bytes would be pixel
// data.
LayoutPoints trailer_of(const LoadedBmp& b) {
  return unpack_layout_trailer(std::string_view(b.file).substr(b.file.size() - kTrailerSize));
}

// Highest byte first, as PNG and JPEG store their numbers: 00 00 00 10 gives 16. The caller must
// make sure that the bytes exist.
long big_endian(const std::string& s, std::size_t at, int bytes) {
  long v = 0;
  for (int i = 0; i < bytes; ++i) v = v << 8 | static_cast<unsigned char>(s[at + i]);
  return v;
}

}  // namespace

DIVOVAZEDU_CHECK(pictures_status_skins) {
  constexpr int kCell = 18;
  for (int s = 1; s <= 3; ++s)
    for (BarKind kind : {BarKind::two_rows, BarKind::one_row, BarKind::compact}) {
      // The kind's number is part of the file name, so changing the enumeration's values changes
      // which files are read.
      const int t = static_cast<int>(kind);
      const std::string name = "lmbmp" + std::to_string(s) + "_" + std::to_string(t) + ".bmp";
      const LoadedBmp b = load_bmp(ctx, name, kStatusSkinReadLimit, true);
      if (!b.ok) continue;
      const BmpHeader& h = b.header;
      ctx.expect(static_cast<long>(b.file.size()) >= kStatusSkinMinBytes, name + " is below the 2000 bytes required");
      // The loader keeps 85 + 15 columns of 300-byte rows: a 100-pixel-wide
      // file loses nothing.
      if (!ctx.expect(h.width == kSkinWidth, name + " is not 100 pixels wide")) continue;
      const int height = static_cast<int>(h.height);
      const bool compact = kind == BarKind::compact;
      // Zoom is counted in tenths, so 10 is the natural size. The compact bar grows in both
      // directions, the long bars only in height. Division drops the remainder: height 25 at zoom
      // 15 gives 37 rows.
      const long zoom = compact ? kCompactBarMaxZoom : kLongBarMaxZoom;
      const long scaled_w = compact ? kSkinWidth * zoom / 10 : kSkinWidth;
      // Each scaled pixel takes four bytes; the header and the trailer are stored with them.
      const long scaled = kBmpHeaderSize + 4 * scaled_w * (height * zoom / 10) + kTrailerSize;
      ctx.expect(scaled <= kStatusSkinArea, name + " at the largest zoom outgrows the skin's place");

      // Point 0 is the size of the mode name's box and point 1 its corner. Points 3 to 8 are the
      // corners of the icon cells, 9 and 10 the places of the code and candidate lines, and 11 and
      // 12 the page marks.
      const LayoutPoints p = trailer_of(b);
      const int bar_w = bar_width(kind);
      ctx.expect(p[0].x > 0 && p[0].y > 0 && p[1].x >= 0 && p[1].y >= 0 && p[1].x + p[0].x <= bar_w &&
                     p[1].y + p[0].y <= height,
                 name + ": the mode name's box lies outside the bar");
      for (int i = 3; i <= 8; ++i) {
        // A cell may begin one pixel inside the right edge of the name's box, but not further in.
        ctx.expect(p[i].x >= p[1].x + p[0].x - 1 && p[i].x + kCell <= bar_w && p[i].y >= 1 && p[i].y + kCell <= height,
                   name + ": icon cell " + std::to_string(i) + " lies outside the bar or over the name");
        // Cells are 18 pixels wide but need to be only 16 apart, so an overlap of up to two pixels
        // is accepted.
        if (i > 3) ctx.expect(p[i].x - p[i - 1].x >= 16, name + ": icon cells overlap");
      }
      if (compact) {
        // Columns b .. b + h/2 - 1 repeat to the bar's end.
        const int b0 = p[1].x + p[0].x + height;
        // With a name box from 2 to 22 and a height of 30, b0 is 52 and the slice covers columns
        // 52 to 66. The position is tested first because the comparison would otherwise read
        // beyond the row.
        if (ctx.expect(b0 + height / 2 <= kSkinWidth, name + ": the repeated slice passes the picture"))
          ctx.expect(columns_uniform(b, b0, b0 + height / 2), name + ": the repeated slice is not uniform");
      } else {
        // Columns 15..99 repeat along the bar, so they must all be alike.
        ctx.expect(columns_uniform(b, 15, kSkinWidth), name + ": columns 15 to 99 differ, the bar would show seams");
        // The code line has to start at least one full cell to the right of the last icon's
        // corner.
        ctx.expect(p[9].x >= p[8].x + kCell && p[9].x < bar_w && p[10].x < bar_w && p[10].y < height,
                   name + ": the code or candidate line lies outside the bar or over the icons");
        // The page marks are tested only when the second one lies beyond x = 9. Each needs two
        // cells, 36 pixels, before the next mark or the bar's end.
        if (p[12].x > 9)
          ctx.expect(p[11].x + 2 * kCell <= p[12].x && p[12].x + 2 * kCell <= bar_w,
                     name + ": the page marks overlap or pass the bar's end");
      }
      // Icons take their background from columns width - 29 .. width - 16.
      ctx.expect(columns_uniform(b, kSkinWidth - 14 - 15, kSkinWidth - 15),
                 name + ": the icons' background columns are not uniform");
      ctx.note(name + " " + std::to_string(b.file.size()) + " bytes, 100 x " + std::to_string(height));
    }
}

DIVOVAZEDU_CHECK(pictures_window_frames) {
  const LoadedBmp box = load_bmp(ctx, "lmbmpsx7.bmp", kCompositionBoxReadLimit, true);
  if (box.ok) {
    expect_fits(ctx, "lmbmpsx7.bmp", box.header, kCompositionBoxArea);
    const LayoutPoints p = trailer_of(box);
    ctx.expect(p[9].x >= 5 && p[9].x <= 100 && p[10].x >= 5 && p[10].x <= 100,
               "lmbmpsx7.bmp: text offsets outside 5..100");
    ctx.expect(p[1].x >= 10, "lmbmpsx7.bmp: border x below 10");
    // Two borders of 10 pixels use up 20, so anything above that leaves a middle part.
    ctx.expect(box.header.width > 20 && box.header.height > 20, "lmbmpsx7.bmp: too small for a 10-pixel frame");
    ctx.note("lmbmpsx7.bmp " + std::to_string(box.file.size()) + " bytes");
  }
  const LoadedBmp frame = load_bmp(ctx, "lmbmpsx6.bmp", kCandidateFrameReadLimit, true);
  if (frame.ok) {
    expect_fits(ctx, "lmbmpsx6.bmp", frame.header, kCandidateFrameArea);
    const LayoutPoints p = trailer_of(frame);
    const int w = static_cast<int>(frame.header.width), h = static_cast<int>(frame.header.height);
    // m is the side border, taken on both sides, and n the top border. The tile is a square of the
    // width left over: w = 40 and m = 12 give 16.
    const int m = p[1].x, n = p[2].y, tile = w - 2 * m;
    // Keeps the pixel loop below inside the picture. With n = 12 and a tile of 16, the picture
    // must be at least 43 rows high.
    if (ctx.expect(m >= 10 && n >= 10 && tile > 0 && n + tile <= h - 15,
                   "lmbmpsx6.bmp: borders leave no tile inside the frame")) {
      // The tile fills the window: it must be one colour.
      bool flat = true;
      // Every pixel is compared with the tile's top-left one; after the first difference the flag
      // stays false.
      for (int y = n; y < n + tile; ++y)
        for (int x = m; x < m + tile; ++x) flat = flat && same_pixel(frame, m, n, x, y);
      ctx.expect(flat, "lmbmpsx6.bmp: the fill tile is not flat");
    }
    ctx.expect(w <= 80 && h <= 50, "lmbmpsx6.bmp is larger than the smallest candidate window");
    ctx.note("lmbmpsx6.bmp " + std::to_string(frame.file.size()) + " bytes");
  }
  // This picture has no trailer, so its layout must not be unpacked.
  const LoadedBmp soft = load_bmp(ctx, "lmbmpsx4.bmp", kSoftkeyPictureReadLimit, false);
  if (soft.ok) {
    expect_fits(ctx, "lmbmpsx4.bmp", soft.header, kSoftkeyPictureArea);
    ctx.note("lmbmpsx4.bmp " + std::to_string(soft.file.size()) + " bytes");
  }
}

DIVOVAZEDU_CHECK(pictures_icons) {
  const char* names[] = {"lumo", "bjzt1", "bjzt0", "jptb0", "jptb1", "zjcztb", "sjgl", "zhtb", "bmjbx", "bmjb"};
  int files = 0;
  for (const char* icon : names)
    for (int size : kIconSizes) {
      const std::string name = icon + std::to_string(size) + ".bmp";
      const LoadedBmp b = load_bmp(ctx, name, kIconReadLimit, false);
      if (!b.ok) continue;
      ++files;
      ctx.expect(b.header.width == size && b.header.height == size,
                 name + " is not " + std::to_string(size) + " square");
      // Here the converted form alone is measured, without the 100 extra bytes that expect_fits
      // adds.
      ctx.expect(converted_size(size, size) <= kIconSlot, name + " does not fit its icon slot");
      // Near-white and near-black become the bar's background: the symbol
      // itself must be drawn in other colours.
      int ink = 0;
      for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
          const auto c = bmp_pixel(b.file, b.header, x, y);
          // All three channels must be near the same end of the range: 255, 255, 0 still counts as
          // ink.
          const bool bg = std::all_of(c.begin(), c.end(), [](int v) { return v > 250; }) ||
                          std::all_of(c.begin(), c.end(), [](int v) { return v < 10; });
          ink += bg ? 0 : 1;
        }
      // At least a tenth of the area must be ink: for 16 x 16, or 256 pixels, that means 26
      // pixels.
      ctx.expect(ink * 10 >= size * size, name + " would vanish into the bar's background");
    }
  ctx.note(std::to_string(files) + " icon files (the data-manager button's picture is sjgl%d.bmp)");
}

DIVOVAZEDU_CHECK(pictures_soft_keyboard) {
  const LoadedBmp sw = load_bmp(ctx, "zhtb.bmp", kSwitchPictureReadLimit, false);
  if (sw.ok) expect_fits(ctx, "zhtb.bmp", sw.header, kSwitchPictureArea);
  for (int n = 0; n < 4; ++n) {
    const std::string d = std::to_string(n);
    for (const std::string& name : {"skey0_" + d + ".bmp", "skey1_" + d + ".bmp", "kgkey" + d + ".bmp"}) {
      // Names starting with 'k' are the big keys. They have a larger read limit and skip the
      // key-face area, since they are placed in the big-key block measured below.
      const bool wide = name[0] == 'k';
      const LoadedBmp b = load_bmp(ctx, name, wide ? kBigKeyReadLimit : kKeyFaceReadLimit, false);
      if (!b.ok) continue;
      if (!wide) expect_fits(ctx, name, b.header, kKeyFaceArea);
      // Pixels within 4 of the top-left one take the key colour: the key
      // body in the middle must stay the skin's own.
      const auto corner = bmp_pixel(b.file, b.header, 0, 0);
      const auto middle =
          bmp_pixel(b.file, b.header, static_cast<int>(b.header.width / 2), static_cast<int>(b.header.height / 2));
      bool differs = false;
      // A difference above 4 in one channel is enough: 10, 10, 10 against 10, 10, 15 counts as
      // different.
      for (int i = 0; i < 3; ++i) differs = differs || std::abs(corner[i] - middle[i]) > 4;
      ctx.expect(differs, name + ": the key body would take the key colour");
    }
    // Compares whole files, so a difference in the header alone would also satisfy it.
    ctx.expect(ctx.read("skey0_" + d + ".bmp") != ctx.read("skey1_" + d + ".bmp"),
               "skin " + d + ": the pressed key looks like the key");

    // The big-key block: pictures one after another, 10 bytes apart.
    const std::vector<std::string> block = {"zhtb1.bmp",         "lumo" + d + ".bmp",    "xqfy" + d + ".bmp",
                                            "xhfy" + d + ".bmp", "shift" + d + "_0.bmp", "shift" + d + "_1.bmp",
                                            "xxjt" + d + ".bmp", "xsjt" + d + ".bmp",    "ydtb" + d + ".bmp",
                                            "kgkey" + d + ".bmp"};
    // Follows the start of each picture through the block. An offset depends on the sizes of all
    // pictures before it, so the order of the list matters as much as its contents.
    long offset = kBigKeyFirstOffset;
    for (std::size_t i = 0; i < block.size(); ++i) {
      const LoadedBmp b = load_bmp(ctx, block[i], i == 0 ? kBigKeyFirstReadLimit : kBigKeyReadLimit, false);
      // Without this picture's size the later offsets are unknown, so the rest of the block is not
      // tested.
      if (!b.ok) break;
      ctx.expect(offset <= kBigKeyMaxOffset, block[i] + " starts beyond the drawable offsets");
      // For the last picture, room for a read of full length is demanded, not just room for the
      // file as it is now.
      if (i + 1 == block.size()) {
        ctx.expect(offset + kBigKeyReadLimit <= kBigKeyBlockArea,
                   "skin " + d + ": the big-key block reaches the key faces");
      }
      // Adds the converted size, not the file size. The total noted below therefore includes the
      // gap behind the last picture.
      offset += converted_size(static_cast<int>(b.header.width), static_cast<int>(b.header.height)) + kBigKeyGap;
    }
    ctx.note("skin " + d + ": big-key block " + std::to_string(offset) + " bytes");
  }
}

DIVOVAZEDU_CHECK(pictures_panels) {
  // A width of 0 means that no exact size is demanded; such a picture only has to stay within the
  // general range.
  struct Png {
    const char* name;
    long width;
    long height;
  };
  const Png pngs[] = {{"fkxz1.png", 16, 16}, {"fkxz2.png", 16, 16}, {"yqxz1.png", 16, 16},
                      {"yqxz2.png", 16, 16}, {"stop.png", 0, 0},    {"xzwb.png", 50, 50}};
  for (const Png& png : pngs) {
    const std::string file = ctx.read(png.name);
    const std::string name = png.name;
    // The 8-byte signature is followed by the first chunk: length at 8, type at 12, width at 16,
    // height at 20, depth at 24 and colour type at 25. That chunk ends at byte 33, so the length
    // test covers all the reads below.
    if (!ctx.expect(
            file.size() > 33 && file.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0 && file.compare(12, 4, "IHDR") == 0,
            name + " is no PNG file"))
      continue;
    const long w = big_endian(file, 16, 4), h = big_endian(file, 20, 4);
    const int depth = static_cast<unsigned char>(file[24]), type = static_cast<unsigned char>(file[25]);
    // The picture loader reads 8-bit RGB or RGBA only.
    ctx.expect(depth == 8 && (type == 2 || type == 6), name + " is not 8-bit RGB or RGBA");
    if (png.width) ctx.expect(w == png.width && h == png.height, name + " has the wrong size");
    ctx.expect(w > 0 && w <= 200 && h > 0 && h <= 200, name + " has an unreasonable size");
    // The panels draw colour bytes only: their controls must be opaque.
    if (name != "xzwb.png") ctx.expect(type == 2, name + " has an alpha channel the panel would not honour");
  }
  struct Jpeg {
    const char* name;
    long width;
    long height;
  };
  const Jpeg jpegs[] = {
      {"lmbj01.jpg", 640, 480}, {"lmbj02.jpg", 640, 530}, {"lmbj03.jpg", 400, 260}, {"lmbj04.jpg", 300, 260}};
  for (const Jpeg& jpeg : jpegs) {
    const std::string file = ctx.read(jpeg.name);
    const std::string name = jpeg.name;
    if (!ctx.expect(file.size() > 4 && static_cast<unsigned char>(file[0]) == 0xFF &&
                        static_cast<unsigned char>(file[1]) == 0xD8,
                    name + " is no JPEG file"))
      continue;
    // They stay 0 when no frame header is found, and the size comparison below then fails.
    long w = 0, h = 0;
    // Starts behind the two opening bytes and goes from segment to segment. Each segment must
    // begin with 0xFF; the bound leaves room for the width at at + 7 and at + 8.
    for (std::size_t at = 2; at + 9 < file.size();) {
      if (static_cast<unsigned char>(file[at]) != 0xFF) break;
      const int marker = static_cast<unsigned char>(file[at + 1]);
      // 0xC0 opens a baseline and 0xC2 a progressive frame header. Behind the marker come two
      // length bytes and one for the precision, then the height and only after it the width.
      if (marker == 0xC0 || marker == 0xC2) {
        h = big_endian(file, at + 5, 2);
        w = big_endian(file, at + 7, 2);
        break;
      }
      // The stored length counts its own two bytes but not the marker's: a segment at 2 with
      // length 16 leads to 20. Even a length of 0 moves on by two, so the loop ends.
      at += 2 + static_cast<std::size_t>(big_endian(file, at + 2, 2));
    }
    ctx.expect(w == jpeg.width && h == jpeg.height,
               name + " is not " + std::to_string(jpeg.width) + " x " + std::to_string(jpeg.height));
    ctx.note(name + " " + std::to_string(file.size()) + " bytes");
  }
}
