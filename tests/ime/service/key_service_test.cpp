// The key service against the real server and engine: the server runs on a
// thread of the test process (or, where it must end the process, in a forked
// child) on a temporary data dir, with the generated data of the build tree.
#include "ime/service/key_service.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <thread>

#include "common/common.h"
#include "ime/engine/composition.h"
#include "ime/service/key_service_commands.h"
#include "ime/service/startup.h"
#include "ime/service/key_service_client.h"
#include "ime/settings/settings_panel.h"
#include "support/temp_home.h"

namespace {

const std::string kGeneratedData = std::string(TEST_BINARY_DIR) + "/../install-dir";

// Waits up to ten seconds for a child; its wait status, or -1.
int wait_child(pid_t pid) {
  for (int i = 0; i < 1000; ++i) {
    int status = 0;
    if (::waitpid(pid, &status, WNOHANG) == pid) return status;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ::kill(pid, SIGKILL);
  ::waitpid(pid, nullptr, 0);
  return -1;
}

// A fresh home with the build tree's generated data as the install dir.
class GeneratedDataHome : public TempHome {
 protected:
  void SetUp() override {
    TempHome::SetUp();
    ::setenv(kInstallDirEnv, kGeneratedData.c_str(), 1);
    ::unsetenv("DISPLAY");  // Caps Lock reads then find no X server: off
    getlmwbdir();
    path_ = key_service_socket_path();
  }
  std::string path_;
};

// The server on a thread of the test process, holding the instance lock.
// A key's reply goes out before the work it left (a Pinyin letter's search,
// what a commit teaches), and without the data block; the key's busy mark
// stays until that work is done. True once it is gone; the limit is only
// there to end a test whose work never finishes, and is generous so that a
// loaded machine (or a sanitized build) still sees the work done.
bool key_work_done() {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (lumokeyflush.load() != 0) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

class KeyServiceTest : public GeneratedDataHome {
 protected:
  void SetUp() override {
    GeneratedDataHome::SetUp();
    ASSERT_EQ(rururCreate(), 1) << "generated data missing in " << kGeneratedData;
    capslockbz = 0;
    set_data_ready();
    lock_ = lock_key_service(path_);
    ASSERT_GE(lock_, 0);
    server_ = std::thread([this] { end_ = sevkeyxx0(path_); });
    ASSERT_TRUE(wait_for_socket(path_));
  }
  void TearDown() override {
    if (server_.joinable()) {
      SRFXX stop{};
      stop.magic = kStopMagic;
      send_request(path_, stop);
      server_.join();
      EXPECT_EQ(end_, ServerEnd::kStopNow);
      EXPECT_FALSE(exists(path_));
    }
    if (lock_ >= 0) ::close(lock_);
    set_data_ready();
    GeneratedDataHome::TearDown();
  }

  Reply ask(const SRFXX& sent) {
    auto reply = send_request(path_, sent);
    EXPECT_TRUE(reply.has_value());
    return reply.value_or(Reply{});
  }
  Reply key(std::uint32_t keysym, std::uint8_t shift_key = 0) {
    return ask(key_request(keysym, shift_key));
  }
  // Wubi with its dictionary loaded, as after a mode switch.
  static void use_wubi() {
    szsj1.english_mode = 0;
    szsj1.pinyin_mode = 0;
    DataBlockLock block(kCallerKeyEntry);
    ASSERT_TRUE(block);
    readbmpczwj(block.get());
  }
  void expect_serving() {
    const Reply pong = ask(request(kCmdPing));
    EXPECT_EQ(pong.bytes, kSrfxxSize);
    EXPECT_EQ(srfxx_reply_text(pong.record), "R");
  }

  int lock_ = -1;
  std::thread server_;
  ServerEnd end_ = ServerEnd::kFailed;
};

TEST_F(KeyServiceTest, CommandTable) {
  struct Case {
    const char* name;
    std::uint32_t magic;
    std::uint32_t command;
    const char* text;
    std::uint32_t reply_magic;
    const char* reply_text;
  };
  const Case cases[] = {
      {"ping", kRequestMagic, kCmdPing, "", kReplyMagic, "R"},
      {"nothing", kRequestMagic, kCmdNothing, "abc", kReplyMagic, ""},
      {"stop without 6", kRequestMagic, kCmdStop, "5", kReplyMagic, ""},
      {"unknown command", kRequestMagic, 9, "abc", kReplyMagic, "xy"},
      {"show windows", kRequestMagic, kCmdWindow, "1", kReplyMagic, ""},
      {"wrong magic", 1234, kCmdPing, "abc", 1234, "abc"},
  };
  for (const Case& c : cases) {
    SRFXX sent = request(c.command, c.text);
    sent.magic = c.magic;
    sent.state[5] = 77;  // state bytes travel back untouched
    sent.scale = 125;
    const Reply reply = ask(sent);
    ASSERT_EQ(reply.bytes, kSrfxxSize) << c.name;
    EXPECT_EQ(reply.record.magic, c.reply_magic) << c.name;
    EXPECT_EQ(reply.record.command, c.magic == kRequestMagic ? 0u : c.command) << c.name;
    EXPECT_EQ(srfxx_reply_text(reply.record), c.reply_text) << c.name;
    EXPECT_EQ(reply.record.state[5], 77) << c.name;
    EXPECT_EQ(reply.record.scale, 125) << c.name;
    if (c.magic != kRequestMagic) {
      EXPECT_EQ(std::memcmp(reply.record.bytes(), sent.bytes(), kSrfxxSize), 0) << c.name;
    }
  }
}

TEST_F(KeyServiceTest, StateRequestTogglesCapsLockWithoutAskingX) {
  // The first request reads the indicators (no display here: off), then
  // each "3" toggles the kept state and "1" leaves it.
  const std::pair<const char*, int> steps[] = {{"1", 1}, {"3", 2}, {"3", 1}, {"1", 1}, {"3", 2}};
  for (auto [text, caps] : steps) {
    const Reply reply = ask(request(kCmdState, text));
    ASSERT_EQ(reply.bytes, kSrfxxSize);
    EXPECT_EQ(reply.record.magic, kReplyMagic);
    EXPECT_EQ(reply.record.state[kStCapsLock], caps) << text;
    EXPECT_EQ(srfxx_reply_text(reply.record), text) << "state replies keep the text";
    EXPECT_EQ(reply.record.state[kStPinyinMode], szsj1.pinyin_mode);
    EXPECT_EQ(reply.record.state[kStBuildDigit], runbz);
    EXPECT_EQ(reply.record.state[kStDataManager], 0);
  }
}

// The add-on routes each key by this state: it is read as one picture, never
// half-way through a soft-keyboard click that changes it under the block.
TEST_F(KeyServiceTest, StateRequestWaitsForAClickInProgress) {
  std::optional<DataBlockLock> click;
  click.emplace(kCallerSoftKeyboard);
  ASSERT_TRUE(*click);
  skbz = 0;
  sfhbz = 0;
  bigkeysh = 0;
  std::optional<Reply> reply;
  std::thread asking([&] { reply = send_request(path_, request(kCmdState, "1")); });
  std::this_thread::sleep_for(std::chrono::milliseconds(150));  // the request reaches the block
  // The click shows the keyboard with its symbol list, in steps.
  skbz = 1;
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  sfhbz = 1;
  bigkeysh = 1;
  click.reset();
  asking.join();
  ASSERT_TRUE(reply.has_value());
  EXPECT_EQ(reply->record.state[kStSoftKeyShown], 1);
  EXPECT_EQ(reply->record.state[kStSymbolList], 1);
  EXPECT_EQ(reply->record.state[kStBigKeyShift], 1);
  skbz = 0;
  sfhbz = 0;
  bigkeysh = 0;
}

// The directories are set once, before the key-service thread starts, which
// reads them from then on: the load does not set them again.
TEST_F(GeneratedDataHome, LoadKeepsTheDirectoriesSetBeforeTheThreads) {
  const std::string data_dir = lmpath;
  ::setenv("HOME", "/nonexistent-home-of-the-test", 1);
  EXPECT_EQ(rururCreate(), 1);
  EXPECT_EQ(lmpath, data_dir) << "a second getlmwbdir would have followed HOME";
}

TEST_F(KeyServiceTest, KeysComposeAndCommitThroughTheEngine) {
  use_wubi();
  for (char c : std::string("wqi")) {
    const Reply reply = key(static_cast<unsigned char>(c));
    ASSERT_EQ(reply.bytes, kSrfxxSize);
    EXPECT_EQ(srfxx_reply_text(reply.record), "");
  }
  EXPECT_EQ(key('y').record.state[kStKeyCount], 4);
  const Reply commit = key(' ');
  EXPECT_EQ(srfxx_reply_text(commit.record), "你");
  EXPECT_EQ(commit.record.state[kStKeyCount], 0);
  EXPECT_EQ(commit.record.command, 0u);
  EXPECT_TRUE(key_work_done()) << "the busy flag is released once the key's work is done";
}

// A Pinyin letter is answered before its candidate search, which runs
// under the data block before the next request: once the key's busy mark
// is gone the search is done, and the next key commits from it.
TEST_F(KeyServiceTest, PinyinLettersAreAnsweredFirstAndTheirSearchIsDoneBeforeAnythingElse) {
  szsj1.english_mode = 0;
  szsj1.pinyin_mode = 1;
  {
    DataBlockLock block(kCallerKeyEntry);
    ASSERT_TRUE(block);
    readbmpczwj(block.get());
  }
  for (char c : std::string("zhongguo")) {
    const Reply reply = key(static_cast<unsigned char>(c));
    ASSERT_EQ(reply.bytes, kSrfxxSize);
    EXPECT_EQ(srfxx_reply_text(reply.record), "");
    ASSERT_TRUE(key_work_done());
    DataBlockLock block(kCallerKeyEntry);
    ASSERT_TRUE(block);
    EXPECT_GT(hzcs, 0) << "after '" << c << "' the candidates are searched";
    EXPECT_EQ(std::string(lumo.keys, strnlen(lumo.keys, sizeof lumo.keys)).back(), c);
  }
  {
    DataBlockLock block(kCallerKeyEntry);
    EXPECT_EQ(gb_to_utf8(std::string(lumo.page_texts, strnlen(lumo.page_texts, sizeof lumo.page_texts)))
                  .find("中国"),
              0u)
        << gb_to_utf8(lumo.page_texts);
  }
  const Reply commit = key(' ');
  EXPECT_EQ(srfxx_reply_text(commit.record), "中国");
  EXPECT_EQ(commit.record.state[kStKeyCount], 0);
}

TEST_F(KeyServiceTest, ShiftCombinationCommitsNothing) {
  use_wubi();
  key('w');
  key('q');
  key('i');
  key('y');
  // Space with Shift held (request byte 12 = 32): the engine runs, the text
  // is dropped, the state bytes are filled.
  const Reply reply = key(' ', 32);
  ASSERT_EQ(reply.bytes, kSrfxxSize);
  EXPECT_EQ(srfxx_reply_text(reply.record), "");
  EXPECT_EQ(reply.record.state[kStCapsLock], capslockbz.load());
  EXPECT_EQ(reply.record.state[kStPinyinMode], szsj1.pinyin_mode);
  EXPECT_EQ(kkey2, 0);
}

TEST_F(KeyServiceTest, ShortRequestGetsNoReplyAndRunsNothing) {
  SRFXX sent = request(kCmdPing);
  for (std::size_t size : {std::size_t{4}, std::size_t{100}, kSrfxxSize - 1}) {
    const auto reply = send_request(path_, sent, size);
    ASSERT_TRUE(reply.has_value());
    EXPECT_EQ(reply->bytes, 0u) << size;
  }
  expect_serving();
}

TEST_F(KeyServiceTest, RequestArrivingInPiecesIsReadWhole) {
  const SRFXX sent = request(kCmdPing);
  const int fd = connect_to(path_);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::send(fd, sent.bytes(), 1000, MSG_NOSIGNAL), 1000);
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  ASSERT_EQ(::send(fd, sent.bytes() + 1000, kSrfxxSize - 1000, MSG_NOSIGNAL),
            static_cast<ssize_t>(kSrfxxSize - 1000));
  SRFXX got{};
  std::size_t n = 0;
  while (n < kSrfxxSize) {
    const ssize_t r = ::recv(fd, got.bytes() + n, kSrfxxSize - n, 0);
    if (r <= 0) break;
    n += static_cast<std::size_t>(r);
  }
  ::close(fd);
  EXPECT_EQ(n, kSrfxxSize);
  EXPECT_EQ(srfxx_reply_text(got), "R");
}

TEST_F(KeyServiceTest, StalledClientIsCutOffByTheReceiveTimeout) {
  const SRFXX sent = request(kCmdPing);
  const int fd = connect_to(path_);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::send(fd, sent.bytes(), 10, MSG_NOSIGNAL), 10);
  // The client neither finishes nor closes; the server gives up on it and
  // closes the connection without a reply.
  char byte = 0;
  EXPECT_EQ(::recv(fd, &byte, 1, 0), 0);
  ::close(fd);
  expect_serving();
}

TEST_F(KeyServiceTest, ClientDrippingItsRequestIsCutOffByTheConnectionsTime) {
  const SRFXX sent = request(kCmdPing);
  const int fd = connect_to(path_);
  ASSERT_GE(fd, 0);
  // One byte every 100 ms would take minutes for a whole record; each byte
  // arriving well inside any per-read time-out must not keep the only
  // server thread for all that time.
  bool cut_off = false;
  for (int i = 0; i < 50 && !cut_off; ++i) {
    if (::send(fd, sent.bytes() + i, 1, MSG_NOSIGNAL) != 1) {
      cut_off = true;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    char byte = 0;
    cut_off = ::recv(fd, &byte, 1, MSG_DONTWAIT) == 0;
  }
  ::close(fd);
  EXPECT_TRUE(cut_off);
  expect_serving();
}

TEST_F(KeyServiceTest, ClientClosingBeforeTheReplyLeavesTheServerRunning) {
  for (int i = 0; i < 20; ++i) {
    const int fd = connect_to(path_);
    ASSERT_GE(fd, 0);
    const SRFXX sent = request(kCmdPing);
    ASSERT_EQ(::send(fd, sent.bytes(), kSrfxxSize, MSG_NOSIGNAL),
              static_cast<ssize_t>(kSrfxxSize));
    ::close(fd);
  }
  expect_serving();
}

TEST_F(KeyServiceTest, RequestsNeedingDataWaitForTheLoadButPingDoesNot) {
  set_data_ready(false);
  // A ping is answered at once, but says "not ready" until the process can
  // serve keys (data loaded, windows up).
  const Reply starting = ask(request(kCmdPing));
  EXPECT_EQ(starting.bytes, kSrfxxSize);
  EXPECT_EQ(starting.record.magic, kReplyMagic);
  EXPECT_EQ(srfxx_reply_text(starting.record), "");
  // Still loading after the wait: dropped without a reply.
  EXPECT_EQ(ask(request(kCmdState, "1")).bytes, 0u);
  // Loading ends while the request waits: it is answered.
  std::thread loader([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    set_data_ready();
  });
  const Reply late = ask(request(kCmdState, "1"));
  loader.join();
  EXPECT_EQ(late.bytes, kSrfxxSize);
  EXPECT_EQ(late.record.magic, kReplyMagic);
  expect_serving();
}

TEST_F(KeyServiceTest, SettingsCommandOpensThePanelAndClosingGivesTheWindowsBack) {
  use_wubi();
  const Reply reply = ask(request(kCmdSettings, ""));
  EXPECT_EQ(reply.bytes, kSrfxxSize);
  // While the panel is up it is the only window served and painted.
  EXPECT_EQ(disconfigbz.load(), 9);
  EXPECT_EQ(fzglbz.load(), 31) << "the panel opens on its first tab";
  EXPECT_EQ(flag_szsj.load(), 1);

  {
    // The exit button, as the main thread runs it with the block it holds.
    DataBlockLock block(kCallerDispatchLast);
    ASSERT_TRUE(block);
    close_settings_panel(block.get());
  }
  EXPECT_EQ(disconfigbz.load(), 0) << "the other windows are served again";
  EXPECT_EQ(flag_szsj.load(), 0);
  EXPECT_EQ(fzglbz.load(), 0);

  // Keys still reach the engine after the panel closed.
  for (char c : std::string("wqi")) key(static_cast<unsigned char>(c));
  EXPECT_EQ(key('y').record.state[kStKeyCount], 4);
  EXPECT_EQ(srfxx_reply_text(key(' ').record), "你");
  expect_serving();
}

TEST_F(KeyServiceTest, SocketIsPrivateToTheUser) {
  struct stat info {};
  ASSERT_EQ(::stat(path_.c_str(), &info), 0);
  EXPECT_TRUE(S_ISSOCK(info.st_mode));
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  ASSERT_EQ(::stat((home() + "/.vozerev").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
}

TEST_F(KeyServiceTest, SecondInstanceExitsAndTheFirstKeepsServing) {
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) sevkeyxx(nullptr);  // never returns
  const int status = wait_child(child);
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_TRUE(exists(path_));
  expect_serving();
}

TEST_F(KeyServiceTest, ConnectionFromAnotherUserGetsNoReply) {
  // Only root can connect as another user; runuser (util-linux, of the
  // base system) and python3 (scripts/deps.sh) are there on every machine.
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to connect as another user";
  ASSERT_EQ(::access("/usr/sbin/runuser", X_OK), 0) << "no /usr/sbin/runuser";
  ASSERT_EQ(::access("/usr/bin/python3", X_OK), 0) << "no /usr/bin/python3";
  // Open the way to the socket, so that only the peer check can refuse.
  std::string folder = path_.substr(0, path_.rfind('/'));
  ::chmod(path_.c_str(), 0666);
  for (std::string dir = folder; dir.size() > 1; dir = dir.substr(0, dir.rfind('/'))) {
    struct stat info {};
    if (::stat(dir.c_str(), &info) == 0) ::chmod(dir.c_str(), (info.st_mode & 07777) | 0011);
  }
  const std::string client =
      "import socket,struct,sys\n"
      "s=socket.socket(socket.AF_UNIX)\n"
      "s.settimeout(5)\n"
      "s.connect(sys.argv[1])\n"
      "n=0\n"
      "try:\n"
      // The server may close before the whole request is sent.
      "  s.sendall(struct.pack('<III',3599,0,1).ljust(2048,b'\\0'))\n"
      "  while True:\n"
      "    b=s.recv(4096)\n"
      "    if not b: break\n"
      "    n+=len(b)\n"
      "except (ConnectionResetError, BrokenPipeError):\n"
      "  pass\n"
      "print(n)\n";
  const std::string script = home() + "/client.py";
  write(script, client);
  ::chmod(home().c_str(), 0711);
  ::chmod(script.c_str(), 0644);
  const std::string command =
      "/usr/sbin/runuser -u nobody -- /usr/bin/python3 " + script + " " + path_ + " 2>&1";
  FILE* out = ::popen(command.c_str(), "r");
  ASSERT_NE(out, nullptr);
  char line[256] = {};
  const bool got_line = std::fgets(line, sizeof line, out) != nullptr;
  ::pclose(out);
  ASSERT_TRUE(got_line);
  EXPECT_STREQ(line, "0\n") << "the other user connected but got no reply";
  expect_serving();
}

// The stops end the process, so the server runs in a forked child.
class KeyServiceStopTest : public GeneratedDataHome {
 protected:
  pid_t start_child_server() {
    const pid_t child = ::fork();
    if (child == 0) {
      rururCreate();
      set_data_ready();
      // A settings change not saved yet: the stop command must save it.
      szsj1.status_x = 1234;
      mark_settings_changed();
      lmstrat2 = 1;
      sevkeyxx(nullptr);
    }
    return child;
  }
  bool settings_saved_with_marker() {
    const std::string saved = read(data_file(kSettingsFile));
    return saved.size() >= 5 && static_cast<unsigned char>(saved[3]) == (1234 & 0xFF) &&
           static_cast<unsigned char>(saved[4]) == (1234 >> 8);
  }
  // Sends `stop` to a server in a child: an empty reply, the child exits
  // with 0 and its socket is gone; `saved` tells whether it saved the
  // settings change first.
  void expect_stopped_by(const SRFXX& stop, bool saved) {
    const pid_t child = start_child_server();
    ASSERT_GT(child, 0);
    ASSERT_TRUE(wait_for_socket(path_));
    const auto reply = send_request(path_, stop);
    ASSERT_TRUE(reply.has_value());
    EXPECT_EQ(reply->bytes, 0u);
    const int status = wait_child(child);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_FALSE(exists(path_));
    EXPECT_EQ(settings_saved_with_marker(), saved);
  }
};

TEST_F(KeyServiceStopTest, StopCommandSavesRemovesTheSocketAndExits) {
  expect_stopped_by(request(kCmdStop, "6"), true);
}

TEST_F(KeyServiceStopTest, StopMagicEndsAtOnceWithoutSaving) {
  SRFXX stop{};
  stop.magic = kStopMagic;
  expect_stopped_by(stop, false);
}

TEST(KeyServiceRecord, ReplyTextIsBoundedAndCutOnACharacter) {
  SRFXX r{};
  std::memset(r.bytes(), 'k', kSrfxxSize);
  set_srfxx_reply_text(r, std::string(3000, 'a'));
  EXPECT_EQ(srfxx_reply_text(r).size(), kReplyTextMax);
  EXPECT_EQ(r.bytes()[kTextOffset + kReplyTextMax], 0);
  EXPECT_EQ(r.bytes()[kReplyTextEnd + 1], 'k') << "bytes behind the text stay";

  // 2008 ASCII bytes then a three-byte character: the character does not fit.
  std::string text(2008, 'a');
  text += "你";
  set_srfxx_reply_text(r, text);
  EXPECT_EQ(srfxx_reply_text(r), std::string(2008, 'a'));

  sockaddr_un address{};
  socklen_t length = 0;
  EXPECT_FALSE(make_service_address(std::string(sizeof address.sun_path, 'x'), address, length));
  EXPECT_TRUE(make_service_address(std::string(sizeof address.sun_path - 1, 'x'), address, length));
  EXPECT_FALSE(make_service_address("", address, length));
  // A path that does not fit is refused, never cut to another file's name.
  EXPECT_EQ(sevkeyxx0("/tmp/" + std::string(sizeof address.sun_path, 'x')), ServerEnd::kFailed);

  set_srfxx_key(r, 0x1008FF1Bu);
  EXPECT_EQ(srfxx_key(r), 0x1008FF1Bu);
  EXPECT_EQ(r.bytes()[kTextOffset], 0x1B);
}

}  // namespace
