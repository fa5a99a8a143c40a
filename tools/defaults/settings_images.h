// The shipped settings file, the four built-in profiles and the colour
// record, made from the runtime's own records and default routines so that
// the shipped files and the defaults in code can never disagree.
#pragma once

#include <cstring>
#include <string>

#include "common/dirs.h"
#include "common/settings.h"

// Bytes 0..199 of a record: the file image.
inline std::string settings_file_image(const SZSJ& record) {
  return std::string(reinterpret_cast<const char*>(record.bytes()), kSettingsFileSize);
}

// The record the runtime makes when no settings file exists anywhere, marked
// as loaded: a record that is not marked counts as not loaded, and the
// Pinyin tables would then not load at start-up.
inline SZSJ default_settings_record() {
  lmsetszsj0(0);
  SZSJ record = szsj1;
  record.state_marker = kMarkerLoaded;
  return record;
}

// The colour record the runtime falls back to when "cfontset.zvd" is found
// nowhere. With no data or install dir known, its reader finds no file and
// fills in exactly those defaults.
inline CLERSJ default_colour_record() {
  const std::string data_dir = lmpath;
  const std::string install_dir = lmexepath;
  lmpath.clear();
  lmexepath.clear();
  std::memset(lmclersj0.bytes(), 0, sizeof(CLERSJ));
  readckfont1();
  lmpath = data_dir;
  lmexepath = install_dir;
  return lmclersj0;
}

inline std::string colour_file_image(const CLERSJ& record) {
  return std::string(reinterpret_cast<const char*>(record.bytes()), sizeof(CLERSJ));
}
