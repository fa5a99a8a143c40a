// Pinyin typing through the real key entry on the real generated data, in
// full Pinyin with the shipped settings (no fuzzy syllables).
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/common.h"
#include "ime/engine/candidate_list.h"
#include "ime/engine/composition.h"
#include "ime/engine/engine.h"
#include "ime/engine/key_entry.h"
#include "ime/engine/shared_state.h"
#include "ime/engine/selection.h"
#include "ime/engine/system_keys.h"
#include "ime/engine/pinyin/chosen_phrases.h"
#include "ime/engine/pinyin/pinyin_state.h"
#include "ime/engine/key_language.h"
#include "support/temp_home.h"
#include "support/window_double.h"
#include "support/candidate_texts.h"

class PinyinTyping : public TempHome {
 protected:
  void SetUp() override {
    TempHome::SetUp();
    reset_window_double();
    reset_shift_tap_clock();
    if (!use_generated_data()) FAIL() << "no generated data";
    std::memset(&szsj1, 0, sizeof szsj1);
    loadszsjFile();
    use_pinyin_settings();
    ASSERT_EQ(lmloadwj(), 1);
    clear_chosen_phrases();  // a fresh user has chosen nothing
    start_typing();
  }

  static void use_pinyin_settings() {
    szsj1.pinyin_mode = 1;
    szsj1.english_mode = 0;
    szsj1.free_form_wubi = 0;
    szsj1.double_pinyin = 0;
    szsj1.iuv_shortcut_off = 0;
    szsj1.window_style = 3;  // ten candidates a page
    for (std::uint8_t* f : {&szsj1.fuzzy_c_ch, &szsj1.fuzzy_s_sh, &szsj1.fuzzy_z_zh, &szsj1.fuzzy_h_f,
                            &szsj1.fuzzy_l_n, &szsj1.fuzzy_in_ing, &szsj1.fuzzy_en_eng, &szsj1.fuzzy_an_ang,
                            &szsj1.fuzzy_l_r, &szsj1.fuzzy_f_hu, &szsj1.fuzzy_wang_huang, &szsj1.fuzzy_k_g})
      *f = 0;
    fywbbz = 0;
  }

  static void start_typing() {
    setlumo1();
    krset();
    skna = 1;
    big5bz = 0;
    qvsrfstbz1 = 1;
    lmstrat1 = 0;
    xghbh = 0;
    kdh3 = 0;
    syyjbz = 0;
    yjsoms = 0;
  }

  // Switches to double Pinyin in a layout and loads its tables.
  static void use_double_pinyin(int layout) {
    szsj1.double_pinyin = 1;
    szsj1.double_pinyin_layout = static_cast<std::uint8_t>(layout);
    DataBlockLock block(kCallerKeyEntry);
    ASSERT_TRUE(block);
    readbmpczwj(block.get());
  }

  // Types the keys; everything committed, as UTF-8.
  static std::string type(const std::string& text) {
    std::string committed;
    for (std::uint16_t key : keysyms(text)) {
      lumokey(key);
      committed += outstrbuf0;
    }
    return committed;
  }

  static std::string keys() { return std::string(lumo.keys, strnlen(lumo.keys, static_cast<std::size_t>(std::max<std::int64_t>(lumo.key_count, 0)))); }

  // The candidates in the buffer, as UTF-8, in their order.
  static std::vector<std::string> candidates() { return candidate_texts_utf8(); }
  static std::string first() {
    const auto list = candidates();
    return list.empty() ? std::string() : list.front();
  }
  static int position(const std::vector<std::string>& list, const std::string& text) { return position_in(list, text); }
  static std::string shown() { return gb_to_utf8(lumo.page_texts); }
};
