#include "common/keycolour.h"

#include "common/fileio.h"
#include "common/settings.h"

std::uint32_t kcolor0 = kDefaultKeyColour;

namespace {

// The key colour is a pixel value of red, green and blue only: a fourth
// byte in the file is no part of it (it would make a black key colour count
// as another, and go into 32-bit drawables as alpha).
constexpr std::uint32_t kColourBits = 0xFFFFFF;

std::atomic<bool> g_picture_reload{false};

}  // namespace

std::uint32_t read_key_colour(std::uint32_t fallback) {
  unsigned char bytes[10] = {};
  if (lmreadwj(kKeyColourFile, bytes, sizeof bytes, kDataOnly) <= 3) return fallback;
  const std::uint32_t value = static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
                              static_cast<std::uint32_t>(bytes[2]) << 16 |
                              static_cast<std::uint32_t>(bytes[3]) << 24;
  return value & kColourBits;
}

bool write_key_colour(std::uint32_t colour) {
  const unsigned char bytes[4] = {static_cast<unsigned char>(colour), static_cast<unsigned char>(colour >> 8),
                                  static_cast<unsigned char>(colour >> 16),
                                  static_cast<unsigned char>(colour >> 24)};
  return lmwsjwj(kKeyColourFile, bytes, sizeof bytes);
}

void getpmjpcolor(unsigned char reload) {
  kcolor0 = read_key_colour(kDefaultKeyColour);
  if (reload != 1) return;
  mark_settings_changed();
  request_picture_reload();
}

void request_picture_reload() { g_picture_reload = true; }

bool take_picture_reload_request() { return g_picture_reload.exchange(false); }

std::uint32_t getpmjpcolor1(std::uint32_t c) {
  return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}
