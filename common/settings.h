// The settings record SZSJ ("lmszsj43.zvd", profiles "lmszsj0%d.zvd") and
// the font/colour record CLERSJ ("cfontset.zvd").
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>

#pragma pack(push, 1)
// One byte per option unless a width is given; multi-byte fields are
// little-endian. Bytes 0..199 are the file image, 200..299 never saved.
struct SZSJ {
  std::uint8_t window_style;                  // 0
  std::uint8_t prompt_sound;                  // 1
  std::uint8_t full_width;                    // 2
  std::uint16_t status_x;                     // 3
  std::uint16_t status_y;                     // 5
  std::uint8_t spare7;                        // 7
  std::uint8_t english_shift_key;             // 8
  std::uint8_t halfwidth_alnum_in_fullwidth;  // 9
  std::uint8_t fullwidth_punct_in_halfwidth;  // 10
  std::uint8_t duplicate_code_phrases;        // 11
  std::uint8_t show_hints;                    // 12
  std::uint8_t spare13;                       // 13
  std::uint8_t code_hints;                    // 14
  std::uint8_t spare15;                       // 15
  std::uint8_t space_selects_second;          // 16
  std::uint8_t chinese_space;                 // 17
  std::uint8_t spare18;                       // 18
  std::uint8_t sentence_prompt;               // 19
  std::uint8_t english_mode;                  // 20
  std::uint8_t follow_cursor;                 // 21
  std::uint8_t word_choice;                   // 22
  std::uint8_t smart_decimal_point;           // 23
  std::uint8_t mode_switch_ctrl_key;          // 24
  std::uint8_t pinyin_mode;                   // 25
  std::uint8_t spare26;                       // 26
  std::uint8_t double_pinyin;                 // 27
  std::uint8_t fuzzy_c_ch;                    // 28 (on only when 1)
  std::uint8_t fuzzy_s_sh;                    // 29
  std::uint8_t fuzzy_z_zh;                    // 30
  std::uint8_t fuzzy_h_f;                     // 31
  std::uint8_t fuzzy_l_n;                     // 32
  std::uint8_t fuzzy_in_ing;                  // 33
  std::uint8_t fuzzy_en_eng;                  // 34
  std::uint8_t fuzzy_an_ang;                  // 35
  std::uint8_t wubi_code_hint_in_pinyin;      // 36
  std::uint8_t new_standard_characters;       // 37
  std::uint8_t traditional_output;            // 38
  std::uint8_t space_between_characters;      // 39
  std::uint8_t radical_keyboard;              // 40
  std::uint8_t pinyin_hint_in_wubi;           // 41
  std::uint8_t all_gb18030_characters;        // 42
  std::uint8_t uppercase_letters;             // 43
  std::uint8_t state_marker;                  // 44: 'X' loaded, 'Y' changed
  std::uint8_t spare45[5];                    // 45
  std::uint8_t window_zoom;                   // 50
  std::uint8_t panel_font_px;                 // 51
  std::uint8_t status_font_px;                // 52
  std::uint8_t skin_valid;                    // 53
  std::uint8_t sentence_search_span;          // 54
  std::uint8_t auto_hide;                     // 55
  std::uint8_t wubi_pinyin_mixed;             // 56
  std::uint8_t spare57;                       // 57
  std::uint8_t softkey_symbol_page;           // 58
  std::uint8_t allow_auto_duplicates;         // 59
  std::uint8_t auto_phrase;                   // 60
  std::uint8_t auto_phrase_prompt;            // 61
  std::uint8_t spare62;                       // 62
  std::uint8_t one_code_per_character;        // 63
  std::uint8_t double_pinyin_keyboard;        // 64
  std::uint8_t spare65;                       // 65
  std::uint8_t fuzzy_l_r;                     // 66
  std::uint8_t fuzzy_f_hu;                    // 67
  std::uint8_t fuzzy_wang_huang;              // 68
  std::uint8_t fuzzy_k_g;                     // 69
  std::uint8_t date_digits_first;             // 70
  std::uint8_t learning_off;                  // 71
  std::uint8_t double_pinyin_layout;          // 72
  std::uint8_t spare73[2];                    // 73
  std::uint8_t zero_initial_off;              // 75
  std::uint8_t two_window_candidates;         // 76
  std::uint8_t status_skin;                   // 77
  std::uint8_t spare78;                       // 78
  std::uint8_t forced_decimal_point;          // 79
  std::uint8_t hide_delay;                    // 80
  std::uint8_t iuv_shortcut_off;              // 81
  std::uint8_t paired_symbols;                // 82
  std::uint8_t spare83[8];                    // 83
  std::uint8_t free_form_wubi;                // 91
  std::uint8_t softkey_position;              // 92
  std::uint8_t spare93;                       // 93
  std::uint8_t start_in_wubi;                 // 94
  std::uint8_t fixed_level1_short_codes;      // 95
  std::uint8_t big_keyboard;                  // 96
  std::uint8_t big_keyboard_size;             // 97
  std::uint8_t big_keyboard_font_px;          // 98
  std::uint8_t softkey_skin;                  // 99
  std::uint8_t spare100[50];                  // 100
  std::uint32_t comp_window_x;                // 150
  std::uint32_t comp_window_y;                // 154
  std::uint8_t spare158[42];                  // 158
  std::uint8_t runtime[100];                  // 200: never read or written

  std::uint8_t* bytes() { return reinterpret_cast<std::uint8_t*>(this); }
  const std::uint8_t* bytes() const { return reinterpret_cast<const std::uint8_t*>(this); }
};

// Colours are 0x00BBGGRR in the low half of 64-bit slots.
struct CLERSJ {
  std::uint8_t spare0[16];
  std::uint64_t sentence_colour;   // 16
  std::uint64_t candidate_colour;  // 24
  std::uint64_t pending_colour;    // 32
  std::uint64_t hint_colour;       // 40
  std::uint64_t code_colour;       // 48
  std::uint64_t highlight_colour;  // 56
  std::uint64_t arrow_colour;      // 64
  std::uint64_t mode_name_colour;  // 72
  std::int32_t font_class;         // 80
  std::uint8_t spare84[412];

  std::uint8_t* bytes() { return reinterpret_cast<std::uint8_t*>(this); }
  const std::uint8_t* bytes() const { return reinterpret_cast<const std::uint8_t*>(this); }
};
#pragma pack(pop)

static_assert(sizeof(SZSJ) == 300);
static_assert(sizeof(CLERSJ) == 496);

inline constexpr std::size_t kSettingsFileSize = 200;
inline constexpr char kSettingsFile[] = "lmszsj43.zvd";
inline constexpr char kFontColourFile[] = "cfontset.zvd";
inline constexpr std::uint8_t kMarkerLoaded = 'X';
inline constexpr std::uint8_t kMarkerChanged = 'Y';

extern SZSJ szsj1;
// Privacy mode (settings byte 71): nothing typed is remembered or learned;
// only the typing counts and the settings themselves may change.
inline bool learning_paused() { return szsj1.learning_off == 1; }
extern CLERSJ lmclersj0;
extern std::atomic<int> lmstrat2;       // 1 while a save of the settings is pending
extern std::uint32_t lmckwzsj0[2];      // composition-window position
extern std::atomic<int> fywbbz;         // 1 while free-form Wubi is active

// Applies the defaults: any mode but 2 resets the record to exactly the
// default image; mode 2 forces only the bytes that a shipped copy must not
// decide (position, keys, sizes...) and keeps every other byte.
void lmsetszsj0(int mode);
// A window style of 4 or more means a damaged record: reset to defaults.
void jcszsj0();
// Reads "lmszsj43.zvd" (data dir, else install dir) and everything the
// settings depend on: the font/colour record and the key colour. A user's
// file shorter than the record is set aside and the defaults are used.
void loadszsjFile();
void readckfont1();
void readszsj1();
void readszsj(char* data);
// Writers: each returns false (after logging) when the file could not be
// saved; the change markers then stay as they were so a later save retries.
bool wszsj();
bool wckfont1();
bool writeszsj();
bool writeszsj0(int argument);

// Marks the settings record changed and a save pending.
void mark_settings_changed();

// Why changes to the settings cannot be kept: empty while "lmszsj43.zvd" in
// the data dir can be written. Checked (and logged, naming the file) each
// time the record is loaded; a save that fails sets it, one that works
// clears it. The settings panel shows it.
std::string settings_save_problem();
// Why the user's own settings file could not be read at the last load (the
// shipped settings stood in for it), or empty.
std::string settings_read_problem();
