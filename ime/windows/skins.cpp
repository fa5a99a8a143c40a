// Loading the pictures of the process's windows into the skin region of the
// data block (see skins.h).
#include "ime/windows/skins.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "common/datablock.h"
#include "common/dataload.h"
#include "common/debuglog.h"
#include "common/fileio.h"
#include "common/keycolour.h"
#include "common/settings.h"
#include "ime/drawing/image_scale.h"
#include "ime/drawing/images.h"
#include "ime/windows/status_layout.h"

char* tpxsbuf = nullptr;

namespace {

// Read limits of the picture files.
constexpr std::size_t kSoftKeySmallFileMax = 2000;  // "zhtb.bmp"
constexpr std::size_t kSoftKeyFileMax = 28672;      // "lmbmpsx4.bmp"
constexpr std::size_t kCompFileMax = 8448;          // "lmbmpsx7.bmp"
constexpr std::size_t kCandFileMax = 27648;         // "lmbmpsx6.bmp"
constexpr std::size_t kKeyFaceFileMax = 5100;       // "skey%d_%d.bmp"
constexpr std::size_t kBigKeyFirstFileMax = 4096;   // "zhtb1.bmp"
constexpr std::size_t kBigKeyFileMax = 32768;       // the other big-key pictures
constexpr std::size_t kStatusSkinFileMax = 90112;
constexpr std::size_t kStatusSkinFileMin = 2000;
constexpr std::size_t kIconFileMax = 40192;
// A converted 24-bit file grows by at most 4/3; twice the file is room enough.
constexpr std::size_t kIconConvertRoom = 2 * kIconFileMax;
constexpr std::size_t kBigKeyGap = 10;

// The status skin file: at least this wide; the built skin keeps its first
// and last columns.
constexpr int kBuiltSkinWidth = 100;
constexpr int kSkinLeftColumns = 85;
constexpr int kSkinRightColumns = 15;
constexpr int kFileBytesPerPixel = 3;

constexpr int kMaxZoom = 9;
constexpr int kMaxIconWork = 100;
constexpr int kIconMargin = 4;
constexpr int kMaxSkinWidthForIcons = 1200;
constexpr int kMaxSkinHeightForIcons = 800;
constexpr int kSkinRightEnd = 15;

constexpr std::size_t area_between(std::size_t from, std::size_t to) { return to - from; }

bool compact_style() { return szsj1.window_style > 1; }

void repair_zoom() {
  if (szsj1.window_zoom > kMaxZoom) szsj1.window_zoom = 0;
}

std::int32_t read_i32(const char* p) {
  std::int32_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
std::uint16_t read_u16(const char* p) {
  std::uint16_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
void write_i32(char* p, std::int32_t v) { std::memcpy(p, &v, sizeof v); }

void clear_magic(char* area) { area[0] = area[1] = 0; }

template <typename... Args>
void log_skin_error(const char* format, Args... args) {
  char line[512];
  std::snprintf(line, sizeof line, format, args...);
  log_error(line);
}

// Reads a picture file into `area` and converts it there. A missing file
// leaves the area as it was; a file that cannot be converted into the area
// is logged and its magic cleared, so nothing draws the raw file bytes.
// Returns the converted picture's size field, 0 when there is none.
int load_picture(const std::string& name, std::size_t limit, char* area, std::size_t capacity, int where) {
  const std::size_t n = lmreadwj(name, area, std::min(limit, capacity), where);
  if (n == 0) {
    log_skin_error("skins: picture %s not found", name.c_str());
    return 0;
  }
  int width = 0;
  int height = 0;
  const int size = bmp3to4(area, n, capacity, &width, &height);
  if (size == 0) {
    log_skin_error("skins: %s (%zu bytes, %dx%d) is not a picture that fits its %zu-byte area", name.c_str(), n, width,
                   height, capacity);
    clear_magic(area);
  }
  return size;
}

int load_install_picture(const std::string& name, std::size_t limit, char* area, std::size_t capacity) {
  return load_picture(name, limit, area, capacity, kInstallOnly);
}

std::string with_number(const char* format, int n) {
  char name[64];
  std::snprintf(name, sizeof name, format, n);
  return name;
}

int softkey_skin_number() { return szsj1.softkey_skin <= 3 ? szsj1.softkey_skin : 0; }

// Big-keyboard mode: the name file, the table of picture offsets and the
// ten big-key pictures one after the other, 10 bytes apart. A picture that
// would not start inside the block gets offset 0 (the table itself, which
// is no picture), it and every later one.
void load_big_keys(char* skin, int n) {
  char* block = skin + skin_area::kSoftKeyPicture;
  const std::size_t block_size = area_between(skin_area::kSoftKeyPicture, skin_area::kKeyFace0);
  lmreadwj("pmjpfh.txt", block, skin_area::kBigKeyNameBytes, kInstallOnly);

  char* pictures = block + skin_area::kBigKeyTable;
  const std::size_t room = block_size - skin_area::kBigKeyTable;
  const std::string names[skin_area::kBigKeyPictures] = {
      "zhtb1.bmp",
      with_number("lumo%d.bmp", n),
      with_number("xqfy%d.bmp", n),
      with_number("xhfy%d.bmp", n),
      with_number("shift%d_0.bmp", n),
      with_number("shift%d_1.bmp", n),
      with_number("xxjt%d.bmp", n),
      with_number("xsjt%d.bmp", n),
      with_number("ydtb%d.bmp", n),
      with_number("kgkey%d.bmp", n),
  };
  std::int32_t table[skin_area::kBigKeyPictures + 1] = {skin_area::kBigKeyTableMark};
  std::size_t o = static_cast<std::size_t>(skin_area::kBigKeyFirstPicture);
  for (int i = 0; i < skin_area::kBigKeyPictures; ++i) {
    if (o + static_cast<std::size_t>(kImageHeaderBytes) > room) {
      log_skin_error("skins: the big-key pictures from %s on do not fit their block", names[i].c_str());
      break;
    }
    table[1 + i] = static_cast<std::int32_t>(o);
    char* place = pictures + o;
    // The places move with the sizes of the pictures before: a stale
    // picture must not show through where this one is missing.
    clear_magic(place);
    const std::size_t limit = i == 0 ? kBigKeyFirstFileMax : kBigKeyFileMax;
    const int size = load_install_picture(names[i], limit, place, room - o);
    if (i == skin_area::kBigKeyPictures - 1) bmptjbj(place, kcolor0);
    o += static_cast<std::size_t>(size) + kBigKeyGap;
  }
  std::memcpy(pictures, table, sizeof table);
}

void load_key_faces(char* skin, int n) {
  const std::size_t face_area = area_between(skin_area::kKeyFace0, skin_area::kKeyFace1);
  char* face0 = skin + skin_area::kKeyFace0;
  char* face1 = skin + skin_area::kKeyFace1;
  load_install_picture(with_number("skey0_%d.bmp", n), kKeyFaceFileMax, face0, face_area);
  bmptjbj(face0, kcolor0);
  load_install_picture(with_number("skey1_%d.bmp", n), kKeyFaceFileMax, face1,
                       area_between(skin_area::kKeyFace1, skin_area::kRegionSize));
  bmptjbj(face1, kcolor0);
}

void load_window_pictures(char* skin) {
  load_install_picture("lmbmpsx4.bmp", kSoftKeyFileMax, skin + skin_area::kSoftKeyPicture,
                       area_between(skin_area::kSoftKeyPicture, skin_area::kStatusSkin));
  const std::size_t status_area = area_between(skin_area::kStatusSkin, skin_area::kCompPicture);
  if (readstbmptbzh(skin + skin_area::kStatusSkin, status_area)) {
    scale_status_skin(skin + skin_area::kStatusSkin, status_area);
  }
  if (compact_style()) {
    load_install_picture("lmbmpsx7.bmp", kCompFileMax, skin + skin_area::kCompPicture,
                         area_between(skin_area::kCompPicture, skin_area::kCandPicture));
    load_install_picture("lmbmpsx6.bmp", kCandFileMax, skin + skin_area::kCandPicture,
                         area_between(skin_area::kCandPicture, skin_area::kIcons));
  }
  csset(skin);
}

// The data store's load sequence runs the pictures through this hook, since
// the data store cannot depend on the windows.
const bool picture_loader_registered = [] {
  set_picture_loader(&readlmbmp);
  return true;
}();

}  // namespace

long readlmbmp(char* block) {
  if (!block) return 0;
  if (readlmbmpbz == 1) return 1;
  if (lmmem0.skin_off < kHeaderSize || lmmem0.jianfan_off < kHeaderSize || lmmem0.memo_off < kHeaderSize) {
    log_error("readlmbmp: the data block has no layout yet");
    return 0;
  }
  readlmbmpbz = 1;
  char* skin = block + lmmem0.skin_off;
  // Painters use the work area in every mode, also when no icons load.
  tpxsbuf = skin + skin_area::kIconWork;
  load_install_picture("zhtb.bmp", kSoftKeySmallFileMax, skin + skin_area::kSoftKeyPictureSmall,
                       area_between(skin_area::kSoftKeyPictureSmall, skin_area::kSoftKeyPicture));
  const int n = softkey_skin_number();
  if (szsj1.big_keyboard == 1) {
    load_big_keys(skin, n);
  } else {
    load_window_pictures(skin);
  }
  load_key_faces(skin, n);
  readjfb(block);
  return readlmcmxz(block);
}

std::string status_skin_file_name() {
  const auto t = static_cast<std::uint8_t>(szsj1.window_style + 1);
  if (t == 0) return {};
  const int s = szsj1.status_skin <= 2 ? szsj1.status_skin + 1 : 1;
  char name[32];
  std::snprintf(name, sizeof name, "lmbmp%d_%d.bmp", s, std::min<int>(t, 3));
  return name;
}

int readstbmptbzh(char* area, std::size_t capacity) {
  if (!area || capacity < 2) return 0;
  clear_magic(area);
  const std::string name = status_skin_file_name();
  if (name.empty()) return 0;

  std::vector<char> file(kStatusSkinFileMax);
  const std::size_t n = lmreadwj(name, file.data(), file.size(), kDataThenInstall);
  if (n < kStatusSkinFileMin || !image_has_magic(file.data())) {
    log_skin_error("skins: status skin %s missing or shorter than %zu bytes (%zu)", name.c_str(), kStatusSkinFileMin,
                   n);
    return 0;
  }
  const std::int32_t offset = read_i32(file.data() + 10);
  const std::int32_t width = read_i32(file.data() + 18);
  const std::int32_t height = read_i32(file.data() + 22);
  const int rows = std::abs(height);
  if (read_u16(file.data() + 28) != 24 || width < kBuiltSkinWidth || width > kMaxBmpWidth || rows < 1 ||
      rows > kMaxBmpHeight || offset < kImageHeaderBytes) {
    log_skin_error("skins: status skin %s is not a 24-bit picture of 100 to %d by 1 to %d pixels", name.c_str(),
                   kMaxBmpWidth, kMaxBmpHeight);
    return 0;
  }
  const std::size_t stride = (static_cast<std::size_t>(width) * kFileBytesPerPixel + 3) / 4 * 4;
  const std::size_t rows_end = static_cast<std::size_t>(offset) + rows * stride;
  if (rows_end + kSkinTrailerBytes > n) {
    log_skin_error("skins: status skin %s is shorter than its pixel rows and layout trailer", name.c_str());
    return 0;
  }
  if (image_bytes(kBuiltSkinWidth, rows) + kSkinTrailerBytes > capacity) {
    log_skin_error("skins: status skin %s is too high for its area", name.c_str());
    return 0;
  }

  // The bar is drawn from a picture 100 pixels wide: the file's left part
  // and its right end, which holds the bar's closing edge.
  constexpr std::size_t kBuiltRow = kBuiltSkinWidth * kFileBytesPerPixel;  // 300, no padding
  std::vector<char> built(kImageHeaderBytes + rows * kBuiltRow + kSkinTrailerBytes);
  std::memcpy(built.data(), file.data(), kImageHeaderBytes);
  write_i32(built.data() + 2, static_cast<std::int32_t>(rows * kBuiltRow + kImageHeaderBytes + kSkinTrailerBytes));
  write_i32(built.data() + 10, kImageHeaderBytes);
  write_i32(built.data() + 18, kBuiltSkinWidth);
  for (int r = 0; r < rows; ++r) {
    const char* src = file.data() + offset + r * stride;
    char* dst = built.data() + kImageHeaderBytes + r * kBuiltRow;
    std::memcpy(dst, src, kSkinLeftColumns * kFileBytesPerPixel);
    std::memcpy(dst + kSkinLeftColumns * kFileBytesPerPixel, src + (width - kSkinRightColumns) * kFileBytesPerPixel,
                kSkinRightColumns * kFileBytesPerPixel);
  }
  std::memcpy(built.data() + kImageHeaderBytes + rows * kBuiltRow, file.data() + rows_end, kSkinTrailerBytes);

  std::memcpy(area, built.data(), built.size());
  int w = 0;
  int h = 0;
  if (bmp3to4(area, built.size(), capacity, &w, &h) == 0) {
    log_skin_error("skins: status skin %s could not be converted", name.c_str());
    clear_magic(area);
    return 0;
  }
  return 1;
}

void scale_status_skin(char* image, std::size_t capacity) {
  repair_zoom();
  if (!image_has_magic(image)) return;
  const int width = image_width(image);
  const int height = image_height(image);
  long long w = compact_style() ? getckbli(width) : width;
  long long h = getckbli(height);
  // The scaled skin must stay inside its area, with its trailer behind it:
  // a large zoom on a big screen is shrunk to the largest size that fits.
  const long long max_pixels = static_cast<long long>((capacity - kImageHeaderBytes - kSkinTrailerBytes) / 4);
  if (w * h > max_pixels) {
    log_skin_error("skins: the status skin scaled to %lldx%lld does not fit its area; shrunk", w, h);
    const double r = std::sqrt(static_cast<double>(max_pixels) / static_cast<double>(w * h));
    w = std::max(1LL, static_cast<long long>(w * r));
    h = std::max(1LL, static_cast<long long>(h * r));
    while (w * h > max_pixels) (w > h ? w : h) -= 1;
  }
  if (bmpdxzh(image, capacity, static_cast<int>(w), static_cast<int>(h)) == 0) {
    log_skin_error("skins: the status skin could not be scaled to %lldx%lld", w, h);
  }
}

int icon_size_digit(int icon_size) {
  if (icon_size >= 45) return 40;
  if (icon_size >= 35) return 30;
  return 20;
}

void wtbBMPfile(char* skin, const char* status_image) {
  tpxsbuf = skin + skin_area::kIconWork;
  if (!image_has_magic(status_image) || !image_has_magic(skin + skin_area::kSoftKeyPicture)) {
    szsj1.skin_valid = 0;
    return;
  }
  struct IconFile {
    StatusIcon slot;
    const char* name;
  };
  static constexpr IconFile kIcons[] = {
      {kIconLogo, "lumo"},        {kIconFullWidthOff, "bjzt1"},  {kIconFullWidthOn, "bjzt0"},
      {kIconSoftKeyOff, "jptb0"}, {kIconSoftKeyOn, "jptb1"},     {kIconAddPhrase, "zjcztb"},
      {kIconDataManager, "sjgl"}, {kIconScreenKeyboard, "zhtb"}, {kIconPrivacyOn, "bmjbx"},
      {kIconPrivacyOff, "bmjb"},
  };
  for (const IconFile& icon : kIcons) {
    readtbwj(skin + skin_area::kIcons + icon.slot * skin_area::kIconSlot, icon.name, status_image);
  }
}

void readtbwj(char* slot, const char* name, const char* status_image) {
  repair_zoom();
  const std::string file_name = std::string(name) + std::to_string(icon_size_digit(yHi)) + ".bmp";
  // The file is read and converted in memory of its own: a file larger than
  // the slot must not run over the neighbouring slots.
  std::vector<char> file(kIconConvertRoom);
  const std::size_t n = lmreadwj(file_name, file.data(), kIconFileMax, kInstallOnly);
  if (n < static_cast<std::size_t>(kImageHeaderBytes) || !image_has_magic(file.data())) {
    log_skin_error("skins: icon %s missing or not a picture", file_name.c_str());
    return;
  }
  int w = 0;
  int h = 0;
  if (bmp3to4(file.data(), n, file.size(), &w, &h) == 0) {
    log_skin_error("skins: icon %s could not be converted", file_name.c_str());
    return;
  }
  const int wanted = std::strcmp(name, "lumo") == 0 ? yHi : yHi - kIconMargin;
  const int q = std::clamp(wanted, 1, kMaxIconWork);
  std::vector<char> work(image_bytes(q, q));
  std::memcpy(work.data(), file.data(), kImageHeaderBytes);
  set_image_dimensions(work.data(), q, q);
  if (!Bilinear(file.data(), work.data())) return;
  bmp4bj0(status_image, work.data());
  if (q <= kLargestIcon) {
    std::memcpy(slot, work.data(), work.size());
    return;
  }
  write_image_header(slot, kLargestIcon, kLargestIcon);
  Bilinear(work.data(), slot);
}

void bmp4bj0(const char* status_image, char* icon) {
  if (!image_has_magic(status_image) || !image_has_magic(icon)) return;
  const int pw = image_width(status_image);
  const int ph = image_height(status_image);
  if (pw < 0 || pw > kMaxSkinWidthForIcons || ph < 0 || ph > kMaxSkinHeightForIcons) return;
  if (image_extent(status_image) == 0 || image_extent(icon) == 0) return;
  const int iw = image_width(icon);
  const int ih = image_height(icon);
  auto* icon_pixels = reinterpret_cast<unsigned char*>(icon + kImageHeaderBytes);
  const auto* skin_pixels = reinterpret_cast<const unsigned char*>(status_image + kImageHeaderBytes);
  for (int i = 0; i < ih && i < ph; ++i) {
    const int skin_row = i == 0 ? 1 : i;
    if (skin_row >= ph) continue;
    for (int k = 0; k < iw; ++k) {
      const int col = pw - iw - kSkinRightEnd + k;
      if (col < 0 || col >= pw) continue;
      unsigned char* px = icon_pixels + (static_cast<std::size_t>(i) * iw + k) * 4;
      const bool black = px[0] < 10 && px[1] < 10 && px[2] < 10;
      const bool white = px[0] > 250 && px[1] > 250 && px[2] > 250;
      if (!black && !white) continue;
      std::memcpy(px, skin_pixels + (static_cast<std::size_t>(skin_row) * pw + col) * 4, 3);
    }
  }
}
