// The Pinyin search on the real generated data of the build tree, driven
// the way the candidate driver drives it: every key parses the keys typed
// so far, then each parse alternative is searched with the search held in
// full-Pinyin mode, and the candidates come out in their ranked order.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/common.h"
#include "ime/engine/candidate_list.h"
#include "ime/engine/composition.h"
#include "ime/engine/shared_state.h"
#include "ime/engine/pinyin/candidate_insert.h"
#include "ime/engine/pinyin/dictionary_search.h"
#include "ime/engine/pinyin/parse_alternatives.h"
#include "ime/engine/pinyin/pinyin_state.h"
#include "support/temp_home.h"
#include "support/window_double.h"
#include "support/candidate_texts.h"

class PinyinRealData : public TempHome {
 protected:
  void SetUp() override {
    TempHome::SetUp();
    reset_window_double();
    if (!use_generated_data()) FAIL() << "no generated data";
    std::memset(&szsj1, 0, sizeof szsj1);
    loadszsjFile();
    szsj1.pinyin_mode = 1;
    szsj1.english_mode = 0;
    szsj1.free_form_wubi = 0;
    szsj1.double_pinyin = 0;
    szsj1.iuv_shortcut_off = 0;
    clear_fuzzy();
    fywbbz = 0;
    ASSERT_EQ(lmloadwj(), 1);
  }

  static void clear_fuzzy() {
    for (std::uint8_t* f : {&szsj1.fuzzy_c_ch, &szsj1.fuzzy_s_sh, &szsj1.fuzzy_z_zh, &szsj1.fuzzy_h_f,
                            &szsj1.fuzzy_l_n, &szsj1.fuzzy_in_ing, &szsj1.fuzzy_en_eng, &szsj1.fuzzy_an_ang,
                            &szsj1.fuzzy_l_r, &szsj1.fuzzy_f_hu, &szsj1.fuzzy_wang_huang, &szsj1.fuzzy_k_g})
      *f = 0;
  }

  // Switches to double Pinyin with a layout and loads its tables.
  static void use_double_pinyin(int layout) {
    szsj1.double_pinyin = 1;
    szsj1.double_pinyin_layout = static_cast<std::uint8_t>(layout);
    DataBlockLock block(kCallerKeyEntry);
    ASSERT_TRUE(block);
    readbmpczwj(block.get());
  }

  // Types the keys one at a time; returns the candidates after the last
  // key, as UTF-8, in their order.
  static std::vector<std::string> search(const std::string& keys) {
    DataBlockLock lock(kCallerKeyEntry);
    EXPECT_TRUE(lock);
    if (!lock) return {};
    char* block = lock.get();
    PYINBUF* records = parse_records(block);
    lumo = LUMO{};
    back1 = 0;
    yjsoms = 0;
    for (std::size_t n = 1; n <= keys.size(); ++n) {
      lumo.keys[n - 1] = keys[n - 1];
      lumo.key_count = static_cast<std::int64_t>(n);
      setpyszsj();
      clear_candidates();
      if (n == 1) {
        spykey_sp(records, lumo.keys, 1, 0, block, records);
        continue;
      }
      spykey_sp(records, lumo.keys, static_cast<int>(n), 0, block, records);
      search_alternatives(block, records);
    }
    return candidate_texts_utf8();
  }

  // The dictionary pass over the alternatives, in full-Pinyin mode.
  static void search_alternatives(char* block, PYINBUF* records) {
    const std::uint8_t mode = pyszsj[2];
    pyszsj[2] = 2;
    qsphhbz = 1;
    pydzczout = 0;
    yjjsbz = 0;
    pyczplclea(0);
    for (int i = 0; i < sppys; ++i) {
      dzbz2 = i;
      returnhzcs = soyjs = soyjs0 = 0;
      lmpyqpy2(records[i], 2, block);
      records[i].grade = returnhzcs;
      records[i].memory_hits = soyjs != 0 ? soyjs : soyjs0;
      pydzczout += returnhzcs;
    }
    pyszsj[2] = mode;
  }

  static int position(const std::vector<std::string>& list, const std::string& text) { return position_in(list, text); }
};
