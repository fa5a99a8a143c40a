// The status bar's layout: the scale rule of the window dimensions and the
// rectangles of the bar's areas and buttons, computed from the points of the
// status skin's layout trailer.
#include "ime/windows/status_layout.h"

#include <array>
#include <cstring>

#include "common/debuglog.h"
#include "common/settings.h"
#include "ime/drawing/images.h"
#include "ime/windows/skins.h"

int yHi = 18;
RECT rcStatusText{0, 0, 0, 0};
RECT rcName{0, 0, 0, 0};
RECT rcMode{0, 0, 0, 0};
RECT rcSk1{0, 0, 0, 0};
RECT rc1[4] = {};
RECT rc4{0, 0, 0, 0};
RECT rc3{0, 0, 0, 0};
RECT rc2{0, 0, 0, 0};
RECT rcSk{0, 0, 0, 0};
RECT rcSel{0, 0, 0, 0};
RECT rcfp{0, 0, 0, 0};
int ckx1 = 0;

namespace {

constexpr int kMaxZoom = 9;
constexpr int kMaxLevel = 4;
constexpr double kMaxCompactFactor = 55;  // styles above 1 grow at most 5.5 times
constexpr int kUnscaledIcon = 18;
constexpr int kStatusWidthCompact = 155;
constexpr int kStatusWidthWide = 600;
constexpr int kLineRightMargin = 20;
// Page marks at the bar's two ends when point 12 sits this far left.
constexpr int kPageMarksAtEndsMaxX = 9;
// Points 9 and 10 (16 bytes) in a trailer.
constexpr std::size_t kLinePointsOffset = 9 * sizeof(POINT);
constexpr std::size_t kLinePointsBytes = 2 * sizeof(POINT);

bool compact_style() { return szsj1.window_style > 1; }

std::array<POINT, kStatusPointCount> point_table(const char* skin) {
  std::array<POINT, kStatusPointCount> points{};
  std::memcpy(points.data(), skin + skin_area::kPointTable, kStatusPointTableBytes);
  return points;
}

// The trailer behind a loaded picture in an area of `capacity` bytes; null
// when the picture is missing or its trailer would lie outside the area.
const char* trailer_of(const char* picture, std::size_t capacity) {
  const std::size_t extent = image_extent(picture, capacity);
  if (extent == 0 || extent + kSkinTrailerBytes > capacity) return nullptr;
  return picture + extent;
}

RECT square_at(const POINT* points, int i) {
  const int x = getwckdw(points, i, 1);
  const int y = getwckdw(points, i, 0);
  return RECT{x, y, x + yHi, y + yHi};
}

}  // namespace

namespace {
// Width of the small soft keyboard before its scale.
constexpr int kSmallKeyboardWidth = 320;
}  // namespace

int getckbli(int v) {
  const int zoom = szsj1.window_zoom;
  if (zoom > kMaxZoom) return v;
  if (qvckbli < 0 || qvckbli > kMaxLevel) qvckbli = 0;
  double f = zoom + 10 + 10.0 * qvckbli;
  if (compact_style() && f > kMaxCompactFactor) f = kMaxCompactFactor;
  return static_cast<int>(v * f / 10);
}

int getckbli0(int n) { return static_cast<int>(n * 12.0 / 10.0); }

int double_pinyin_keyboard_margin() {
  const bool shown = szsj1.pinyin_mode == 1 && szsj1.double_pinyin == 1 && szsj1.double_pinyin_keyboard == 1;
  return shown ? getckbli0(kSmallKeyboardWidth) + 2 : 0;
}

int getqvckW() { return getckbli(compact_style() ? kStatusWidthCompact : kStatusWidthWide); }

int getwckdw(const POINT* points, int index, int axis) {
  if (!points || index < 0 || index >= kStatusPointCount) return 0;
  const int v = axis == 1 ? points[index].x : points[index].y;
  if (!compact_style() && szsj1.window_zoom != 0) return getckbli(v);
  return static_cast<int>(static_cast<long long>(v) * yHi / kUnscaledIcon);
}

void csset(char* skin) {
  szsj1.skin_valid = 1;
  const char* status = skin + skin_area::kStatusSkin;
  const char* trailer = trailer_of(status, skin_area::kCompPicture - skin_area::kStatusSkin);
  if (!trailer) {
    szsj1.skin_valid = 0;
    return;
  }
  // Only the trailer's 100 bytes are points; the rest of the table is
  // cleared rather than filled from whatever lies behind the trailer.
  std::memset(skin + skin_area::kPointTable, 0, kStatusPointTableBytes);
  std::memcpy(skin + skin_area::kPointTable, trailer, kSkinTrailerBytes);
  if (szsj1.window_style == 4) {
    const char* comp = trailer_of(skin + skin_area::kCompPicture, skin_area::kCandPicture - skin_area::kCompPicture);
    if (comp) {
      std::memcpy(skin + skin_area::kPointTable + kLinePointsOffset, comp + kLinePointsOffset, kLinePointsBytes);
    } else {
      log_error("status layout: the composition picture has no layout trailer for window style 4");
    }
  }
  InitStatusUIData1(skin);
  wtbBMPfile(skin, skin + skin_area::kStatusSkin);
}

void InitStatusUIData1(char* skin) {
  if (szsj1.skin_valid == 0) return;
  const char* status = skin + skin_area::kStatusSkin;
  if (!image_has_magic(status)) {
    szsj1.skin_valid = 0;
    return;
  }
  const auto table = point_table(skin);
  const POINT* points = table.data();
  auto X = [points](int i) { return getwckdw(points, i, 1); };
  auto Y = [points](int i) { return getwckdw(points, i, 0); };

  xStatusWi = getqvckW();
  yStatusHi = image_height(status);
  yHi = getckbli(kUnscaledIcon);

  rcStatusText = RECT{0, 0, xStatusWi, yStatusHi};
  rcName = RECT{X(1), Y(1), X(1) + X(0), Y(1) + Y(0)};
  rcMode = square_at(points, 3);
  rcSk1 = square_at(points, 4);
  for (int i = 0; i < 4; ++i) rc1[i] = square_at(points, 5 + i);
  rcSk = rc1[3];
  rc2 = rc1[2];
  rc3 = rc1[1];
  rc4 = rc1[0];

  rcSel = RECT{X(9), Y(9), xStatusWi - kLineRightMargin, Y(9) + yHi};
  rcResult = RECT{X(10), Y(10), xStatusWi - kLineRightMargin, Y(10) + yHi};

  switch (szsj1.window_style) {
    case 0: ckx1 = xStatusWi - 15; break;
    case 1: ckx1 = xStatusWi - 55; break;
    default: ckx1 = 0; break;
  }

  if (szsj1.window_style <= 1) {
    rcfp = rcResult;
    rcfp.left = X(11);
    rchp = rcResult;
    rchp.left = X(12);
    if (points[12].x <= kPageMarksAtEndsMaxX) {
      rcfp.left = 0;
      rchp.left = xStatusWi - 2 * yHi;
    }
    rcfp.right = rcfp.left + 2 * yHi;
    rchp.right = rchp.left + 2 * yHi;
  }
}
