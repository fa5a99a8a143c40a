// A small Pinyin world for the unit tests: a data block of the test's own
// whose Pinyin region holds the real generated tables (reading table,
// syllables, double-Pinyin schemes), with a phrase dictionary, character
// lists and recent-character records that each test writes.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/common.h"
#include "ime/engine/candidate_list.h"
#include "ime/engine/composition.h"
#include "ime/engine/pinyin/candidate_insert.h"
#include "ime/engine/pinyin/dictionary_search.h"
#include "ime/engine/pinyin/fuzzy_match.h"
#include "ime/engine/pinyin/parse_alternatives.h"
#include "ime/engine/pinyin/pinyin_state.h"
#include "ime/engine/pinyin/syllable_codes.h"
#include "ime/engine/pinyin/syllable_text.h"
#include "support/temp_home.h"
#include "support/window_double.h"
#include "support/candidate_texts.h"

// Points the engine's globals at a private zeroed block, so the parser and the search run on the
// generated tables with a dictionary the test writes. SetUp saves the layout, settings and buffer
// pointers, and TearDown puts them back. A test picks full or double Pinyin, may write dictionary
// entries, then calls parse, which leaves its records in the block and their number in the global
// sppys. search goes on from there and fills the buffers that candidates and priorities read.
class PinyinFixture : public TempHome {
 protected:
  static constexpr std::uint32_t kDictOff = 0x24B000;
  // Leaves 0x10000 bytes for the dictionary and as many for the work area behind it, which starts
  // at kDictOff + 0x10000.
  static constexpr std::size_t kBlockSize = kDictOff + 0x20000;

  void SetUp() override {
    TempHome::SetUp();
    reset_window_double();
    if (!use_generated_data()) FAIL() << "no generated data";
    saved_layout_ = lmmem0;
    saved_settings_ = szsj1;
    saved_hzcbuf_ = hzcbuf;
    saved_datbuf1_ = datbuf1;
    block_.assign(kBlockSize, 0);
    lmmem0 = LMMEM{};
    // The regions must not overlap: the scratch area, for one, ends at 0x59000 + 0x10000 =
    // 0x69000, just where the sentence memory begins.
    lmmem0.pinyin_off = 0x4000;
    lmmem0.softkey_off = 0x1F000;
    lmmem0.memo_off = 0x20000;
    lmmem0.hzbs_off = 0x36000;
    lmmem0.hzbs_len = 46472;
    lmmem0.gbchars_off = 0x42000;
    lmmem0.gbkchars_off = 0x46000;
    lmmem0.pyinbuf_off = 0x4F000;
    lmmem0.pyinbuf_len = 24600;
    lmmem0.pyscratch_off = 0x59000;
    lmmem0.pyscratch_len = 0x10000;
    lmmem0.sentmem_off = 0x69000;
    lmmem0.sentmem_len = 0x4FFF0;
    lmmem0.kzck_off = 0xB9000;
    lmmem0.dict_off = kDictOff;
    lmmem0.work_off = kDictOff + 0x10000;
    std::memset(&szsj1, 0, sizeof szsj1);
    szsj1.state_marker = kMarkerLoaded;
    szsj1.pinyin_mode = 1;
    szsj1.double_pinyin_layout = 1;
    szsj1.sentence_search_span = 5;
    // Needs the block, the offsets and the layout number set above, since the tables are read into
    // this block.
    readpy1(base());
    note_pinyin_tables_changed();
    hzcbuf = base() + kHzcbufOff;
    datbuf1 = reinterpret_cast<std::uint16_t*>(base() + kDatbuf1Off);
    lumo = LUMO{};
    xghbh = 0;
    yjsoms = 0;
    yjjsbz = 0;
    dzbz2 = 0;
    back1 = 0;
    qsphhbz = 1;
    fywbbz = 0;
    // Comes after the reset of lmmem0, which would otherwise wipe the dictionary length set here.
    // With no entries it still writes 26 letter blocks with empty sections.
    set_dictionary({});
    full_pinyin();
  }

  void TearDown() override {
    lmmem0 = saved_layout_;
    szsj1 = saved_settings_;
    // Both buffer pointers lead into block_, so they have to be put back before the fixture frees
    // it.
    hzcbuf = saved_hzcbuf_;
    datbuf1 = saved_datbuf1_;
    note_pinyin_tables_changed();
    TempHome::TearDown();
  }

  char* base() { return block_.data(); }
  char* region() { return base() + lmmem0.pinyin_off; }
  const char* table() { return region() + kPyReadingOff; }
  PYINBUF* records() { return parse_records(base()); }

  static std::string gb(const char* utf8) { return utf8_to_gb(utf8); }
  // Takes a string of at least two bytes; only the first character counts.
  static std::uint16_t code_of(const std::string& gb_char) {
    return gb_code(static_cast<unsigned char>(gb_char[0]), static_cast<unsigned char>(gb_char[1]));
  }

  void full_pinyin() {
    szsj1.double_pinyin = 0;
    setpyszsj();
  }
  // Double Pinyin with a layout: the tables are loaded and converted again.
  void double_pinyin(int layout) {
    szsj1.double_pinyin = 1;
    szsj1.double_pinyin_layout = static_cast<std::uint8_t>(layout);
    readpy1(base());
    note_pinyin_tables_changed();
    setpyszsj();
  }

  // One dictionary entry: the letter block it is filed in, the phrase and
  // its weight.
  struct Entry {
    char letter;
    const char* utf8;
    std::uint16_t weight = 100;
    std::string raw = {};  // GB bytes used instead of utf8 when set
  };

  // Replaces the whole dictionary. Entries keep their given order within a section, and the offset
  // slots are reserved as zeros first and filled in once the positions are known.
  void set_dictionary(const std::vector<Entry>& entries) {
    std::string out = "PY";
    out.resize(kDictHeaderSize, '\0');
    const auto put32 = [&out](std::size_t at, std::size_t v) {
      // Low byte first: 0x024B is stored as 4B 02 00 00.
      for (int i = 0; i < 4; ++i) out[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    for (int letter = 0; letter < 26; ++letter) {
      const std::size_t start = out.size();
      put32(2 + 4 * letter, start);
      out += static_cast<char>('A' + letter);
      out += ' ';
      out.resize(start + kLetterBlockHeader, '\0');
      for (int section = 0; section < 4; ++section) {
        put32(start + 2 + 4 * section, out.size() - start);
        for (const Entry& e : entries) {
          const std::string text = e.raw.empty() ? gb(e.utf8) : e.raw;
          const int chars = static_cast<int>(text.size() / 2);
          // Sections go by length: two characters give 0, three give 1, four give 2, five or more
          // give 3. A single character gives -1 and is filed nowhere, as is an entry whose letter
          // is not lower case.
          if (e.letter != 'a' + letter || std::min(chars, 5) - 2 != section) continue;
          out += text;
          // The weight is split into two six-bit halves, low half first: 100 becomes 36 and 1, as
          // 36 + 1 * 64 = 100. Bits above 4095 are dropped.
          out += static_cast<char>(e.weight & 0x3F);
          out += static_cast<char>((e.weight >> 6) & 0x3F);
        }
      }
      // A fifth offset closes the last section, so each section ends where the next offset points.
      put32(start + 2 + 16, out.size() - start);
    }
    // The 27th offset marks the end of the block for 'z'.
    put32(2 + 4 * 26, out.size());
    std::memcpy(base() + kDictOff, out.data(), out.size());
    lmmem0.pydict_len = static_cast<std::uint32_t>(out.size());
  }

  // Parses the keys as typed, one at a time (the double-Pinyin parse grows
  // key by key).
  void parse(const std::string& keys) {
    lumo = LUMO{};
    for (std::size_t n = 1; n <= keys.size(); ++n) {
      lumo.keys[n - 1] = keys[n - 1];
      lumo.key_count = static_cast<std::int64_t>(n);
      // The records of the previous key are both input and output, so the keys can't be handed
      // over in one call here.
      spykey_sp(records(), lumo.keys, static_cast<int>(n), 0, base(), records());
    }
  }

  std::vector<std::string> alternatives() {
    std::vector<std::string> out;
    for (int i = 0; i < sppys; ++i) out.emplace_back(records()[i].codes);
    return out;
  }

  // Parses, then searches every alternative as the dictionary pass does.
  std::vector<std::string> search(const std::string& keys) {
    parse(keys);
    clear_candidates();
    const std::uint8_t mode = pyszsj[2];
    // Parsing is done in the chosen mode; only the dictionary pass is held in full-Pinyin mode,
    // and the mode is put back afterwards.
    pyszsj[2] = 2;
    pydzczout = 0;
    pyczplclea(0);
    for (int i = 0; i < sppys; ++i) {
      dzbz2 = i;
      // The hit counters start afresh for each alternative, while pydzczout keeps the sum over
      // those already searched.
      returnhzcs = soyjs = soyjs0 = 0;
      lmpyqpy2(records()[i], 2, base());
      pydzczout += returnhzcs;
    }
    pyszsj[2] = mode;
    return candidates();
  }

  static std::vector<std::string> candidates() { return candidate_texts_utf8(); }

  static std::vector<int> priorities() {
    std::vector<int> out;
    // Element 0 holds the count, so the values start at 1.
    for (int i = 1; i <= datbuf1[0]; ++i) out.push_back(datbuf1[i]);
    return out;
  }

 private:
  std::vector<char> block_;
  LMMEM saved_layout_{};
  SZSJ saved_settings_{};
  char* saved_hzcbuf_ = nullptr;
  std::uint16_t* saved_datbuf1_ = nullptr;
};
