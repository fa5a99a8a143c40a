// The composed sentence on the real shipped data: the likeliest reading of
// keys that no phrase covers whole, over every syllable split, in full and
// double Pinyin; the sentence memory (what the user wrote) beating the
// model; key by key as from all the keys at once. The model file's reader
// is tested on a file of its own in sentence_model_test.cpp.
#include <map>

#include "common/datablock.h"
#include "common/dataload.h"
#include "ime/engine/pinyin/full_pinyin_parser.h"
#include "ime/engine/learning/learning_state.h"
#include "ime/engine/learning/sentence_memory.h"
#include "ime/engine/pinyin/pinyin_driver_fixture.h"
#include "ime/engine/pinyin/sentence_lattice.h"
#include "ime/engine/pinyin/sentence_model.h"
#include "ime/engine/pinyin/sentence_model_format.h"
#include "ime/engine/pinyin/syllable_codes.h"

namespace {

struct SentenceCase {
  const char* syllables;  // blank-separated; ';' (the separator key) typed as such
  const char* sentence;   // the first candidate
};

// Clauses whose right reading depends on the split (ke-neng, not ken-eng;
// xi'an and fang'an with their separator) and on the whole path (one strong
// word must not push the rest of the clause into rare words).
const SentenceCase kCases[] = {
    {"ta men ke neng hui lai", "他们可能会来"},
    {"ta men ke neng zai jia", "他们可能在家"},
    {"wo men ming tian qu xi ;an", "我们明天去西安"},
    {"zhe ge fang ;an hen hao", "这个方案很好"},
    {"wo men yi qi qu gong yuan", "我们一起去公园"},
    {"jin tian tian qi hen hao", "今天天气很好"},
    {"wo zai bei jing gong zuo", "我在北京工作"},
    {"zhong hua ren min gong he guo", "中华人民共和国"},
    {"zai suo ping shi xian shi", "在锁屏时显示"},  // a word of the language model only
    {"mei you zhi ding wen jian", "没有指定文件"},  // the word pair decides
    {"shao fang dian yan", "少放点盐"},  // the word triple decides (放 点 盐, not 点烟)
    {"zi ding yi tiao se ban", "自定义调色板"},     // a model word read as libime's dictionary reads it
    {"tan chuang kuan du she ding", "弹窗宽度设定"},
    {"qing shu ru mi yue", "请输入密钥"},  // 密钥 is read mi yao and mi yue alike
    {"qing ;an xia", "请按下"},             // xia typed whole is 下, not the start of xian (庆安县)
    // q is also the zero-initial key of e in the first layout (qq: 而 as well as 请)
    {"qing zai na li zhi xing", "请在那里执行"},
};

// Keys typed so far, the last syllable (or word) not finished: the last
// letters are the start of a syllable, not an initial and a bare vowel
// (chuanto on the way to chuantou), and a lone initial may begin a syllable
// of a longer word (zg as the initials of zhe ge).
struct TypingCase {
  const char* keys;
  const char* sentence;
};
const TypingCase kFullPinyinTyping[] = {
    {"chuanto", "传统"},  // to as the start of tong, not t then o
    {"jintia", "今天"},
    {"womenmingtia", "我们明天"},
    {"zgwenti", "这个问题"},
    {"zhegwenti", "这个问题"},
    {"zgre", "这个人"},
    {"yingui", "音轨"},  // yin gui, not ying and the shortcut ui for shi
};

class ComposedSentence : public PinyinTyping {
 protected:
  // Each clause starts a sentence of its own: nothing gathered before it,
  // so no word before it either.
  static void start_typing() {
    PinyinTyping::start_typing();
    std::memset(yjtjq, 0, sizeof yjtjq);
    std::memset(yjend, 0, sizeof yjend);
  }

  // The sentence composed for the keys now held, as UTF-8.
  static std::string composed_now() {
    DataBlockLock block(kCallerKeyEntry);
    return gb_to_utf8(compose_best_sentence(block.get()).gb);
  }

  // The same, worked out from all the keys afresh: with another first key
  // composed in between, nothing of the last keys can be kept.
  static std::string composed_afresh() {
    DataBlockLock block(kCallerKeyEntry);
    const char first = lumo.keys[0];
    lumo.keys[0] = first == 'a' ? 'b' : 'a';
    compose_best_sentence(block.get());
    lumo.keys[0] = first;
    return gb_to_utf8(compose_best_sentence(block.get()).gb);
  }

  // Types `keys` one by one, then takes `back` of them back, checking the
  // sentence after every key against the one composed afresh.
  void check_key_by_key(const std::string& keys, int back) {
    SCOPED_TRACE(keys);
    start_typing();
    for (char k : keys) {
      type(std::string(1, k));
      const std::string now = composed_now();
      EXPECT_EQ(now, composed_afresh()) << "after " << this->keys();
    }
    for (int i = 0; i < back; ++i) {
      type("{BS}");
      const std::string now = composed_now();
      EXPECT_EQ(now, composed_afresh()) << "after taking back to " << this->keys();
    }
    type("{Esc}");
  }

  // The keys of a clause: full Pinyin as spelt, double Pinyin two keys a
  // syllable in the current layout (found in the layout's own table).
  std::string keys_of(const std::string& syllables, bool double_pinyin) {
    std::string keys;
    std::size_t pos = 0;
    while (pos < syllables.size()) {
      std::size_t end = syllables.find(' ', pos);
      if (end == std::string::npos) end = syllables.size();
      std::string s = syllables.substr(pos, end - pos);
      pos = end + 1;
      if (!double_pinyin) {
        keys += s;
        continue;
      }
      if (s[0] == ';') s.erase(0, 1);
      keys += double_keys(s);
    }
    return keys;
  }

  std::string double_keys(const std::string& spelling) {
    DataBlockLock block(kCallerKeyEntry);
    const char* region = pinyin_region(block.get());
    const char* scheme = scheme_table(region);
    const std::uint16_t code = qpymbzh2(syllable_text_table(region), spelling.c_str(), static_cast<int>(spelling.size()));
    char initial = static_cast<char>(code & 0xFF);
    if (initial == 'a' || initial == 'e') initial = 'o';
    const char final_id = static_cast<char>(code >> 8);
    for (int pass = 0; pass < 2; ++pass)
      for (char k1 = 'a'; k1 <= 'z'; ++k1) {
        const char as = k1 == 'a' || k1 == 'e' ? 'o' : k1;
        if (pass == 0 ? k1 != initial : as != initial) continue;
        for (const char k2 : std::string("abcdefghijklmnopqrstuvwxyz;"))
          if (getspym_sp(k1, k2, scheme) == final_id) return std::string{k1, k2};
      }
    ADD_FAILURE() << "no double-Pinyin keys for " << spelling;
    return {};
  }

  static void model_is_shipped() {
    ASSERT_NE(SentenceModel::shared(), nullptr) << "the shipped sentence model is missing";
  }
};

TEST_F(ComposedSentence, FullPinyinTakesTheLikeliestSplitAndPath) {
  model_is_shipped();
  for (const SentenceCase& c : kCases) {
    SCOPED_TRACE(c.syllables);
    const std::string keys = keys_of(c.syllables, false);
    start_typing();
    type(keys);
    EXPECT_EQ(first(), c.sentence) << keys;
    EXPECT_EQ(type("{Space}"), c.sentence) << keys;
  }
}

TEST_F(ComposedSentence, UnfinishedSyllablesReadAsTheWordsTheyBegin) {
  model_is_shipped();
  for (const TypingCase& c : kFullPinyinTyping) {
    SCOPED_TRACE(c.keys);
    start_typing();
    type(c.keys);
    EXPECT_EQ(composed_now(), c.sentence);
  }
}

// Double Pinyin: the first key of the last syllable stands for it as the
// last syllable of a word.
TEST_F(ComposedSentence, DoublePinyinLastKeyBeginsTheLastSyllable) {
  model_is_shipped();
  const SentenceCase kCases[] = {{"jin tian", "今天"}, {"wo men ming tian", "我们明天"}};
  for (int layout = 1; layout <= 4; ++layout) {
    use_double_pinyin(layout);
    for (const SentenceCase& c : kCases) {
      const std::string keys = keys_of(c.syllables, true);
      SCOPED_TRACE(std::string(c.syllables) + " layout " + std::to_string(layout) + " keys " + keys);
      start_typing();
      type(keys.substr(0, keys.size() - 1));
      EXPECT_EQ(composed_now(), c.sentence);
    }
  }
}

TEST_F(ComposedSentence, DoublePinyinComposesLikeFullPinyinInEveryLayout) {
  model_is_shipped();
  for (int layout = 1; layout <= 4; ++layout) {
    use_double_pinyin(layout);
    for (const SentenceCase& c : kCases) {
      const std::string keys = keys_of(c.syllables, true);
      SCOPED_TRACE(std::string(c.syllables) + " layout " + std::to_string(layout) + " keys " + keys);
      start_typing();
      EXPECT_EQ(type(keys + "{Space}"), c.sentence);
    }
  }
}

TEST_F(ComposedSentence, WhatTheUserWroteBeatsTheModel) {
  model_is_shipped();
  // A clause longer than what the user wrote, so that no memory match
  // covers all of it and the composed sentence decides.
  const std::string keys = "mingtiantamenkenenghuilai";
  start_typing();
  type(keys);
  ASSERT_EQ(first(), "明天他们可能会来");
  type("{Esc}");
  // The user wrote 他们可能回来 before: the sentence memory holds it.
  {
    DataBlockLock block(kCallerKeyEntry);
    const std::string memory = utf8_to_gb("他们可能回来。");
    std::memcpy(block.get() + lmmem0.sentmem_off, memory.c_str(), memory.size() + 1);
    note_block_written();
  }
  start_typing();
  type(keys);
  EXPECT_EQ(first(), "明天他们可能回来");
}

// A key reworks only what ends from the first changed key on: after every
// key, typed or taken back (a separator among them), the sentence is the
// one composed from all the keys afresh.
TEST_F(ComposedSentence, EachKeyComposesAsAllTheKeysAfresh) {
  model_is_shipped();
  for (const char* syllables : {"wo men ming tian qu xi ;an", "zhe ge fang ;an hen hao", "ta men ke neng hui lai"})
    check_key_by_key(keys_of(syllables, false), 6);
  check_key_by_key("zgwentijintia", 4);
  use_double_pinyin(1);
  check_key_by_key(keys_of("wo men ming tian qu xi ;an", true), 5);
}

// A two-character word the memory holds once may be one the user let stand
// as composed, wrong: it does not take over (蜜月 for 密钥). Written more
// than once, it is the user's word and wins.
TEST_F(ComposedSentence, ATwoCharacterWordWinsOnlyOnceWrittenAgain) {
  model_is_shipped();
  const struct {
    const char* memory;
    const char* sentence;
  } kMemories[] = {
      {"", "输入密钥"},
      {"蜜月时可绝对。", "输入密钥"},
      {"蜜月时可绝对。度蜜月。", "输入蜜月"},
  };
  for (const auto& m : kMemories) {
    {
      DataBlockLock block(kCallerKeyEntry);
      const std::string memory = utf8_to_gb(m.memory);
      std::memcpy(block.get() + lmmem0.sentmem_off, memory.c_str(), memory.size() + 1);
      note_block_written();
    }
    start_typing();
    type("shurumiyue");
    EXPECT_EQ(composed_now(), m.sentence) << m.memory;
    type("{Esc}");
  }
}

// Two characters the memory holds as part of what was written (文件 of
// 打开文件) do not push a longer word of the model aside (文件夹).
TEST_F(ComposedSentence, AShortRunOfTheMemoryDoesNotSplitALongerWord) {
  model_is_shipped();
  {
    DataBlockLock block(kCallerKeyEntry);
    const std::string memory = utf8_to_gb("请先打开文件。无法访问鉴定服务。");
    std::memcpy(block.get() + lmmem0.sentmem_off, memory.c_str(), memory.size() + 1);
    note_block_written();
  }
  for (const auto& [keys, sentence] : {std::pair<const char*, const char*>{"dakaiwenjianjia", "打开文件夹"},
                                       {"wenjianjia", "文件夹"}}) {
    start_typing();
    type(keys);
    EXPECT_EQ(composed_now(), sentence) << keys;
    type("{Esc}");
  }
}

// The last word of the composed sentence committed last is the word before
// the next one (那家 饭馆吧, not 反观吧), while nothing else was written
// after it: no mark, no other candidate.
TEST_F(ComposedSentence, TheWordCommittedLastLeadsIntoTheNextSentence) {
  model_is_shipped();
  const struct {
    const char* before;
    const char* committed;
    const char* sentence;
  } kCases[] = {
      {"", "", "反观吧"},
      {"womenqulouxianajia{Space}", "我们去楼下那家", "饭馆吧"},
      // The gathered sentence grew long and was stored meanwhile.
      {"jintiantianqihenhao{Space}wanshangxiangchishenme{Space}zhoumowodasuan{Space}womenqulouxianajia{Space}",
       "今天天气很好晚上想吃什么周末我打算我们去楼下那家", "饭馆吧"},
      {"womenqulouxianajia{Space}.", "我们去楼下那家。", "反观吧"},
      {"womenqulouxianajia{Space},", "我们去楼下那家，", "反观吧"},
      {"shuiguo2", "说过", "反观吧"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.before);
    start_typing();
    EXPECT_EQ(type(c.before), c.committed);
    type("fanguanba");
    EXPECT_EQ(composed_now(), c.sentence);
    type("{Esc}");
  }
  for (int layout = 1; layout <= 4; ++layout) {
    SCOPED_TRACE("double Pinyin layout " + std::to_string(layout));
    use_double_pinyin(layout);
    start_typing();
    EXPECT_EQ(type(keys_of("wo men qu lou xia na jia", true) + "{Space}"), "我们去楼下那家");
    type(keys_of("fan guan ba", true));
    EXPECT_EQ(composed_now(), "饭馆吧");
    type("{Esc}");
  }
}

// One syllable typed after a composed sentence: where a listed word pair
// makes a character clearly likelier after the word before (别的 吧), the
// memory orders the characters by what it holds written after that word;
// otherwise, as always, the character written last goes first.
TEST_F(ComposedSentence, OneSyllableAfterTheWordBeforeFollowsWhatWasWrittenAfterIt) {
  model_is_shipped();
  const struct {
    const char* memory;
    const char* before;
    const char* committed;
    const char* keys;
    const char* first;
  } kCases[] = {
      {"请把窗户关上。", "womenzaixiangxiangbiede{Space}", "我们再想想别的", "ba", "吧"},
      {"请把窗户关上。", "", "", "ba", "把"},
      {"请把窗户关上。", "womenzaixiangxiangbiede{Space}.", "我们再想想别的。", "ba", "把"},
      {"想想别的把它放下。", "womenzaixiangxiangbiede{Space}", "我们再想想别的", "ba", "把"},
      // A pair that is not listed (充值 码) leaves the memory's order.
      {"请扫码支付。", "chongzhi{Space}", "充值", "ma", "码"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.before) + " " + c.memory);
    start_typing();
    EXPECT_EQ(type(c.before), c.committed);
    {
      DataBlockLock block(kCallerKeyEntry);
      const std::string memory = utf8_to_gb(c.memory);
      std::memcpy(block.get() + lmmem0.sentmem_off, memory.c_str(), memory.size() + 1);
      note_block_written();
    }
    type(c.keys);
    EXPECT_EQ(first(), c.first);
    type("{Esc}");
  }
}

}  // namespace
