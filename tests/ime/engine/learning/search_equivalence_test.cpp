// The indexed learning searches against the plain scans on dense made-up
// data: texts of a few characters mixed with single bytes, punctuation and
// zeros, so that matches of every length, partial matches and shifted
// character boundaries abound. Every query must give the same result with
// the indexes on and off.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "common/articles.h"
#include "ime/engine/learning/learning_fixture.h"
#include "ime/engine/learning/prediction.h"
#include "ime/engine/learning/search_indexes.h"

namespace {

// Pieces the made-up texts are drawn from (GB): six characters, sentence
// punctuation, blanks, single bytes (one that looks like a lead byte but
// has no trail) and NULs.
std::vector<std::string> pieces() {
  std::vector<std::string> out;
  for (const char* c : {"我", "们", "今", "天", "下", "午"}) out.push_back(utf8_to_gb(c));
  out.push_back(utf8_to_gb("，"));
  out.push_back(utf8_to_gb("。"));
  out.push_back(" ");
  out.push_back(",");
  out.push_back("a");
  out.push_back(std::string("\xB0\x21", 2));
  out.push_back(std::string(1, '\0'));
  return out;
}

std::string made_up_text(std::mt19937& random, std::size_t bytes) {
  const std::vector<std::string> p = pieces();
  // Characters far more often than the rest, so that long runs match.
  std::discrete_distribution<int> pick({8, 8, 8, 8, 8, 8, 1, 1, 2, 1, 1, 1, 1});
  std::string text;
  while (text.size() < bytes) text += p[static_cast<std::size_t>(pick(random))];
  text.resize(bytes);
  return text;
}

std::string made_up_key(std::mt19937& random) {
  const std::vector<std::string> p = pieces();
  std::uniform_int_distribution<int> length(1, 6), character(0, 5);
  std::string key;
  const int n = length(random);
  for (int i = 0; i < n; ++i) key += p[static_cast<std::size_t>(character(random))];
  // Now and then a single byte in the key, which never matches a character.
  if (random() % 8 == 0) key.insert(key.size() / 2, "a");
  return key;
}

struct SpanCase {
  std::uint8_t span;  // settings byte 54
  unsigned seed;
};

class PredictionEquivalence : public LearningFixture, public ::testing::WithParamInterface<SpanCase> {
 protected:
  void TearDown() override {
    set_learning_indexes_enabled(true);
    LearningFixture::TearDown();
  }

  // The memory (a part of it written, the rest zeros) and the region behind
  // it, as the loaders leave them.
  void fill_region(std::mt19937& random) {
    char* region = memory();
    std::memset(region, 0, lmmem0.sentmem_len);
    const std::string memory_text = made_up_text(random, 30000);
    std::memcpy(region, memory_text.data(), memory_text.size());
    const std::string behind = made_up_text(random, 120000);
    std::memcpy(region + kSentenceMemorySize, behind.data(), behind.size());
    note_block_written();
  }

  std::string predict(const std::string& key, bool indexed) {
    set_learning_indexes_enabled(indexed);
    char out[300];
    std::memset(out, 'x', sizeof out);
    lmyj(key.c_str(), out, 1, block());
    return out;
  }
};

TEST_P(PredictionEquivalence, EveryKeyPredictsAsThePlainScan) {
  std::mt19937 random(GetParam().seed);
  szsj1.sentence_search_span = GetParam().span;
  bigkeybz = 0;
  fill_region(random);
  int found = 0;
  for (int q = 0; q < 400; ++q) {
    const std::string key = made_up_key(random);
    const std::string indexed = predict(key, true);
    const std::string plain = predict(key, false);
    ASSERT_EQ(indexed, plain) << "span setting " << int(GetParam().span) << ", query " << q << ", key \""
                              << gb_to_utf8(key) << "\"";
    found += !plain.empty();
  }
  EXPECT_GT(found, 100);  // the data gives predictions, not only empty ones
}

TEST_P(PredictionEquivalence, ANewRegionIsIndexedAfresh) {
  std::mt19937 random(GetParam().seed);
  szsj1.sentence_search_span = GetParam().span;
  bigkeybz = 0;
  for (int round = 0; round < 3; ++round) {
    fill_region(random);  // the same place, other texts, a new write version
    for (int q = 0; q < 60; ++q) {
      const std::string key = made_up_key(random);
      ASSERT_EQ(predict(key, true), predict(key, false)) << "round " << round << ", key \"" << gb_to_utf8(key)
                                                         << "\"";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Spans, PredictionEquivalence,
                         ::testing::Values(SpanCase{0, 1}, SpanCase{1, 2}, SpanCase{3, 3}, SpanCase{4, 4},
                                           SpanCase{7, 5}, SpanCase{10, 6}));

// The loaders of the texts behind the memory count their writes, which is
// what tells the prediction's index to follow them.
using TextsVersion = LearningFixture;

TEST_F(TextsVersion, CountsTheTextLoads) {
  std::uint64_t before = article_texts_version();
  readhotwords(block(), lmmem0);
  EXPECT_GT(article_texts_version(), before) << "readhotwords";
  before = article_texts_version();
  readlmhotsj(block(), lmmem0, 0);
  EXPECT_GT(article_texts_version(), before) << "readlmhotsj";
  before = article_texts_version();
  note_block_written();
  EXPECT_GT(article_texts_version(), before) << "a whole load";

}

// The phrase check: the spans of the last commits looked up in a made-up
// dictionary and automatic-phrase list, commit after commit, with the
// indexes on and off.
class PhraseCheckEquivalence : public LearningFixture, public ::testing::WithParamInterface<unsigned> {
 protected:
  void TearDown() override {
    set_learning_indexes_enabled(true);
    LearningFixture::TearDown();
  }

  // Items of phrases of one to five characters between separators: NULs,
  // blanks, and items in the range a mismatch skips through.
  static std::string made_up_items(std::mt19937& random, std::size_t items) {
    const std::vector<std::string> p = pieces();
    std::uniform_int_distribution<int> length(1, 5), character(0, 5), separator(0, 3);
    std::string text;
    while (text.size() < 2 * items) {
      const int n = length(random);
      for (int i = 0; i < n; ++i) text += p[static_cast<std::size_t>(character(random))];
      switch (separator(random)) {
        case 0: text += std::string(2 * (1 + random() % 12), '\0'); break;
        case 1: text += "  "; break;
        case 2: text += "\x90\x90"; break;  // above 0x8080: skipped through after a mismatch
        default: text += ";"; text += ' '; break;
      }
    }
    text.resize(2 * items);
    return text;
  }

  struct Outcome {
    std::string hint;
    int state;
  };

  std::vector<Outcome> run(const std::vector<std::string>& commits, bool indexed) {
    set_learning_indexes_enabled(indexed);
    reset_phrase_window();
    aazcbz = 0;
    std::vector<Outcome> outcomes;
    for (const std::string& c : commits) {
      const std::string hint = lmczts(block() + lmmem0.dict_off, c.c_str(), static_cast<int>(c.size() / 2),
                                      lmmem0.dict_len / 2, auto_candidates());
      outcomes.push_back({hint, aazcbz});
    }
    return outcomes;
  }
};

TEST_P(PhraseCheckEquivalence, EveryCommitChecksAsThePlainWalk) {
  std::mt19937 random(GetParam());
  szsj1.pinyin_mode = 0;
  szsj1.auto_phrase = 0;
  szsj1.window_style = 0;
  const std::string dictionary = made_up_items(random, 600);
  set_bytes(block() + lmmem0.dict_off, dictionary);
  lmmem0.dict_len = static_cast<std::uint32_t>(dictionary.size());
  const std::string candidates = made_up_items(random, kAutoCandidateItems);
  set_bytes(auto_candidates(), candidates);
  note_block_written();

  const std::vector<std::string> p = pieces();
  std::uniform_int_distribution<int> length(1, 2), character(0, 5);
  std::vector<std::string> commits;
  for (int i = 0; i < 600; ++i) {
    std::string c;
    for (int k = length(random); k > 0; --k) c += p[static_cast<std::size_t>(character(random))];
    commits.push_back(c);
  }
  const std::vector<Outcome> indexed = run(commits, true);
  const std::vector<Outcome> plain = run(commits, false);
  int hints = 0;
  for (std::size_t i = 0; i < commits.size(); ++i) {
    ASSERT_EQ(indexed[i].hint, plain[i].hint) << "commit " << i << " \"" << gb_to_utf8(commits[i]) << "\"";
    ASSERT_EQ(indexed[i].state, plain[i].state) << "commit " << i << " \"" << gb_to_utf8(commits[i]) << "\"";
    hints += !plain[i].hint.empty();
  }
  EXPECT_GT(hints, 50);
}

// The dictionary changes in place between commits, as learning changes it:
// an entry moved to the front (everything before it moves back), a phrase
// added at the front, one deleted, a few items overwritten. The phrase set
// that the indexed check keeps is brought up to date, never rebuilt, and
// must answer as the plain walk over the changed items.
TEST_P(PhraseCheckEquivalence, ADictionaryChangedInPlaceChecksAsThePlainWalk) {
  std::mt19937 random(GetParam());
  szsj1.pinyin_mode = 0;
  szsj1.auto_phrase = 0;
  szsj1.window_style = 0;
  const std::string dictionary = made_up_items(random, 600);
  set_bytes(auto_candidates(), made_up_items(random, kAutoCandidateItems));

  const std::vector<std::string> p = pieces();
  std::uniform_int_distribution<int> length(1, 2), character(0, 5);
  std::vector<std::string> commits;
  for (int i = 0; i < 400; ++i) {
    std::string c;
    for (int k = length(random); k > 0; --k) c += p[static_cast<std::size_t>(character(random))];
    commits.push_back(c);
  }
  const std::string entry_end = std::string(";") + ' ';

  // Item offsets (in bytes) just after an entry's end, where a move keeps
  // whole entries.
  const auto entry_starts = [&](const std::string& items) {
    std::vector<std::size_t> starts{0};
    for (std::size_t at = 0; at + 2 <= items.size(); at += 2)
      if (items.compare(at, 2, entry_end) == 0) starts.push_back(at + 2);
    return starts;
  };
  const auto change = [&](std::mt19937& r, std::string& items) {
    const std::size_t count = items.size() / 2;
    std::uniform_int_distribution<std::size_t> item(0, count - 1);
    switch (r() % 5) {
      case 0: {  // a whole entry to the front, as a chosen phrase moves
        const std::vector<std::size_t> starts = entry_starts(items);
        if (starts.size() < 3) break;
        std::uniform_int_distribution<std::size_t> pick(1, starts.size() - 2);
        const std::size_t k = pick(r);
        const std::string moved = items.substr(starts[k], starts[k + 1] - starts[k]);
        items.erase(starts[k], moved.size());
        items.insert(0, moved);
        break;
      }
      case 1: {  // any stretch to the front
        std::size_t a = item(r);
        std::size_t b = item(r);
        if (a > b) std::swap(a, b);
        const std::string moved = items.substr(2 * a, 2 * (b + 1 - a));
        items.erase(2 * a, moved.size());
        items.insert(0, moved);
        break;
      }
      case 2:  // a phrase added at the front
        items.insert(0, p[r() % 6] + p[r() % 6] + entry_end);
        break;
      case 3: {  // a stretch deleted
        const std::size_t a = item(r);
        items.erase(2 * a, 2 * std::min<std::size_t>(1 + r() % 6, count - a));
        break;
      }
      default:  // a few items overwritten
        for (int n = 0; n < 3; ++n) items.replace(2 * item(r), 2, p[r() % 6]);
        break;
    }
  };
  const auto run_with_changes = [&](bool indexed) {
    std::string items = dictionary;
    set_bytes(block() + lmmem0.dict_off, items);
    lmmem0.dict_len = static_cast<std::uint32_t>(items.size());
    note_block_written();
    set_learning_indexes_enabled(indexed);
    reset_phrase_window();
    aazcbz = 0;
    std::mt19937 changes(GetParam() + 100);
    std::vector<Outcome> outcomes;
    for (std::size_t i = 0; i < commits.size(); ++i) {
      if (i % 4 == 3) {
        change(changes, items);
        set_bytes(block() + lmmem0.dict_off, items);
        lmmem0.dict_len = static_cast<std::uint32_t>(items.size());
        note_block_written();
      }
      const std::string& c = commits[i];
      const std::string hint = lmczts(block() + lmmem0.dict_off, c.c_str(), static_cast<int>(c.size() / 2),
                                      lmmem0.dict_len / 2, auto_candidates());
      outcomes.push_back({hint, aazcbz});
    }
    return outcomes;
  };
  const std::vector<Outcome> indexed = run_with_changes(true);
  const std::vector<Outcome> plain = run_with_changes(false);
  int hints = 0;
  for (std::size_t i = 0; i < commits.size(); ++i) {
    ASSERT_EQ(indexed[i].hint, plain[i].hint) << "commit " << i << " \"" << gb_to_utf8(commits[i]) << "\"";
    ASSERT_EQ(indexed[i].state, plain[i].state) << "commit " << i;
    hints += !plain[i].hint.empty();
  }
  EXPECT_GT(hints, 30);
}

INSTANTIATE_TEST_SUITE_P(Seeds, PhraseCheckEquivalence, ::testing::Values(11u, 12u, 13u, 14u));

}  // namespace
