// The double-Pinyin layout editor's text work: reading a key's finals,
// rewriting one key's lines, the check, and the files it writes.
#include <gtest/gtest.h>

#include <string>

#include "datamgr/layout_editor/layout_page.h"
#include "datamgr/layout_editor/layout_text.h"
#include "support/temp_home.h"

namespace datamgr {
namespace {

// Every final on one key, "g" on none; key b carries three finals.
constexpr char kHeader[] = "my layout\r\nch=i sh=u zh=v\r\n*****\r\n";
// Below the starred line each entry is four bytes: the final's id, the key that carries it, CR and
// LF. So "1d" puts final 1 on key d next to "dd", and 33 such lines follow the 34-byte header.
const std::string kLayout = std::string(kHeader) +
                            "aa\r\nbb\r\ncc\r\ndd\r\n1d\r\nee\r\nff\r\ngg\r\nhh\r\nii\r\njj\r\nkk\r\nll\r\nmm\r\n"
                            "nn\r\noo\r\n2o\r\npp\r\nqq\r\nrr\r\n3r\r\nss\r\n4s\r\ntt\r\nuu\r\nvv\r\n5v\r\nww\r\n"
                            "6w\r\nxx\r\nyy\r\nzb\r\n7y\r\n";

// Lookup by spelling needs the whole word: "iangg" gives 0 although it begins with a known final.
// The reverse lookup answers an unknown id with an empty string.
TEST(LayoutText, FinalsAndTokens) {
  EXPECT_EQ(getkeyym2("ou"), 'b');
  EXPECT_EQ(getkeyym2("g"), '8');  // the last entry is looked at too
  EXPECT_EQ(getkeyym2("iong"), 's');
  EXPECT_EQ(getkeyym2("uang"), '1');
  EXPECT_EQ(getkeyym2("xx"), 0);
  EXPECT_EQ(getkeyym2(""), 0);
  EXPECT_EQ(getkeyym2("iangg"), 0);
  EXPECT_EQ(getkeyym1('7'), "ing");
  EXPECT_EQ(getkeyym1('#'), "");

  // Commas and blanks both separate, and a run of them counts as one, so " ,ou ,, iao " still has
  // iao as token 1. An index past the last token gives an empty string.
  const struct {
    const char* text;
    int n;
    const char* token;
  } tokens[] = {{"ou,iao", 0, "ou"}, {"ou,iao", 1, "iao"}, {" ,ou ,, iao ", 1, "iao"},
                {"ou iao,ing", 2, "ing"}, {"ou", 1, ""}, {"", 0, ""}};
  for (const auto& t : tokens) EXPECT_EQ(getxgym0(t.text, t.n), t.token) << t.text << " " << t.n;
}

TEST(LayoutText, KeyFinalsLabelAndEntry) {
  EXPECT_EQ(getkeyym(kLayout, 'b'), (std::vector<char>{'b', 'z'}));
  EXPECT_EQ(getkeyym(kLayout, 'd'), (std::vector<char>{'d', '1'}));
  // A label is the upper-case key padded with three blanks, then its finals in file order, one to
  // a line. A key without finals keeps just the first line and its line break.
  EXPECT_EQ(key_label(kLayout, 'd'), "D   \r\niang\r\nuang");
  EXPECT_EQ(key_label(kLayout, ';'), ";   \r\n");
  EXPECT_EQ(key_entry_text(kLayout, 'a'), "a");
  EXPECT_EQ(key_entry_text(kLayout, 'd'), "iang,uang");
  // Only the first two of three finals are shown.
  const std::string three = kLayout + "8d\r\n";
  EXPECT_EQ(key_label(three, 'd'), "D   \r\niang\r\nuang");
  EXPECT_EQ(key_entry_text(three, 'd'), "iang,uang");
  // No '*': header only, no key carries anything.
  EXPECT_TRUE(getkeyym("aa\r\nbb\r\n", 'a').empty());
}

// An edit takes the key's old lines out and appends the new ones at the end, so the key's place in
// the file changes while the other keys keep their order.
TEST(LayoutText, EditingOneKeyKeepsEverythingElseByteForByte) {
  const struct {
    const char* name;
    const char* entry;
    char key;
    const char* lines;
  } cases[] = {
      {"two finals", "ou,iao", 'b', "bb\r\ncb\r\n"},
      {"third token dropped", "ou iao,ing", 'b', "bb\r\ncb\r\n"},
      {"g is final 8", "g", 'p', "8p\r\n"},
      {"unknown spelling dropped", "xyz,ou", 'b', "bb\r\n"},
      {"nothing recognised", "hello", 'b', ""},
      {"the semicolon key", "ing", ';', "7;\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The cut to two tokens leaves "ou iao,ing" without ing. An entry with no known spelling
    // yields no lines at all, which clears the key.
    const std::string lines = key_lines(c.entry, c.key);
    EXPECT_EQ(lines, c.lines);
    const std::string edited = replace_key_lines(kLayout, c.key, lines);
    // The minus one leaves out the literal's closing NUL, which is not part of the layout text.
    ASSERT_EQ(edited.compare(0, sizeof kHeader - 1, kHeader), 0);
    // Every other key keeps its lines in order, the key has just the new ones.
    for (char key : std::string(kLayoutKeys)) {
      if (key == c.key) continue;
      EXPECT_EQ(getkeyym(edited, key), getkeyym(kLayout, key)) << key;
    }
    std::vector<char> ids;
    // Steps by the four-byte line length: "bb\r\ncb\r\n" has its ids at offsets 0 and 4, giving b
    // and c.
    for (std::size_t i = 0; i < lines.size(); i += 4) ids.push_back(lines[i]);
    EXPECT_EQ(getkeyym(edited, c.key), ids);
    EXPECT_EQ(edited.substr(edited.size() - lines.size()), lines);
  }
  // Without a starred line the new entry is still appended, but reading finds no key section and
  // so returns nothing for it.
  const std::string headerless = replace_key_lines("no stars\r\n", 'a', "aa\r\n");
  EXPECT_EQ(headerless, "no stars\r\naa\r\n");
  EXPECT_TRUE(getkeyym(headerless, 'a').empty());
}

TEST(LayoutText, CheckReportsTheFirstFaultyFinalInTableOrder) {
  // The layout comes in by value, so kLayout stays intact. The line must be present: erasing at
  // npos would throw.
  auto without = [](std::string layout, const std::string& line) {
    layout.erase(layout.find(line), line.size());
    return layout;
  };
  // A count of 1 means in order, 0 missing and 2 set twice. Final g may be missing but not
  // doubled. With both iong missing and ing doubled, iong is reported because it stands earlier in
  // the table.
  const struct {
    const char* name;
    std::string layout;
    int count;
    const char* message;
  } cases[] = {
      {"all in order, no g", kLayout, 1, ""},
      {"g on one key", kLayout + "8p\r\n", 1, ""},
      {"g on two keys", kLayout + "8p\r\n8q\r\n", 2, "韵母“g”重复设置！ "},
      {"iong on none", without(kLayout, "ss\r\n"), 0, "韵母“iong”没有设置！ "},
      {"ing on two keys", kLayout + "7p\r\n", 2, "韵母“ing”重复设置！ "},
      {"iong before ing", without(kLayout, "ss\r\n") + "7p\r\n", 0, "韵母“iong”没有设置！ "},
      {"empty layout", "", 0, "韵母“a”没有设置！ "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const LayoutCheck check = getkeyym3(c.layout);
    EXPECT_EQ(check.count, c.count);
    EXPECT_EQ(layout_check_message(check), c.message);
  }
}

class LayoutFiles : public TempHome {};

TEST_F(LayoutFiles, LoadsTheUsersLayoutElseTheShippedOneAndSavesBoth) {
  EXPECT_EQ(loadspjp(), "");
  // The 400 extra bytes push the file past kLayoutMaxBytes, so the load has to cut it.
  write(install_file(kLayoutKeyFile), kLayout + std::string(400, 'x'));
  EXPECT_EQ(loadspjp(), (kLayout + std::string(400, 'x')).substr(0, kLayoutMaxBytes));
  write(data_file(kLayoutFile), "");  // empty: the shipped one still counts
  EXPECT_EQ(loadspjp().size(), kLayoutMaxBytes);
  // The explicit length carries the NUL and some bytes behind it into the file; loading stops at
  // the NUL and returns the 15 bytes before it.
  write(data_file(kLayoutFile), std::string("mine\r\n***\r\naa\r\n\0junk", 19));
  EXPECT_EQ(loadspjp(), "mine\r\n***\r\naa\r\n");

  bool written = false;
  // The return value is the layout as loaded again, hence cut to kLayoutMaxBytes, while both files
  // receive the uncut text.
  const std::string loaded = Wspjpwj(kLayout, 'b', key_lines("ou,iao", 'b'), &written);
  EXPECT_TRUE(written);
  EXPECT_EQ(loaded, replace_key_lines(kLayout, 'b', "bb\r\ncb\r\n").substr(0, kLayoutMaxBytes));
  EXPECT_EQ(read(data_file(kLayoutFile)), read(data_file(kLayoutKeyFile)));
  EXPECT_EQ(read(data_file(kLayoutKeyFile)), replace_key_lines(kLayout, 'b', "bb\r\ncb\r\n"));
}

TEST_F(LayoutFiles, PageEditsSavesAndChecksOneKeyAtATime) {
  write(install_file(kLayoutKeyFile), kLayout);
  LayoutPage page;
  // Starts from a state other than Idle to show that entering the page resets it.
  page.state = LayoutPage::Saved;
  enter_layout_page(page);
  EXPECT_EQ(page.state, LayoutPage::Idle);
  EXPECT_EQ(layout_page_line(page), kLayoutIdle);
  // Labels are asked for by button number: 19 is the semicolon, 10 is A, and 27 belongs to no key
  // and gives an empty label.
  EXPECT_EQ(setkeyym(page, 19), ";   \r\n");
  EXPECT_EQ(setkeyym(page, 10), "A   \r\na\r\n");
  EXPECT_EQ(setkeyym(page, 27), "");

  // ing on the semicolon key while y still carries it: refused, nothing
  // written, the key still in editing.
  callbackkey(page, ';');
  clicked41(page, "ing");
  EXPECT_EQ(page.state, LayoutPage::Editing);
  // The refusal is put in front of the usual prompt, so the user sees the reason and which key is
  // still being edited.
  EXPECT_EQ(layout_page_line(page), "韵母“ing”重复设置！ 请修改按键;的韵母：");
  EXPECT_FALSE(exists(data_file(kLayoutKeyFile)));
  EXPECT_FALSE(exists(data_file(kLayoutFile)));

  // Move ing from y to the semicolon key: y keeps yy alone.
  callbackkey(page, 'y');
  // Choosing another key during an edit refills the entry from the stored layout, where y still
  // has both finals; the refused change left no trace.
  EXPECT_EQ(page.entry, "uai,ing");
  EXPECT_EQ(layout_page_line(page), "请修改按键Y的韵母：");
  // Only a doubled final holds up a save. This one goes through although ing is now on no key,
  // which lets a final be moved in two steps.
  clicked41(page, "uai");
  EXPECT_EQ(page.state, LayoutPage::Saved);
  EXPECT_EQ(layout_page_line(page), kLayoutSaved);
  // In the Saved state the same button runs the check over the whole layout. A fault keeps the
  // page in Saved, so another key can be picked to mend it.
  clicked41(page, "");
  EXPECT_EQ(page.state, LayoutPage::Saved);
  EXPECT_EQ(layout_page_line(page), "韵母“ing”没有设置！ ");

  callbackkey(page, ';');
  EXPECT_EQ(page.entry, "uai");  // a key without finals keeps the entry's text
  EXPECT_EQ(layout_page_line(page), "请修改按键;的韵母：");
  clicked41(page, "ing");
  // With ing placed again the check finds nothing, and that takes the page back to Idle.
  clicked41(page, "");
  EXPECT_EQ(page.state, LayoutPage::Idle);
  EXPECT_EQ(read(data_file(kLayoutKeyFile)), read(data_file(kLayoutFile)));
  EXPECT_EQ(getkeyym(read(data_file(kLayoutKeyFile)), ';'), std::vector<char>{'7'});
  EXPECT_EQ(setkeyym(page, 19), ";   \r\ning\r\n");
  clicked41(page, "ou");  // idle: nothing happens
  EXPECT_EQ(page.state, LayoutPage::Idle);
  // Key b still has its two original finals, so neither the edits of other keys nor the idle click
  // touched it.
  EXPECT_EQ(getkeyym(loadspjp(), 'b'), (std::vector<char>{'b', 'z'}));
}

}  // namespace
}  // namespace datamgr
