// The dictionary's phrase-code index and its phrase set (for the phrase
// check after commits) outlive reloads of the same files and writes
// elsewhere in the block, as long as the bytes they were made from stay.
// The same Wubi session on the real data, with reloads, choices that
// teach the order lists and the dictionary, a phrase written into the
// dictionary and a character given another code in the code table, is run
// with the indexes (made ahead after the load) and with the plain walks;
// the candidates, reply, hint and phrase state after every key must agree.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "common/block_writes.h"
#include "common/clock.h"
#include "common/common.h"
#include "common/gbindex.h"
#include "ime/engine/candidate_list.h"
#include "ime/engine/composition.h"
#include "ime/engine/engine.h"
#include "ime/engine/wubi/index_preparation.h"
#include "ime/engine/learning/learning_state.h"
#include "ime/engine/learning/phrase_hint.h"
#include "ime/engine/learning/search_indexes.h"
#include "ime/engine/learning/typing_stats.h"
#include "ime/engine/system_keys.h"
#include "ime/engine/wubi/wubi_index.h"
#include "ime/engine/wubi/wubi_table.h"
#include "ime/engine/key_language.h"
#include "support/ime_readback.h"
#include "support/temp_home.h"
#include "support/window_double.h"
#include "support/wubi_text_keys.h"

namespace {

enum class Action {
  kText,              // UTF-8 prose, typed as its codes
  kKeys,              // keys in the key language
  kReload,            // the data of the mode read again, as on the first key
  kPhraseToFront,     // a new phrase written at the dictionary's front
  kRecodeCharacter,   // the second character gets the first one's code
  kReplacePhrase,     // "old|new": a phrase behind the dictionary's head overwritten by another
  kPhraseCode,        // the code of a phrase of four characters, then Escape
};

struct Step {
  Action action;
  const char* arg;
};

const Step kSession[] = {
    {Action::kText, "我们的生活中有很多事情需要认真对待，时间过得很快。"},
    {Action::kReload, nullptr},
    {Action::kText, "我们的生活中有很多事情需要认真对待。"},
    {Action::kKeys, "wqiy2vbg3aaaa2trwu{Space}ggtt{Space}"},  // choices further down teach the order
    {Action::kText, "经济发展和社会进步离不开科学技术的支持，我们今天下午开会。"},
    {Action::kReload, nullptr},
    {Action::kKeys, "wqiy2wqiy2trwu2"},
    {Action::kPhraseToFront, "我们今天"},
    {Action::kText, "我们今天下午开会，我们的生活。"},
    {Action::kReplacePhrase, "实事求是|生活认真"},
    {Action::kPhraseCode, "实事求是"},
    {Action::kPhraseCode, "生活认真"},
    {Action::kText, "生活认真，实事求是。"},
    {Action::kRecodeCharacter, "的国"},
    {Action::kKeys, "klwn{Esc}krwn{Esc}kwwl{Esc}kwwr{Esc}"},
    {Action::kText, "我们的生活中有很多事情，时间过得很快，我们今天下午开会。中国人民"},
    {Action::kReload, nullptr},
    {Action::kText, "我们的生活中有很多事情需要认真对待。"},
};

struct KeyRecord {
  std::string candidates;
  std::string reply;
  std::string hint;
  int phrase_state = 0;
  bool operator==(const KeyRecord& o) const {
    return candidates == o.candidates && reply == o.reply && hint == o.hint && phrase_state == o.phrase_state;
  }
};

class KeptIndexes : public TempHome {
 protected:
  void TearDown() override {
    set_wubi_indexes_enabled(true);
    set_learning_indexes_enabled(true);
    reset_clock();
    reset_typing_counters();
    TempHome::TearDown();
  }

  bool start(const std::string& name, bool indexed) {
    const std::string run_home = home() + "/" + name;
    std::filesystem::create_directories(run_home + "/.vozerev");
    ::setenv("HOME", run_home.c_str(), 1);
    if (!use_generated_data()) return false;
    // Both runs start at the same fixed time with no typing counted, as a
    // freshly started process: the hint line (which shows the typing speed
    // once a session is over 5 s long) then depends on the keys alone.
    set_clock_for_tests(TestClock{});
    reset_typing_counters();
    const bool loaded = load_ime_data([indexed] {
      szsj1.show_hints = 1;
      szsj1.auto_phrase = 0;
      set_wubi_indexes_enabled(indexed);
      set_learning_indexes_enabled(indexed);
    });
    if (!loaded) return false;
    aazcbz = 0;
    reset_phrase_window();
    DataBlockLock lock(kCallerKeyEntry);
    prepare_key_indexes(lock.get());
    return true;
  }

  static void type_key(std::uint16_t key, std::vector<KeyRecord>& out) {
    lumokey(key);
    out.push_back({std::string(candidate_text()), outstrbuf0, lumo.hint, aazcbz});
  }

  static std::uint16_t code_of(const std::string& gb, std::size_t i) {
    return gb_code(static_cast<unsigned char>(gb[i]), static_cast<unsigned char>(gb[i + 1]));
  }

  static std::vector<KeyRecord> run_session() {
    std::vector<KeyRecord> out;
    for (const Step& step : kSession) {
      switch (step.action) {
        case Action::kText: {
          std::vector<std::uint16_t> keys;
          {
            DataBlockLock lock(kCallerKeyEntry);
            append_wubi_text_keys(utf8_to_gb(step.arg), lock.get() + lmmem0.wbcode_off, keys);
          }
          for (std::uint16_t k : keys) type_key(k, out);
          break;
        }
        case Action::kKeys:
          for (std::uint16_t k : keysyms(step.arg)) type_key(k, out);
          break;
        case Action::kReload: {
          DataBlockLock lock(kCallerKeyEntry);
          readbmpczwj(lock.get());
          break;
        }
        case Action::kPhraseToFront: {
          DataBlockLock lock(kCallerKeyEntry);
          EXPECT_TRUE(dict_insert_front(lock.get(), utf8_to_gb(step.arg) + "; "));
          break;
        }
        case Action::kRecodeCharacter: {
          DataBlockLock lock(kCallerKeyEntry);
          const std::string gb = utf8_to_gb(step.arg);
          const std::uint32_t codes = lmmem0.wbcode_off + static_cast<std::uint32_t>(kWbCodesAt);
          const auto entry = [&](std::size_t i) {
            return codes + 3 * static_cast<std::uint32_t>(gbk_index(gb_lead(code_of(gb, i)), gb_trail(code_of(gb, i))));
          };
          char moved[3];
          std::memcpy(moved, lock.get() + entry(0), 3);
          EXPECT_TRUE(block_write(lock.get(), entry(2), moved, 3));
          break;
        }
        case Action::kReplacePhrase: {
          DataBlockLock lock(kCallerKeyEntry);
          const std::string arg = step.arg;
          const std::string was = utf8_to_gb(arg.substr(0, arg.find('|')));
          const std::string now = utf8_to_gb(arg.substr(arg.find('|') + 1));
          const std::string_view dictionary(lock.get() + lmmem0.dict_off, lmmem0.dict_len);
          const std::size_t at = dictionary.find(was, 256);
          EXPECT_NE(at, std::string_view::npos);
          EXPECT_EQ(was.size(), now.size());
          if (at == std::string_view::npos || was.size() != now.size()) break;
          EXPECT_TRUE(block_write(lock.get(), lmmem0.dict_off + static_cast<std::uint32_t>(at), now.data(), now.size()));
          break;
        }
        case Action::kPhraseCode: {
          std::string keys;
          {
            DataBlockLock lock(kCallerKeyEntry);
            const std::string gb = utf8_to_gb(step.arg);
            for (std::size_t i = 0; i + 1 < gb.size(); i += 2)
              keys += static_cast<char>(Lmhzcode1(code_of(gb, i), lock.get() + lmmem0.wbcode_off));
          }
          for (std::uint16_t k : keysyms(keys + "{Esc}")) type_key(k, out);
          break;
        }
      }
    }
    return out;
  }
};

TEST_F(KeptIndexes, SameResultsAsThePlainWalksAcrossReloadsAndWrites) {
  if (!start("indexed", true)) FAIL() << "no generated data";
  const std::vector<KeyRecord> indexed = run_session();
  ASSERT_TRUE(start("plain", false));
  const std::vector<KeyRecord> plain = run_session();
  ASSERT_EQ(indexed.size(), plain.size());
  int hints = 0;
  for (std::size_t i = 0; i < indexed.size(); ++i) {
    ASSERT_TRUE(indexed[i] == plain[i]) << "key " << i << "\n  indexed: " << gb_to_utf8(indexed[i].candidates)
                                        << " | " << indexed[i].reply << " | " << indexed[i].hint << "\n  plain:   "
                                        << gb_to_utf8(plain[i].candidates) << " | " << plain[i].reply << " | "
                                        << plain[i].hint;
    hints += !indexed[i].hint.empty();
  }
  EXPECT_GT(hints, 3);  // the phrase check found dictionary phrases
}

}  // namespace
