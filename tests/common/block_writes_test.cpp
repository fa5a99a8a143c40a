// The write paths of the learned tables: what each edit leaves in the
// block, the edits refused because they do not fit, and the version every
// accepted write moves on.

#include "common/block_writes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "tests/common/dataload_fixtures.h"

namespace {

using namespace dataload_fixtures;

// Runs the edits on a block that load() has filled, after swapping the loaded dictionary for a
// 13-byte text, so that the offsets in the cases can be counted by hand: "AA; " starts at 0, "BBB;
// " at 4 and "CC; " at 9.
class BlockWritesTest : public LoadedBlock {
 protected:
  void SetUp() override {
    LoadedBlock::SetUp();
    write(data_file("lumocyzk.zvd"), wubi_dictionary());
    load();
    set_text("AA; BBB; CC; ");
  }

  // Puts a dictionary text in place, as a load would.
  static void set_text(const std::string& text) {
    std::memcpy(base() + lmmem0.dict_off, text.data(), text.size());
    lmmem0.dict_len = static_cast<std::uint32_t>(text.size());
    // The text that stood here before may have been longer; without the zeros its leftovers would
    // follow the new text and text_end() would not read two NULs.
    std::memset(base() + lmmem0.dict_off + text.size(), 0, 64);
  }
  static std::string text() { return bytes_at(lmmem0.dict_off, lmmem0.dict_len); }
  // Reads at the length the edit left in dict_len, so an edit that moved the bytes but not the
  // length shows up here or in text().
  static std::string text_end() { return bytes_at(lmmem0.dict_off + lmmem0.dict_len, 2); }
};

struct EditCase {
  const char* name;
  std::function<bool(char*)> edit;
  bool accepted;
  // Null skips the comparison of the text; acceptance, version and closing NULs are still checked.
  const char* after;  // the dictionary text afterwards
};

TEST_F(BlockWritesTest, DictionaryEdits) {
  // The text and its two closing NULs have to fit before work_off. With 13 bytes there already, an
  // insert of room - 15 makes room - 2 bytes of text and just fits, while room - 14 leaves one
  // byte for the two NULs and is refused.
  const std::uint32_t room = lmmem0.work_off - lmmem0.dict_off;
  const EditCase cases[] = {
      {"insert at the front", [](char* b) { return dict_insert_front(b, "NEW; "); }, true,
       "NEW; AA; BBB; CC; "},
      {"remove an entry", [](char* b) { return dict_remove(b, 4, 5); }, true, "AA; CC; "},
      {"remove the last entry", [](char* b) { return dict_remove(b, 9, 4); }, true, "AA; BBB; "},
      {"move an entry to the front", [](char* b) { return dict_move_to_front(b, 9, 4); }, true,
       "CC; AA; BBB; "},
      {"remove past the end", [](char* b) { return dict_remove(b, 9, 5); }, false, "AA; BBB; CC; "},
      {"move past the end", [](char* b) { return dict_move_to_front(b, 14, 1); }, false, "AA; BBB; CC; "},
      {"insert nothing", [](char* b) { return dict_insert_front(b, ""); }, false, "AA; BBB; CC; "},
      {"insert more than the room left",
       [room](char* b) { return dict_insert_front(b, std::string(room - 13 - 1, 'x')); }, false,
       "AA; BBB; CC; "},
      {"insert exactly the room left",
       [room](char* b) { return dict_insert_front(b, std::string(room - 13 - 2, 'x')); }, true, nullptr},
  };
  for (const EditCase& c : cases) {
    SCOPED_TRACE(c.name);
    set_text("AA; BBB; CC; ");
    const std::uint64_t before = block_write_version();
    EXPECT_EQ(c.edit(base()), c.accepted);
    // This holds both ways: a refused edit must leave the version where it was.
    EXPECT_EQ(block_write_version() > before, c.accepted) << "every accepted write counts";
    if (c.after) {
      EXPECT_EQ(text(), c.after);
    }
    EXPECT_EQ(text_end(), std::string(2, '\0')) << "two NULs end the text";
  }
}

TEST_F(BlockWritesTest, OrderListMoveAndRawWritesStayInside) {
  const std::uint32_t list = lmmem0.gbchars_off;
  const std::string first_three = bytes_at(list, 6);
  const std::uint64_t before = block_write_version();
  ASSERT_TRUE(order_list_move_to_front(base(), list, lmmem0.gbchars_len, 2));
  // Entries are two bytes wide, so index 2 is bytes 4 and 5: A B C becomes C A B.
  EXPECT_EQ(bytes_at(list, 6), first_three.substr(4, 2) + first_three.substr(0, 4));
  EXPECT_GT(block_write_version(), before);

  // Indexes run from 0 to entries - 1, so entries itself is the first one refused.
  const std::uint32_t entries = lmmem0.gbchars_len / 2;
  EXPECT_FALSE(order_list_move_to_front(base(), list, lmmem0.gbchars_len, entries));
  EXPECT_FALSE(block_write(base(), memj - 1, "ab", 2)) << "past the block's end";
  EXPECT_FALSE(block_fill(base(), memj, 0, 1));
  EXPECT_FALSE(block_move(base(), 0, memj - 1, 2));
  EXPECT_FALSE(block_write(nullptr, 0, "a", 1));
  // The last two bytes of the block can still be written; the refused write above began one byte
  // later and would have reached memj.
  EXPECT_TRUE(block_write(base(), memj - 2, "ab", 2));
  EXPECT_EQ(bytes_at(memj - 2, 2), "ab");
}

// The learned tables change with almost every choice; the texts behind the
// sentence memory only when loaded. Table writes leave the texts' version
// (and the index built on it) alone; whole loads move both.
TEST_F(BlockWritesTest, TableWritesLeaveTheTextsVersion) {
  struct VersionCase {
    const char* name;
    std::function<void(char*)> write;
    bool texts_counted;
  };
  const VersionCase cases[] = {
      {"insert a phrase", [](char* b) { dict_insert_front(b, "NEW; "); }, false},
      {"remove a phrase", [](char* b) { dict_remove(b, 4, 5); }, false},
      {"move a phrase", [](char* b) { dict_move_to_front(b, 9, 4); }, false},
      {"move a character", [](char* b) { order_list_move_to_front(b, lmmem0.gbchars_off, lmmem0.gbchars_len, 2); },
       false},
      {"raw write", [](char* b) { block_write(b, lmmem0.dict_off, "A", 1); }, false},
      {"table written in place", [](char*) { note_tables_written(); }, false},
      {"whole load", [](char*) { note_block_written(); }, true},
      {"texts loaded", [](char*) { note_article_texts_written(); }, true},
  };
  for (const VersionCase& c : cases) {
    SCOPED_TRACE(c.name);
    set_text("AA; BBB; CC; ");
    const std::uint64_t tables = block_write_version();
    const std::uint64_t texts = article_texts_version();
    c.write(base());
    // For the table writes this demands that the texts' version stands still, for the two loads
    // that it moves.
    EXPECT_EQ(article_texts_version() > texts, c.texts_counted);
    // When only the texts are loaded, nothing is demanded of the block's version.
    if (std::string(c.name) != "texts loaded") {
      EXPECT_GT(block_write_version(), tables);
    }
  }
}

}  // namespace
