// User phrases of the Pinyin phrase dictionary on a small dictionary of the
// test's own: the section search, the insertion that keeps every offset of
// the dictionary right, the refusals (a phrase already there, a phrase that
// is not wholly GB characters, a damaged dictionary, no room) and the user
// phrase list files.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "ime/engine/learning/pinyin_user_phrases.h"
#include "ime/engine/pinyin/dictionary_search.h"
#include "ime/engine/learning/learning_fixture.h"
#include "support/temp_home.h"

namespace {

struct Home : TempHome {
  using TempHome::SetUp;
  using TempHome::TearDown;
  using TempHome::data_file;
  using TempHome::exists;
  using TempHome::read;
  using TempHome::write;
  void TestBody() override {}
};

// Phrases (UTF-8) per block letter and section (2, 3, 4, 5+ characters),
// in their stored order.
using Model = std::map<char, std::vector<std::vector<std::string>>>;

// GB text has two bytes per character, so 4 bytes give section 0, 8 bytes section 2, and 16 bytes
// fall into the open-ended section 3. The text must have at least two characters; one would give
// -1.
int section_of(const std::string& gb_text) {
  const std::size_t chars = gb_text.size() / 2;
  return chars >= 5 ? 3 : static_cast<int>(chars) - 2;
}

// Writes the low byte first and overwrites in place, so the string must already reach at least to
// at + 4.
void put_u32(std::string& out, std::size_t at, std::size_t value) {
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

// The bytes are read as unsigned, since a plain char of 0x80 or more could be sign-extended and
// spoil the sum. The top byte is widened before its shift to stay clear of signed overflow.
std::uint32_t get_u32(const char* at) {
  const auto* b = reinterpret_cast<const unsigned char*>(at);
  return b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
}

// A dictionary image in the shipped layout; every phrase gets the weight
// 0x05 0x02.
std::string build_dictionary(const Model& model) {
  // The image starts with "PY" and 27 offsets from the start of the image: one for each letter and
  // one for the end. A letter's block has its capital twice, then five offsets counted from the
  // block itself, for four sections and the block's end. The entry for 'b' is thus at 2 + 4 = 6.
  std::string out = "PY";
  out.resize(kDictHeaderSize, '\0');
  for (char letter = 'a'; letter <= 'z'; ++letter) {
    const std::size_t start = out.size();
    put_u32(out, 2 + 4 * static_cast<std::size_t>(letter - 'a'), start);
    out += static_cast<char>(letter - 'a' + 'A');
    out += static_cast<char>(letter - 'a' + 'A');
    out.resize(start + kLetterBlockHeader, '\0');
    const auto it = model.find(letter);
    for (int s = 0; s < 4; ++s) {
      // Written for empty sections too; such a section has the same offset as the one after it,
      // and every letter has a block even without phrases.
      put_u32(out, start + 2 + 4 * static_cast<std::size_t>(s), out.size() - start);
      if (it == model.end()) continue;
      for (const std::string& phrase : it->second[static_cast<std::size_t>(s)]) {
        out += utf8_to_gb(phrase);
        out += "\x05\x02";
      }
    }
    put_u32(out, start + 2 + 16, out.size() - start);
  }
  put_u32(out, 2 + 4 * 26, out.size());
  return out;
}

// Reads the dictionary back through its offsets, the way the search walks
// it: every block, every section, every entry.
Model read_dictionary(const char* d, std::size_t length) {
  // An empty model stands for a dictionary whose offsets do not hold together, so a comparison
  // with the expected model fails instead of reading outside the image.
  Model model;
  for (char letter = 'a'; letter <= 'z'; ++letter) {
    const std::size_t start = get_u32(d + 2 + 4 * (letter - 'a'));
    if (start + kLetterBlockHeader > length || d[start] != letter - 'a' + 'A') return {};
    auto& sections = model[letter];
    sections.resize(4);
    for (int s = 0; s < 4; ++s) {
      const std::size_t from = start + get_u32(d + start + 2 + 4 * s);
      const std::size_t to = start + get_u32(d + start + 2 + 4 * (s + 1));
      if (to > length || to < from) return {};
      std::size_t i = from;
      while (i < to) {
        const std::size_t begin = i;
        while (i < to && static_cast<unsigned char>(d[i]) > 0x3F) ++i;
        // The characters end at the first byte of 0x3F or less, which is the first byte of the
        // weight. This works because the weights in these tests begin with 0x05 or 0x01.
        sections[static_cast<std::size_t>(s)].push_back(gb_to_utf8(std::string(d + begin, i - begin)));
        i += 2;  // the weight
      }
    }
    // Blocks without phrases are dropped, so the result can be compared with a model that names
    // only the letters in use.
    if (sections == std::vector<std::vector<std::string>>(4)) model.erase(letter);
  }
  return model;
}

class PinyinUserPhrases : public LearningFixture {
 protected:
  void SetUp() override {
    LearningFixture::SetUp();
    home_.SetUp();
    model_['b'] = {{"北京", "白云"}, {"不可能"}, {"北京大学"}, {}};
    model_['z'] = {{"中国"}, {}, {}, {"中华人民共和国"}};
    install(build_dictionary(model_));
    // Cleared so that a test can tell whether an add set it: a successful one leaves 1, a refused
    // one leaves 0.
    lmstrat3 = 0;
  }
  void TearDown() override {
    home_.TearDown();
    LearningFixture::TearDown();
  }

  // The whole area is zeroed first, so nothing of a longer earlier image stays behind the new one.
  // The length and the Pinyin tag must match the image, as the other helpers and the add work from
  // them.
  void install(const std::string& image) {
    std::memset(dictionary(), 0, lmmem0.work_off - lmmem0.dict_off);
    set_bytes(dictionary(), image);
    lmmem0.pydict_len = static_cast<std::uint32_t>(image.size());
    set_dict_tags(block(), kTagPinyin);
  }

  char* dictionary() { return block() + lmmem0.dict_off; }
  std::string image() { return std::string(dictionary(), lmmem0.pydict_len); }
  Model stored() { return read_dictionary(dictionary(), lmmem0.pydict_len); }
  // Returns 1 when the phrase was added and 0 when it was refused.
  int add(char letter, const char* utf8) {
    return addsopycz(letter, gb(utf8).c_str(), dictionary(), block());
  }
  std::string file(const char* name) { return gb_to_utf8(Home::read(home_.data_file(name))); }

  Model model_;
  Home home_;
};

struct Added {
  char letter;
  const char* phrase;
};

TEST_F(PinyinUserPhrases, PhraseGoesToTheEndOfItsSectionAndEveryOffsetFollows) {
  const Added cases[] = {
      {'b', "百度"},               // 2 characters, ahead of two more blocks' sections
      {'b', "白天鹅"},             // 3
      {'b', "不知不觉"},           // 4
      {'b', "八仙过海各显神通"},   // 8: the last section, at the block's end
      {'a', "爱心"},               // an empty block
      {'z', "众志成城众人拾柴"},   // the last block: only the end offset moves
      {'z', "自由"},
  };
  // The cases build on each other: the model takes each phrase at the end of its section, so every
  // comparison also checks that the earlier additions survived.
  for (const Added& c : cases) {
    const std::uint32_t before = lmmem0.pydict_len;
    ASSERT_EQ(add(c.letter, c.phrase), 1) << c.phrase;
    auto& sections = model_[c.letter];
    // A letter new to the model, such as 'a', has no sections yet and would be indexed out of
    // range.
    sections.resize(4);
    sections[static_cast<std::size_t>(section_of(gb(c.phrase)))].push_back(c.phrase);
    EXPECT_EQ(stored(), model_) << "after " << c.phrase;
    // An entry is the text plus two weight bytes, so 百度 adds 4 + 2 = 6.
    EXPECT_EQ(lmmem0.pydict_len, before + gb(c.phrase).size() + 2);
    EXPECT_EQ(get_u32(dictionary() + 2 + 4 * 26), lmmem0.pydict_len) << "the end offset";
    EXPECT_EQ(ifpyczwjjg(dictionary()), 0);
    const std::size_t at = image().find(gb(c.phrase));
    ASSERT_NE(at, std::string::npos);
    // The length is given because the weight contains a NUL byte, at which a plain C string would
    // end.
    EXPECT_EQ(image().substr(at + gb(c.phrase).size(), 2), std::string("\x01\x00", 2)) << "the lowest weight";
  }
  EXPECT_EQ(lmstrat3.load(), 1) << "the dictionary is saved with the user's data";
}

TEST_F(PinyinUserPhrases, RefusalsLeaveTheDictionaryAsItWas) {
  const struct {
    const char* name;
    char letter;
    std::string phrase_gb;
  } cases[] = {
      {"already there", 'b', gb("北京")},
      {"already there, long", 'z', gb("中华人民共和国")},
      {"one character", 'b', gb("北")},
      {"a letter outside a..z", 'B', gb("北海")},
      {"an ASCII byte inside", 'b', gb("北") + "1" + gb("海")},
      {"a character reference", 'b', gb("北") + "&#20013;"},
      {"an odd byte at the end", 'b', gb("北海") + "\xB1"},
  };
  const std::string before = image();
  for (const auto& c : cases) {
    EXPECT_EQ(addsopycz(c.letter, c.phrase_gb.c_str(), dictionary(), block()), 0) << c.name;
    EXPECT_EQ(image(), before) << c.name;
  }
  // A refusal must not mark the dictionary as changed, nor leave a user phrase file.
  EXPECT_EQ(lmstrat3.load(), 0);
  EXPECT_FALSE(Home::exists(home_.data_file("suserck.txt")));
}

TEST_F(PinyinUserPhrases, DamagedDictionaryIsNeverWritten) {
  // The offsets in the table are computed from this copy, and each case damages a fresh copy of
  // it, so the faults do not add up.
  const std::string sound = image();
  const struct {
    const char* name;
    std::size_t at;  // u32 overwritten
    std::uint32_t value;
  } cases[] = {
      {"a letter offset off its block", 2 + 4 * 1, 7},
      {"a section beyond its block", get_u32(sound.data() + 2 + 4 * 1) + 2 + 4 * 2, 0xFFFF},
      {"sections out of order", get_u32(sound.data() + 2 + 4 * 1) + 2 + 4 * 1, 50},
      {"a section inside an entry", get_u32(sound.data() + 2 + 4 * 1) + 2 + 4 * 1, 23},
      {"not a Pinyin dictionary", 0, 0x2020},
  };
  for (const auto& c : cases) {
    std::string broken = sound;
    put_u32(broken, c.at, c.value);
    install(broken);
    EXPECT_EQ(add('b', "百度"), 0) << c.name;
    EXPECT_EQ(image(), broken) << c.name;
  }
}

TEST_F(PinyinUserPhrases, DictionaryNeverGrowsPastItsArea) {
  const std::size_t grow = gb("百度").size() + 2;
  // The area ends one byte short of the phrase and the two closing zeros.
  lmmem0.work_off = lmmem0.dict_off + lmmem0.pydict_len + static_cast<std::uint32_t>(grow) + 1;
  // A marker on the first byte past the area, which shows a write beyond it.
  block()[lmmem0.work_off] = 'W';
  const std::string before = image();
  EXPECT_EQ(add('b', "百度"), 0);
  EXPECT_EQ(image(), before);
  EXPECT_EQ(block()[lmmem0.work_off], 'W');
  // The phrase needs six bytes and two closing zeros. The area had seven bytes free before this
  // step and has eight after it.
  ++lmmem0.work_off;
  block()[lmmem0.work_off] = 'W';
  EXPECT_EQ(add('b', "百度"), 1) << "exactly enough room";
  EXPECT_EQ(block()[lmmem0.work_off], 'W') << "nothing written past the area";
}

TEST_F(PinyinUserPhrases, AddedPhraseIsListedAsTheUsersAndNoLongerAsDeleted) {
  Home::write(home_.data_file("delck.txt"), gb("百度; 白天; "));
  ASSERT_EQ(add('b', "百度"), 1);
  EXPECT_EQ(file("suserck.txt"), "百度; ");
  EXPECT_EQ(file("delck.txt"), "白天; ");
}

TEST_F(PinyinUserPhrases, SectionSearchFindsOnlyWholeEntriesOfTheRightLength) {
  const std::string sound = image();
  // The block of 'b' is the stretch between the second and the third letter offset, and the search
  // gets just that stretch.
  const char* b = dictionary() + get_u32(sound.data() + 2 + 4 * 1);
  const std::size_t b_length = get_u32(sound.data() + 2 + 4 * 2) - get_u32(sound.data() + 2 + 4 * 1);
  // Two entries without a block header in front. 北京 occurs here only as the beginning of 北京大学, so
  // the search must not report it.
  const std::string plain = gb("北京大学") + std::string("\x01\x00", 2) + gb("白云") + "\x05\x02";
  const struct {
    const char* phrase;
    bool in_block;  // else the plain text
    int expected;
  } cases[] = {
      {"北京", true, 0},
      {"白云", true, 0},
      {"不可能", true, 0},
      {"北京大学", true, 0},
      {"北京大", true, 6},     // the beginning of an entry is not the entry
      {"京大学", true, 6},
      {"北", true, 0},         // one character counts as there
      {"中国", true, 4},       // another block's phrase
      {"白云", false, 0},      // a plain text is searched whole
      {"北京", false, 4},
      {"北京大学", false, 0},
  };
  for (const auto& c : cases) {
    const std::string phrase = gb(c.phrase);
    // A result of 0 means the phrase is there; in the other cases the result is the phrase's
    // length in bytes, 6 for 北京大 and 4 for 中国.
    const int found = c.in_block ? sopycz(phrase.c_str(), b, b_length) : sopycz(phrase.c_str(), plain.data(), plain.size());
    EXPECT_EQ(found, c.expected) << c.phrase << (c.in_block ? " in the block" : " in the text");
  }
}

}  // namespace
