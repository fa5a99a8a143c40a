/*
 * Loads and saves numbered settings profiles against the live record szsj1. Loading reads the file
 * into a zeroed buffer, merges it into a copy of the record and commits that copy only once the
 * range check passes. After that the traditional-output flag, the status font, the saved record,
 * the data and the status bar are brought into line. Saving writes the start of the live record
 * directly.
 */
#include "ime/settings/settings_profiles.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>

#include "common/common.h"
#include "ime/engine/system_keys.h"    // settings_profile_in_range, big5bz, kProfileSize
#include "ime/engine/window_seam.h"    // lmsetfont

namespace {

// Bytes of the record that only the running process decides.
constexpr std::size_t kRunTimeBytes[] = {
    offsetof(SZSJ, state_marker),
    offsetof(SZSJ, skin_valid),
};

}  // namespace

std::string profile_file_name(int n) {
  char name[32];
  std::snprintf(name, sizeof name, "lmszsj0%d.zvd", n);
  return name;
}

bool apply_profile_image(const std::uint8_t* image, std::size_t length, const char** why) {
  if (!image) return false;
  SZSJ merged = szsj1;
  // A short image replaces only its own length; the bytes after it keep their current settings,
  // because merged began as a copy of szsj1.
  std::memcpy(merged.bytes(), image, std::min(length, kProfileSize));
  for (const std::size_t offset : kRunTimeBytes) merged.bytes()[offset] = szsj1.bytes()[offset];
  if (!settings_profile_in_range(merged.bytes(), kProfileSize, why)) return false;
  std::memcpy(szsj1.bytes(), merged.bytes(), kProfileSize);
  return true;
}

bool setfzgl_21(char* data, int n) {
  if (n < 1 || n > kUserProfileLast) return false;
  // Taken before the record is overwritten, so the comparison below can tell whether the font has
  // to be opened again.
  const std::uint8_t status_font = szsj1.status_font_px;
  const std::string name = profile_file_name(n);
  std::uint8_t image[kProfileSize] = {};
  const std::size_t got = lmreadwj(name, image, sizeof image, n <= kBuiltInProfiles ? kInstallOnly : kDataOnly);
  if (got == 0) return false;
  const char* bad = nullptr;
  if (!apply_profile_image(image, got, &bad)) {
    log_error("settings profile " + name + " refused: " + (bad ? bad : "damaged"));
    return false;
  }
  // The text routines read traditional output from big5bz.
  big5bz = szsj1.traditional_output == 1 ? 1 : 0;
  if (szsj1.status_font_px != status_font) lmsetfont(2);
  wszsj();
  if (data) readbmpczwj(data);
  PaintStatus(data);
  return true;
}

bool setfzgl_25(char* /*data*/, int n) {
  if (n < kUserProfileFirst || n > kUserProfileLast) return false;
  return lmwsjwj(profile_file_name(n), szsj1.bytes(), kProfileSize);
}
