// Checks of the shipped settings file, the built-in profiles and the colour
// record against what the settings loader and the profile pages rely on.
#include <cstddef>
#include <cstring>

#include "tools/defaults/profiles.h"
#include "tools/defaults/settings_images.h"
#include "tools/defaults/settings_ranges.h"
#include "tools/validate/check.h"

namespace {

// Compares the settings file, the numbered profile files and the colour record with the layouts
// and values expected of them. Each check reads whole files through CheckContext, settles their
// size first, and only then looks at single bytes by their offset in SZSJ or at fields of CLERSJ.
// A wrong size ends the check or skips that profile, because the reads by offset have no bounds
// test of their own. Value mismatches are recorded and the check carries on, so one run can report
// several of them.
const std::uint8_t* bytes_of(const std::string& s) { return reinterpret_cast<const std::uint8_t*>(s.data()); }

// The loader reads 200 bytes; a shorter file would leave the rest of the
// record as it was, a longer one is cut.
bool expect_settings_size(CheckContext& ctx, const std::string& name, const std::string& image) {
  // Hands the condition back, so a caller can stop before it indexes into a short image.
  return ctx.expect(image.size() == kSettingsFileSize,
                    name + " is " + std::to_string(image.size()) + " bytes, not 200");
}

// Reads through an unsigned pointer, so a byte of 0x80 or above compares as 128 to 255 and not as
// a negative number. The offset must lie inside the image.
unsigned byte_at(const std::string& image, std::size_t offset) { return bytes_of(image)[offset]; }

}  // namespace

DIVOVAZEDU_CHECK(default_settings) {
  const std::string image = ctx.read(kSettingsFile);
  if (!expect_settings_size(ctx, kSettingsFile, image)) return;
  // The Pinyin tables load at start-up only when the record counts as loaded.
  ctx.expect(byte_at(image, offsetof(SZSJ, state_marker)) == kMarkerLoaded, "state marker is not 'X'");
  ctx.expect(byte_at(image, offsetof(SZSJ, window_style)) < 4, "window style 4 or more resets the record");
  // The whole-image comparison covers the bytes that the two tests above leave out; those two only
  // give a clearer message for their own field.
  ctx.expect(image == settings_file_image(default_settings_record()),
             "settings file differs from the runtime's default record");
  ctx.note("lmszsj43.zvd " + std::to_string(image.size()) + " bytes");
}

DIVOVAZEDU_CHECK(settings_profiles) {
  for (int n = 1; n <= kProfileCount; ++n) {
    const std::string name = profile_file_name(n);
    const std::string image = ctx.read(name);
    if (!expect_settings_size(ctx, name, image)) continue;
    // An empty text means that no problem was found; otherwise it becomes the message.
    const std::string problem = settings_image_problem(bytes_of(image));
    ctx.expect(problem.empty(), name + ": " + problem);
  }
  // Each profile does what its page promises.
  const std::string office = ctx.read(profile_file_name(1));
  const std::string chat = ctx.read(profile_file_name(2));
  const std::string pro = ctx.read(profile_file_name(3));
  const std::string beginner = ctx.read(profile_file_name(4));
  // Stops without a message of its own: the loop reports wrong sizes, and read() reports a missing
  // file and returns an empty string, which ends here too.
  if (office.size() != kSettingsFileSize || chat.size() != kSettingsFileSize ||
      pro.size() != kSettingsFileSize || beginner.size() != kSettingsFileSize)
    return;
  ctx.expect(byte_at(office, offsetof(SZSJ, duplicate_code_phrases)) == 0 &&
                 byte_at(office, offsetof(SZSJ, sentence_prompt)) == 1 &&
                 byte_at(office, offsetof(SZSJ, all_gb18030_characters)) == 1,
             "office profile: all phrase candidates, sentence prompt and all GBK characters");
  ctx.expect(byte_at(chat, offsetof(SZSJ, all_gb18030_characters)) == 0 &&
                 byte_at(chat, offsetof(SZSJ, auto_hide)) == 1,
             "chat profile: common characters only and auto-hidden windows");
  // The sound byte only has to be non-zero, while the other four must match exactly.
  ctx.expect(byte_at(pro, offsetof(SZSJ, duplicate_code_phrases)) == 2 &&
                 byte_at(pro, offsetof(SZSJ, word_choice)) == 2 &&
                 byte_at(pro, offsetof(SZSJ, prompt_sound)) != 0 &&
                 byte_at(pro, offsetof(SZSJ, all_gb18030_characters)) == 0 &&
                 byte_at(pro, offsetof(SZSJ, window_style)) == 1,
             "professional profile: no duplicate phrases, no word choice, sound, common characters, one row");
  ctx.expect(byte_at(beginner, offsetof(SZSJ, window_style)) == 0 &&
                 byte_at(beginner, offsetof(SZSJ, code_hints)) == 1 &&
                 byte_at(beginner, offsetof(SZSJ, show_hints)) == 1 &&
                 byte_at(beginner, offsetof(SZSJ, wubi_code_hint_in_pinyin)) == 1,
             "beginner profile: two-row bar and every hint");
  ctx.note("4 profiles of 200 bytes");
}

DIVOVAZEDU_CHECK(colour_record) {
  const std::string image = ctx.read(kFontColourFile);
  // Fewer than 496 bytes make the reader fall back to its defaults anyway.
  if (!ctx.expect(image.size() == sizeof(CLERSJ), "cfontset.zvd is not 496 bytes")) return;
  CLERSJ record{};
  // The size test above makes this copy fill the record exactly, without reading past the image.
  std::memcpy(record.bytes(), image.data(), sizeof record);
  // Only the fields named here are compared; other bytes of the record may differ unnoticed.
  ctx.expect(record.candidate_colour == 0x6C3200 && record.pending_colour == 0x60608E &&
                 record.hint_colour == 0x875C00 && record.code_colour == 0x450D00 &&
                 record.highlight_colour == 0x10551D && record.arrow_colour == 0x08C023 &&
                 record.mode_name_colour == 0x481E23 && record.sentence_colour == 0 &&
                 record.font_class == 6,
             "colour record does not hold the default colours");
  ctx.note("cfontset.zvd " + std::to_string(image.size()) + " bytes");
}
