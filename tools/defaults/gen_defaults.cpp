// gen_defaults --out <folder>: the shipped settings file, the four built-in
// settings profiles and the colour record.
#include <cstdio>

#include "tools/defaults/profiles.h"
#include "tools/defaults/settings_images.h"
#include "tools/defaults/settings_ranges.h"
#include "tools/source/output.h"

namespace {

// An image that fails the check throws before the write, so that profile's file is not written and
// the message names it.
void write_profile(const OutputDir& out, ProfileKind kind) {
  const std::string image = settings_file_image(profile_record(kind));
  const std::string problem = settings_image_problem(reinterpret_cast<const std::uint8_t*>(image.data()));
  if (!problem.empty())
    throw std::runtime_error(profile_file_name(static_cast<int>(kind)) + ": " + problem);
  out.write(profile_file_name(static_cast<int>(kind)), image);
}

void generate(const OutputDir& out) {
  // This image skips the range check: the defaults keep some bytes at 0 for "use the fallback",
  // which a range such as 8..14 would reject.
  out.write(kSettingsFile, settings_file_image(default_settings_record()));
  // The number is both the enumerator's value and the digit in the file name, so kProfileCount
  // must match the last kind.
  for (int n = 1; n <= kProfileCount; ++n) write_profile(out, static_cast<ProfileKind>(n));
  out.write(kFontColourFile, colour_file_image(default_colour_record()));
  std::printf("gen_defaults: %s, %d profiles, %s\n", kSettingsFile, kProfileCount, kFontColourFile);
}

}  // namespace

int main(int argc, char** argv) { return run_generator("gen_defaults", argc, argv, generate); }
