// The emoji pictures the input-method process draws: 32-bit images in its
// in-memory form (a 54-byte BMP-style header, then rows of blue, green, red,
// alpha, top row first, little-endian numbers), the scaling of a glyph to
// 20 x 20 and the picture files "tp/u%x.zvd" of the data dir.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace datamgr::emoji {

inline constexpr std::size_t kHeaderBytes = 54;
inline constexpr std::uint32_t kPictureSide = 20;
// A picture file: the header and 20 x 20 pixels.
inline constexpr std::size_t kPictureFileBytes = kHeaderBytes + 4 * kPictureSide * kPictureSide;  // 1654
// The grey that replaces the colour of the top-left pixel (the glyph's
// background): the process draws pictures opaque, without their alpha.
inline constexpr std::uint8_t kKeyGrey = 204;

// Bytes of a w x h image in the in-memory form: 54 + 4 w h.
std::size_t image_bytes(std::uint32_t width, std::uint32_t height);

// Writes the 54-byte header of a w x h 32-bit image: "BM", 54 + 4wh, 0,
// 54, 40, w, h, 1 plane, 32 bits, no compression, 4wh, the rest 0.
void wwbmpwj(char* header, std::uint32_t width, std::uint32_t height);
// Width and height of an image whose header this module wrote.
std::uint32_t header_width(const char* image);
std::uint32_t header_height(const char* image);

// Every pixel whose blue, green and red equal the top-left pixel's becomes
// kKeyGrey in all three, its alpha kept (the top-left pixel included).
void apply_colour_key(char* image);

// Scales the pixels of `src` into `dst`; both headers hold their sizes and
// both buffers hold the pixels those announce. Target pixel (x, y) of a
// C x N target from a w x h source: sx = x w / C, fx = x w mod C (and sy,
// fy likewise); the four neighbours (sx, sy), (sx + 1, sy), (sx, sy + 1),
// (sx + 1, sy + 1), each taken only when its fraction is not 0 and limited
// to the picture; each byte ((C-fx)(N-fy) TL + fx(N-fy) TR + (C-fx)fy BL +
// fx fy BR + C N / 2) / (C N).
void Bilinear(const char* src, char* dst);

// "tp/u%x.zvd": the picture file's name in the data dir, the code point in
// lower-case hexadecimal.
std::string picture_name(std::uint32_t code);

// Scales `image` to 20 x 20 into `scaled` (kPictureFileBytes bytes) and
// writes it as the whole file at `path`, replacing an older one (not yet
// synced to the disk: the caller syncs the folder once all are written).
// False when the file cannot be written (logged).
bool wwbmpwj0(const char* image, char* scaled, const std::string& path);

}  // namespace datamgr::emoji
