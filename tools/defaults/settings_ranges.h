// What a shipped settings image may hold: the range of every meaningful
// byte, so that loading a profile never leaves a value that the runtime
// would have to correct (or misread).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "common/settings.h"

// One row checks one byte of the image; both bounds are allowed values, and the name serves only
// the error message.
struct SettingRange {
  std::size_t offset;
  std::uint8_t low;
  std::uint8_t high;
  const char* name;
};

// Offset and printed name come from the same token, so a row cannot report one field while
// checking another.
#define DIVOVAZEDU_RANGE(field, low, high) {offsetof(SZSJ, field), low, high, #field}
// A byte without a row here must be 0 unless is_free_setting_byte() accepts it, so a new setting
// that a profile turns on needs its own row. Equal bounds demand one exact value, as for
// state_marker, which must be kMarkerLoaded, and skin_valid, which must be 0.
inline constexpr SettingRange kSettingRanges[] = {
    DIVOVAZEDU_RANGE(window_style, 0, 3),
    DIVOVAZEDU_RANGE(prompt_sound, 0, 2),
    DIVOVAZEDU_RANGE(full_width, 0, 1),
    DIVOVAZEDU_RANGE(halfwidth_alnum_in_fullwidth, 0, 1),
    DIVOVAZEDU_RANGE(fullwidth_punct_in_halfwidth, 0, 1),
    DIVOVAZEDU_RANGE(duplicate_code_phrases, 0, 2),
    DIVOVAZEDU_RANGE(show_hints, 0, 1),
    DIVOVAZEDU_RANGE(code_hints, 0, 1),
    DIVOVAZEDU_RANGE(space_selects_second, 0, 1),
    DIVOVAZEDU_RANGE(chinese_space, 0, 1),
    DIVOVAZEDU_RANGE(sentence_prompt, 0, 1),
    DIVOVAZEDU_RANGE(english_mode, 0, 1),
    DIVOVAZEDU_RANGE(follow_cursor, 0, 1),
    DIVOVAZEDU_RANGE(word_choice, 0, 2),
    DIVOVAZEDU_RANGE(smart_decimal_point, 0, 1),
    DIVOVAZEDU_RANGE(pinyin_mode, 0, 1),
    DIVOVAZEDU_RANGE(double_pinyin, 0, 1),
    DIVOVAZEDU_RANGE(fuzzy_c_ch, 0, 2),
    DIVOVAZEDU_RANGE(fuzzy_s_sh, 0, 1),
    DIVOVAZEDU_RANGE(fuzzy_z_zh, 0, 1),
    DIVOVAZEDU_RANGE(fuzzy_h_f, 0, 1),
    DIVOVAZEDU_RANGE(fuzzy_l_n, 0, 1),
    DIVOVAZEDU_RANGE(fuzzy_in_ing, 0, 1),
    DIVOVAZEDU_RANGE(fuzzy_en_eng, 0, 1),
    DIVOVAZEDU_RANGE(fuzzy_an_ang, 0, 1),
    DIVOVAZEDU_RANGE(wubi_code_hint_in_pinyin, 0, 1),
    DIVOVAZEDU_RANGE(new_standard_characters, 0, 1),
    DIVOVAZEDU_RANGE(traditional_output, 0, 1),
    DIVOVAZEDU_RANGE(space_between_characters, 0, 1),
    DIVOVAZEDU_RANGE(radical_keyboard, 0, 1),
    DIVOVAZEDU_RANGE(pinyin_hint_in_wubi, 0, 1),
    DIVOVAZEDU_RANGE(all_gb18030_characters, 0, 1),
    DIVOVAZEDU_RANGE(uppercase_letters, 0, 1),
    DIVOVAZEDU_RANGE(state_marker, kMarkerLoaded, kMarkerLoaded),
    DIVOVAZEDU_RANGE(window_zoom, 0, 9),
    DIVOVAZEDU_RANGE(panel_font_px, 8, 14),
    DIVOVAZEDU_RANGE(status_font_px, 11, 38),
    DIVOVAZEDU_RANGE(skin_valid, 0, 0),  // set only while running
    DIVOVAZEDU_RANGE(sentence_search_span, 1, 10),
    DIVOVAZEDU_RANGE(auto_hide, 0, 1),
    DIVOVAZEDU_RANGE(wubi_pinyin_mixed, 0, 1),
    DIVOVAZEDU_RANGE(softkey_symbol_page, 1, 250),
    DIVOVAZEDU_RANGE(allow_auto_duplicates, 0, 1),
    DIVOVAZEDU_RANGE(auto_phrase, 0, 2),
    DIVOVAZEDU_RANGE(auto_phrase_prompt, 0, 1),
    DIVOVAZEDU_RANGE(one_code_per_character, 0, 1),
    DIVOVAZEDU_RANGE(double_pinyin_keyboard, 0, 1),
    DIVOVAZEDU_RANGE(fuzzy_l_r, 0, 1),
    DIVOVAZEDU_RANGE(fuzzy_f_hu, 0, 1),
    DIVOVAZEDU_RANGE(fuzzy_wang_huang, 0, 1),
    DIVOVAZEDU_RANGE(fuzzy_k_g, 0, 1),
    DIVOVAZEDU_RANGE(date_digits_first, 0, 1),
    DIVOVAZEDU_RANGE(learning_off, 0, 1),
    DIVOVAZEDU_RANGE(double_pinyin_layout, 1, 4),
    DIVOVAZEDU_RANGE(zero_initial_off, 0, 1),
    DIVOVAZEDU_RANGE(two_window_candidates, 3, 10),
    DIVOVAZEDU_RANGE(status_skin, 0, 1),
    DIVOVAZEDU_RANGE(forced_decimal_point, 0, 1),
    DIVOVAZEDU_RANGE(hide_delay, 0, 11),
    DIVOVAZEDU_RANGE(iuv_shortcut_off, 0, 1),
    DIVOVAZEDU_RANGE(paired_symbols, 0, 1),
    DIVOVAZEDU_RANGE(free_form_wubi, 0, 1),
    DIVOVAZEDU_RANGE(softkey_position, 1, 4),
    DIVOVAZEDU_RANGE(start_in_wubi, 0, 1),
    DIVOVAZEDU_RANGE(fixed_level1_short_codes, 0, 1),
    DIVOVAZEDU_RANGE(big_keyboard, 0, 1),
    DIVOVAZEDU_RANGE(big_keyboard_size, 0, 2),
    DIVOVAZEDU_RANGE(big_keyboard_font_px, 11, 30),
    DIVOVAZEDU_RANGE(softkey_skin, 0, 3),
};
#undef DIVOVAZEDU_RANGE

// Bytes whose every value means something: positions and the Shift/Ctrl
// choices (1 left, any other value right).
inline bool is_free_setting_byte(std::size_t offset) {
  // The two positions are runs of bytes, four from status_x and eight from comp_window_x, with the
  // end of each run excluded. Offset status + 3 is free, while status + 4 is not, unless another
  // clause accepts it.
  const std::size_t status = offsetof(SZSJ, status_x);
  const std::size_t comp = offsetof(SZSJ, comp_window_x);
  return (offset >= status && offset < status + 4) || offset == offsetof(SZSJ, english_shift_key) ||
         offset == offsetof(SZSJ, mode_switch_ctrl_key) || (offset >= comp && offset < comp + 8);
}

// The first reason why a 200-byte image is no sound shipped profile, or ""
// when every meaningful byte is in range and every other byte is 0.
inline std::string settings_image_problem(const std::uint8_t* image) {
  // Marks the bytes that have a row, so the second pass can tell them from bytes that must be 0.
  // The pointer carries no length: the caller has to supply at least kSettingsFileSize bytes.
  bool ranged[kSettingsFileSize] = {};
  for (const SettingRange& r : kSettingRanges) {
    ranged[r.offset] = true;
    // Widened to unsigned to match the %u in the message.
    const unsigned v = image[r.offset];
    // With bounds 0..2, word_choice passes at 2; at 3 the text ends in "is 3, not 0..2". Checking
    // stops at the first bad row, in table order.
    if (v < r.low || v > r.high) {
      // snprintf cuts a longer message short rather than running past the buffer.
      char line[120];
      std::snprintf(line, sizeof line, "%s (byte %zu) is %u, not %u..%u", r.name, r.offset, v,
                    static_cast<unsigned>(r.low), static_cast<unsigned>(r.high));
      // The return copies the text into a std::string, so nothing refers to the local buffer
      // afterwards.
      return line;
    }
  }
  // Runs only once every row has passed, so a range error is reported ahead of a stray byte.
  for (std::size_t i = 0; i < kSettingsFileSize; ++i) {
    // Free bytes are skipped whatever they hold; a nonzero byte that is left belongs to no known
    // setting and fails the image.
    if (ranged[i] || is_free_setting_byte(i) || image[i] == 0) continue;
    return "byte " + std::to_string(i) + " carries no setting but is " + std::to_string(image[i]);
  }
  // The empty string means success, which is what write_profile() tests for.
  return {};
}
