// The Pinyin candidate driver key by key through the real key entry on the
// real generated data: separators, the '/' filter, the prediction keys,
// the key limits, BackSpace, digits and dates, and choosing a phrase that
// covers only the first syllables.
#include <cstdlib>
#include <filesystem>
#include <functional>

#include "common/clock.h"
#include "ime/engine/pinyin/parse_alternatives.h"
#include "ime/engine/pinyin/sentence_model.h"
#include "ime/engine/pinyin/sentence_model_format.h"
#include "ime/engine/pinyin/pinyin_driver_fixture.h"

namespace {

struct DriverCase {
  const char* name;
  const char* keys;
  const char* committed;           // everything the replies carried
  const char* keys_after;          // the keys still composing
  const char* first = nullptr;     // the first candidate afterwards, when it matters
  int candidates = -1;             // how many candidates afterwards, when it matters
  std::function<void()> before = nullptr;
};

const DriverCase kDriver[] = {
    {"Space commits the first phrase", "nihao{Space}", "你好", ""},
    {"Space commits a two-syllable word", "zhongguo{Space}", "中国", ""},
    {"one key lists the letter's characters", "a", "", "a", "啊"},
    {"';' is the syllable separator of full Pinyin", "xi;an", "", "xi'an", "西安"},
    {"a second separator in a row is not stored", "xi;;an", "", "xi'an", "西安"},
    {"'\\' is never stored", "nihao\\", "", "nihao", "你好"},
    {"the grave accent does nothing while composing", "nihao`", "", "nihao", "你好"},
    {"'/' keeps the complete phrases (extended file too)", "nihao/", "", "nihao/", "你好", 3},
    {"'/' then 'u' keeps the two-character phrases", "nihao/u", "", "nihao/u", "你好", 2},
    {"'/' then 'i' keeps single characters: none", "nihao/i", "", "nihao/i", nullptr, 0},
    {"'/' then a letter: the characters of that initial", "nihao/h", "", "nihao/h", "好", 2},
    {"a second '/' is dropped", "nihao//", "", "nihao/", "你好", 3},
    {"'/' after one key is dropped", "n/", "", "n"},
    {"deleting the '/' gives the normal search back", "nihao/{BS}n", "", "nihaon"},
    {"a choice while filtering commits and ends", "nihao/u1", "你好", ""},
    {"'.' commits the predicted sentence", "nihao.", "你好", ""},
    {"'.' with one key held is dropped", "n.", "", "n"},
    {"',' without more prediction still stops the keys", "zhongguo,x", "", "zhongguo", "中国"},
    {"',' then '.' commits the sentence", "zhongguo,x.", "中国", ""},
    {"',' then BackSpace: letters count again", "zhongguo,{BS}ren", "", "zhongguren"},
    {"'/' after a composed sentence keeps it", "woaizhongguo/", "", "woaizhongguo/", "我爱中国"},
    {"BackSpace takes the last key", "nihaoo{BS}", "", "nihao", "你好"},
    {"BackSpace to nothing ends the composition", "ni{BS}{BS}", "", ""},
    {"Esc drops the keys", "nihao{Esc}", "", ""},
    {"Enter commits the keys as typed", "nihao{Enter}", "nihao", ""},
    {"'[' commits the first character of the first phrase", "nihao[", "你", ""},
    {"the apostrophe commits its second character", "nihao'", "好", ""},
    {"nyr gives today's date", "nyr", "", "nyr", "2026年12月15日", 2},
    {"digits give numerals", "2026", "", "2026", "二○二六"},
    {"a phrase of the first syllables commits them; the rest composes", "zhongguoren2", "中国", "ren", "人"},
    {"a separator behind the covered letters goes with them", "zhongguo;ren2", "中国", "ren", "人"},
    {"the rest can be chosen in turn", "zhongguoren2{Space}", "中国人", ""},
    // Sentences that no dictionary phrase covers whole are composed along
    // the syllables typed, never one character per letter.
    {"a long sentence composes along its syllables", "woaizhongguo", "", "woaizhongguo", "我爱中国"},
    {"Space commits the composed sentence", "woaizhongguo{Space}", "我爱中国", ""},
    {"'.' commits the composed sentence", "woaizhongguo.", "我爱中国", ""},
    {"separators between all syllables", "wo;ai;zhong;guo{Space}", "我爱中国", ""},
    {"separators between some words", "jintian;tianqi;henhao{Space}", "今天天气很好", ""},
    {"thirteen keys", "womenshizhong{Space}", "我们始终", ""},
    {"sixteen keys", "woshizhongguoren{Space}", "我是中国人", ""},
    {"nineteen keys", "jintiantianqihenhao{Space}", "今天天气很好", ""},
    {"nineteen keys and '.'", "jintiantianqihenhao.", "今天天气很好", ""},
    {"twenty keys", "xianzaikaishishangke{Space}", "现在开始上课", ""},
    {"a sentence still being typed ends in what its last keys read",
     "womenshiz", "", "womenshiz", "我们实在"},
    {"the phrase of the first syllables commits them; the rest composes", "woaizhongguo2", "我爱", "zhongguo",
     "中国"},
    {"after it the rest commits in turn", "woaizhongguo2{Space}", "我爱中国", ""},
    // Initials alone keep their phrases.
    {"initials give their phrase", "zggcd{Space}", "中国共产党", ""},
    {"seven initials give their phrase", "zhrmghg", "", "zhrmghg", "中华人民共和国"},
    {"initials then a syllable", "zgren", "", "zgren", "中国人"},
};

class DriverTyping : public PinyinTyping, public ::testing::WithParamInterface<DriverCase> {
 protected:
  void SetUp() override {
    PinyinTyping::SetUp();
    TestClock clock;
    clock.date = LocalDate{2026, 12, 15};
    set_clock_for_tests(clock);
    szsj1.date_digits_first = 1;
  }
  void TearDown() override {
    reset_clock();
    PinyinTyping::TearDown();
  }
};

TEST_P(DriverTyping, Sequence) {
  const DriverCase& c = GetParam();
  if (c.before) c.before();
  EXPECT_EQ(type(c.keys), c.committed) << c.name;
  EXPECT_EQ(keys(), c.keys_after) << c.name;
  if (c.first) {
    EXPECT_EQ(first(), c.first) << c.name;
  }
  if (c.candidates >= 0) {
    std::string listed;
    for (const std::string& text : candidates()) listed += text + " ";
    EXPECT_EQ(static_cast<int>(candidates().size()), c.candidates) << c.name << ": " << listed;
  }
}

INSTANTIATE_TEST_SUITE_P(RealTable, DriverTyping, ::testing::ValuesIn(kDriver));

TEST_F(PinyinTyping, TheFortySecondKeyIsDropped) {
  std::string many;
  for (int i = 0; i < 9; ++i) many += "nihao";
  type(many);
  EXPECT_EQ(lumo.key_count, 41);
  EXPECT_EQ(keys(), many.substr(0, 41));
}

TEST_F(PinyinTyping, MoreThanTwentySixKeysGiveOnlyTheSentenceOfAllKeys) {
  type("zhongguo");
  ASSERT_EQ(first(), "中国");
  // Typed on to 29 keys the candidates of the shorter keys must not stay
  // behind, or '.' would commit a prediction made from them; the searches
  // stop at 26 keys, and the sentence of all the keys is the one candidate.
  type("renmingongheguozhongg");
  ASSERT_EQ(lumo.key_count, 29);
  const auto list = candidates();
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].rfind("中国人民共和国", 0), 0u) << list[0];
  EXPECT_EQ(type("{Space}"), list[0]);
  EXPECT_EQ(lumo.key_count, 0);
}

TEST_F(PinyinTyping, MoreThanTwentySixKeysOfInitialsReadEachInitialAsACharacter) {
  type("zhongguo");
  type("zzzzzzzzzzzzzzzzzzzzz");
  ASSERT_EQ(lumo.key_count, 29);
  const auto list = candidates();
  ASSERT_EQ(list.size(), 1u) << "only the sentence of all the keys";
  EXPECT_EQ(list[0].rfind("中国", 0), 0u) << list[0];
  EXPECT_EQ(list[0].size(), 3u * (2 + 21)) << "one character for each initial: " << list[0];
}

std::string repeated(const std::string& piece, int times) {
  std::string s;
  for (int i = 0; i < times; ++i) s += piece;
  return s;
}

// The first character of UTF-8 text.
std::string first_character(const std::string& utf8) {
  std::size_t n = 1;
  while (n < utf8.size() && (static_cast<unsigned char>(utf8[n]) & 0xC0) == 0x80) ++n;
  return utf8.substr(0, n);
}

// A typed key is either committed or still composing at every limit: the
// 41 keys the driver holds, the 26 keys the searches take and the 26
// characters a composed sentence holds. Space commits what is offered;
// the keys it does not read stay composing, and the Spaces after it commit
// them. '.' commits the predicted sentence and ',' lengthens the first
// candidate from it, only where that candidate reads every key held: after
// a sentence cut to fit they leave every key composing. Not stored at all,
// as the composition shows: a 42nd key, and a key after the keys' syllable
// codes passed 56 bytes (28 syllables).
struct LimitCase {
  const char* name;
  std::string keys;
  std::string held;       // the keys held before the key
  std::string key;        // Space, '.' or ','
  std::string committed;  // by that key
  std::string left;       // the keys composing after it
  std::string rest;       // committed by the Spaces after it
};

class PinyinLimits : public PinyinTyping {
 protected:
  // Types the keys, then the key, then Space while keys are held.
  static void expect_every_key_kept(const LimitCase& c);
};

void PinyinLimits::expect_every_key_kept(const LimitCase& c) {
  SCOPED_TRACE(c.name);
  start_typing();
  type(c.keys);
  EXPECT_EQ(keys(), c.held);
  // What the memory predicts after the sentence: '.' commits it along,
  // ',' takes its first character over (a placeholder key stands for it).
  const std::string predicted = gb_to_utf8(lumo.pred_tail);
  std::string committed = c.committed;
  std::string left = c.left;
  std::string rest = c.rest;
  if (c.key == ".") committed += predicted;
  if (c.key == "," && !predicted.empty()) {
    left += "?";
    rest += first_character(predicted);
  }
  EXPECT_EQ(type(c.key), committed);
  EXPECT_EQ(keys(), left);
  std::string after;
  for (int i = 0; i < 5 && lumo.key_count > 0; ++i) after += type("{Space}");
  EXPECT_EQ(after, rest);
  EXPECT_EQ(lumo.key_count, 0);
}

TEST_F(PinyinLimits, EveryKeyIsCommittedOrStillComposingAtTheLimits) {
  const std::string nihao8 = repeated("nihao", 8);
  const std::string ni_hao8 = repeated("你好", 8);
  const std::string initials = repeated("zgrmjfjzgrmd", 3);
  const std::string a26 = repeated("a", 26);
  const std::string a27 = repeated("a", 27);
  const std::string a30 = repeated("a", 30);
  const std::string a29 = repeated("a", 29);
  const std::string initials29 = initials.substr(0, 29);
  const std::string initials_sentence = "这个人面积附近在个人面对这个人面积附近在个人面对这个";
  const LimitCase cases[] = {
      {"40 keys", nihao8, nihao8, "{Space}", ni_hao8, "", ""},
      {"41 keys: the last is read too", nihao8 + "m", nihao8 + "m", "{Space}", ni_hao8 + "吗", "", ""},
      {"42 keys: the 42nd is not stored", nihao8 + "ma", nihao8 + "m", "{Space}", ni_hao8 + "吗", "", ""},
      {"26 characters fit", a26, a26, "{Space}", repeated("啊", 26), "", ""},
      {"26 characters, '.'", a26, a26, ".", repeated("啊", 26), "", ""},
      {"26 characters, ','", a26, a26, ",", "", a26, repeated("啊", 26)},
      // The cheapest sentence ends in a word of six characters that would
      // not fit: the 21 before it are offered.
      {"27 characters", a27, a27, "{Space}", repeated("啊", 21), "aaaaaa", repeated("啊", 6)},
      {"27 characters, '.'", a27, a27, ".", "", a27, repeated("啊", 27)},
      {"27 characters, ','", a27, a27, ",", "", a27, repeated("啊", 27)},
      {"27 characters, '1'", a27, a27, "1", repeated("啊", 21), "aaaaaa", repeated("啊", 6)},
      {"30 keys of 30 characters", a30, a29, "{Space}", repeated("啊", 21), repeated("a", 8), repeated("啊", 8)},
      {"30 keys of 30 characters, '.'", a30, a29, ".", "", a29, repeated("啊", 29)},
      {"30 keys of 30 characters, ','", a30, a29, ",", "", a29, repeated("啊", 29)},
      {"initials only", initials, initials29, "{Space}", initials_sentence, "rmj", "入门级"},
      {"initials only, '.'", initials, initials29, ".", "", initials29, initials_sentence + "入门级"},
      {"initials only, ','", initials, initials29, ",", "", initials29, initials_sentence + "入门级"},
      {"initials only, '1'", initials, initials29, "1", initials_sentence, "rmj", "入门级"},
  };
  for (const LimitCase& c : cases) expect_every_key_kept(c);
}

// With the sentence model missing or refused (a damaged install) the keys
// past the 26 the searches take stay composing too: the first 26 are
// searched as usual, and what a candidate does not read stays.
TEST_F(PinyinLimits, WithoutTheSentenceModelEveryKeyIsCommittedOrStillComposing) {
  namespace fs = std::filesystem;
  const fs::path shipped = fs::path(install_path("cwb.ov1")).parent_path();
  const std::string a27 = repeated("a", 27);
  const LimitCase cases[] = {
      {"27 characters", a27, a27, "{Space}", repeated("啊", 26), "a", "啊"},
      {"27 characters, '.'", a27, a27, ".", "", a27, repeated("啊", 27)},
      {"27 characters, ','", a27, a27, ",", "", a27, repeated("啊", 27)},
      {"27 characters, '1'", a27, a27, "1", repeated("啊", 26), "a", "啊"},
  };
  for (const char* install : {"missing", "refused"}) {
    SCOPED_TRACE(std::string("model ") + install);
    // The shipped install, but for the model.
    const fs::path dir = fs::path(std::getenv("HOME")) / (std::string("install-model-") + install);
    fs::create_directories(dir);
    for (const fs::directory_entry& e : fs::directory_iterator(shipped))
      if (e.path().filename() != sentence_model_format::kFileName) fs::create_symlink(e.path(), dir / e.path().filename());
    if (std::string(install) == "refused") write((dir / sentence_model_format::kFileName).string(), "not a sentence model");
    ::setenv(kInstallDirEnv, dir.c_str(), 1);
    getlmwbdir();
    ASSERT_EQ(SentenceModel::shared(), nullptr);
    for (const LimitCase& c : cases) expect_every_key_kept(c);
  }
  ASSERT_TRUE(use_generated_data());
}

// What a user met: a sentence of 26 characters over 29 keys, then '.'.
// The prediction read only 50 bytes of it, and '.' committed 25 characters
// and dropped the keys of the last.
TEST_F(PinyinTyping, ThePredictionKeyAfterALongSentenceLosesNoKey) {
  const std::string keys_typed = repeated("a", 24) + "nihao";
  type(keys_typed);
  ASSERT_EQ(keys(), keys_typed);
  const std::string sentence = repeated("啊", 24) + "你好";
  ASSERT_EQ(first(), sentence);
  const std::string predicted = gb_to_utf8(lumo.pred_tail);
  EXPECT_EQ(type("."), sentence + predicted);
  EXPECT_EQ(lumo.key_count, 0);
}

// The partial sentences kept from key to key were read with the i/u/v
// shortcut and the fuzzy switches as they stood: switched while keys are
// held, the next key composes what the keys typed afresh under the new
// settings compose.
TEST_F(PinyinTyping, SwitchingTheShortcutOrAFuzzySoundWhileTypingLeavesNoStaleSentence) {
  struct Case {
    const char* name;
    std::function<void()> before;
    const char* keys;
    std::function<void()> change;
    const char* next;
  };
  const auto nothing = [] {};
  const Case cases[] = {
      {"i/u/v shortcut off", nothing, "uidevongguo", [] { szsj1.iuv_shortcut_off = 1; }, "r"},
      {"i/u/v shortcut on", [] { szsj1.iuv_shortcut_off = 1; }, "uidevongguo", [] { szsj1.iuv_shortcut_off = 0; }, "r"},
      {"l and n", nothing, "lenhaoxiang", [] { szsj1.fuzzy_l_n = 1; }, "n"},
      {"f and hu", nothing, "faidezhongg", [] { szsj1.fuzzy_f_hu = 1; }, "u"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    use_pinyin_settings();
    c.before();
    start_typing();
    type(c.keys);
    const std::string before = first();
    c.change();
    type(c.next);
    const std::string switched = first();
    type("{Esc}");
    start_typing();
    type(std::string(c.keys) + c.next);
    EXPECT_EQ(switched, first()) << "before the switch: " << before;
  }
  use_pinyin_settings();
}

TEST_F(PinyinTyping, BackSpacePastTheFilterShowsTheListOfTheKeysHeld) {
  type("nihao");
  const auto normal = candidates();
  type("{Esc}");
  type("nihao/u");
  ASSERT_NE(candidates(), normal);
  type("{BS}{BS}");
  EXPECT_EQ(keys(), "nihao");
  EXPECT_EQ(candidates(), normal) << "at once, not from the next key on";
}

TEST_F(PinyinTyping, BackSpaceAtTheCaretRemovesTheKeyBeforeIt) {
  type("nihao");
  pygbwz = 2;  // the caret after "ni"
  type("{BS}");
  EXPECT_EQ(keys(), "nhao");
  type("i");  // typed at the caret again
  EXPECT_EQ(keys(), "nihao");
  EXPECT_EQ(first(), "你好");
}

TEST_F(PinyinTyping, CommaLengthensTheFirstCandidateFromThePrediction) {
  type("zhongguo");
  ASSERT_EQ(first(), "中国");
  // A prediction as the sentence memory would give it.
  bounded_copy(lumo.pred_text, sizeof lumo.pred_text, utf8_to_gb("0中国人民"));
  EXPECT_EQ(type(","), "");
  EXPECT_EQ(first(), "中国人");
  EXPECT_EQ(keys(), "zhongguo?") << "a placeholder stands for the predicted character";
  EXPECT_EQ(type(","), "");
  EXPECT_EQ(first(), "中国人民");
  EXPECT_EQ(type("."), "中国人民");
  EXPECT_EQ(lumo.key_count, 0);
}

TEST_F(PinyinTyping, ChoosingTheLengthenedCandidateCommitsEverything) {
  type("zhongguo");
  bounded_copy(lumo.pred_text, sizeof lumo.pred_text, utf8_to_gb("0中国人"));
  type(",");
  EXPECT_EQ(type("{Space}"), "中国人");
  EXPECT_EQ(lumo.key_count, 0);
}

TEST_F(PinyinTyping, DoublePinyinPartialCommitKeepsTheRestComposing) {
  use_double_pinyin(3);  // zhong guo ren: vs go rf
  start_typing();
  type("vsgorf");
  const int zhongguo = position(candidates(), "中国");
  ASSERT_GE(zhongguo, 0);
  ASSERT_LT(zhongguo, 9);
  EXPECT_EQ(type(std::string(1, static_cast<char>('1' + zhongguo))), "中国");
  EXPECT_EQ(keys(), "rf");
  EXPECT_EQ(first(), "人");
}

TEST_F(PinyinTyping, ShortcutKeysCountAsTyped) {
  // "vongguo" is zhong guo with the i/u/v shortcut: the seven typed keys
  // are covered, not the eight letters of its spelling.
  type("vongguoren");
  const int zhongguo = position(candidates(), "中国");
  ASSERT_GE(zhongguo, 0) << "v starts zh";
  ASSERT_LT(zhongguo, 9) << "on the first page";
  EXPECT_EQ(type(std::string(1, static_cast<char>('1' + zhongguo))), "中国");
  EXPECT_EQ(keys(), "ren");
}

TEST_F(PinyinTyping, LongInitialsStillComposeOneCharacterEachKey) {
  // Every key is the initial of one character: the sentence has a
  // character for each key, and a choice commits through the key-by-key
  // composition.
  type("zgrmjfjzgrm");
  EXPECT_EQ(syyjbz, 1);
  const std::string sentence = utf8_to_gb(first());
  EXPECT_EQ(sentence.size(), 2u * 11) << first();
}

TEST_F(PinyinTyping, ComposedSentenceCommitsThroughTheSyllableCommit) {
  // The syllable sentence is chosen like a dictionary phrase: the keys it
  // covers are counted along the parse, not one key per character.
  type("woaizhongguo");
  EXPECT_EQ(syyjbz, 0);
  EXPECT_EQ(type("1"), "我爱中国");
  EXPECT_EQ(lumo.key_count, 0);
}

TEST_F(PinyinTyping, CompositionCommittedWholeKeepsItsFirstTwoKeys) {
  type("nihao{Space}");
  EXPECT_EQ(lumo.keys[276], 'n');
  EXPECT_EQ(lumo.keys[277], 'i');
}

}  // namespace
