// Deleting a phrase from the loaded dictionary (delcz1) on the real data
// block, with a small dictionary text of each case written in place of the
// generated one, and the user lists and dictionary files it rewrites.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "common/common.h"
#include "ime/engine/learning/user_phrases.h"
#include "ime/threads/phrase_store.h"
#include "support/temp_home.h"

namespace {

// Literals here are UTF-8 but the dictionary holds GB bytes, where each of these characters takes
// two, so "工人; " is 6 bytes and lengths are taken after conversion.
std::string gb(const std::string& utf8) { return utf8_to_gb(utf8); }

struct DeleteCase {
  const char* name;
  const char* dictionary;  // UTF-8; the bytes loaded as the dictionary text
  const char* behind;      // UTF-8; stale bytes just past the text's end
  const char* phrase;
  int result;
  const char* after;  // the dictionary text afterwards
};

// Each case starts from its own text. In the case about the dictionary's length, "中国; 工" is 8
// bytes and the 4-byte phrase would have to run from offset 6 to 10. The stale "人; " behind the
// text completes it in memory, so only a check against the length gives the expected 0.
const DeleteCase kDeletes[] = {
    {"an entry in the middle, with its separators", "中国; 工人; 汉字; ", "", "工人", 1, "中国; 汉字; "},
    {"only the entry equal to the phrase, not a longer one that begins with it", "工人们; 工人; 中国; ", "",
     "工人", 1, "工人们; 中国; "},
    {"a longer entry alone is no match", "工人们; 中国; ", "", "工人", 0, "工人们; 中国; "},
    {"the first entry", "工人; 中国; ", "", "工人", 1, "中国; "},
    {"the last entry", "中国; 汉字; 工人; ", "", "工人", 1, "中国; 汉字; "},
    {"the last entry without separators behind it", "中国; 工人", "", "工人", 1, "中国; "},
    {"only the separators really there: ';' without a blank", "工人;中国; ", "", "工人", 1, "中国; "},
    {"at most ';' and a blank go with the entry", "工人;  中国; ", "", "工人", 1, " 中国; "},
    {"never past the dictionary's length", "中国; 工", "人; ", "工人", 0, "中国; 工"},
    {"a phrase not in the dictionary", "中国; 汉字; ", "", "工人", 0, "中国; 汉字; "},
    {"an empty phrase", "中国; 汉字; ", "", "", 0, "中国; 汉字; "},
};

class PhraseStore : public TempHome {
 protected:
  void SetUp() override {
    TempHome::SetUp();
    // FAIL returns from SetUp as a fatal failure, so the test body does not run without a loaded
    // data block.
    if (!load_generated_data_in_wubi_mode()) FAIL() << "no generated data";
  }

  // Replaces the dictionary text; `behind` is left just past its end.
  static void set_dictionary(const std::string& text, const std::string& behind) {
    DataBlockLock block(kCallerKeyEntry);
    ASSERT_TRUE(block);
    char* dict = block.get() + lmmem0.dict_off;
    // Clears by the old length, so this must come before dict_len is changed below. Otherwise the
    // rest of a longer earlier dictionary would stay behind a short new text. The new text and
    // `behind` must fit into the loaded block; nothing here checks that.
    std::memset(dict, 0, lmmem0.dict_len + 2);
    std::memcpy(dict, text.data(), text.size());
    std::memcpy(dict + text.size(), behind.data(), behind.size());
    // Counts the text alone, which keeps the `behind` bytes outside the dictionary.
    lmmem0.dict_len = static_cast<std::uint32_t>(text.size());
    note_block_written();
  }
  static std::string dictionary() {
    DataBlockLock block(kCallerKeyEntry);
    return std::string(block.get() + lmmem0.dict_off, lmmem0.dict_len);
  }
  static int delete_phrase(const std::string& phrase) {
    DataBlockLock block(kCallerKeyEntry);
    return delcz1(block.get(), &lmmem0, phrase.c_str());
  }
  // The bytes just past the dictionary's text.
  static std::string tail(std::size_t n) {
    DataBlockLock block(kCallerKeyEntry);
    // Starts from the current dict_len, so after a deletion it reads the bytes that the shortened
    // text gave up.
    return std::string(block.get() + lmmem0.dict_off + lmmem0.dict_len, n);
  }
};

TEST_F(PhraseStore, DeleteFromTheWubiDictionary) {
  for (const DeleteCase& c : kDeletes) {
    SCOPED_TRACE(c.name);
    // A file written by the previous case would make the checks for a written or missing file
    // meaningless.
    std::remove(data_file("lumocyzk.zvd").c_str());
    set_dictionary(gb(c.dictionary), gb(c.behind));
    const std::size_t before = dictionary().size();
    EXPECT_EQ(delete_phrase(gb(c.phrase)), c.result);
    EXPECT_EQ(gb_to_utf8(dictionary()), c.after);
    if (c.result == 1) {
      const std::size_t removed = before - dictionary().size();
      // Deleting from the middle of the 18-byte text leaves 12, so 6 bytes were removed and 8 are
      // checked: the freed ones and two past the old end.
      EXPECT_EQ(tail(removed + 2), std::string(removed + 2, '\0')) << "the freed bytes are cleared";
      EXPECT_EQ(read(data_file("lumocyzk.zvd")), dictionary()) << "the dictionary is written at once";
      EXPECT_FALSE(exists(data_file("lumocyzk.bak"))) << "no older copy is left to fold over it";
    } else {
      EXPECT_FALSE(exists(data_file("lumocyzk.zvd"))) << "nothing deleted, nothing written";
    }
  }
}

TEST_F(PhraseStore, DeletedPhraseLeavesTheUserListAndJoinsTheDeletedList) {
  write(data_file(kUserPhrasesFile), gb("工人; 中国; "));
  // The phrase is already on the deleted list, so the expected list equals this one; a second
  // entry for it would show up as a difference.
  write(data_file(kDeletedPhrasesFile), gb("汉字; 工人; "));
  set_dictionary(gb("中国; 工人; 汉字; "), "");
  ASSERT_EQ(delete_phrase(gb("工人")), 1);
  EXPECT_EQ(gb_to_utf8(read(data_file(kUserPhrasesFile))), "中国; ");
  EXPECT_EQ(gb_to_utf8(read(data_file(kDeletedPhrasesFile))), "汉字; 工人; ") << "listed once, at the end";
}

TEST_F(PhraseStore, OtherDictionariesAreNotTouched) {
  const std::string text = gb("中国; 工人; ");
  // All three texts contain the phrase, so the expected 0 comes from the kind of dictionary and
  // not from a failed search.
  struct Other {
    const char* name;
    std::string text;
    const char* tag;
  } others[] = {
      {"Pinyin dictionary", "PY" + text, kTagPinyin},
      {"free-form library", "SW" + text, kTagWubi},
      {"no dictionary tag", text, nullptr},
  };
  for (const Other& o : others) {
    SCOPED_TRACE(o.name);
    set_dictionary(o.text, "");
    {
      // The inner scope releases this lock before delete_phrase takes its own.
      DataBlockLock block(kCallerKeyEntry);
      set_dict_tags(block.get(), o.tag);
    }
    EXPECT_EQ(delete_phrase(gb("工人")), 0);
    EXPECT_EQ(dictionary(), o.text);
  }
  // Nothing in the loop removes the file, so one check at the end covers all the cases.
  EXPECT_FALSE(exists(data_file("lumocyzk.zvd")));
}

// The steps build on each other: 1 adds, 2 deletes, and 3 must leave the text that the first two
// produced.
TEST_F(PhraseStore, ConfirmedAddAndDeleteReachTheDictionary) {
  set_dictionary(gb("中国; 汉字; "), "");
  adddelcz0(gb("工人").c_str(), 1);
  EXPECT_EQ(gb_to_utf8(dictionary()), "工人; 中国; 汉字; ") << "a user phrase goes to the front";
  adddelcz0(gb("中国").c_str(), 2);
  EXPECT_EQ(gb_to_utf8(dictionary()), "工人; 汉字; ");
  adddelcz0(gb("汉字").c_str(), 3);
  EXPECT_EQ(gb_to_utf8(dictionary()), "工人; 汉字; ") << "any other operation changes nothing";
  EXPECT_EQ(lock1bz, 0);
}

}  // namespace
