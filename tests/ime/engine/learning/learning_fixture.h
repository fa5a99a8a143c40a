// A data block for the learning tests: the small Wubi world of WubiFixture
// (key table, codes a test names, order lists) laid out with every region
// the learning steps touch: symbols, memo (with the recent phrases and the
// letter blocks), the automatic-phrase list, the dictionary with room to
// grow, the sentence region and the extended phrase area.
#pragma once

#include <cstring>
#include <string>

#include "common/common.h"
#include "common/datablock.h"
#include "ime/engine/composition.h"
#include "ime/engine/learning/learning.h"
#include "ime/engine/learning/phrase_hint.h"
#include "ime/engine/wubi/wubi_phrases.h"
#include "ime/engine/selection.h"
#include "ime/engine/wubi/wubi_fixture.h"

class LearningFixture : public WubiFixture {
 protected:
  static constexpr std::size_t kLearningBlockSize = 0x200000 + 0x192000;

  void SetUp() override {
    WubiFixture::SetUp();
    block_.resize(kLearningBlockSize, 0);
    lmmem0.zdfh_off = 0x4D000;
    lmmem0.memo_off = 0x50000;
    lmmem0.memo_len = 0x10000;
    lmmem0.autocz_off = 0x70000;
    lmmem0.autocz_len = 0x6FFF0;
    lmmem0.dict_off = 0xE0000;
    lmmem0.work_off = 0x100000;
    lmmem0.sentmem_off = 0x110000;
    lmmem0.sentmem_len = 0x4FFF0;
    lmmem0.kzck_off = 0x200000;
    set_dict_tags(block(), kTagWubi);
    std::memset(yjtjq, 0, sizeof yjtjq);
    std::memset(endbuf, 0, sizeof endbuf);
    endword = 0;
    yjdhbz1 = 0;
    aazcbz = 0;
    skna = 1;
    skeyout = 0;
    fhbz = 0;
    gbkbz = 0;
    szsj22 = 0;
    reset_phrase_window();
    note_block_written();  // each test writes its own dictionary and sentence region
    reset_typing_counters();
    // The block's write paths keep their edits inside the block's size.
    saved_memj_ = memj.load();
    memj = static_cast<std::uint32_t>(kLearningBlockSize);
  }

  void TearDown() override {
    memj = saved_memj_;
    WubiFixture::TearDown();
  }

  char* memo() { return block() + lmmem0.memo_off; }
  char* memory() { return block() + lmmem0.sentmem_off; }
  char* auto_candidates() { return memo() + kAutoPhraseCandidatesAt; }

  // The sentence memory as UTF-8 up to its first NUL.
  std::string memory_text() { return gb_to_utf8(std::string(memory(), strnlen(memory(), kSentenceMemorySize))); }
  void set_memory(const std::string& utf8) {
    std::memset(memory(), 0, kSentenceMemorySize);
    set_bytes(memory(), gb(utf8.c_str()));
  }

  // Commits a text (UTF-8) as the dispatcher hands it to the sentence
  // memory; returns the prediction.
  std::string commit(const char* utf8, std::uint8_t predict = 1) {
    const std::string text = gb(utf8);
    char out[300] = {};
    yjtj(text.c_str(), out, predict, block());
    return gb_to_utf8(out);
  }

  // The symbol text of the semicolon state: CR LF, then the lines.
  void set_symbols(const std::string& lines_gb) {
    const std::string text = "\r\n" + lines_gb;
    set_bytes(block() + lmmem0.zdfh_off, text);
    lmmem0.zdfh_len = static_cast<std::uint32_t>(text.size());
  }

 private:
  std::uint32_t saved_memj_ = 0;
};
