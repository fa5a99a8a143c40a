// Small generated data files and a fixture that loads them into a fresh
// data block, shared by the dataload_*_test.cpp files.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "common/common.h"
#include "common/dataload.h"
#include "support/temp_home.h"

namespace dataload_fixtures {

// A Wubi phrase dictionary of GB phrases each followed by ";" and a blank,
// just over `min_size` bytes.
inline std::string wubi_dictionary(std::size_t min_size = 6000, char variant = 0) {
  std::string out;
  for (int i = 0; out.size() <= min_size; ++i) {
    out += static_cast<char>(0xB0 + (i % 8));
    out += static_cast<char>(0xA1 + ((i + variant) % 90));
    out += "\xB0\xA1; ";
  }
  return out;
}

inline void put_u32(std::string& s, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) s[at + i] = static_cast<char>(v >> (8 * i));
}

// A plain Pinyin dictionary: "PY", 27 offsets, then one section per letter
// ("AA", five section offsets, a phrase and its weight), padded with
// `padding` bytes of entries in the last section.
inline std::string pinyin_dictionary(std::size_t padding = 10000) {
  std::string out(2 + 27 * 4, '\0');
  out[0] = 'P';
  out[1] = 'Y';
  for (int letter = 0; letter < 26; ++letter) {
    put_u32(out, 2 + 4 * letter, static_cast<std::uint32_t>(out.size()));
    std::string section(2 + 5 * 4, '\0');
    section[0] = section[1] = static_cast<char>('A' + letter);
    std::string entries = "\xB0\xA1\xB0\xA2";
    entries += '\x01';
    entries += static_cast<char>(letter);
    if (letter == 25) entries += std::string(padding, '\x01');
    for (int k = 0; k < 5; ++k)
      put_u32(section, 2 + 4 * k, static_cast<std::uint32_t>(section.size()));
    put_u32(section, 2 + 4 * 4, static_cast<std::uint32_t>(section.size() + entries.size()));
    out += section + entries;
  }
  put_u32(out, 2 + 4 * 26, static_cast<std::uint32_t>(out.size()));
  return out;
}

inline std::string scrambled0(std::string bytes) {
  lmfilejm0(bytes.data(), bytes.size());
  return bytes;
}
inline std::string scrambled1(std::string bytes) {
  lmfilejm1(bytes.data(), bytes.size());
  return bytes;
}

// A character order list of `length` bytes whose byte sum is `sum`, with a
// first byte that tells copies apart.
inline std::string char_list(std::size_t length, std::uint32_t sum, unsigned char first = 0xB0) {
  std::string out(length, '\0');
  std::uint32_t left = sum - first;
  out[0] = static_cast<char>(first);
  for (std::size_t i = 1; i < length; ++i) {
    const std::size_t rest = length - i;
    std::uint32_t v = static_cast<std::uint32_t>(left / rest);
    if (v > 255) v = 255;
    out[i] = static_cast<char>(v);
    left -= v;
  }
  return out;
}
inline std::string gb_list(unsigned char first = 0xB0) { return char_list(13910, 2921017, first); }
inline std::string gbk_list(unsigned char first = 0xB0) { return char_list(33280, 5297648, first); }

// A block of `size` bytes of one value.
inline std::string filled(std::size_t size, char value) { return std::string(size, value); }

// Fresh HOME and install dir, default settings, loader state reset; load()
// runs the start-up load into a fresh block.
class LoadedBlock : public TempHome {
 protected:
  void SetUp() override {
    TempHome::SetUp();
    lmsetszsj0(0);
    szsj1.state_marker = 'X';
    szsj1.pinyin_mode = 0;
    fywbbz = 0;
    reset_state();
  }
  void TearDown() override {
    reset_datablock_for_tests();
    TempHome::TearDown();
  }

  static void reset_state() {
    czfistdq = 0;
    lmstrat3 = 0;
    xzwberrbz0 = 0;
    lmstrat2 = 0;
    lmmem0 = LMMEM{};
    ASSERT_TRUE(reset_datablock_for_tests());
  }

  // The start-up load; the block stays attached, reached through base().
  char* load() {
    reset_state();
    EXPECT_EQ(lmloadwj(), 1);
    return base();
  }
  static char* base() { return lmmemqvsrf0.load(); }

  static std::string bytes_at(std::uint32_t offset, std::size_t length) {
    return std::string(base() + offset, length);
  }
};

}  // namespace dataload_fixtures
