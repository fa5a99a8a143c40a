// Application names on a UKUI Wayland session and their small files in the
// user dir ("srf_<name>.txt" holding "<mode>=<name>"), which remember per
// application whether its caret positions are corrected.
#pragma once

#include <string>
#include <string_view>

#include "ime/wayland/ukui_state.h"

// Names shorter than this are taken for no name: the application id is then
// replaced by the executable's name, and no file is written for them.
inline constexpr std::size_t kUkuiMinNameLength = 5;

// The application name as it may become part of a file name: every byte
// other than an ASCII letter, digit, '.', '-', '_' or '+' becomes '_' (so a
// '/' can never lead out of the user dir), cut to the record's name field.
std::string ukui_safe_name(std::string_view app_id);

// "srf_<name>.txt" for a name from ukui_safe_name.
std::string ukui_file_name(std::string_view name);

// The base name of the executable of process `pid`, from the link
// /proc/<pid>/exe (cut at the first blank or control byte, which drops a
// " (deleted)" tail); empty when the link cannot be read.
std::string getukuiapp(int pid);

// The mode stored in the application's file (its leading decimal number, at
// most 20 bytes read); 0 when there is no file or nothing to read.
int getukuisj(std::string_view name);

// Writes the record's mode to its application's file when it holds a mode
// (loaded), was changed since it was read (dirty 2) and names an
// application (at least 5 characters).
void Wukuisj(const UKUISJ& record);
