/*
 * Checks how the program's start arguments become a mode of work. read_command_line copies the
 * word and its argument into a CommandLine, mode_of_word turns the word into a mode, and
 * dialog_title gives that mode's window title. A redirect file in the data folder can replace
 * these fields afterwards: parse_redirect checks its content, and readruncs applies it to the
 * CommandLine and deletes the file.
 */
#include "datamgr/command_line.h"

#include <gtest/gtest.h>

#include <string>

#include "datamgr/state.h"
#include "support/temp_home.h"

namespace datamgr {
namespace {

// Words are matched whole and with their case: "ADDCZ" and "addcz " with a trailing blank fall
// back to the main mode, as does the unknown "sjgl".
TEST(CommandLine, WordSelectsTheMode) {
  const struct {
    const char* word;
    int mode;
    int running_mode;  // as another running process counts
  } cases[] = {
      {"addcz", kModeAddPhrase, kModeAddPhrase},
      {"delcz", kModeDeletePhrase, kModeDeletePhrase},
      {"xxts", kModeMessage, kModeMessage},
      {"ysxz", kModeColour, kModeColour},
      {"wzyjk", kModeArticleUpdate, kModeMain},  // so the main window ends an update
      {"qvjc", kModeCheck, kModeCheck},
      {"", kModeMain, kModeMain},
      {"sjgl", kModeMain, kModeMain},
      {"ADDCZ", kModeMain, kModeMain},
      {"addcz ", kModeMain, kModeMain},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(mode_of_word(c.word), c.mode) << c.word;
    EXPECT_EQ(mode_of_running_word(c.word), c.running_mode) << c.word;
  }
}

TEST(CommandLine, FieldsAreCutAndMissingOnesStayEmpty) {
  const std::string long_word(70, 'a');
  std::string long_phrase;
  for (int i = 0; i < 110; ++i) long_phrase += "词";  // 330 bytes
  // The fourth entry is within argc, yet it must not reach either field.
  const char* argv[] = {"qvsrfsjgl0", long_word.c_str(), long_phrase.c_str(), "ignored"};
  const CommandLine line = read_command_line(4, argv);
  EXPECT_EQ(std::string(line.word), long_word.substr(0, 63));
  EXPECT_EQ(mode_of_word(line.word), kModeMain);
  // 299 bytes would split the 100th character: 99 whole characters remain.
  EXPECT_EQ(std::string(line.arg), long_phrase.substr(0, 297));

  // Unlike the argv that main receives, these arrays have no null pointer at the end, so argc
  // alone has to bound the read.
  const char* bare[] = {"qvsrfsjgl0"};
  const CommandLine none = read_command_line(1, bare);
  EXPECT_STREQ(none.word, "");
  EXPECT_STREQ(none.arg, "");
  const char* word_only[] = {"qvsrfsjgl0", "xxts"};
  const CommandLine one = read_command_line(2, word_only);
  EXPECT_STREQ(one.word, "xxts");
  EXPECT_STREQ(one.arg, "");
}

// The limits count bytes and include both ends: 词组 has two characters but six UTF-8 bytes, so it
// passes. A phrase of 17 bytes gives an empty result and is not cut to 16.
TEST(CommandLine, DialogPhraseOnlyFromFourToSixteenBytes) {
  EXPECT_EQ(dialog_phrase("abc"), "");
  EXPECT_EQ(dialog_phrase("abcd"), "abcd");
  EXPECT_EQ(dialog_phrase("词组"), "词组");
  EXPECT_EQ(dialog_phrase("0123456789abcdef"), "0123456789abcdef");
  EXPECT_EQ(dialog_phrase("0123456789abcdefg"), "");
  EXPECT_EQ(dialog_phrase(""), "");
}

// The window title each sub-command's dialog gets, from the word on the
// command line; the words without a dialog get none.
TEST(CommandLine, DialogTitles) {
  const struct {
    const char* word;
    const char* title;
  } cases[] = {
      {"addcz", "增加词组"}, {"delcz", "删除词组"}, {"xxts", "信息提示"}, {"ysxz", "颜色选择"},
      {"wzyjk", ""},         {"qvjc", ""},         {"", ""},           {"sjgl", ""},
  };
  // EXPECT_STREQ tells a null pointer from "", so a mode without a dialog has to return an empty
  // string, not null.
  for (const auto& c : cases) EXPECT_STREQ(dialog_title(mode_of_word(c.word)), c.title) << c.word;
}

// A blank after the word decides how the rest is read. With one, the word may have up to 10 bytes
// and what follows is the argument, line end included. Without one, everything after the tag is
// the word, line end included, and 10 bytes are already too many: "ysxz" with its line end has 6
// and passes.
TEST(Redirect, Parse) {
  const struct {
    const char* name;
    std::string content;
    bool valid;
    const char* word;
    const char* arg;  // nullptr: the argument stays as it was
  } cases[] = {
      {"word and phrase", "qvsj=addcz 词组\n", true, "addcz", "词组\n"},
      {"blanks before the word", "qvsj=   delcz abc", true, "delcz", "abc"},
      {"word of 10 bytes", "qvsj=abcdefghij x", true, "abcdefghij", "x"},
      {"word of 11 bytes", "qvsj=abcdefghijk x", false, nullptr, nullptr},
      {"bare word", "qvsj=xxts", true, "xxts", nullptr},
      {"bare word with its line end", "qvsj=ysxz\r\n", true, "ysxz\r\n", nullptr},
      {"bare word of 10 bytes", "qvsj=abcdefghij", false, nullptr, nullptr},
      {"bare word of 1 byte", "qvsj=a", false, nullptr, nullptr},
      {"empty after the tag", "qvsj=", false, nullptr, nullptr},
      {"no tag", "qvsx=addcz abc", false, nullptr, nullptr},
      {"too short", "qvs", false, nullptr, nullptr},
      {"word then empty argument", "qvsj=xxts ", true, "xxts", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<Redirect> r = parse_redirect(c.content);
    // Rows marked invalid carry a null word, so a wrongly accepted one must end the test here,
    // before the word is compared.
    ASSERT_EQ(r.has_value(), c.valid);
    if (!r) continue;
    EXPECT_EQ(r->word, c.word);
    // A missing argument and an empty one differ: "qvsj=xxts" leaves the old argument alone, while
    // "qvsj=xxts " replaces it with an empty one.
    EXPECT_EQ(r->arg.has_value(), c.arg != nullptr);
    if (c.arg && r->arg) {
      EXPECT_EQ(*r->arg, c.arg);
    }
  }
}

// The tests that touch the file need a temporary home. They form a suite of their own because
// gtest does not allow TEST and TEST_F to share a suite name.
class RedirectFile : public TempHome {};

TEST_F(RedirectFile, ReadReplacesTheFieldsAndIsDeleted) {
  write(data_file(kRedirectFile), "qvsj=addcz 词组\n");
  const char* argv[] = {"qvsrfsjgl0", "qvjc", "own"};
  CommandLine line = read_command_line(3, argv);
  readruncs(line);
  EXPECT_STREQ(line.word, "addcz");
  EXPECT_STREQ(line.arg, "词组\n");
  EXPECT_EQ(dialog_phrase(line.arg), "词组\n");  // the line end counts: 7 bytes
  EXPECT_FALSE(exists(data_file(kRedirectFile)));
}

// The word has 11 bytes, one too many, so neither field may change, not even the argument, which
// would be acceptable alone. Deleting the file anyway keeps a bad one from being read again at the
// next start.
TEST_F(RedirectFile, InvalidOrMissingFileKeepsTheCheckWindow) {
  write(data_file(kRedirectFile), "qvsj=abcdefghijk arg");
  const char* argv[] = {"qvsrfsjgl0", "qvjc", "own"};
  CommandLine line = read_command_line(3, argv);
  readruncs(line);
  EXPECT_STREQ(line.word, "qvjc");
  EXPECT_STREQ(line.arg, "own");
  EXPECT_FALSE(exists(data_file(kRedirectFile)));  // gone all the same

  // The first call removed the file, so this one covers the missing file, which has to leave the
  // fields as they are.
  readruncs(line);  // no file at all
  EXPECT_STREQ(line.word, "qvjc");
}

// Without a blank the file names no argument, so the one from the command line stays, which is
// empty here because argv has just two entries.
TEST_F(RedirectFile, BareWordKeepsTheArgument) {
  write(data_file(kRedirectFile), "qvsj=xxts");
  const char* argv[] = {"qvsrfsjgl0", "qvjc"};
  CommandLine line = read_command_line(2, argv);
  readruncs(line);
  EXPECT_EQ(mode_of_word(line.word), kModeMessage);
  EXPECT_STREQ(line.arg, "");  // the message box then shows its default text
}

}  // namespace
}  // namespace datamgr
