// Every learning step that changes a table the lookups index (the Wubi
// phrase dictionary, the character order lists, the Pinyin dictionary)
// writes through the block's write paths: the write is counted, and the
// index that the next lookup uses answers as a fresh walk of the changed
// table does.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/block_writes.h"
#include "common/gbindex.h"
#include "ime/engine/learning/learning_fixture.h"
#include "ime/engine/learning/pinyin_user_phrases.h"
#include "ime/engine/learning/user_phrases.h"
#include "ime/engine/order_learning.h"
#include "ime/engine/pinyin/dictionary_index.h"
#include "ime/engine/pinyin/dictionary_search.h"
#include "support/temp_home.h"

namespace {

struct Home : TempHome {
  using TempHome::SetUp;
  using TempHome::TearDown;
  void TestBody() override {}
};

class IndexedWrites : public LearningFixture {
 protected:
  void SetUp() override {
    LearningFixture::SetUp();
    home_.SetUp();  // added phrases are listed in the user's files
    set_wubi_indexes_enabled(true);
  }
  void TearDown() override {
    home_.TearDown();
    LearningFixture::TearDown();
  }

  // Runs a learning step and checks that it counted its write.
  template <typename Step>
  void write(const char* what, Step step) {
    SCOPED_TRACE(what);
    const std::uint64_t before = block_write_version();
    step();
    EXPECT_GT(block_write_version(), before) << what << " changed a table without counting it";
  }

  Home home_;
};

// ---- The Wubi phrase dictionary and the character order lists ---------------------

struct Offsets : std::vector<std::uint32_t> {
  using std::vector<std::uint32_t>::vector;
};

TEST_F(IndexedWrites, WubiPhraseIndexSeesAddedAndLearnedPhrases) {
  // Two phrases of the code abcd (the first letters of their characters).
  for (const char* c : {"甲", "戊"}) set_code(c, "abcd", 0x80);
  for (const char* c : {"乙", "己"}) set_code(c, "bcde", 0x80);
  for (const char* c : {"丙", "庚"}) set_code(c, "cdef", 0x80);
  for (const char* c : {"丁", "辛"}) set_code(c, "dabc", 0x80);
  set_dictionary({"人民", "甲乙丙丁", "中国"});
  note_wubi_data_changed();  // written straight into the block

  // The offsets the index gives for the code, and those of the phrases in
  // the dictionary as it now stands.
  auto indexed = [&] {
    WubiPhraseMatches out;
    Offsets found;
    if (wubi_indexed_phrases(table(), block() + lmmem0.dict_off, static_cast<int>(lmmem0.dict_len), "abcd", 'z',
                             out))
      for (std::size_t i = 0; i < out.found_count; ++i) found.push_back(out.found[i].offset);
    return found;
  };
  auto walked = [&](std::vector<const char*> phrases) {
    const std::string text(block() + lmmem0.dict_off, lmmem0.dict_len);
    Offsets at;
    for (const char* p : phrases) at.push_back(static_cast<std::uint32_t>(text.find(gb(p) + ";")));
    std::sort(at.begin(), at.end());
    return at;
  };
  ASSERT_EQ(indexed(), walked({"甲乙丙丁"}));

  write("a user phrase added at the front", [&] { addcz1(block(), &lmmem0, gb("戊己庚辛").c_str(), 1); });
  EXPECT_EQ(indexed(), walked({"戊己庚辛", "甲乙丙丁"}));
  EXPECT_EQ(std::string(block() + lmmem0.dict_off, 10), gb("戊己庚辛") + "; ");

  write("a chosen phrase moved to the front", [&] { lmcxtz(gb("甲乙丙丁").c_str(), 0, block()); });
  EXPECT_EQ(indexed(), walked({"甲乙丙丁", "戊己庚辛"}));
  EXPECT_EQ(std::string(block() + lmmem0.dict_off, 10), gb("甲乙丙丁") + "; ");
}

struct Collect : WubiMatchSink {
  std::vector<std::string> texts;
  bool operator()(const WubiCodeMatch& match) override {
    texts.push_back(gb_to_utf8(std::string{static_cast<char>(gb_lead(match.item)), static_cast<char>(gb_trail(match.item))}));
    return true;
  }
};

TEST_F(IndexedWrites, CharacterIndexSeesCommittedCharactersMovedToTheFront) {
  // Three GB2312 characters and two outside it, all matching abc and the
  // universal key.
  const std::vector<const char*> gb2312 = {"甲", "乙", "丙"};
  const std::vector<const char*> gbk = {"丂", "丄"};
  const char* const codes[] = {"abcd", "abce", "abcf"};
  for (std::size_t i = 0; i < gb2312.size(); ++i) set_code(gb2312[i], codes[i], 0x80);
  for (std::size_t i = 0; i < gbk.size(); ++i) set_code(gbk[i], codes[i], 0x80);
  set_order(gb2312);
  set_order(gbk, true);
  note_wubi_data_changed();

  auto indexed = [&](bool in_gbk) {
    Collect sink;
    const WubiCodeQuery query{"abcz", 4, 'z'};
    const std::uint32_t off = in_gbk ? lmmem0.gbkchars_off : lmmem0.gbchars_off;
    const std::uint32_t len = in_gbk ? lmmem0.gbkchars_len : lmmem0.gbchars_len;
    wubi_indexed_characters(table(), query, block() + off, static_cast<int>(len / 2), 0, 100, sink);
    return sink.texts;
  };
  ASSERT_EQ(indexed(false), (std::vector<std::string>{"甲", "乙", "丙"}));
  ASSERT_EQ(indexed(true), (std::vector<std::string>{"丂", "丄"}));

  write("a character first in the GB2312 list", [&] {
    dhzcxtz(code_of(gb("丙")), reinterpret_cast<std::uint16_t*>(block() + lmmem0.gbchars_off),
            lmmem0.gbchars_len / 2);
  });
  EXPECT_EQ(indexed(false), (std::vector<std::string>{"丙", "甲", "乙"}));

  write("a GBK character first in the GBK list", [&] {
    bounded_copy(lumo.out_text, sizeof lumo.out_text, gb("丄"));
    lmcxtz1(block());
  });
  EXPECT_EQ(indexed(true), (std::vector<std::string>{"丄", "丂"}));
}

// ---- The Pinyin dictionary ------------------------------------------------------

void put_u32(std::string& out, std::size_t at, std::size_t value) {
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

// A dictionary whose block of 'b' holds the two-character phrases given (each
// with the weight bytes 0x05 0x02); every other block is empty.
std::string pinyin_dictionary(const std::vector<std::string>& b_phrases) {
  std::string out = "PY";
  out.resize(kDictHeaderSize, '\0');
  for (char letter = 'a'; letter <= 'z'; ++letter) {
    const std::size_t start = out.size();
    put_u32(out, 2 + 4 * static_cast<std::size_t>(letter - 'a'), start);
    out += std::string(2, static_cast<char>(letter - 'a' + 'A'));
    out.resize(start + kLetterBlockHeader, '\0');
    for (int s = 0; s < 4; ++s) {
      put_u32(out, start + 2 + 4 * static_cast<std::size_t>(s), out.size() - start);
      if (letter != 'b' || s != 0) continue;
      for (const std::string& p : b_phrases) out += utf8_to_gb(p) + "\x05\x02";
    }
    put_u32(out, start + 2 + 16, out.size() - start);
  }
  put_u32(out, 2 + 4 * 26, out.size());
  return out;
}

TEST_F(IndexedWrites, PinyinDictionaryIndexSeesInsertionsWeightsAndOrder) {
  const std::string image = pinyin_dictionary({"北京", "白云", "本来"});
  char* dictionary = block() + lmmem0.dict_off;
  std::memset(dictionary, 0, lmmem0.work_off - lmmem0.dict_off);
  set_bytes(dictionary, image);
  lmmem0.pydict_len = static_cast<std::uint32_t>(image.size());
  set_dict_tags(block(), kTagPinyin);
  note_block_written();

  // The two-character section of 'b', as the searches index it.
  auto section = [&] {
    const char* b = dictionary + getpyczlong(dictionary + 2, 'b' - 'a');
    const std::uint32_t from = getpyczlong(b + 2, 0);
    const std::uint32_t to = getpyczlong(b + 2, 1);
    return std::string_view(b + from, to - from);
  };
  // The index of the section answers as a walk of its bytes: every entry,
  // under its own first character, in the section's order.
  auto expect_index_current = [&](std::vector<const char*> order) {
    const std::string_view text = section();
    const DictionaryStretchIndex& index = dictionary_stretch_index(text.data(), text.size());
    std::vector<std::uint32_t> starts;
    std::vector<std::string> phrases;
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    std::size_t j = 0;
    std::size_t end = 0;
    while (next_dictionary_entry(bytes, text.size(), j, end)) {
      starts.push_back(static_cast<std::uint32_t>(j));
      phrases.push_back(gb_to_utf8(std::string(text.substr(j, end - j))));
      j = end;
    }
    EXPECT_EQ(phrases, std::vector<std::string>(order.begin(), order.end()));
    EXPECT_EQ(index.walk_starts, starts);
    ASSERT_EQ(index.group_begin.size(), index.first_chars.size() + 1);
    for (std::size_t g = 0; g < index.first_chars.size(); ++g)
      for (std::uint32_t i = index.group_begin[g]; i < index.group_begin[g + 1]; ++i)
        EXPECT_EQ(gb_code(bytes[index.starts[i]], bytes[index.starts[i] + 1]), index.first_chars[g])
            << "entry " << index.starts[i] << " filed under another character";
  };
  expect_index_current({"北京", "白云", "本来"});

  write("a user phrase inserted", [&] { EXPECT_EQ(addsopycz('b', gb("百货").c_str(), dictionary, block()), 1); });
  expect_index_current({"北京", "白云", "本来", "百货"});

  // Its weight passes the others': it moves to the front of the section.
  write("a phrase's weight raised and the section reordered",
        [&] { lmcxtz(gb("本来").c_str(), static_cast<std::uint16_t>('b'), block()); });
  expect_index_current({"本来", "北京", "白云", "百货"});

  write("the longest phrase a commit begins with learned",
        [&] { EXPECT_EQ(lmcxtz4(gb("百货").c_str(), dictionary, static_cast<std::uint16_t>('b')), 2); });
  expect_index_current({"本来", "北京", "白云", "百货"});

  write("a section aged", [&] {
    std::string_view s = section();
    czpxmp0(const_cast<char*>(s.data()), s.size());
  });
  const std::string_view aged = section();
  EXPECT_EQ(static_cast<unsigned char>(aged[4 + 1]), 2u) << "the raised high byte (3) aged by one";
  EXPECT_EQ(static_cast<unsigned char>(aged[6 + 4 + 1]), 1u);
}

}  // namespace
