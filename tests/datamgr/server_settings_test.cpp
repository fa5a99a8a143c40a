// The server settings the user enters: what "server.conf" holds afterwards,
// that it is the user's alone, and what is refused.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "datamgr/server/http_fetch.h"
#include "datamgr/server/server_settings.h"
#include "support/temp_home.h"

namespace datamgr {
namespace {

class ServerSettingsSave : public TempHome {
 protected:
  std::string conf() const { return data_file(kServerSettingsFile); }
  // Only the permission bits are kept, so the result compares directly with 0600; -1 means there
  // is no file.
  int mode() const {
    struct stat st {};
    return ::stat(conf().c_str(), &st) == 0 ? static_cast<int>(st.st_mode & 0777) : -1;
  }
};

// Works on text alone, without a file. A key is recognised with blanks around its '=' and
// rewritten without them, in its old place; a missing key is added at the end. A password of
// nullopt leaves the saved line alone, while an empty account is a value and is written as
// "account=".
TEST_F(ServerSettingsSave, AccountLinesReplaceTheirOwnAndKeepTheRest) {
  const struct {
    const char* name;
    std::string before;
    ServerAccount account;
    std::string after;
  } cases[] = {
      {"no file yet", "", {"https://s.example", "me", std::string("pw")},
       "address=https://s.example\naccount=me\npassword=pw\n"},
      {"hand-written lines kept in place",
       "# mine\nca_file=/etc/my.pem\naddress = https://old\nmachine=m1\naccount=old\npassword=old\nreply_number=7\n",
       {"https://new", "me", std::string("pw")},
       "# mine\nca_file=/etc/my.pem\naddress=https://new\nmachine=m1\naccount=me\npassword=pw\nreply_number=7\n"},
      {"no password given keeps the saved one", "account=old\npassword=secret\n",
       {"https://s.example", "me", std::nullopt}, "account=me\npassword=secret\naddress=https://s.example\n"},
      {"a key given twice keeps one line", "address=https://a\naddress=https://b\n",
       {"https://c", "", std::nullopt}, "address=https://c\naccount=\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(server_settings_text(c.before, c.account), c.after);
  }
}

TEST_F(ServerSettingsSave, TheFileIsPrivateAndReadBack) {
  // A hand-written file readable by others becomes the user's alone.
  write(conf(), "machine=m1\n");
  // The mode is set explicitly because the umask decides what a new file gets.
  ASSERT_EQ(::chmod(conf().c_str(), 0644), 0);
  // The slash at the end of the address is gone when it is read back.
  EXPECT_EQ(save_server_account({"https://s.example/", "我", std::string("p&ss word")}), kSettingsSaved);
  EXPECT_EQ(mode(), 0600);
  const ServerSettings read_back = read_server_settings();
  EXPECT_EQ(read_back.address, "https://s.example");
  EXPECT_EQ(read_back.account, "我");
  EXPECT_EQ(read_back.password, "p&ss word");
  EXPECT_EQ(read_back.machine, "m1");
}

TEST_F(ServerSettingsSave, AddressesAndValuesThatAreRefused) {
  const struct {
    ServerAccount account;
    const char* message;
  } cases[] = {
      {{"http://s.example", "me", std::string("pw")}, kAddressRefused},
      {{"http://127.0.0.1:1@s.example", "me", std::string("pw")}, kAddressRefused},
      {{"ftp://s.example", "me", std::string("pw")}, kAddressRefused},
      {{"https://s.example", "me\naddress=http://evil", std::string("pw")}, kValueRefused},
      {{"https://s.example", "me", std::string("pw\r\nca_file=/tmp/x")}, kValueRefused},
  };
  // Compared after every case: a refused save must not change a byte of the file.
  write(conf(), "address=https://kept\n");
  for (const auto& c : cases) {
    EXPECT_EQ(save_server_account(c.account), c.message) << c.account.address << " " << c.account.account;
    EXPECT_EQ(read(conf()), "address=https://kept\n");
  }
  // An empty address is allowed: it clears the setting.
  EXPECT_EQ(save_server_account({"", "me", std::nullopt}), kSettingsSaved);
  EXPECT_EQ(read_server_settings().address, "");
}

}  // namespace
}  // namespace datamgr
