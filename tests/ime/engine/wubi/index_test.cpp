// The Wubi lookup through its derived indexes against the plain walk of the
// tables, on the full generated data: every code that occurs in the data
// and a sample of others must give the same candidate buffer, count,
// priorities and code letters byte for byte; and edits of the dictionary
// are seen by the next lookup.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <functional>
#include <cstring>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "common/common.h"
#include "ime/engine/candidate_list.h"
#include "ime/engine/composition.h"
#include "ime/engine/engine.h"
#include "ime/engine/key_entry.h"
#include "ime/engine/system_keys.h"
#include "ime/engine/wubi/wubi_index.h"
#include "ime/engine/wubi/wubi_lookup.h"
#include "ime/engine/wubi/wubi_phrases.h"
#include "ime/engine/wubi/wubi_table.h"
#include "support/temp_home.h"
#include "support/window_double.h"

namespace {

constexpr int kShards = 16;

// Everything a lookup leaves behind that a later step reads.
struct Outcome {
  std::vector<char> candidates;
  std::vector<std::uint16_t> priorities;
  std::vector<char> extension_points;
  std::int64_t count = 0;
  std::int64_t extension_count = 0;
  int auto_phrase_flag = 0;
  std::array<char, 6> letters{};
  bool universal_only = false;
  bool order = false;

  bool operator==(const Outcome& o) const {
    return candidates == o.candidates && priorities == o.priorities && extension_points == o.extension_points &&
           count == o.count && extension_count == o.extension_count && auto_phrase_flag == o.auto_phrase_flag &&
           letters == o.letters && universal_only == o.universal_only && order == o.order;
  }
};

struct Settings {
  const char* name;
  int code_hints;
  int all_characters;
  int duplicate_codes;
  int auto_phrase;
};
// Every code is compared under kFull, a sample under the others (the
// look-ahead of code hints makes a code of three keys as costly as one of
// four).
constexpr Settings kFull = {"all characters", 0, 1, 0, 0};
constexpr Settings kOthers[] = {
    {"hints, all characters", 1, 1, 0, 0},
    {"no hints, GB2312 only", 0, 0, 0, 0},
    {"duplicate codes stop at two", 1, 1, 1, 0},
    {"duplicate codes only alone", 0, 1, 2, 0},
};

class WubiIndexTest : public TempHome {
 protected:
  void SetUp() override {
    TempHome::SetUp();
    reset_window_double();
    if (!use_generated_data()) FAIL() << "no generated data in " << lmexepath;
    ASSERT_TRUE(load_generated_data_in_wubi_mode());
    set_wubi_indexes_enabled(true);
  }

  void TearDown() override { set_wubi_indexes_enabled(true); }

  static void apply(const Settings& s) {
    szsj1.code_hints = static_cast<std::uint8_t>(s.code_hints);
    szsj1.all_gb18030_characters = static_cast<std::uint8_t>(s.all_characters);
    szsj1.duplicate_code_phrases = static_cast<std::uint8_t>(s.duplicate_codes);
    szsj1.auto_phrase = static_cast<std::uint8_t>(s.auto_phrase);
  }

  // One lookup from a fixed starting state (hzjm holds a pattern so that
  // what the lookup leaves there shows).
  static Outcome lookup(char* block, const std::string& keys, bool indexed) {
    set_wubi_indexes_enabled(indexed);
    help1 = block[lmmem0.wbcode_off + kWbUniversalKeyAt];
    lumo = LUMO{};
    std::memcpy(lumo.keys, keys.data(), keys.size());
    lumo.key_count = static_cast<std::int64_t>(keys.size());
    std::memset(hzcbuf, 0, kCandidateBufferSize);
    std::memset(datbuf1, 0, kPriorityEntries * sizeof *datbuf1);
    char* points = block + lmmem0.uwb_off + kExtensionACodePointsAt;
    std::memset(points, 0, 2 * (kWbMaxExtensionA + 2));
    hzcs = 0;
    hz18 = 0;
    aazcbz1 = 0;
    const char pattern[6] = {'q', 'r', 's', 't', 'u', 'v'};
    std::memcpy(hzjm, pattern, sizeof hzjm);
    const WubiLookupResult result = wubi_code_lookup(block);
    Outcome o;
    o.candidates.assign(hzcbuf, hzcbuf + kCandidateBufferSize);
    o.priorities.assign(datbuf1, datbuf1 + kPriorityEntries);
    o.extension_points.assign(points, points + 2 * (kWbMaxExtensionA + 2));
    o.count = hzcs;
    o.extension_count = hz18;
    o.auto_phrase_flag = aazcbz1;
    std::memcpy(o.letters.data(), hzjm, sizeof hzjm);
    o.universal_only = result.universal_only;
    o.order = result.order;
    return o;
  }

  static std::string shown(const std::string& keys, const Outcome& o) {
    const std::string text(o.candidates.data(), strnlen(o.candidates.data(), o.candidates.size()));
    return keys + " -> " + std::to_string(o.count) + " [" + gb_to_utf8(text) + "] hzjm " +
           std::string(o.letters.data(), 6);
  }

  // Compares both lookups of every code (reporting the first few that differ).
  static void compare(char* block, const std::vector<std::string>& codes, const Settings& s) {
    apply(s);
    int mismatches = 0;
    for (const std::string& keys : codes) {
      const Outcome plain = lookup(block, keys, false);
      const Outcome indexed = lookup(block, keys, true);
      if (plain == indexed) continue;
      ADD_FAILURE() << s.name << ": plain " << shown(keys, plain) << "\n indexed " << shown(keys, indexed);
      if (++mismatches >= 5) return;
    }
  }

  // The codes that occur in the data, all their shorter prefixes, codes
  // with the universal key in each place, and random codes of the letters.
  static std::vector<std::string> codes_of_data(char* block) {
    const char* table = block + lmmem0.wbcode_off;
    const char universal = table[kWbUniversalKeyAt];
    const int n = static_cast<unsigned char>(table[kWbLetterCountAt]);
    std::string letters(table + kWbLettersAt, static_cast<std::size_t>(std::min(n, kWbMaxLetters)));
    std::set<std::string> codes;
    auto add = [&](const char* code) {
      std::string c;
      for (int p = 0; p < 4 && letters.find(code[p]) != std::string::npos && code[p] != '\0'; ++p) {
        c += code[p];
        codes.insert(c);
      }
    };
    auto add_character = [&](std::uint16_t character) {
      if (Lmhzcode(character, 9, table) > 0 || hzjm[0] != 0) add(hzjm);
    };
    auto add_list = [&](std::uint32_t offset, std::uint32_t length) {
      for (std::uint32_t at = 0; at + 1 < length; at += 2) {
        std::uint16_t c;
        std::memcpy(&c, block + offset + at, 2);
        add_character(c);
      }
    };
    add_list(lmmem0.gbchars_off, lmmem0.gbchars_len);
    add_list(lmmem0.gbkchars_off, lmmem0.gbkchars_len);
    for (std::size_t at = kWbRecordsAt; table[at] != 0 && at + kWbRecordSize <= kWbRecordsAt + kWbRecordsRoom;
         at += kWbRecordSize) {
      char code[4];
      wb_code_letters(reinterpret_cast<const unsigned char*>(table) + at, 4, table, code);
      add(code);
    }
    const std::string dictionary(block + lmmem0.dict_off, lmmem0.dict_len);
    for (std::size_t i = 0; i < dictionary.size();) {
      if (static_cast<unsigned char>(dictionary[i]) <= 0x80) {
        ++i;
        continue;
      }
      std::size_t end = i;
      while (end < dictionary.size() && static_cast<unsigned char>(dictionary[end]) > 0x3F) ++end;
      char code[4];
      if (wbcode1(table, dictionary.data() + i, static_cast<int>((end - i) / 2), code)) add(code);
      i = end;
    }
    std::vector<std::string> occurring(codes.begin(), codes.end());
    std::mt19937 random(20261217);
    for (std::size_t k = 0; k < occurring.size(); k += 23) {
      std::string c = occurring[k];
      c[random() % c.size()] = universal;
      codes.insert(c);
      if (c.size() == 4) codes.insert(c.substr(0, 1) + std::string(3, universal));
    }
    for (int k = 0; k < 300; ++k) {
      std::string c;
      const std::size_t length = 1 + random() % 4;
      for (std::size_t p = 0; p < length; ++p) c += letters[random() % letters.size()];
      codes.insert(c);
    }
    for (int length = 1; length <= 4; ++length) codes.insert(std::string(static_cast<std::size_t>(length), universal));
    codes.insert(std::string(1, universal) + letters.substr(0, 3));
    return std::vector<std::string>(codes.begin(), codes.end());
  }
};

// The codes are split into shards so that the comparisons run side by side.
class WubiIndexShardTest : public WubiIndexTest, public ::testing::WithParamInterface<int> {};

TEST_P(WubiIndexShardTest, IndexedLookupEqualsThePlainWalk) {
  DataBlockLock lock(kCallerKeyEntry);
  ASSERT_TRUE(lock);
  const std::vector<std::string> all = codes_of_data(lock.get());
  ASSERT_GT(all.size(), 1000u);
  std::vector<std::string> shard;
  std::vector<std::string> sample;
  for (std::size_t k = static_cast<std::size_t>(GetParam()); k < all.size(); k += kShards) {
    shard.push_back(all[k]);
    if (k % (kShards * 11) == static_cast<std::size_t>(GetParam())) sample.push_back(all[k]);
  }
  compare(lock.get(), shard, kFull);
  for (const Settings& s : kOthers) compare(lock.get(), sample, s);
}

INSTANTIATE_TEST_SUITE_P(Codes, WubiIndexShardTest, ::testing::Range(0, kShards));

// The candidate texts of one code, through the indexes.
std::string candidates_of(char* block, const std::string& keys) {
  lumo = LUMO{};
  std::memcpy(lumo.keys, keys.data(), keys.size());
  lumo.key_count = static_cast<std::int64_t>(keys.size());
  help1 = block[lmmem0.wbcode_off + kWbUniversalKeyAt];
  clear_candidates();
  aazcbz1 = 0;
  wubi_code_lookup(block);
  return std::string(candidate_text());
}

TEST_F(WubiIndexTest, DictionaryEditsAndReloadsAreSeenByTheNextLookup) {
  apply(kFull);
  DataBlockLock lock(kCallerKeyEntry);
  ASSERT_TRUE(lock);
  char* block = lock.get();
  const char* table = block + lmmem0.wbcode_off;
  const std::string added = utf8_to_gb("工工工工");  // no such phrase in the dictionary
  char code[4];
  ASSERT_EQ(wbcode1(table, added.c_str(), 4, code), 1);
  const std::string keys(code, 4);
  const std::string item = " 0" + added + " ";
  ASSERT_EQ(candidates_of(block, keys).find(item), std::string::npos);

  // Added at the end: the dictionary grows, the writer marks the change.
  const std::uint32_t original_length = lmmem0.dict_len;
  const std::string entry = added + "; ";
  std::memcpy(block + lmmem0.dict_off + original_length, entry.data(), entry.size());
  block[lmmem0.dict_off + original_length + entry.size()] = '\0';
  lmmem0.dict_len = original_length + static_cast<std::uint32_t>(entry.size());
  note_wubi_data_changed();
  EXPECT_NE(candidates_of(block, keys).find(item), std::string::npos);

  // Deleted in place, the length unchanged (blanked out as an editor may).
  std::memset(block + lmmem0.dict_off + original_length, ' ', added.size());
  note_wubi_data_changed();
  EXPECT_EQ(candidates_of(block, keys).find(item), std::string::npos);

  // Written back in place again and the block reloaded from the files: the
  // reload alone makes the index follow the dictionary as loaded.
  std::memcpy(block + lmmem0.dict_off + original_length, added.data(), added.size());
  note_wubi_data_changed();
  EXPECT_NE(candidates_of(block, keys).find(item), std::string::npos);
  readbmpczwj(block);
  EXPECT_EQ(lmmem0.dict_len, original_length);
  EXPECT_EQ(candidates_of(block, keys).find(item), std::string::npos);
}

TEST_F(WubiIndexTest, DeletingAPhraseAndReloadingMarkTheDataChanged) {
  const std::uint64_t before = wubi_data_generation();
  DataBlockLock lock(kCallerKeyEntry);
  ASSERT_TRUE(lock);
  delcz(lock.get());
  EXPECT_GT(wubi_data_generation(), before);
  const std::uint64_t loads = data_load_generation();
  readbmpczwj(lock.get());
  EXPECT_GT(data_load_generation(), loads);
}

}  // namespace

// ---- Writes through the block's write paths, seen at the next key ----------------

// The key entry on the real data, as the typing tests drive it.
class WubiIndexTypingTest : public WubiIndexTest {
 protected:
  void SetUp() override {
    WubiIndexTest::SetUp();
    if (IsSkipped()) return;
    reset_shift_tap_clock();
    setlumo1();
    krset();
    skna = 1;
    big5bz = 0;
    qvsrfstbz1 = 1;
    lmstrat1 = 0;
  }

  // Types plain keys and returns what they committed (UTF-8); Escape
  // afterwards leaves no composition behind.
  static std::string type(const std::string& keys) {
    std::string committed;
    for (char key : keys) {
      lumokey(static_cast<unsigned char>(key));
      committed += outstrbuf0;
    }
    return committed;
  }
  static void escape() { lumokey(0xFF1B); }
  static std::string shown() { return gb_to_utf8(lumo.page_texts); }
};

// Where a phrase entry lies in the dictionary; npos when it is not there.
std::size_t entry_at(const char* block, const std::string& entry) {
  const std::string_view dictionary(block + lmmem0.dict_off, lmmem0.dict_len);
  const std::size_t at = dictionary.find(entry);
  return at == 0 || at == std::string_view::npos || dictionary[at - 1] == ' ' ? at : std::string_view::npos;
}

std::uint16_t gb_character(const char* utf8) {
  const std::string gb = utf8_to_gb(utf8);
  return gb_code(static_cast<unsigned char>(gb[0]), static_cast<unsigned char>(gb[1]));
}

// Index of a character in an order list; -1 when absent.
int order_index(const char* block, std::uint32_t list_off, std::uint32_t list_bytes, std::uint16_t character) {
  for (std::uint32_t k = 0; k + 1 < list_bytes; k += 2) {
    std::uint16_t c;
    std::memcpy(&c, block + list_off + k, 2);
    if (c == character) return static_cast<int>(k / 2);
  }
  return -1;
}

struct WriteStep {
  const char* name;
  std::function<bool(char* block)> write;  // made with the block held
  const char* keys;
  const char* committed;
  const char* shown;  // the page afterwards, when nothing was committed
};

TEST_F(WubiIndexTypingTest, PhrasesAndOrdersWrittenThroughTheBlockAreSeenAtTheNextKey) {
  // Phrases of four characters all coded by their first letters: the code
  // of both is "aaaa", shared with the character 工 alone.
  const std::string first = utf8_to_gb("工工工工") + "; ";
  const std::string second = utf8_to_gb("工工工式") + "; ";
  const std::string outside = utf8_to_gb("式式式式") + "; ";
  const std::string shipped = utf8_to_gb("恭恭敬敬") + "; ";
  auto move_phrase_to_front = [](const std::string& entry) {
    return [entry](char* block) {
      const std::size_t at = entry_at(block, entry);
      return at != std::string::npos && dict_move_to_front(block, static_cast<std::uint32_t>(at),
                                                           static_cast<std::uint32_t>(entry.size()));
    };
  };
  auto remove_phrase = [](const std::string& entry) {
    return [entry](char* block) {
      const std::size_t at = entry_at(block, entry);
      return at != std::string::npos &&
             dict_remove(block, static_cast<std::uint32_t>(at), static_cast<std::uint32_t>(entry.size()));
    };
  };
  // Same length, so neither the dictionary's length nor its first bytes
  // change: only the write path tells.
  auto rewrite_in_place = [](const std::string& entry, const char* utf8) {
    return [entry, utf8](char* block) {
      const std::size_t at = entry_at(block, entry);
      const std::string text = utf8_to_gb(utf8);
      return at != std::string::npos && at > 64 && text.size() + 2 == entry.size() &&
             block_write(block, static_cast<std::uint32_t>(lmmem0.dict_off + at), text.data(), text.size());
    };
  };
  auto character_to_front = [](const char* utf8) {
    return [utf8](char* block) {
      const int k = order_index(block, lmmem0.gbchars_off, lmmem0.gbchars_len, gb_character(utf8));
      return k >= 0 && order_list_move_to_front(block, lmmem0.gbchars_off, lmmem0.gbchars_len,
                                                static_cast<std::uint32_t>(k));
    };
  };
  // Pages of three (window style 2); the shipped dictionary files 恭恭敬敬
  // under "aaaa" too, and an Extension-A character ("99", drawn as itself)
  // ends the list.
  const WriteStep steps[] = {
      {"the code as shipped", nullptr, "aaaa", "", "工 恭恭敬敬 99 "},
      {"a phrase added at the front is offered",
       [&](char* block) { return dict_insert_front(block, first); }, "aaaa", "", "工 工工工工 恭恭敬敬 "},
      {"a second one goes before it",
       [&](char* block) { return dict_insert_front(block, second); }, "aaaa", "", "工 工工工式 工工工工 "},
      {"a phrase moved to the front comes first", move_phrase_to_front(first), "aaaa", "",
       "工 工工工工 工工工式 "},
      {"a deleted phrase is gone", remove_phrase(first), "aaaa", "", "工 工工工式 恭恭敬敬 "},
      {"both deleted", remove_phrase(second), "aaaa", "", "工 恭恭敬敬 99 "},
      {"a phrase rewritten in place deep inside the dictionary leaves its code",
       rewrite_in_place(shipped, "中国人民"), "aaaa", "", "工 99 "},
      {"a phrase written in place deep inside the dictionary joins its code",
       rewrite_in_place(utf8_to_gb("一心一意") + "; ", "恭恭敬敬"), "aaaa", "", "工 恭恭敬敬 99 "},
      {"two keys list their characters in the order of the list", nullptr, "az", "", "或 区 式 "},
      {"a character moved to the front of its order list comes first", character_to_front("东"), "az",
       "", "东 或 区 "},
      {"a change at the front made outside the write paths is seen too",
       [&](char* block) {
         char* dict = block + lmmem0.dict_off;
         std::memmove(dict + outside.size(), dict, lmmem0.dict_len);
         std::memcpy(dict, outside.data(), outside.size());
         lmmem0.dict_len += static_cast<std::uint32_t>(outside.size());
         return true;
       },
       "aaaa", "", "工 式式式式 恭恭敬敬 "},
  };
  for (const WriteStep& step : steps) {
    SCOPED_TRACE(step.name);
    if (step.write) {
      DataBlockLock lock(kCallerKeyEntry);
      ASSERT_TRUE(lock);
      ASSERT_TRUE(step.write(lock.get()));
    }
    EXPECT_EQ(type(step.keys), step.committed);
    if (step.shown) {
      EXPECT_EQ(shown(), step.shown);
    }
    escape();
  }
}
