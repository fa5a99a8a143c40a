#include "ime/settings/status_font_fit.h"

#include <algorithm>

#include "common/common.h"
#include "ime/drawing/text_draw.h"
#include "ime/windows/status_layout.h"  // yHi

namespace {

// Every step moves by one size inside 11..38: more steps than that never
// happen on a well-behaved font; the bound only guards against one that
// is not.
constexpr int kMaxSteps = 40;
constexpr int kBand = 6;

}  // namespace

int fit_status_font_size(int size, int limit, const std::function<int(int)>& height_of) {
  int previous = 0;  // the size measured before this one
  for (int step = 0; step < kMaxSteps; ++step) {
    const int a = height_of(size);
    if (a <= 0) return size;
    int next = size;
    if (a > limit) {
      next = size - 1;
    } else if (a < limit - kBand) {
      next = size + 1;
    } else {
      return size;
    }
    if (next > kStatusFontMax || next <= kStatusFontFloor) return size;
    // Back where it came from: no size lands in the band.
    if (next == previous) return std::min(size, next);
    previous = size;
    size = next;
  }
  return size;
}

void setqvzh() {
  int opened_at = -1;
  const auto height_of = [&opened_at](int size) {
    szsj1.status_font_px = static_cast<std::uint8_t>(size);
    lmsetfont(2);  // the status font again, at the size of the record
    opened_at = size;
    SIZE s{0, 0};
    GetTextExtentExPointA("五笔", static_cast<int>(sizeof("五笔") - 1), &s);
    return static_cast<int>(s.cy);
  };
  const int original = szsj1.status_font_px;
  const int fitted = fit_status_font_size(original, yHi - 4, height_of);
  szsj1.status_font_px = static_cast<std::uint8_t>(fitted);
  if (opened_at != fitted) lmsetfont(2);
}
