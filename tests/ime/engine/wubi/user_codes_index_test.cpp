// The user-defined codes are looked up through an index of the block's
// code text by code length and first byte. The same text copied out of the
// block is walked line by line; for every typed code and setting both must
// list the same items and count, and after a reload of another file the
// index must follow.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "common/common.h"
#include "ime/engine/candidate_list.h"
#include "ime/engine/composition.h"
#include "ime/engine/engine.h"
#include "ime/engine/wubi/wubi_phrases.h"
#include "support/temp_home.h"
#include "support/window_double.h"

namespace {

// Codes of every length, a code shared by several lines, digit codes ('%'
// stands for the typed digits), codes with the brace and capital letters a
// code may hold, a line without text, far too many blanks and an overlong
// text.
std::string user_code_file(const char* extra) {
  std::string text;
  for (const char* line : {"ab 用户", "ab 第二", "abc 三个键", "abcd 四个键", "aa 重复", "ab 第三", "b 一键",
                           "%d %日", "%n %年", "%nyr %年%月", "x{ 括号", "Ab 大写", "ab", "abcdefghij 十个键",
                           "ac          太多空格", "zz 全是通配"})
    text += utf8_to_gb(line) + "\r\n";
  text += "ad " + std::string(300, 'x') + "\r\n";
  text += utf8_to_gb(extra);
  return text;
}

struct Lookup {
  std::string items;
  int count;
  bool operator==(const Lookup& o) const { return items == o.items && count == o.count; }
};

class UserCodesIndex : public TempHome {
 protected:
  bool start(const char* extra) {
    std::filesystem::create_directories(home() + "/.vozerev");
    write(data_file("lumozdym.zvd"), user_code_file(extra));
    if (!use_generated_data()) return false;
    reset_window_double();
    std::memset(&szsj1, 0, sizeof szsj1);
    loadszsjFile();
    szsj1.pinyin_mode = 0;
    szsj1.free_form_wubi = 0;
    fywbbz = 0;
    return lmloadwj() == 1;
  }

  static Lookup look_up(const char* text, int length, const std::string& keys) {
    hzcbuf[0] = '\0';
    hzcs = 0;
    lumo.key_count = static_cast<std::int64_t>(keys.size());
    std::memcpy(lumo.keys, keys.data(), keys.size());
    lumo.keys[keys.size()] = '\0';
    const int count = zdymjs(text, length);
    return {std::string(candidate_text()), count};
  }

  // Every typed code through the block's text and through a copy of it.
  static int compare_all(const char* context) {
    const char* const kTyped[] = {"ab", "abc", "abcd", "aa", "b", "a", "zb", "az", "zz", "z", "12d", "2n",
                                  "2026nyr", "x{", "Ab", "abcdefghij", "ac", "ad", "xy", "q", "zzzz"};
    DataBlockLock lock(kCallerKeyEntry);
    const char* area = lock.get() + lmmem0.zdym_off;
    const int length = static_cast<int>(lmmem0.zdym_len);
    const std::string copy(area, static_cast<std::size_t>(length));
    int found = 0;
    for (int settings = 0; settings < 6; ++settings) {
      szsj1.duplicate_code_phrases = static_cast<std::uint8_t>(settings % 3);
      szsj1.new_standard_characters = static_cast<std::uint8_t>(settings / 3);
      for (const char* typed : kTyped) {
        const Lookup indexed = look_up(area, length, typed);
        const Lookup walked = look_up(copy.data(), length, typed);
        EXPECT_TRUE(indexed == walked) << context << ", settings " << settings << ", typed " << typed
                                       << "\n  indexed: " << indexed.count << " " << gb_to_utf8(indexed.items)
                                       << "\n  walked:  " << walked.count << " " << gb_to_utf8(walked.items);
        found += walked.count;
      }
    }
    return found;
  }
};

TEST_F(UserCodesIndex, ListsWhatTheWalkOfTheTextLists) {
  if (!start("")) FAIL() << "no generated data";
  EXPECT_GT(compare_all("as loaded"), 50);

  // Another file, read by a reload: a new code is found through the index.
  write(data_file("lumozdym.zvd"), user_code_file("qq 新码\r\n"));
  {
    DataBlockLock lock(kCallerKeyEntry);
    readbmpczwj(lock.get());
  }
  compare_all("after a reload");
  DataBlockLock lock(kCallerKeyEntry);
  const Lookup fresh = look_up(lock.get() + lmmem0.zdym_off, static_cast<int>(lmmem0.zdym_len), "qq");
  EXPECT_EQ(fresh.count, 1);
  EXPECT_NE(gb_to_utf8(fresh.items).find("新码"), std::string::npos);
}

}  // namespace
