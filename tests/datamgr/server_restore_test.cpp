// The server restore against a loopback server that answers as the
// request script does: the check, then each file's checksum and content.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "datamgr/backup_set.h"
#include "datamgr/server/downloader.h"
#include "datamgr/server/server_restore.h"
#include "datamgr/server/server_settings.h"
#include "server_loopback.h"
#include "support/temp_home.h"

namespace datamgr {
namespace {

// The form field `key` of a request body.
std::string field(const std::string& body, const std::string& key) {
  // The body gets a '&' in front, so the first field is found like the others and a key never
  // matches the tail of a longer one. In "XZWB=21&SIM=m1" the search for SIM gives 8, which is
  // also where the key starts in the unprefixed body, so the value starts at 8 + 3 + 1 = 12. The
  // value is returned still percent-encoded, and a missing key gives an empty string.
  const std::size_t at = ("&" + body).find("&" + key + "=");
  if (at == std::string::npos) return {};
  const std::size_t start = at + key.size() + 1;
  const std::size_t end = body.find('&', start);
  return body.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// What the server holds for a stored file: its content, and optionally a
// checksum answer and a content answer of its own.
struct Stored {
  // Defaults for all three let the tables below write {content} alone, and let the map's
  // operator[] create an empty entry before it is assigned.
  Stored(std::string c = {}, std::string sum = {}, std::string file = {})
      : content(std::move(c)), sum_answer(std::move(sum)), file_answer(std::move(file)) {}
  std::string content;
  std::string sum_answer;   // empty: "....LMOK&WJMD5=<md5 of content>"
  std::string file_answer;  // empty: "...." + content
};

// The server handlers capture the fixture and read check_answer and stored at each request, so a
// test changes what the server says by changing these members.
class ServerRestore : public TempHome {
 protected:
  // A request with another method, target or password gets 404 before its XZWB is looked at. The
  // password is compared in its encoded form because field() does not decode. 21 is the check, 23
  // the checksum, and any other value is answered with the file's content; a name not in the map
  // gets LMER for both.
  LoopbackReply answer(const LoopbackRequest& r) {
    if (r.method != "POST" || r.target != "/rezod/srf.php" || field(r.body, "PA") != "p%26ss%20word")
      return {404, "not here"};
    const std::string op = field(r.body, "XZWB");
    if (op == "21") return {200, check_answer};
    const auto it = stored.find(field(r.body, "DOWN"));
    if (it == stored.end()) return {200, "0000LMER"};
    const Stored& s = it->second;
    if (op == "23") return {200, s.sum_answer.empty() ? "0000LMOK&WJMD5=" + lmmd5(s.content) : s.sum_answer};
    return {200, s.file_answer.empty() ? "0000" + s.content : s.file_answer};
  }
  // The password holds a '&' and a blank on purpose: sent raw, the '&' would end the PA field
  // early, and answer() would refuse the request. The reply number 77 is the one check_answer
  // carries by default.
  ServerSettings settings(const LoopbackServer& server) const {
    ServerSettings s;
    s.address = server.address();
    s.account = "me";
    s.password = "p&ss word";
    s.machine = "m1";
    s.reply_number = 77;
    s.timeout_seconds = 1;
    return s;
  }
  std::string check_answer = "XZWB=77&QVWJ=26&LMTIME=20261201";
  std::map<std::string, Stored> stored;
};

// The request count tells the two kinds of failure apart. "Nothing stored" carries the right
// number 77, so it is final after one request; a wrong or missing number and an empty answer cost
// a second request.
TEST_F(ServerRestore, CheckAnswers) {
  const struct {
    const char* name;
    std::string answer;
    bool ok;
    const char* message;
    std::size_t requests;
  } cases[] = {
      {"a stored set", "XZWB=77&QVWJ=3&LMTIME=20261201", true,
       "　　服务器上有你于20261201备份的词组文件，你确定要恢复吗？", 1},
      {"another server", "XZWB=78&QVWJ=3&LMTIME=1", false, kWrongServer, 2},
      {"no reply number", "QVWJ=3", false, kWrongServer, 2},
      {"nothing stored", "XZWB=77&QVWJ=0", false, kNothingStored, 1},
      {"empty answer", "", false, kNoNetwork, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    check_answer = c.answer;
    // A new server for each case starts its request list empty, so the counts do not add up over
    // the table.
    LoopbackServer server([this](const LoopbackRequest& r) { return answer(r); });
    std::string message;
    EXPECT_EQ(islmpostwj(settings(server), message), c.ok);
    EXPECT_EQ(message, c.message);
    // An answer without the reply number is asked for once more by the
    // command-line downloader. The password is in the body, never in the
    // address.
    EXPECT_EQ(server.requests().size(), c.requests);
    for (const LoopbackRequest& request : server.requests()) {
      EXPECT_EQ(request.method, "POST");
      EXPECT_EQ(request.target, "/rezod/srf.php");
      EXPECT_EQ(request.body, "KZJK=rurur&XZWB=21&SIM=m1&NA=me&PA=p%26ss%20word&BH=xm");
    }
  }
  // No address set: said plainly, not blamed on the network.
  std::string message;
  ServerSettings none;
  EXPECT_FALSE(islmpostwj(none, message));
  EXPECT_EQ(message, kNoServerAddress);
}

// The command lines of this process's children.
std::vector<std::string> child_command_lines() {
  std::vector<std::string> lines;
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    const std::string pid = entry.path().filename();
    // Only the all-digit names in /proc are processes.
    if (pid.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream stat_file(entry.path() / "stat");
    std::string stat((std::istreambuf_iterator<char>(stat_file)), std::istreambuf_iterator<char>());
    // The program name stands in parentheses and may itself hold blanks or ')', so the fields are
    // counted from the last ')'. For "12 (a b) S 7", close + 2 is the S, and the next field, 7, is
    // the parent's id.
    const std::size_t close = stat.rfind(')');
    // A process that ended during the walk leaves nothing to read, and is passed over here.
    if (close == std::string::npos) continue;
    std::istringstream fields(stat.substr(close + 2));
    std::string state;
    long parent = 0;
    if (!(fields >> state >> parent) || parent != ::getpid()) continue;
    std::ifstream cmdline(entry.path() / "cmdline");
    std::string line((std::istreambuf_iterator<char>(cmdline)), std::istreambuf_iterator<char>());
    // The arguments in cmdline are separated by NULs; as blanks they can be searched as one line.
    std::replace(line.begin(), line.end(), '\0', ' ');
    lines.push_back(line);
  }
  return lines;
}

// libcurl's answer to the check fails the test of the reply number, so the
// command-line downloader asks again: the form goes as a POST body to the
// script's address, read from the program's standard input; the account
// never shows on its command line. Its answer is taken without a test of
// its own, and judged as libcurl's would be.
TEST_F(ServerRestore, TheDownloaderAsksAgainWhenLibcurlsAnswerFails) {
  const struct {
    const char* name;
    LoopbackReply first, second;
    bool ok;
    const char* message;
  } cases[] = {
      {"no reply number, then the set", {200, "QVWJ=3"}, {200, "XZWB=77&QVWJ=3&LMTIME=20261201"}, true,
       "　　服务器上有你于20261201备份的词组文件，你确定要恢复吗？"},
      {"libcurl fails, the program's answer is wrong", {503, "busy"}, {200, "XZWB=78&QVWJ=3"}, false, kWrongServer},
      {"libcurl fails, nothing stored", {503, "busy"}, {200, "XZWB=77&QVWJ=0"}, false, kNothingStored},
      {"both fail", {503, "busy"}, {503, "busy"}, false, kNoNetwork},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::atomic<int> served{0};
    std::mutex seen_mutex;
    std::vector<std::string> command_lines;
    // The first request gets libcurl's answer. At the second, the downloader is still waiting for
    // its reply, so it is certainly running and its command line can be read from /proc before the
    // answer goes out.
    LoopbackServer server([&](const LoopbackRequest&) {
      if (served++ == 0) return c.first;
      const std::lock_guard<std::mutex> lock(seen_mutex);
      command_lines = child_command_lines();
      return c.second;
    });
    std::string message;
    EXPECT_EQ(islmpostwj(settings(server), message), c.ok);
    EXPECT_EQ(message, c.message);
    ASSERT_EQ(server.requests().size(), 2u);
    for (const LoopbackRequest& request : server.requests()) {
      EXPECT_EQ(request.method, "POST");
      EXPECT_EQ(request.target, "/rezod/srf.php");
      EXPECT_EQ(request.body, "KZJK=rurur&XZWB=21&SIM=m1&NA=me&PA=p%26ss%20word&BH=xm");
    }
    const std::lock_guard<std::mutex> lock(seen_mutex);
    // One child and no more: the first request came from this process itself.
    ASSERT_EQ(command_lines.size(), 1u);
    EXPECT_EQ(command_lines[0].rfind("curl ", 0), 0u) << command_lines[0];
    // The password is looked for both raw and encoded, in case either form is passed as an
    // argument.
    for (const char* secret : {"PA=", "ss%20word", "p&ss", "NA=me"})
      EXPECT_EQ(command_lines[0].find(secret), std::string::npos) << command_lines[0];
    // The file that takes the downloader's answer is gone after the call, whether the check
    // succeeded or not.
    EXPECT_FALSE(exists(data_file(kDownloaderAnswer)));
  }
}

// A good checksum answer is 4 bytes, then "LMOK&WJMD5=" (11 bytes), then 32 upper-case digits: 47
// bytes. The cases move LMOK to the front, drop or add one digit, or change the letters' case. In
// the last case the checksum of empty content is right, yet a content answer with nothing behind
// its 4 bytes is still not written.
TEST_F(ServerRestore, EachFileIsCheckedBeforeItIsWritten) {
  const std::string content = "dictionary bytes";
  const std::string md5 = lmmd5(content);
  std::string lower = md5;
  // std::tolower is undefined for negative values, hence the cast to unsigned char.
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const struct {
    const char* name;
    Stored stored;
    bool written;
  } cases[] = {
      {"a good file", {content}, true},
      {"one byte", {"x"}, true},
      {"checksum answer of 4 bytes", {content, "0000"}, false},
      {"LMOK elsewhere", {content, "LMOK&WJMD5=" + md5}, false},
      {"31 characters", {content, "0000LMOK&WJMD5=" + md5.substr(1)}, false},
      {"33 characters", {content, "0000LMOK&WJMD5=" + md5 + "0"}, false},
      {"lower case", {content, "0000LMOK&WJMD5=" + lower}, false},
      {"wrong checksum", {content, "0000LMOK&WJMD5=" + lmmd5("other")}, false},
      {"refused", {content, "", "abcdLMER"}, false},
      {"content answer of 4 bytes", {"", "0000LMOK&WJMD5=" + lmmd5(""), "0000"}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    stored = {{"lumocyzk.zvd", c.stored}};
    // The file is asked for as .zvd but written as .bak. The old content shows that a refused
    // download leaves an earlier file untouched.
    write(data_file("lumocyzk.bak"), "old");
    LoopbackServer server([this](const LoopbackRequest& r) { return answer(r); });
    EXPECT_EQ(lmdownwj(settings(server), "lumocyzk.zvd"), c.written);
    EXPECT_EQ(read(data_file("lumocyzk.bak")), c.written ? c.stored.content : "old");
  }
}

TEST_F(ServerRestore, WholeTableLandsUnderTheNamesTheImeReads) {
  for (int i = 0; i < kRestorableFiles; ++i) stored[getbcwj(i)] = {"content of " + getbcwj(i)};
  // The checksum answer still belongs to the real content, so only the comparison after the
  // download can reject this file. The others must be restored all the same.
  stored["lmwbpy.txt"].file_answer = "0000tampered";
  LoopbackServer server([this](const LoopbackRequest& r) { return answer(r); });
  QuietContext quiet;
  EXPECT_EQ(backsjwj0(settings(server), quiet), kRestorableFiles - 1);
  for (int i = 0; i < kRestorableFiles; ++i) {
    const std::string name = getbcwj(i);
    SCOPED_TRACE(name);
    if (name == "lmwbpy.txt") {
      EXPECT_FALSE(exists(data_file(restored_name(name))));
      continue;
    }
    EXPECT_EQ(read(data_file(restored_name(name))), "content of " + name);
  }
  EXPECT_EQ(restored_name("lumocyzk.zvd"), "lumocyzk.bak");
  EXPECT_EQ(restored_name("cwbzlcz2.zvd"), "cwbzlcz2.zvd");
  EXPECT_EQ(restored_name("userck.txt"), "suserck.txt");
  EXPECT_EQ(restored_name("lmszsj43.zvd"), "lmszsj43.zvd");
  EXPECT_FALSE(exists(data_file("userck.txt")));
  // Two requests for each file, checksum and content; the tampered one also needed both before it
  // could be refused.
  EXPECT_EQ(server.requests().size(), 2u * kRestorableFiles);
}

TEST_F(ServerRestore, TaskAsksFirstAndRestoresOnTheSecondRun) {
  // Only one name of the table is stored. The server answers LMER for the others, so the second
  // run reports 1 file.
  stored = {{"lumodwdw.txt", {"phrases"}}};
  LoopbackServer server([this](const LoopbackRequest& r) { return answer(r); });
  const ServerSettings s = settings(server);
  // The task gets no settings from its caller, so they have to be in server.conf.
  write(data_file("server.conf"), "address=" + s.address + "\naccount=me\npassword=p&ss word\nmachine=m1\nreply_number=77\n");
  TaskParams params;
  params.server_mode = true;
  QuietContext quiet;
  TaskResult first = server_restore_task(params, quiet);
  EXPECT_EQ(first.control_after, 1);
  EXPECT_EQ(first.state_after, 1);
  EXPECT_FALSE(exists(data_file("lumodwdw.txt")));
  // The first run only asked and handed back control_after 1; passing that 1 in is what starts the
  // download.
  params.control = 1;
  TaskResult second = server_restore_task(params, quiet);
  EXPECT_EQ(second.message.value(), "已经恢复了1个数据文件，请重新启动机器后使用！！");
  EXPECT_EQ(read(data_file("lumodwdw.txt")), "phrases");

  // control is still 1 here, so this shows that the confirmed run checks the server again before
  // it restores.
  check_answer = "XZWB=77&QVWJ=0";
  TaskResult nothing = server_restore_task(params, quiet);
  EXPECT_EQ(nothing.message.value(), kNothingStored);
  EXPECT_EQ(nothing.state_after, 0);
}

// The digits are upper case, which the checksum comparison above relies on.
TEST(Md5, KnownDigests) {
  EXPECT_EQ(lmmd5(""), "D41D8CD98F00B204E9800998ECF8427E");
  EXPECT_EQ(lmmd5("abc"), "900150983CD24FB0D6963F7D28E17F72");
}

}  // namespace
}  // namespace datamgr
