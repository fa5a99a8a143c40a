// Bilinear scaling of in-memory pictures.
#include "ime/drawing/image_scale.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "ime/drawing/images.h"

// Resamples in-memory pictures: Bilinear fills a target whose header already gives the wanted
// size, and bmpdxzh uses it to resize a picture within its own buffer. Since Bilinear reads source
// pixels while writing target ones, the two must not overlap, so bmpdxzh hands it a private copy
// as the source.
bool Bilinear(const char* source, char* target) {
  if (image_extent(source) == 0 || !image_has_magic(target)) return false;
  const std::int64_t sw = image_width(source);
  const std::int64_t sh = image_height(source);
  const std::int64_t dw = image_width(target);
  const std::int64_t dh = image_height(target);
  if (image_bytes(dw, dh) == 0) return false;
  set_image_dimensions(target, static_cast<std::int32_t>(dw), static_cast<std::int32_t>(dh));

  // 64-bit arithmetic: the weights reach 765 x dw x dh, which 32 bits would
  // overflow for large pictures; the results are the same where they fit.
  const auto* src = reinterpret_cast<const std::uint8_t*>(source) + kImageHeaderBytes;
  auto* dst = reinterpret_cast<std::uint8_t*>(target) + kImageHeaderBytes;
  const std::int64_t src_stride = 4 * sw;
  const std::int64_t area = dw * dh;
  for (std::int64_t i = 0; i < dh; ++i) {
    const std::int64_t c = sh * i;
    const std::int64_t sy = c / dh;
    // Weight of the upper source row, out of dh. Scaling 2 rows to 4, target row 1 has c = 2, so
    // sy = 0 and wy = 2: half of each row.
    const std::int64_t wy = dh - c % dh;
    const std::uint8_t* row0 = src + sy * src_stride;
    const std::uint8_t* row1 = sy < sh - 1 ? row0 + src_stride : row0;
    std::uint8_t* out = dst + i * 4 * dw;
    for (std::int64_t j = 0; j < dw; ++j) {
      const std::int64_t f = sw * j;
      const std::int64_t sx = f / dw;
      const std::int64_t wx = dw - f % dw;
      // In the last source column the right neighbour is the pixel itself, so no read runs past
      // the row.
      const std::int64_t next = sx + 1 < sw ? 4 : 0;
      const std::uint8_t* p00 = row0 + 4 * sx;
      const std::uint8_t* p10 = row1 + 4 * sx;
      const std::uint8_t* p01 = p00 + next;
      const std::uint8_t* p11 = p10 + next;
      for (int b = 0; b < 4; ++b) {
        // Expanded, the four weights are products of wx or dw - wx with wy or dh - wy; they sum to
        // area, so the result stays within 0 to 255.
        const std::int64_t value =
            (wy * (wx * (p00[b] + p11[b] - p01[b] - p10[b]) + dw * p01[b]) + dh * wx * p10[b] +
             (area - dh * wx - dw * wy) * p11[b] + area / 2) /
            area;
        out[4 * j + b] = static_cast<std::uint8_t>(value & 0xFF);
      }
    }
  }
  if (dh >= 2) {
    const std::size_t row = static_cast<std::size_t>(4 * dw);
    std::memcpy(dst + (dh - 1) * row, dst + (dh - 2) * row, row);
  }
  return true;
}

int bmpdxzh(char* image, std::size_t capacity, int width, int height) {
  const std::size_t old_extent = image_extent(image, capacity);
  const std::size_t new_extent = image_bytes(width, height);
  if (old_extent == 0 || new_extent == 0) return 0;
  if (new_extent + kImageTrailerBytes > capacity) return 0;

  // The old picture and as much of its trailer as the area holds, in memory
  // of our own: the area behind the skin belongs to other data.
  const std::size_t trailer_at = static_cast<std::size_t>(image_size(image));
  const std::size_t trailer = trailer_at < capacity ? std::min<std::size_t>(kImageTrailerBytes, capacity - trailer_at) : 0;
  const std::size_t keep = trailer > 0 ? trailer_at + trailer : old_extent;
  // The size field may differ from the pixel extent, so the copy covers whichever reaches further.
  std::vector<char> scratch(image, image + std::max(old_extent, keep));

  // Bilinear takes the target size from this header, so it must be set first.
  set_image_dimensions(image, width, height);
  if (!Bilinear(scratch.data(), image)) {
    // Bilinear refuses before touching pixels, so restoring the header undoes everything.
    std::memcpy(image, scratch.data(), kImageHeaderBytes);
    return 0;
  }
  // Zeroed first, so a trailer cut short by the capacity is not followed by old pixel bytes.
  std::memset(image + new_extent, 0, kImageTrailerBytes);
  if (trailer > 0) std::memcpy(image + new_extent, scratch.data() + trailer_at, trailer);
  return static_cast<int>(new_extent);
}
