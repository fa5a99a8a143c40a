// A small candidate-buffer world for the candidate tests: a private block
// header (no data files), settings zeroed to Wubi mode in window style 0, the
// window double measuring 8 px per byte, and prompt sounds counted instead of
// played.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/datablock.h"
#include "common/datablock_layout.h"
#include "common/dirs.h"
#include "common/encoding.h"
#include "common/settings.h"
#include "ime/engine/candidate_list.h"
#include "ime/engine/candidate_paging.h"
#include "ime/engine/composition.h"
#include "ime/engine/prompt_sound.h"
#include "ime/engine/selection.h"
#include "ime/engine/window_seam.h"
#include "support/window_double.h"

// GB texts used as candidates: two-byte characters that are real GB2312.
inline const std::string kNi = "\xC4\xE3";     // one character
inline const std::string kHao = "\xBA\xC3";
inline const std::string kYi = "\xD2\xBB";
inline const std::string kNiHao = kNi + kHao;  // a two-character phrase

class CandidatesTest : public ::testing::Test {
 protected:
  static constexpr std::size_t kBlockSize = 0x20000;
  static constexpr std::uint32_t kUwbOffset = 0x10000;  // Extension-A area

  void SetUp() override {
    reset_window_double();
    block_.assign(kBlockSize, '\0');
    setsrfbuf(block_.data());
    lmmem0.uwb_off = kUwbOffset;
    std::memset(&szsj1, 0, sizeof szsj1);
    std::memset(&lmclersj0, 0, sizeof lmclersj0);
    szsj1.prompt_sound = 1;
    fywbbz = 0;
    lumo = LUMO{};
    hzcs = 0;
    fys = 0;
    sfhbz = 0;
    szbz10 = 0;
    fhbz = 0;
    lmdel = 0;
    hz18 = 0;
    dw1 = 0;
    sokey = 0;
    szsj22 = 0;
    wParam9 = 0;
    candidate_full_reset();
    beeps() = 0;
    // The counting player never opens the file; the sounds only need a
    // place to be named from.
    lmexepath = "/nonexistent-install-dir";
    set_prompt_sound_player([](const std::string&) { ++beeps(); });
  }
  void TearDown() override {
    wait_for_prompt_sounds();
    set_prompt_sound_player(nullptr);
    setsrfbuf(nullptr);
  }

  static int& beeps() {
    static int count = 0;
    return count;
  }
  int beeps_heard() {
    wait_for_prompt_sounds();
    return beeps();
  }

  // Fills hzcbuf with items of these texts (no hints).
  void fill(const std::vector<std::string>& texts) {
    clear_candidates();
    for (const std::string& text : texts) ASSERT_TRUE(add_candidate(text, {}, kCandidateBufferSize));
  }
  // n distinct one-character candidates.
  void fill_characters(int n) {
    std::vector<std::string> texts;
    for (int i = 0; i < n; ++i) {
      texts.push_back(std::string{static_cast<char>(0xB0 + i / 94), static_cast<char>(0xA1 + i % 94)});
    }
    fill(texts);
  }
  void type_keys(const std::string& keys) {
    std::memset(lumo.keys, 0, sizeof lumo.keys);
    std::memcpy(lumo.keys, keys.data(), keys.size());
    lumo.key_count = static_cast<std::int64_t>(keys.size());
  }
  // The page texts as a list.
  static std::vector<std::string> page_items() {
    std::vector<std::string> items;
    std::string current;
    for (const char* p = lumo.page_texts; *p; ++p) {
      if (static_cast<unsigned char>(*p) <= 0x20) {
        if (!current.empty()) items.push_back(current);
        current.clear();
      } else {
        current += *p;
      }
    }
    if (!current.empty()) items.push_back(current);
    return items;
  }

  std::vector<char> block_;
};
