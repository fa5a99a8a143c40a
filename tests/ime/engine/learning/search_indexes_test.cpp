// The indexed learning searches (the prediction's sentence-region index,
// the phrase check's phrase set and single walk) against the plain scans:
// the same Wubi typing on the real generated data, with commits, sentence
// ends and learning, once with the indexes and once without, must give the
// same reply, prediction and hint after every key.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "common/common.h"
#include "ime/engine/composition.h"
#include "ime/engine/engine.h"
#include "ime/engine/learning/learning_state.h"
#include "ime/engine/learning/search_indexes.h"
#include "ime/engine/system_keys.h"
#include "ime/engine/wubi/wubi_table.h"
#include "support/ime_readback.h"
#include "support/temp_home.h"
#include "support/window_double.h"
#include "support/wubi_text_keys.h"

namespace {

// Prose typed twice over (so the memory, the automatic phrases and the
// duplicate order all learn), with sentence ends.
constexpr char kText[] =
    "我们的生活中有很多事情需要认真对待，时间过得很快，大家都在努力工作和学习。"
    "经济发展和社会进步离不开科学技术的支持，教育是国家发展的基础。"
    "今天天气很好，我和朋友一起去公园散步，看到许多人在那里锻炼身体。"
    "我们今天下午开会，中国是一个历史悠久的国家。";

// Hot words, read into the region behind the memory: continuations that the
// typed text does not hold, so a prediction from them shows the region
// behind the memory was searched.
constexpr char kHotWords[] = "认真对待每一位客人 历史悠久的文明古国 锻炼身体好处多 努力工作的人 ";

struct KeyRecord {
  std::string reply;
  std::string prediction;
  std::string hint;
  int phrase_state = 0;

  bool operator==(const KeyRecord& o) const {
    return reply == o.reply && prediction == o.prediction && hint == o.hint && phrase_state == o.phrase_state;
  }
};

std::string describe(const KeyRecord& r) {
  std::ostringstream out;
  out << "reply \"" << r.reply << "\" prediction \"" << r.prediction << "\" hint \"" << r.hint << "\" aazcbz "
      << r.phrase_state;
  return out.str();
}

struct SearchCase {
  const char* name;
  std::uint8_t span;         // settings byte 54
  std::uint8_t auto_phrase;  // settings byte 60: 0 also walks the automatic candidates
  bool hot_words_searched;   // spans 1 to 3 never reach the region behind the memory
};

const SearchCase kCases[] = {
    {"default span", 0, 0, true},
    {"shortest span, memory only", 1, 0, false},
    {"span 3, memory only", 3, 0, false},
    {"span 4", 4, 0, true},
    {"whole region", 10, 0, true},
    {"automatic phrases off", 0, 2, true},
};

class LearningSearchIndexes : public TempHome, public ::testing::WithParamInterface<SearchCase> {
 protected:
  void TearDown() override {
    set_learning_indexes_enabled(true);
    TempHome::TearDown();
  }

  // Loads the real data under a fresh home of its own, so both runs start
  // from the same state.
  bool start(const std::string& name) {
    const std::string run_home = home() + "/" + name;
    write(run_home + "/.vozerev/" + kHotWordsFile, utf8_to_gb(kHotWords));
    ::setenv("HOME", run_home.c_str(), 1);
    if (!use_generated_data()) return false;
    const bool loaded = load_ime_data([] {
      szsj1.sentence_prompt = 1;
      szsj1.learning_off = 0;
      szsj1.show_hints = 1;
      szsj1.sentence_search_span = GetParam().span;
      szsj1.auto_phrase = GetParam().auto_phrase;
    });
    if (!loaded) return false;
    forget_learning_session();
    return true;
  }

  // The keys a typist presses: each character's code, Space after a code
  // shorter than four letters, punctuation as ',' and '.'.
  static std::vector<std::uint16_t> typing_keys() {
    std::vector<std::uint16_t> keys;
    DataBlockLock lock(kCallerKeyEntry);
    if (!lock) return keys;
    const char* table = lock.get() + lmmem0.wbcode_off;
    const std::string text = utf8_to_gb(kText);
    for (int round = 0; round < 2; ++round) append_wubi_text_keys(text, table, keys);
    return keys;
  }

  static std::vector<KeyRecord> type(const std::vector<std::uint16_t>& keys) {
    std::vector<KeyRecord> records;
    for (std::uint16_t key : keys) {
      lumokey(key);
      records.push_back({outstrbuf0, gb_to_utf8(lumo.pred_tail), lumo.hint, aazcbz});
    }
    return records;
  }
};

TEST_P(LearningSearchIndexes, SameResultsAsThePlainScans) {
  const SearchCase& c = GetParam();
  if (!start("indexed")) FAIL() << "no generated data";
  const std::vector<std::uint16_t> keys = typing_keys();
  ASSERT_GT(keys.size(), 300u);
  set_learning_indexes_enabled(true);
  const std::vector<KeyRecord> indexed = type(keys);

  ASSERT_TRUE(start("plain"));
  set_learning_indexes_enabled(false);
  const std::vector<KeyRecord> plain = type(keys);

  ASSERT_EQ(indexed.size(), plain.size());
  std::string typed;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    typed += static_cast<char>(keys[i]);
    ASSERT_TRUE(indexed[i] == plain[i]) << c.name << ", key " << i << " after \"" << typed << "\"\n  indexed: "
                                        << describe(indexed[i]) << "\n  plain:   " << describe(plain[i]);
  }

  // The typing reached what the indexes serve: predictions, from the hot
  // words where the span takes them in, and phrase hints.
  int predictions = 0, hints = 0, from_hot_words = 0;
  for (const KeyRecord& r : indexed) {
    predictions += !r.prediction.empty();
    hints += !r.hint.empty();
    from_hot_words += r.prediction == "每一位客人" || r.prediction == "文明古国" || r.prediction == "好处多";
  }
  EXPECT_GT(predictions, 20) << c.name;
  EXPECT_GT(hints, 5) << c.name;
  if (c.hot_words_searched) {
    EXPECT_GT(from_hot_words, 0) << c.name;
  } else {
    EXPECT_EQ(from_hot_words, 0) << c.name;
  }
}

INSTANTIATE_TEST_SUITE_P(Typing, LearningSearchIndexes, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<SearchCase>& info) {
                           std::string name = info.param.name;
                           for (char& ch : name)
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return name;
                         });

}  // namespace
