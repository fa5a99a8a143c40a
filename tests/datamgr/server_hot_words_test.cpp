// The hot-word download against a loopback server: what is stored, what is
// cut, and that a failure leaves the old list and says so.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string>

#include "datamgr/server/downloader.h"
#include "datamgr/server/hot_words.h"
#include "datamgr/server/http_fetch.h"
#include "datamgr/server/server_settings.h"
#include "server_loopback.h"
#include "support/eventually.h"
#include "support/temp_home.h"

namespace datamgr {
namespace {

using namespace std::chrono_literals;

class HotWords : public TempHome {
 protected:

  ServerSettings settings(const LoopbackServer& server) const {
    ServerSettings s;
    s.address = server.address();
    s.timeout_seconds = 1;
    return s;
  }
};

TEST_F(HotWords, AnswersOfTheServerFileByFile) {
  const std::string big(kHotWordsMax + 100, 'w');
  // The server answers every request alike, so an answer that libcurl
  // cannot use is asked for once more by the command-line downloader.
  const struct {
    const char* name;
    LoopbackReply reply;
    bool stored;
    std::string content;  // of the file afterwards
    std::size_t requests;
  } cases[] = {
      {"a list", {200, "hot words\r\n"}, true, "hot words\r\n", 1},
      {"cut at a NUL", {200, std::string("before\0after", 12)}, true, "before", 1},
      {"cut to the limit", {200, big}, true, big.substr(0, kHotWordsMax), 1},
      {"not found", {404, "no such file"}, false, "old list", 2},
      {"server error", {500, "oops"}, false, "old list", 2},
      {"empty answer", {200, ""}, false, "old list", 2},
      {"NUL first", {200, std::string("\0x", 2)}, false, "old list", 1},
      {"past the time-out", {200, "late", 1500}, false, "old list", 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    write(data_file(kHotWordsFile), "old list");
    LoopbackServer server([&](const LoopbackRequest&) { return c.reply; });
    EXPECT_EQ(lmqvexesj(settings(server), kHotWordsFile), c.stored);
    EXPECT_EQ(read(data_file(kHotWordsFile)), c.content);
    EXPECT_TRUE(eventually([&] { return server.requests().size() == c.requests; }, 10s))
        << server.requests().size() << " requests";
    for (const LoopbackRequest& request : server.requests()) {
      EXPECT_EQ(request.method, "GET");
      EXPECT_EQ(request.target, "/xzwbwj/qvwlrcz0.txt");
    }
    EXPECT_FALSE(exists(data_file(kDownloaderAnswer)));
  }
}

// libcurl's answer fails, the command-line downloader's is taken: cut to
// the limit and at a NUL like libcurl's; its answer file is the user's
// alone while it exists and is gone afterwards.
TEST_F(HotWords, TheDownloaderFetchesWhatLibcurlCouldNot) {
  const std::string big(kHotWordsMax + 100, 'd');
  const struct {
    const char* name;
    LoopbackReply second;
    bool stored;
    std::string content;
  } cases[] = {
      {"a list", {200, "program list\r\n"}, true, "program list\r\n"},
      {"cut to the limit", {200, big}, true, big.substr(0, kHotWordsMax)},
      {"cut at a NUL", {200, std::string("kept\0dropped", 12)}, true, "kept"},
      {"not found either", {404, "no such file"}, false, "old list"},
      {"empty", {200, ""}, false, "old list"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    write(data_file(kHotWordsFile), "old list");
    std::atomic<int> answer_mode{-1};
    std::atomic<int> served{0};
    LoopbackServer server([&](const LoopbackRequest&) {
      if (served++ == 0) return LoopbackReply{503, "busy"};
      struct stat st {};
      if (::stat(data_file(kDownloaderAnswer).c_str(), &st) == 0) answer_mode = st.st_mode & 0777;
      return c.second;
    });
    EXPECT_EQ(lmqvexesj(settings(server), kHotWordsFile), c.stored);
    EXPECT_EQ(read(data_file(kHotWordsFile)), c.content);
    ASSERT_EQ(server.requests().size(), 2u);
    EXPECT_EQ(server.requests()[1].method, "GET");
    EXPECT_EQ(server.requests()[1].target, "/xzwbwj/qvwlrcz0.txt");
    EXPECT_EQ(answer_mode, 0600);
    EXPECT_FALSE(exists(data_file(kDownloaderAnswer)));
  }
}

TEST_F(HotWords, TaskReportsFailureAsFailure) {
  TaskParams params;
  QuietContext quiet;
  // No settings file: no address, and the page says so.
  EXPECT_EQ(hot_words_task(params, quiet).message.value(), kNoServerAddress);
  LoopbackServer server([](const LoopbackRequest&) { return LoopbackReply{200, "list"}; });
  write(data_file(kServerSettingsFile), "# the server\naddress = " + server.address() + "/\n");
  EXPECT_EQ(read_server_settings().address, server.address());
  EXPECT_EQ(hot_words_task(params, quiet).message.value(), kDownloaded);
  EXPECT_EQ(read(data_file(kHotWordsFile)), "list");
}

// A certificate for 127.0.0.1 made for the test, which the client is told
// to trust, or not.
class HotWordsTls : public HotWords {
 protected:
  void SetUp() override {
    HotWords::SetUp();
    cert_ = home() + "/server.pem";
    key_ = home() + "/server.key";
    const std::string command = "openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=127.0.0.1"
                                " -addext subjectAltName=IP:127.0.0.1 -keyout '" + key_ + "' -out '" + cert_ +
                                "' >/dev/null 2>&1";
    // openssl comes with scripts/deps.sh: without a certificate the
    // checks below cannot be tried, which fails them rather than passing.
    ASSERT_EQ(std::system(command.c_str()), 0)
        << "openssl cannot make a test certificate (scripts/deps.sh installs it)";
  }
  // The handshake and transfer may take long on a loaded machine: only a
  // refusal should end a transfer here, never the time limit.
  ServerSettings tls_settings(const LoopbackServer& server) const {
    ServerSettings s = settings(server);
    s.timeout_seconds = 120;
    return s;
  }
  std::string cert_;
  std::string key_;
};

TEST_F(HotWordsTls, TrustedCertificateOnly) {
  write(data_file(kHotWordsFile), "old list");
  LoopbackServer server([](const LoopbackRequest&) { return LoopbackReply{200, "secure list"}; }, cert_, key_);
  ServerSettings untrusted = tls_settings(server);
  EXPECT_FALSE(lmqvexesj(untrusted, kHotWordsFile));
  EXPECT_EQ(read(data_file(kHotWordsFile)), "old list");
  // Refused by libcurl and then by the command-line downloader; the server
  // thread sees a refusal a moment after the client has given up.
  EXPECT_TRUE(eventually([&] { return server.failed_handshakes() == 2; }, 10s)) << server.failed_handshakes();

  ServerSettings trusted = tls_settings(server);
  trusted.ca_file = cert_;
  EXPECT_TRUE(lmqvexesj(trusted, kHotWordsFile));
  EXPECT_EQ(read(data_file(kHotWordsFile)), "secure list");

  // Every certificate of the file is added, not only its first.
  const std::string other_key = home() + "/other.key", other_cert = home() + "/other.pem";
  ASSERT_EQ(std::system(("openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=other -keyout '" + other_key +
                         "' -out '" + other_cert + "' >/dev/null 2>&1")
                            .c_str()),
            0);
  write(home() + "/bundle.pem", read(other_cert) + read(cert_));
  trusted.ca_file = home() + "/bundle.pem";
  write(data_file(kHotWordsFile), "old list");
  EXPECT_TRUE(lmqvexesj(trusted, kHotWordsFile));
  EXPECT_EQ(read(data_file(kHotWordsFile)), "secure list");
  // A file without a certificate fails the transfer rather than trusting
  // nothing new in silence.
  write(home() + "/empty.pem", "not a certificate\n");
  trusted.ca_file = home() + "/empty.pem";
  write(data_file(kHotWordsFile), "old list");
  EXPECT_FALSE(lmqvexesj(trusted, kHotWordsFile));
  EXPECT_EQ(read(data_file(kHotWordsFile)), "old list");
}

// The command-line downloader checks the certificate as libcurl does: with
// the settings' ca_file it trusts the server, without it it does not, and a
// ~/.curlrc that turns the checks off is not read.
TEST_F(HotWordsTls, TheDownloaderChecksTheCertificateToo) {
  write(home() + "/.curlrc", "insecure\n");
  for (const bool trusted : {false, true}) {
    SCOPED_TRACE(trusted);
    write(data_file(kHotWordsFile), "old list");
    std::atomic<int> served{0};
    LoopbackServer server(
        [&](const LoopbackRequest&) {
          return served++ == 0 ? LoopbackReply{503, "busy"} : LoopbackReply{200, "program list"};
        },
        cert_, key_);
    ServerSettings s = settings(server);
    if (trusted) s.ca_file = cert_;
    EXPECT_EQ(lmqvexesj(s, kHotWordsFile), trusted);
    EXPECT_EQ(read(data_file(kHotWordsFile)), trusted ? "program list" : "old list");
    if (trusted) {
      EXPECT_EQ(server.requests().size(), 2u);
    } else {
      EXPECT_TRUE(eventually([&] { return server.failed_handshakes() == 2; }, 10s)) << server.failed_handshakes();
    }
  }
}

TEST(ServerAddress, OnlyHttpsOrLoopback) {
  const struct {
    const char* url;
    bool allowed;
  } cases[] = {
      {"https://example.org/xzwbwj/a", true},  {"http://127.0.0.1:8080/a", true},
      {"http://localhost/a", true},           {"http://example.org/a", false},
      {"http://127.0.0.1.example.org/a", false}, {"ftp://127.0.0.1/a", false},
      {"file:///etc/passwd", false},          {"https://", false},
      // The host is what counts, not how the address begins.
      {"http://127.0.0.1:x@example.org/a", false}, {"http://localhost@example.org/a", false},
      {"http://127.0.0.1%2F@example.org/a", false}, {"http://example.org#@127.0.0.1/a", false},
      {"http://127.8.9.10:99/a", true},        {"http://[::1]:8080/a", true},
      {"http://127.0.0.1.nip.io/a", false},    {"http://1270.0.0.1/a", false},
      // No credentials in any address.
      {"https://me:secret@example.org/a", false}, {"http://me@127.0.0.1/a", false},
  };
  for (const auto& c : cases) EXPECT_EQ(allowed_url(c.url), c.allowed) << c.url;
  ServerSettings plain;
  EXPECT_FALSE(fetch(plain, "http://example.org/a", "", 10));
}

}  // namespace
}  // namespace datamgr
