// Application names on UKUI Wayland sessions: names made safe for a file
// name, the executable's name from /proc, and the per-application files.
#include <gtest/gtest.h>

#include <unistd.h>

#include <climits>
#include <cstring>
#include <filesystem>
#include <string>

#include "ime/wayland/ukui_app.h"
#include "support/temp_home.h"

namespace {

namespace fs = std::filesystem;

// The mapping goes byte by byte. Letters, digits, dots, '+', '-' and '_' stay as they are in these
// cases, and other bytes become '_'. Two Chinese characters in UTF-8 therefore give six
// underscores, and an embedded NUL is replaced instead of ending the name. Dots may stay because
// without a slash "../" can no longer climb out of a folder.
TEST(UkuiSafeName, KeepsPlainIdsAndDefusesEverythingElse) {
  struct Case {
    std::string id;
    std::string want;
  };
  const Case cases[] = {
      {"org.ukui.ukui-menu", "org.ukui.ukui-menu"},
      {"peony", "peony"},
      {"gtk+_app-2.0", "gtk+_app-2.0"},
      {"../../etc/passwd", ".._.._etc_passwd"},
      {"/tmp/evil", "_tmp_evil"},
      {"x y\n2=z", "x_y_2_z"},
      {std::string("nul\0byte", 8), "nul_byte"},
      {"\xe4\xb8\xad\xe6\x96\x87", "______"},  // UTF-8 text
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(ukui_safe_name(c.id), c.want) << c.id;

  // An overlong id is cut, not rejected.
  const std::string longest = ukui_safe_name(std::string(300, 'a'));
  EXPECT_EQ(longest.size(), sizeof(UKUISJ::name) - 1);  // the record's field, with its NUL
  EXPECT_EQ(ukui_file_name("peony"), "srf_peony.txt");
}

TEST(UkuiExecutableName, ReadsTheProcessLinkWithoutAShell) {
  // The expected name is read from the running process itself, so the test does not depend on what
  // its binary is called.
  const std::string own = fs::read_symlink("/proc/self/exe").filename().string();
  ASSERT_FALSE(own.empty());
  EXPECT_EQ(getukuiapp(static_cast<int>(::getpid())), own);
  // Zero and -1 name no process, and INT_MAX lies above the largest pid Linux hands out, so there
  // is no link to read.
  for (int pid : {0, -1, INT_MAX}) EXPECT_EQ(getukuiapp(pid), "") << pid;
}

class UkuiAppFiles : public TempHome {
 protected:
  // strncpy pads a short name with NULs but stops one byte early, so the last byte of the field
  // keeps the value a new UKUISJ has.
  static UKUISJ record(const char* name, int loaded, int dirty, int mode) {
    UKUISJ r;
    std::strncpy(r.name, name, sizeof r.name - 1);
    r.loaded = loaded;
    r.dirty = dirty;
    r.mode = mode;
    return r;
  }
};

TEST_F(UkuiAppFiles, ChangedRecordIsWrittenAndReadBack) {
  Wukuisj(record("org.example.editor", 1, kUkuiChanged, kUkuiModeCorrect));
  EXPECT_EQ(read(user_file("srf_org.example.editor.txt")), "1=org.example.editor");
  EXPECT_EQ(getukuisj("org.example.editor"), 1);
}

// Each record misses a condition for writing: the first is not marked as changed, the second is
// not loaded, and the last two have names that are too short or empty.
TEST_F(UkuiAppFiles, OnlyChangedRecordsOfNamedApplicationsAreWritten) {
  Wukuisj(record("org.example.asread", 1, kUkuiAsRead, kUkuiModeCorrect));
  Wukuisj(record("org.example.unloaded", 0, kUkuiChanged, kUkuiModeCorrect));
  Wukuisj(record("abcd", 1, kUkuiChanged, kUkuiModeCorrect));  // too short to name an application
  Wukuisj(record("", 1, kUkuiChanged, kUkuiModeCorrect));
  for (const char* name : {"org.example.asread", "org.example.unloaded", "abcd", ""}) {
    EXPECT_FALSE(exists(user_file(ukui_file_name(name)))) << name;
  }
}

TEST_F(UkuiAppFiles, StoredModeIsTheLeadingNumber) {
  struct Case {
    const char* text;
    int want;
  };
  // Reading stops at the '='. Text that starts with no digit gives 0, the same as an empty file.
  const Case cases[] = {{"2=org.example.app", 2}, {"1=org.example.app", 1}, {"x=1", 0}, {"", 0}};
  for (const Case& c : cases) {
    write(user_file("srf_org.example.app.txt"), c.text);
    EXPECT_EQ(getukuisj("org.example.app"), c.want) << c.text;
  }
  // A runaway number is read without overflow and is no valid mode.
  write(user_file("srf_org.example.app.txt"), "11111111111111111111");
  // Twenty ones are about 1.1e19, more than a signed 64-bit integer holds. The exact result is
  // left open; it only has to stay above 2, so that it cannot pass for a stored mode of 1 or 2.
  const int runaway = getukuisj("org.example.app");
  EXPECT_GT(runaway, 2);
  EXPECT_EQ(getukuisj("org.example.none"), 0);  // no file
  EXPECT_EQ(getukuisj(""), 0);
}

}  // namespace
