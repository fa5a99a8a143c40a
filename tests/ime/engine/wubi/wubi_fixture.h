// A small Wubi world for the lookup tests: a fake data block holding a key
// table (letters a..y, universal key 'z'), codes for the few characters a
// test names, order lists, phrase lists and user-defined codes; hzcbuf
// points at a buffer of the test's own.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/common.h"
#include "ime/engine/candidate_list.h"
#include "ime/engine/composition.h"
#include "ime/engine/wubi/wubi_index.h"
#include "ime/engine/wubi/wubi_table.h"
#include "support/window_double.h"

class WubiFixture : public ::testing::Test {
 protected:
  static constexpr std::size_t kBlockSize = 0x80000;

  void SetUp() override {
    reset_window_double();
    saved_layout_ = lmmem0;
    saved_settings_ = szsj1;
    saved_hzcbuf_ = hzcbuf;
    saved_gfhzbcd_ = gfhzbcd;
    block_.assign(kBlockSize, 0);
    candidates_.assign(kCandidateBufferSize, 0);
    hzcbuf = candidates_.data();
    std::memset(&szsj1, 0, sizeof szsj1);
    lmmem0 = LMMEM{};
    lmmem0.wbcode_off = 0x100;
    lmmem0.uwb_off = 0x20100;
    lmmem0.pinyin_off = 0x26200;
    lmmem0.gbchars_off = 0x3F400;
    lmmem0.gbkchars_off = 0x42C00;
    lmmem0.zdym_off = 0x4B000;
    lmmem0.zdym_len = 0x2000;
    lmmem0.memo_off = 0x4D000;
    lmmem0.autocz_off = 0x5D000;
    lmmem0.dict_off = 0x6D000;
    lumo = LUMO{};
    hzcs = 0;
    hz18 = 0;
    aazcbz1 = 0;
    help1 = 'z';
    gfhzbcd = 0;
    fywbbz = 0;
    char* t = table();
    t[9] = 'z';
    t[10] = 25;
    t[11] = ';';
    for (int i = 0; i < 25; ++i) t[16 + i] = static_cast<char>('a' + i);
    // Key names: a = 工, b = 了 (the rest stay empty).
    set_bytes(t + 48, gb("工"));
    set_bytes(t + 50, gb("了"));
  }

  void TearDown() override {
    lmmem0 = saved_layout_;
    szsj1 = saved_settings_;
    hzcbuf = saved_hzcbuf_;
    gfhzbcd = saved_gfhzbcd_;
  }

  char* block() { return block_.data(); }
  char* table() { return block_.data() + lmmem0.wbcode_off; }

  static std::string gb(const char* utf8) { return utf8_to_gb(utf8); }
  static std::string utf8(const std::string& gb_text) { return gb_to_utf8(gb_text); }
  static void set_bytes(char* at, const std::string& bytes) { std::memcpy(at, bytes.data(), bytes.size()); }
  static std::uint16_t code_of(const std::string& gb_char) {
    return gb_code(static_cast<unsigned char>(gb_char[0]), static_cast<unsigned char>(gb_char[1]));
  }

  // The three packed bytes of a code of up to four letters ('a'..'y'; any
  // other byte packs as index 0) with the given length flags.
  static void pack(const std::string& code, unsigned char flags, unsigned char* out) {
    unsigned i[4] = {0, 0, 0, 0};
    for (std::size_t k = 0; k < code.size() && k < 4; ++k) {
      if (code[k] >= 'a' && code[k] <= 'y') i[k] = static_cast<unsigned>(code[k] - 'a' + 1);
    }
    out[0] = static_cast<unsigned char>((flags & 0xE0) | (i[0] >> 1));
    out[1] = static_cast<unsigned char>(((i[0] & 1) << 7) | (i[1] << 2) | (i[2] >> 3));
    out[2] = static_cast<unsigned char>(((i[2] & 7) << 5) | i[3]);
  }

  // Gives a character (UTF-8) its code in the code table.
  void set_code(const char* character, const std::string& code, unsigned char flags) {
    const std::string g = gb(character);
    const unsigned char* entry = wb_code_entry(code_of(g), table());
    ASSERT_NE(entry, nullptr) << character;
    pack(code, flags, const_cast<unsigned char*>(entry));
  }

  // Writes an order list (GB2312 when gbk is false) and states its length.
  void set_order(const std::vector<const char*>& characters, bool gbk = false) {
    char* at = block() + (gbk ? lmmem0.gbkchars_off : lmmem0.gbchars_off);
    for (const char* c : characters) {
      set_bytes(at, gb(c));
      at += 2;
    }
    (gbk ? lmmem0.gbkchars_len : lmmem0.gbchars_len) = static_cast<std::uint32_t>(2 * characters.size());
  }

  // A phrase list in the dictionary form ("phrase; phrase; ...").
  static std::string phrase_list(const std::vector<const char*>& phrases) {
    std::string text;
    for (const char* p : phrases) text += gb(p) + "; ";
    return text;
  }
  void set_dictionary(const std::vector<const char*>& phrases) {
    const std::string text = phrase_list(phrases);
    set_bytes(block() + lmmem0.dict_off, text);
    lmmem0.dict_len = static_cast<std::uint32_t>(text.size());
  }

  // User-defined code text: the user's lines (CR LF after each), then the
  // end mark of the region.
  void set_user_codes(const std::vector<std::string>& lines_utf8) {
    std::string text;
    for (const std::string& l : lines_utf8) text += utf8_to_gb(l) + "\r\n";
    gfhzbcd = static_cast<int>(text.size());
    text += "\r\n\r\n\xFF\xFF";
    text.push_back('\0');
    text.push_back('\0');
    set_bytes(block() + lmmem0.zdym_off, text);
  }

  // The tests write the tables straight into the block, so typing a code
  // marks them changed as a writer of the block must.
  void type(const char* keys) {
    note_wubi_data_changed();
    lumo = LUMO{};
    std::strncpy(lumo.keys, keys, sizeof lumo.keys - 1);
    lumo.key_count = static_cast<std::int64_t>(std::strlen(keys));
  }

  // The items of hzcbuf as "hint|text" in UTF-8 ("|text" without hint).
  std::vector<std::string> items() const {
    std::vector<std::string> out;
    const std::string_view text(hzcbuf, strnlen(hzcbuf, kCandidateBufferSize));
    std::size_t offset = 0;
    CandidateItem item;
    while (next_candidate_item(text, offset, item)) {
      out.push_back(std::string(item.hint) + "|" + gb_to_utf8(std::string(item.text)));
    }
    return out;
  }

  std::vector<char> block_;
  std::vector<char> candidates_;
  LMMEM saved_layout_{};
  SZSJ saved_settings_{};
  char* saved_hzcbuf_ = nullptr;
  int saved_gfhzbcd_ = 0;
};
