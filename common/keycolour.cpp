#include "common/keycolour.h"

#include "common/fileio.h"
#include "common/settings.h"

std::uint32_t kcolor0 = kDefaultKeyColour;

void getpmjpcolor(unsigned char reload) {
  kcolor0 = kDefaultKeyColour;
  unsigned char bytes[10] = {};
  if (lmreadwj(kKeyColourFile, bytes, sizeof bytes, kDataOnly) > 3)
    kcolor0 = static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
              static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
  if (reload == 1) mark_settings_changed();
}

std::uint32_t getpmjpcolor1(std::uint32_t c) {
  return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}
