// The four built-in settings profiles ("lmszsj01.zvd" .. "lmszsj04.zvd"),
// one per kind of user that the profile pages describe. A profile replaces
// the whole settings image when it is applied, so each one is a complete,
// in-range record built on the defaults.
#pragma once

#include <stdexcept>
#include <string>

#include "common/settings.h"
#include "tools/defaults/settings_images.h"

enum class ProfileKind : int {
  kOfficeWriting = 1,   // writers, reporters, office staff
  kChat = 2,            // chat rooms and browsing
  kProfessional = 3,    // touch typists and Wubi experts
  kBeginner = 4,        // people learning Wubi
};

inline constexpr int kProfileCount = 4;

inline std::string profile_file_name(int number) { return "lmszsj0" + std::to_string(number) + ".zvd"; }

namespace profile_detail {

// What every profile shares: the defaults, with each value that the
// defaults leave at 0 (meaning "use the fallback") set to that fallback, so
// that no profile needs a correction when it is loaded.
inline SZSJ common_base() {
  SZSJ s = default_settings_record();
  s.panel_font_px = 12;
  s.big_keyboard_font_px = 18;
  s.sentence_search_span = 5;
  s.two_window_candidates = 5;
  s.softkey_position = 1;
  // The profiles are written for Wubi typists: applying one switches to
  // Wubi and makes Wubi the mode at start-up.
  s.pinyin_mode = 0;
  s.start_in_wubi = 1;
  return s;
}

// Every hint on: the hint line, Wubi code remainders, the sentence prompt and
// the cross hints between Wubi and Pinyin.
inline void all_hints_on(SZSJ& s) {
  s.show_hints = 1;
  s.code_hints = 1;
  s.sentence_prompt = 1;
  s.pinyin_hint_in_wubi = 1;
  s.wubi_code_hint_in_pinyin = 1;
}

// Office writing: the most phrase candidates, many hints with the sentence
// prompt, phrases typed with one code letter per character, and all GBK
// characters from lower-case codes so that no rare character is missing.
inline SZSJ office_writing() {
  SZSJ s = common_base();
  all_hints_on(s);
  s.duplicate_code_phrases = 0;
  s.word_choice = 0;
  s.auto_phrase = 0;
  s.one_code_per_character = 1;
  s.all_gb18030_characters = 1;
  s.new_standard_characters = 1;
  s.sentence_search_span = 8;
  return s;
}

// Chat: like office writing, but only the common GB characters (which every
// chat room shows) and windows that hide themselves after a pause.
inline SZSJ chat() {
  SZSJ s = office_writing();
  s.all_gb18030_characters = 0;
  s.new_standard_characters = 0;
  s.sentence_search_span = 5;
  s.auto_hide = 1;
  s.hide_delay = 1;  // three seconds
  return s;
}

// Professional typing: no phrase among duplicate codes, fewer hints, no
// reordering of candidates, no automatic phrases, a prompt sound for blind
// typing, only the common characters as in classic Wubi, one-row bar.
inline SZSJ professional() {
  SZSJ s = common_base();
  s.window_style = 1;
  s.duplicate_code_phrases = 2;
  s.word_choice = 2;
  s.auto_phrase = 1;
  s.prompt_sound = 1;
  s.show_hints = 0;
  s.code_hints = 0;
  s.pinyin_hint_in_wubi = 0;
  s.sentence_prompt = 1;
  s.all_gb18030_characters = 0;
  s.new_standard_characters = 0;
  s.fixed_level1_short_codes = 1;
  return s;
}

// Beginner: two-row bar, every hint on (Wubi code hints and the radical
// keyboard teach the roots; a character typed in Pinyin shows its Wubi
// code), and a sound when a code goes wrong.
inline SZSJ beginner() {
  SZSJ s = common_base();
  all_hints_on(s);
  s.window_style = 0;
  s.radical_keyboard = 1;
  s.prompt_sound = 1;
  s.duplicate_code_phrases = 0;
  s.word_choice = 0;
  s.auto_phrase = 0;
  return s;
}

}  // namespace profile_detail

inline SZSJ profile_record(ProfileKind kind) {
  switch (kind) {
    case ProfileKind::kOfficeWriting: return profile_detail::office_writing();
    case ProfileKind::kChat: return profile_detail::chat();
    case ProfileKind::kProfessional: return profile_detail::professional();
    case ProfileKind::kBeginner: return profile_detail::beginner();
  }
  throw std::invalid_argument("unknown settings profile");
}
