// Settings profiles: 200-byte images of the start of the settings record.
// Profiles 1 to 4 are the built-in ones of the install dir ("个性设置"),
// 5 and 6 the user's own two, saved in the data dir.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

inline constexpr int kBuiltInProfiles = 4;
inline constexpr int kUserProfileFirst = 5;
inline constexpr int kUserProfileLast = 6;

// "lmszsj0<n>.zvd".
std::string profile_file_name(int n);

// Puts the first `length` bytes (at most 200) of a profile image over the
// settings record. The bytes the process itself keeps at run time (the
// loaded-and-clean marker and the skin-valid flag) are never taken from a
// profile. A result that a reader would not accept (a value out of its
// range) is refused: the record stays as it was, false and `why` names
// the first bad field.
bool apply_profile_image(const std::uint8_t* image, std::size_t length, const char** why = nullptr);

// Loads profile n (1 to 6) and applies it: the status font is opened again
// when its size changed, the record saved, the data reloaded and the status
// bar repainted. A missing, unreadable or refused file changes nothing.
// True when the profile was applied.
bool setfzgl_21(char* data, int n);
// Saves the settings as profile n (5 or 6) in the data dir. True when
// written.
bool setfzgl_25(char* data, int n);
