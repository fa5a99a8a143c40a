// Opening the phrase dialog: the phrase as the dialog's one argument, and
// the data manager started from the install dir (directly, or through the
// build tree's real launcher under fcitx5). A recording data manager in the
// test's install dir shows the arguments it got.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "common/common.h"
#include "ime/engine/window_seam.h"
#include "ime/service/startup.h"
#include "ime/threads/phrase_mailbox.h"
#include "ime/threads/outside_block.h"
#include "ime/threads/phrase_requests.h"
#include "support/eventually.h"
#include "support/ime_message_key.h"
#include "support/temp_home.h"

namespace {

using namespace std::chrono_literals;

std::string gb(const std::string& utf8) { return utf8_to_gb(utf8); }

struct ArgumentCase {
  const char* name;
  std::string phrase;  // GB
  const char* argument;
};

TEST(PhraseDialogArgument, FirstTwentyBytesOfWholeCharacters) {
  const ArgumentCase cases[] = {
      {"an empty phrase is passed as \"0\"", "", "0"},
      {"a short phrase as it is", gb("好你"), "好你"},
      {"30 GB bytes: the first 10 characters", gb("一二三四五六七八九十一二三四五"), "一二三四五六七八九十"},
      {"the cut never splits a character", gb("a一二三四五六七八九十"), "a一二三四五六七八九"},
      {"nor a reference", gb("一二三四五六七八九") + "&#131072;", "一二三四五六七八九"},
  };
  for (const ArgumentCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(dialog_argument(c.phrase), c.argument);
  }
}

TEST(PhraseDialogArgument, SelectedTextLosesTheBlanksAroundIt) {
  EXPECT_EQ(gb_to_utf8(selection_phrase("  好你\n")), "好你");
  EXPECT_EQ(gb_to_utf8(selection_phrase("\t工 人 ")), "工 人");
  EXPECT_EQ(selection_phrase(" \r\n"), "");
}

class PhraseDialogStart : public TempHome {
 protected:
  void SetUp() override {
    TempHome::SetUp();
    set_mailbox_timing({10ms, 50});
    runbz = 2;
    fcitxbz = 0;
  }
  void TearDown() override {
    EXPECT_TRUE(eventually([] { return !phrase_mailbox_running(); }));
    set_mailbox_timing({});
    fcitxbz = 0;
    TempHome::TearDown();
  }

  // A program of the install dir that writes its arguments, one a line.
  void stand_in(const std::string& name) {
    const std::string path = install_file(name);
    write(path, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$HOME/args.tmp\"\nmv \"$HOME/args.tmp\" \"$HOME/args.txt\"\n");
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
  }
  // The stand-in's arguments, once it has run.
  std::vector<std::string> arguments() {
    const std::string path = home() + "/args.txt";
    EXPECT_TRUE(eventually([&] { return exists(path); }));
    std::vector<std::string> lines;
    std::string text = read(path);
    for (std::size_t at = 0, end; (end = text.find('\n', at)) != std::string::npos; at = end + 1)
      lines.push_back(text.substr(at, end - at));
    return lines;
  }

  PrivateImeMessageKey message_key_{0x4D000000};
};

TEST_F(PhraseDialogStart, DataManagerOfThisBuildGetsThePhraseAsOneArgument) {
  stand_in("qvsrfsjgl2");
  adddelcz(nullptr, 1, gb("好 \"你\"").c_str());
  EXPECT_EQ(arguments(), (std::vector<std::string>{"addcz", "好 \"你\""}));
  EXPECT_TRUE(phrase_mailbox_running()) << "the mailbox waits for the dialog's answer";
}

TEST_F(PhraseDialogStart, DeleteDialogUnderFcitx5GoesThroughTheLauncher) {
  stand_in("qvsrfsjgl2");
  std::filesystem::create_symlink(std::string(TEST_BINARY_DIR) + "/../install-dir/ridover", install_file("ridover"));
  fcitxbz = 5;
  adddelcz(nullptr, 2, gb("你好").c_str());
  EXPECT_EQ(arguments(), (std::vector<std::string>{"delcz", "你好"}));
}

TEST_F(PhraseDialogStart, UnknownOperationStartsNothing) {
  stand_in("qvsrfsjgl2");
  adddelcz(nullptr, 3, gb("你好").c_str());
  std::this_thread::sleep_for(200ms);
  EXPECT_FALSE(exists(home() + "/args.txt"));
  EXPECT_FALSE(phrase_mailbox_running());
}

// A click or a key asks for the dialog while holding the data block: the
// selection is read and the program started only once the block is free.
TEST_F(PhraseDialogStart, TheDialogStartsOnceTheDataBlockIsFree) {
  ASSERT_TRUE(reset_datablock_for_tests());
  memj = kHeaderSize;
  bool block_free_at_start = false;
  set_async_launcher([&](std::string_view, int) {
    block_free_at_start = memzt0.load() == 0;
    return 1;
  });
  {
    OutsideBlock outside;
    DataBlockLock block(kCallerDispatchFirst);
    ASSERT_TRUE(block);
    adddelcz_selection(block.get(), 1);
    adddelcz(block.get(), 2, gb("你好").c_str());
    EXPECT_FALSE(phrase_mailbox_running()) << "nothing started while the block is held";
  }
  set_async_launcher(nullptr);
  EXPECT_TRUE(block_free_at_start);
  EXPECT_TRUE(phrase_mailbox_running());
  reset_datablock_for_tests();
}

TEST_F(PhraseDialogStart, NothingSelectedWithoutADisplay) {
  stand_in("qvsrfsjgl2");
  const char* saved = std::getenv("DISPLAY");
  const std::string display = saved ? saved : "";
  ::unsetenv("DISPLAY");
  adddelcz_selection(nullptr, 1);
  if (saved) ::setenv("DISPLAY", display.c_str(), 1);
  EXPECT_EQ(arguments(), (std::vector<std::string>{"addcz", "0"})) << "the dialog lets the user type the phrase";
}

}  // namespace
