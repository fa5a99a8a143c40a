/*
 * Turns a caret position relative to a window into a screen position. UKUIwztz checks the display
 * kind and tracking, takes the correction input, and hands its origin and application name with
 * screen_bl to ukui_corrected_position. Above 100 percent, that picks a band, divides the caret by
 * it where one applies, and only then adds the scaled origin and the offsets.
 */
#include "ime/wayland/ukui_correction.h"

#include <array>
#include <climits>
#include <cmath>
#include <cstdint>

#include "ime/display/screen_geometry.h"  // screen_bl
#include "ime/wayland/ukui_state.h"

namespace {

constexpr int kDisplayWayland = 1;
constexpr int kUnscaled = 100;
constexpr int kRightOffset = 10;

struct Band {
  int from;  // lowest scale of the band
  int k;
  int c;
};

// Scales from 101 to 119 have no band: positions there are not divided, only
// the origin is scaled and the offsets added.
constexpr std::array<Band, 5> kBands{{
    {120, -35, 10},
    {140, 17, 10},
    {170, 60, 20},
    {190, 100, 20},
    {220, 92, 35},
}};

constexpr std::array<std::string_view, 4> kPrescaledApps{
    "ukui-control-center",
    "org.ukui.ukui-menu",
    "kylin-note",
    "peony",
};

int clamp_to_int(double value) {
  if (!(value > INT_MIN)) return INT_MIN;  // also NaN
  if (value > INT_MAX) return INT_MAX;
  return static_cast<int>(value);  // truncates toward zero
}

int clamp_to_int(std::int64_t value) {
  if (value < INT_MIN) return INT_MIN;
  if (value > INT_MAX) return INT_MAX;
  return static_cast<int>(value);
}

int unscale(int v, int divisor) { return clamp_to_int(static_cast<double>(v) * 100.0 / divisor); }

// v + origin * s / 100 + offset, with integer division truncated toward zero.
int place(int v, int origin, int s, int offset) {
  // Widened before multiplying, so a large origin cannot overflow int; origin -101 at 125 percent
  // gives -126, not -127.
  const std::int64_t shifted = static_cast<std::int64_t>(origin) * s / 100;
  return clamp_to_int(static_cast<std::int64_t>(v) + shifted + offset);
}

}  // namespace

UkuiScaleBand ukui_scale_band(int s) {
  UkuiScaleBand band;
  // Relies on kBands ascending by `from`: the last band not above s wins. 180 passes 120, 140 and
  // 170, stops at 190 and yields k 60, c 20; 110 stops at once and keeps the undivided default.
  for (const Band& b : kBands) {
    if (s < b.from) break;
    band = UkuiScaleBand{b.k, b.c, true};
  }
  return band;
}

bool ukui_app_prescaled(std::string_view app) {
  for (std::string_view name : kPrescaledApps) {
    if (app == name) return true;
  }
  return false;
}

POINT ukui_corrected_position(POINT caret, POINT origin, int s, std::string_view app) {
  if (s <= kUnscaled) {
    return POINT{clamp_to_int(static_cast<std::int64_t>(caret.x) + origin.x),
                 clamp_to_int(static_cast<std::int64_t>(caret.y) + origin.y)};
  }
  UkuiScaleBand band;  // the desktop's own applications: no division, c = 10
  if (!ukui_app_prescaled(app)) band = ukui_scale_band(s);
  int x = caret.x;
  int y = caret.y;
  if (band.divide) {
    // The divisor stays positive in every band, with 90 at scale 190 the smallest. At 150 percent
    // it is 133, so x 266 becomes 200; an origin of 100 then adds 150 and the offset 10, giving
    // 360.
    x = unscale(x, s - band.k);
    y = unscale(y, s - band.k);
  }
  return POINT{place(x, origin.x, s, kRightOffset), place(y, origin.y, s, band.c)};
}

void UKUIwztz(int* x, int* y, int kind, int scale) {
  (void)scale;
  if (kind != kDisplayWayland || !ukui_tracking()) return;
  const std::optional<UkuiCorrectionInput> input = ukui_take_correction();
  // Without an input, the caller's coordinates stay as they were.
  if (!input) return;
  const POINT corrected = ukui_corrected_position(POINT{*x, *y}, input->origin, screen_bl, input->app);
  *x = corrected.x;
  *y = corrected.y;
}
