#include "datamgr/utilities.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "common/command_runner.h"
#include "support/temp_home.h"

namespace datamgr {
namespace {

TEST(Conversion, UnicodeUnitToGb) {
  EXPECT_EQ(Unicodetogb(0x4E2D), 0xD0D6);  // 中 is D6 D0, D6 in the low byte
  EXPECT_EQ(Unicodetogb('A'), 65);
  EXPECT_EQ(Unicodetogb(0xD800), 0);  // half of a surrogate pair
  EXPECT_EQ(Unicodetogb(0x20AC), 0xE3A2);  // € is A2 E3
}

TEST(Conversion, Utf8AndGb18030RoundTrip) {
  // A GBK character, and one outside GBK that GB18030 holds in four bytes.
  std::string text = "中文𠀀";
  ASSERT_EQ(lmu8togb(text), 1);
  EXPECT_EQ(text, std::string("\xD6\xD0\xCE\xC4\x95\x32\x82\x36"));
  lmgbtou8(text);
  EXPECT_EQ(text, "中文𠀀");
}

TEST(Conversion, FailureLeavesTheTextUnchanged) {
  std::string broken = "ab\xFF\xFE";
  EXPECT_EQ(lmu8togb(broken), 0);
  EXPECT_EQ(broken, "ab\xFF\xFE");
  std::string gb = "\x81";  // a lead byte without its trail
  lmgbtou8(gb);
  EXPECT_EQ(gb, "\x81");
  std::string part = "中文";
  EXPECT_EQ(lmhzbmtogb(part, "UTF-8", 3), 1);  // only the first character
  EXPECT_EQ(part, "\xD6\xD0");
}

TEST(Affixes, StartAndEnd) {
  EXPECT_EQ(istoptext("lumocyzk.txt", "lumo"), 1);
  EXPECT_EQ(istoptext("lumocyzk.txt", ""), 1);
  EXPECT_EQ(istoptext("lu", "lumo"), 0);
  EXPECT_EQ(isbottomtext("lumocyzk.txt", ".txt"), 1);
  EXPECT_EQ(isbottomtext("xt", ".txt"), 0);
  EXPECT_EQ(isbottomtext("lumocyzk.zvd", ".txt"), 0);
}

class CommandOutput : public ::testing::Test {
 protected:
  void TearDown() override { set_command_runner(nullptr); }
};

TEST_F(CommandOutput, KeptToTheLimit) {
  set_command_runner([](std::string_view) -> std::optional<std::string> { return std::string(1000, 'x'); });
  EXPECT_EQ(getrunxx0("uname -r", 580), std::string(580, 'x'));
  set_command_runner([](std::string_view) -> std::optional<std::string> { return std::nullopt; });
  EXPECT_EQ(getrunxx0("uname -r", 580), "");
}

class Files : public TempHome {};

TEST_F(Files, MakeDirectoryWritesItsMarker) {
  const std::string dir = home() + "/backup";
  lmmkdir(dir);
  EXPECT_EQ(read(dir + "/readzavu.zvd"), dir.substr(0, 10));
  // A folder that exists without the marker gets it.
  const std::string existing = home() + "/existing";
  ASSERT_EQ(::mkdir(existing.c_str(), 0700), 0);
  lmmkdir(existing);
  EXPECT_TRUE(exists(existing + "/readzavu.zvd"));
}

TEST_F(Files, ReadAndDelete) {
  const std::string path = home() + "/f.txt";
  write(path, "0123456789");
  char buffer[8];
  EXPECT_EQ(lmreadwj0(path, buffer, sizeof buffer), 8u);
  EXPECT_EQ(std::string(buffer, 8), "01234567");
  lmdelfile(path);
  EXPECT_FALSE(exists(path));
  lmdelfile(path);  // gone already: nothing happens
  EXPECT_EQ(lmreadwj0(path, buffer, sizeof buffer), 0u);
}

// The browser is started with the address as one argument: stand-ins for
// "python" and "xdg-open" record what they were given.
class Browser : public TempHome {
 protected:
  void SetUp() override {
    TempHome::SetUp();
    bin_ = home() + "/bin";
    saved_path_ = std::getenv("PATH") ? std::getenv("PATH") : "";
    ::setenv("PATH", (bin_ + ":/usr/bin:/bin").c_str(), 1);
  }
  void TearDown() override {
    ::setenv("PATH", saved_path_.c_str(), 1);
    TempHome::TearDown();
  }
  // A stand-in that writes its arguments, one per line, to <home>/<name>.args.
  void stand_in(const std::string& name) {
    const std::string path = bin_ + "/" + name;
    write(path, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" + home() + "/" + name +
                    ".args\"\n");
    ::chmod(path.c_str(), 0755);
  }
  std::string args_of(const std::string& name) {
    const std::string path = home() + "/" + name + ".args";
    for (int i = 0; i < 200 && read(path).empty(); ++i) ::usleep(10000);
    return read(path);
  }
  std::string bin_;
  std::string saved_path_;
};

TEST_F(Browser, AddressReachesPythonUnchanged) {
  stand_in("python");
  const std::string page = home() + "/it's a \"page\"; $(rm -rf x).html";
  EXPECT_EQ(qvrun(page), 1);
  EXPECT_EQ(args_of("python"), "-m\nwebbrowser\n" + page + "\n");
}

TEST_F(Browser, WithoutPythonXdgOpenIsUsed) {
  stand_in("xdg-open");
  EXPECT_EQ(qvrun("https://example.invalid/a b"), 0);
  EXPECT_EQ(args_of("xdg-open"), "https://example.invalid/a b\n");
}

TEST_F(Browser, OptionLikeAddressIsRefused) {
  stand_in("python");
  EXPECT_EQ(qvrun("--help"), 0);
  ::usleep(100000);
  EXPECT_FALSE(exists(home() + "/python.args"));
}

}  // namespace
}  // namespace datamgr
