// Keys served as the key service serves them, the reply first and the work
// a key leaves (the candidate search) after it, against whole keys: the same
// typing on the real generated data, with commits by Space, digits, the
// fourth code key and the next code, BackSpace, Escape and punctuation,
// must leave the same candidates, pages, hint and prediction after every
// key, and the reply sent before the left work ran must be the reply after.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "common/common.h"
#include "ime/engine/candidate_list.h"
#include "ime/engine/composition.h"
#include "ime/engine/engine.h"
#include "ime/engine/key_entry.h"
#include "ime/engine/shared_state.h"
#include "ime/engine/learning/hint_line.h"
#include "support/ime_readback.h"
#include "support/reply_facts.h"
#include "support/temp_home.h"
#include "support/wubi_text_keys.h"

namespace {

constexpr char kText[] =
    "我们的生活中有很多事情需要认真对待，时间过得很快，大家都在努力工作和学习。"
    "经济发展和社会进步离不开科学技术的支持，教育是国家发展的基础。"
    "今天天气很好，我和朋友一起去公园散步，看到许多人在那里锻炼身体。";

constexpr std::uint16_t kBackSpace = 0xFF08;
constexpr std::uint16_t kEscape = 0xFF1B;

struct KeyRecord {
  std::string reply;
  std::string state;
  bool operator==(const KeyRecord& o) const { return reply == o.reply && state == o.state; }
};

// Everything a key leaves for the windows and the next key.
std::string state_after_key() {
  std::ostringstream out;
  out << hzcs << '|' << candidate_text() << '|' << gb_to_utf8(lumo.page_texts) << '|'
      << gb_to_utf8(lumo.cand_line) << '|' << lumo.page_count << '|'
      << std::string(lumo.keys, strnlen(lumo.keys, sizeof lumo.keys)) << '|' << lumo.hint << '|'
      << gb_to_utf8(lumo.pred_tail) << '|' << pygbwz;
  return out.str();
}

struct ModeCase {
  const char* name;
  std::function<void()> settings;
  bool extended_phrases = false;  // a Pinyin extended phrase file for 'z'
};

const ModeCase kModes[] = {
    {"WubiWithPinyin", [] { szsj1.wubi_pinyin_mixed = 1; }},
    {"Pinyin", [] { szsj1.pinyin_mode = 1; }},
    {"PinyinWithExtendedPhrases", [] { szsj1.pinyin_mode = 1; }, true},
    {"Wubi", [] {
       szsj1.show_hints = 1;
       szsj1.sentence_prompt = 1;
     }},
    {"WubiTraditionalOutput", [] {
       szsj1.traditional_output = 1;
       szsj1.sentence_prompt = 1;
     }},
};

// Words typed first in every mode; in Pinyin some are found only in the
// extended phrase file of 'z' (section 'g'), and the semicolon state takes
// strokes.
constexpr char kWords[] = "zhongguhongye zghy zhongguhongye2 zhonghua zhongguo3 ;hs1 ;hh2 wo;sp ";

// An extended phrase file of `letter` with one section, `section`, holding
// `words` (GB, blank-separated).
std::string extended_file(char letter, char section, const std::string& words) {
  std::string file(120, '\0');
  file[0] = file[116] = letter;
  file.replace(1, 3, "CKZ");
  file.replace(117, 3, "CKZ");
  const std::string body = std::string(1, section) + " " + words;
  const std::uint32_t start = 120;
  const auto end = static_cast<std::uint32_t>(start + body.size());
  for (int i = 0; i <= 26; ++i) {
    const std::uint32_t at = i <= section - 'a' ? start : end;
    std::memcpy(&file[4 + 4 * i], &at, 4);
  }
  return file + body;
}

class ReplyFirst : public TempHome, public ::testing::WithParamInterface<ModeCase> {
 protected:
  // Loads the real data under a fresh home of its own, so both runs start
  // from the same state.
  bool start(const std::string& name) {
    const std::string run_home = home() + "/" + name;
    write(run_home + "/.vozerev/.keep", "");
    if (GetParam().extended_phrases)
      write(run_home + "/.vozerev/lumoqzcz.zvd", extended_file('z', 'g', utf8_to_gb("钟鼓轰野 钟鼓轰野村 中国 ")));
    ::setenv("HOME", run_home.c_str(), 1);
    if (!use_generated_data()) return false;
    if (!load_ime_data(GetParam().settings)) return false;
    forget_learning_session();
    tsstr = 0;
    return true;
  }

  // A text's codes, then drawn keys: letters, Space, digits, BackSpace,
  // Escape and punctuation.
  static std::vector<std::uint16_t> typing_keys() {
    std::vector<std::uint16_t> keys;
    for (const char* k = kWords; *k != '\0'; ++k) keys.push_back(static_cast<unsigned char>(*k));
    {
      DataBlockLock lock(kCallerKeyEntry);
      if (!lock) return keys;
      append_wubi_text_keys(utf8_to_gb(kText), lock.get() + lmmem0.wbcode_off, keys);
    }
    std::mt19937 random(20261217);
    const std::string others = " 123.,;";
    for (int k = 0; k < 1500; ++k) {
      const unsigned r = random() % 100;
      if (r < 70) {
        keys.push_back(static_cast<std::uint16_t>('a' + random() % 26));
      } else if (r < 94) {
        keys.push_back(static_cast<unsigned char>(others[random() % others.size()]));
      } else if (r < 98) {
        keys.push_back(kBackSpace);
      } else {
        keys.push_back(kEscape);
      }
    }
    return keys;
  }

  static std::vector<KeyRecord> type(const std::vector<std::uint16_t>& keys, bool reply_first) {
    std::vector<KeyRecord> records;
    for (std::uint16_t key : keys) {
      KeyRecord r;
      if (reply_first) {
        r.reply = press_reply_first(key);
        EXPECT_EQ(r.reply, reply_facts()) << "key " << records.size() << ": the left work changed the reply";
      } else {
        lumokey(key);
        r.reply = reply_facts();
      }
      r.state = state_after_key();
      records.push_back(r);
    }
    return records;
  }
};

TEST_P(ReplyFirst, SameResultsAsWholeKeys) {
  if (!start("whole")) FAIL() << "no generated data";
  const std::vector<std::uint16_t> keys = typing_keys();
  ASSERT_GT(keys.size(), 1500u);
  const std::vector<KeyRecord> whole = type(keys, false);

  ASSERT_TRUE(start("reply-first"));
  const std::vector<KeyRecord> reply_first = type(keys, true);

  ASSERT_EQ(whole.size(), reply_first.size());
  if (GetParam().extended_phrases) {
    // "zhongguhongye" typed: the phrase only the extended file holds is
    // shown both ways.
    const std::size_t typed = std::strlen("zhongguhongye") - 1;
    EXPECT_NE(whole[typed].state.find("钟鼓轰野"), std::string::npos) << whole[typed].state;
    EXPECT_NE(reply_first[typed].state.find("钟鼓轰野"), std::string::npos) << reply_first[typed].state;
  }
  int differing = 0;
  for (std::size_t i = 0; i < whole.size() && differing < 5; ++i) {
    if (whole[i] == reply_first[i]) continue;
    ++differing;
    ADD_FAILURE() << "key " << i << " (" << keys[i] << "):\n whole:       " << whole[i].reply << " / "
                  << whole[i].state << "\n reply first: " << reply_first[i].reply << " / " << reply_first[i].state;
  }
}

INSTANTIATE_TEST_SUITE_P(Modes, ReplyFirst, ::testing::ValuesIn(kModes),
                         [](const ::testing::TestParamInfo<ModeCase>& info) { return info.param.name; });

}  // namespace
