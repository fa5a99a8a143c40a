#include "ime/engine/system_keys.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "common/common.h"
#include "ime/engine/candidate_list.h"
#include "ime/engine/composition.h"
#include "ime/engine/freeform/freeform.h"
#include "ime/engine/shared_state.h"
#include "ime/engine/selection.h"
#include "ime/engine/window_seam.h"
#include "ime/engine/wubi/wubi_index.h"

char lmname[kLmnameSize] = "星舟五笔";
std::int32_t big5bz = 0;

namespace {

constexpr char kNameEnglish[] = "英文数字";
constexpr char kNameWubi[] = "星舟五笔";
constexpr char kNamePinyin[] = "霁峰拼音";
constexpr char kNameDoublePinyin[] = "divo";

bool composing() { return lumo.key_count > 0; }
bool pinyin_or_free_form() { return szsj1.pinyin_mode != 0 || fywbbz == 1; }

void set_name(const char* name) { bounded_copy(lmname, sizeof lmname, name); }

void name_current_mode() {
  if (szsj1.pinyin_mode == 0)
    set_name(kNameWubi);
  else
    set_name(szsj1.double_pinyin != 0 ? kNameDoublePinyin : kNamePinyin);
}

// Wubi <-> Pinyin: one step of the two-valued mode.
void step_input_mode() { szsj1.pinyin_mode = szsj1.pinyin_mode >= 1 ? 0 : 1; }

// A lone Shift while Pinyin or free-form candidates are shown selects the
// second (left Shift) or third (right Shift) candidate: a digit, or a label
// letter while the number state selects by letters.
std::uint16_t shift_selection(char digit, char label) {
  if (fywbbz == 1) szbz10 = 0;
  return static_cast<std::uint16_t>(szbz10 == 1 ? label : digit);
}

// Paging keys act while something is composed or a page of the soft
// keyboard or the symbol pages is up; otherwise the application gets them.
bool paging_keys_active() { return composing() || skbz == 1 || sfhbz == 1; }

// What both resets clear: the composition, the prompt and symbol states and
// the caret and edit state of the Pinyin engine.
void clear_composition_record() {
  lumo.key_count = 0;
  lumo.page_count = 0;
  lumo.keys[0] = '\0';
  lumo.page_texts[0] = '\0';
  lumo.cand_line[0] = '\0';
  lumo.hint[0] = '\0';
  lumo.pred_tail[0] = '\0';
  lumo.prev_page = 0;
  lumo.next_page = 0;
  fhbz = 0;
  gbkbz = 0;
  sfhbz = 0;
  yjdhbz = 0;
  lmdel = 0;
  xsd1 = 0;
  szbz10 = 0;
  back1 = 0;
  aazcbz1 = 0;
  pygbwz = 0;
  gbt1 = 0;
  pyxg1 = 0;
  pyxgkey2 = 0;
  pyxgkey1 = 0;
  lm18hz1 = 0;
  hz18 = 0;
}

// ---- Settings profiles --------------------------------------------------------

struct FieldRange {
  std::size_t offset;
  std::uint8_t low;
  std::uint8_t high;
  const char* name;
};

// Every one-byte option whose readers rely on a range. Options documented as
// "1 means X, any other value Y" take any byte and are not listed; sizes
// whose default 0 means "not set yet" (corrected by the font set-up) admit 0.
constexpr FieldRange kProfileRanges[] = {
    {0, 0, 3, "window_style"},
    {1, 0, 2, "prompt_sound"},
    {2, 0, 1, "full_width"},
    {9, 0, 1, "halfwidth_alnum_in_fullwidth"},
    {10, 0, 1, "fullwidth_punct_in_halfwidth"},
    {11, 0, 2, "duplicate_code_phrases"},
    {12, 0, 1, "show_hints"},
    {14, 0, 1, "code_hints"},
    {16, 0, 1, "space_selects_second"},
    {17, 0, 1, "chinese_space"},
    {19, 0, 1, "sentence_prompt"},
    {20, 0, 1, "english_mode"},
    {21, 0, 1, "follow_cursor"},
    {22, 0, 2, "word_choice"},
    {23, 0, 1, "smart_decimal_point"},
    {25, 0, 1, "pinyin_mode"},
    {27, 0, 1, "double_pinyin"},
    {28, 0, 2, "fuzzy_c_ch"},
    {29, 0, 1, "fuzzy_s_sh"},
    {30, 0, 1, "fuzzy_z_zh"},
    {31, 0, 1, "fuzzy_h_f"},
    {32, 0, 1, "fuzzy_l_n"},
    {33, 0, 1, "fuzzy_in_ing"},
    {34, 0, 1, "fuzzy_en_eng"},
    {35, 0, 1, "fuzzy_an_ang"},
    {36, 0, 1, "wubi_code_hint_in_pinyin"},
    {37, 0, 1, "new_standard_characters"},
    {38, 0, 1, "traditional_output"},
    {39, 0, 1, "space_between_characters"},
    {40, 0, 1, "radical_keyboard"},
    {41, 0, 1, "pinyin_hint_in_wubi"},
    {42, 0, 1, "all_gb18030_characters"},
    {43, 0, 1, "uppercase_letters"},
    {50, 0, 9, "window_zoom"},
    {51, 0, 14, "panel_font_px"},
    {52, 11, 38, "status_font_px"},
    {53, 0, 1, "skin_valid"},
    {54, 0, 10, "sentence_search_span"},
    {55, 0, 1, "auto_hide"},
    {56, 0, 1, "wubi_pinyin_mixed"},
    {58, 0, 250, "softkey_symbol_page"},
    {59, 0, 1, "allow_auto_duplicates"},
    {60, 0, 2, "auto_phrase"},
    {61, 0, 1, "auto_phrase_prompt"},
    {63, 0, 1, "one_code_per_character"},
    {64, 0, 1, "double_pinyin_keyboard"},
    {66, 0, 1, "fuzzy_l_r"},
    {67, 0, 1, "fuzzy_f_hu"},
    {68, 0, 1, "fuzzy_wang_huang"},
    {69, 0, 1, "fuzzy_k_g"},
    {70, 0, 1, "date_digits_first"},
    {71, 0, 1, "learning_off"},
    {72, 1, 4, "double_pinyin_layout"},
    {76, 0, 10, "two_window_candidates"},
    {77, 0, 1, "status_skin"},
    {79, 0, 1, "forced_decimal_point"},
    {80, 0, 11, "hide_delay"},
    {82, 0, 1, "paired_symbols"},
    {91, 0, 1, "free_form_wubi"},
    {92, 0, 4, "softkey_position"},
    {95, 0, 1, "fixed_level1_short_codes"},
    {96, 0, 1, "big_keyboard"},
    {97, 0, 2, "big_keyboard_size"},
    {98, 0, 30, "big_keyboard_font_px"},
    {99, 0, 3, "softkey_skin"},
};

bool size_in_range(std::uint8_t value, std::uint8_t low, std::uint8_t high) {
  return value == 0 || (value >= low && value <= high);
}

}  // namespace

bool settings_profile_in_range(const std::uint8_t* image, std::size_t length, const char** why) {
  auto refuse = [why](const char* field) {
    if (why) *why = field;
    return false;
  };
  if (!image || length < kProfileSize) return refuse("length");
  for (const FieldRange& f : kProfileRanges) {
    const std::uint8_t v = image[f.offset];
    if (v < f.low || v > f.high) return refuse(f.name);
  }
  // Font sizes: 0 = not chosen yet, else within the sizes the fonts offer.
  if (!size_in_range(image[51], 8, 14)) return refuse("panel_font_px");
  if (!size_in_range(image[98], 11, 30)) return refuse("big_keyboard_font_px");
  return true;
}

std::uint16_t main_keyboard_twin(std::uint16_t key) {
  switch (key) {
    case keysym::kKpEnter: return keysym::kReturn;
    case keysym::kKpDelete: return keysym::kDelete;
    case keysym::kKpLeft: return keysym::kLeft;
    case keysym::kKpRight: return keysym::kRight;
    case keysym::kKpUp: return keysym::kUp;
    case keysym::kKpDown: return keysym::kDown;
    case keysym::kKpPageUp: return keysym::kPageUp;
    case keysym::kKpPageDown: return keysym::kPageDown;
    default: return key;
  }
}

std::uint16_t issyskey(std::uint16_t key) {
  sokey = kSysNone;
  if ((key >> 8) == 0) {
    if (composing()) {
      if (key == '=') {
        sokey = kSysNavigation;
        return enginekey::kPageDown;
      }
      // After digits '-' separates a date (2026-12-15): the candidate keys
      // leave it to the composition instead of paging.
      if (key == '-' && !(lumo.keys[0] >= '0' && lumo.keys[0] <= '9')) {
        sokey = kSysNavigation;
        return enginekey::kPageUp;
      }
    }
    return key;
  }

  sokey = kSysNavigation;
  key = main_keyboard_twin(key);
  switch (key) {
    case keysym::kControlL:
      if (szsj1.mode_switch_ctrl_key == 1) sokey = kSysModeSwitch;
      return 0;
    case keysym::kControlR:
      if (szsj1.mode_switch_ctrl_key != 1) sokey = kSysModeSwitch;
      return 0;
    case keysym::kShiftL:
      if (pinyin_or_free_form() && composing()) return shift_selection('2', 'B');
      if (szsj1.english_shift_key == 1) sokey = kSysEnglishTap;
      return 0;
    case keysym::kShiftR:
      if (pinyin_or_free_form() && composing()) return shift_selection('3', 'C');
      if (szsj1.english_shift_key != 1) sokey = kSysEnglishTap;
      return 0;
    case keysym::kF11:
      sokey = kSysProfileF11;
      return 0;
    case keysym::kF12:
      sokey = kSysProfileF12;
      return 0;
    case keysym::kBackSpace:
    case keysym::kEscape:
      return key & 0xFF;
    case keysym::kReturn:
      return pinyin_or_free_form() ? enginekey::kEnter : enginekey::kEsc;
    case keysym::kPageUp:
      return paging_keys_active() ? enginekey::kPageUp : 0;
    case keysym::kPageDown:
      return paging_keys_active() ? enginekey::kPageDown : 0;
    case keysym::kLeft:
      return composing() || skbz == 1 ? enginekey::kSoftPageLeft : 0;
    case keysym::kRight:
      return composing() || skbz == 1 ? enginekey::kSoftPageRight : 0;
    case keysym::kDelete:
      if (lumo.page_count > 0 && composing() && szsj1.pinyin_mode == 0) {
        lmdel = 1;
        return 0;
      }
      if (fhbz != 0) {
        lmdel = 2;
        return 0;
      }
      return enginekey::kDelete;
    default:
      return (key & 0xFF) == 0x20 ? ' ' : 0;
  }
}

void setlmsy(char* block) {
  if (block) wlmyjwj(block);
  set_name(kNameEnglish);
  if (szsj1.english_mode == 1) {
    szsj1.english_mode = 0;
    name_current_mode();
    if (block) readbmpczwj(block);
  } else {
    szsj1.english_mode = 1;
  }
  setlumo1();
}

void setlmpy(std::uint8_t how, char* block) {
  if (block) wlmyjwj(block);
  readlmbmpbz = 0;
  if (szsj1.english_mode == 1) {
    if (how == 1) {
      szsj1.english_mode = 0;
      name_current_mode();
    } else {
      set_name(kNameEnglish);
    }
  } else {
    step_input_mode();
    name_current_mode();
  }
  setlumo1();
  lmstrat2 = 1;
  writeszsj();
  if (block) readbmpczwj(block);
  if (sokey == kSysNone) {
    closewindow();
    PaintStatus(block);
  }
}

void setf11f12(int profile, char* block) {
  char name[32];
  std::snprintf(name, sizeof name, "lmszsj0%d.zvd", profile);
  std::uint8_t image[kProfileSize] = {};
  const std::size_t got = lmreadwj(name, image, sizeof image, kDataOnly);
  // A cut or out-of-range profile would leave the record half old, half new
  // or drive the engines with values they do not expect: keep the record.
  if (got > 0) {
    const char* bad = nullptr;
    if (got < kProfileSize) {
      log_error(std::string("settings profile ") + name + " refused: " + std::to_string(got) +
                " of 200 bytes");
    } else if (!settings_profile_in_range(image, got, &bad)) {
      log_error(std::string("settings profile ") + name + " refused: " + bad + " out of range");
    } else {
      std::memcpy(szsj1.bytes(), image, kProfileSize);
    }
  }
  szsj1.english_mode = 0;
  setbig5(szsj1.traditional_output == 1, 0);
  step_input_mode();
  setlmpy(0, block);
  if (block) readbmpczwj(block);
  bigkeysh = 0;
  szsj1.state_marker = kMarkerChanged;
  lmstrat2 = 1;
  writeszsj0(0);
}

void setbig5(int on, std::uint8_t /*ignored*/) { big5bz = on; }

void setfull(char* block) {
  if (block) readbmpczwj(block);
  closewindow();
  PaintStatus(block);
}

void krset() {
  clear_composition_record();
  pyouthz[0] = '\0';
  fys = 0;
  xgccd1 = 0;
  dw1 = 0;
  dww1 = 0;
  dw1001 = 0;
  pyczzs0 = 0;
  lxhzzs = 0;
  skbz = 0;
  // The big keyboard (or its bar) has no "no page": it stays on its letters
  // page, whose letter keys, brackets, arrows and lanes the reset keeps.
  skna = bigkeybz == 0 ? 0 : 1;
  keyskeybz = 0;
  keymousczbz = 0;
}

void setlumo1() {
  clear_composition_record();
  endbuf[0] = '\0';
  endword = 0;
  std::memset(inbuft, 0, sizeof inbuft);
  pyxgkey = 0;
  pygbt1 = 0;
}

void closewindow() {
  skbz0 = 0;
  hide_windows();
}

void closewindow0() {
  if (lmstrat3 != 1) return;
  DataBlockLock lock(kCallerSaveUserData);
  if (!lock) {
    log_error("user data not saved on close: data block busy");
    return;
  }
  wlmyjwj(lock.get());
}

void addcz(char* block, LMMEM* /*layout*/, std::uint16_t key) {
  if (!hzcbuf) return;
  std::memset(hzcbuf, 0, 500);
  if (key < '1' || key > '9') return;
  const int n = key - '0';
  // A private terminated copy: the gathered sentence may fill its buffer.
  const std::string sentence(yjtjq, strnlen(yjtjq, sizeof yjtjq));
  const int characters = lmyjcd(sentence.c_str(), kCountAllCharacters);
  if (characters < n) return;
  const std::size_t from = static_cast<std::size_t>(lmyjcd(sentence.c_str(), characters - n));
  const std::string_view tail = std::string_view(sentence).substr(from);
  for (std::size_t i = 0; i < tail.size(); i += 2) {
    const auto lead = static_cast<unsigned char>(tail[i]);
    const auto trail = i + 1 < tail.size() ? static_cast<unsigned char>(tail[i + 1]) : 0;
    if (lead < 0x81 || trail <= '?') return;
  }
  if (tail.size() < 4 || tail.size() > 39) return;
  bounded_copy(hzcbuf, 500, tail);
  adddelcz(block, 1, hzcbuf);
  note_wubi_data_changed();  // the dictionary's code index is rebuilt
}

void delcz(char* block) {
  adddelcz(block, 2, lumo.out_text);
  note_wubi_data_changed();  // the dictionary's code index is rebuilt
  lumo.out_text[0] = '\0';
}

int isszzm0(std::uint8_t key) {
  if (key < '0') return 0;
  bool digit = false;
  bool letter = false;
  for (std::size_t i = 0; i < sizeof lumo.keys && lumo.keys[i]; ++i) {
    const char c = lumo.keys[i];
    if (c >= '0' && c <= '9') digit = true;
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) letter = true;
  }
  return digit && letter ? 1 : 0;
}
