// The command-line downloader against a loopback server: it trusts what
// libcurl trusts (the system's certificates and the settings' ca_file), and
// it writes no more of an answer than is read back.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "datamgr/server/certificates.h"
#include "datamgr/server/downloader.h"
#include "datamgr/server/http_fetch.h"
#include "server_loopback.h"
#include "support/temp_home.h"

namespace datamgr {
namespace {

// The files of a folder whose names start with `prefix`.
std::vector<std::string> files_starting(const std::string& folder, const std::string& prefix) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::string name = entry.path().filename();
    if (name.rfind(prefix, 0) == 0) names.push_back(name);
  }
  return names;
}

class Downloader : public TempHome {
 protected:
  void SetUp() override {
    TempHome::SetUp();
    std::filesystem::create_directories(data_dir());
  }
  ServerSettings settings(const LoopbackServer& server, long timeout_seconds = 1) const {
    ServerSettings s;
    s.address = server.address();
    s.timeout_seconds = timeout_seconds;
    return s;
  }
  std::string answer_path() const { return data_file(kDownloaderAnswer); }
  std::string data_dir() const { return std::filesystem::path(answer_path()).parent_path(); }
};

// The answer file holds at most the read limit, whether the server
// declares the length of a longer answer or not (a close-delimited one
// is only known to be too long while it is written); what it holds is the
// answer's beginning, which the downloader's caller takes as the answer
// cut at the limit, as libcurl's is.
TEST_F(Downloader, WritesNoMoreThanTheReadLimit) {
  constexpr std::size_t kMax = 64 * 1024;
  std::string big;
  for (std::size_t i = 0; big.size() < 4 * 1024 * 1024; ++i) big += std::to_string(i) + ",";
  const struct {
    const char* name;
    LoopbackReply reply;
    std::string kept;
  } cases[] = {
      {"declared length past the limit", {200, big}, big.substr(0, kMax)},
      {"no declared length, past the limit", {200, big, 0, true}, big.substr(0, kMax)},
      {"exactly the limit", {200, big.substr(0, kMax), 0, true}, big.substr(0, kMax)},
      {"under the limit", {200, "short answer"}, "short answer"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LoopbackServer server([&](const LoopbackRequest&) { return c.reply; });
    write(answer_path(), "");
    EXPECT_TRUE(run_downloader(settings(server, 60), server.address() + "/xzwbwj/big.txt", "", kMax, answer_path()));
    struct stat st {};
    ASSERT_EQ(::stat(answer_path().c_str(), &st), 0);
    EXPECT_EQ(static_cast<std::size_t>(st.st_size), c.kept.size());
    EXPECT_TRUE(read(answer_path()) == c.kept);
    ::unlink(answer_path().c_str());
  }
  // Through the whole fallback: the answer cut at the limit, the file gone.
  LoopbackServer server([&](const LoopbackRequest&) { return LoopbackReply{200, big, 0, true}; });
  EXPECT_TRUE(download_with_program(settings(server, 60), server.address() + "/xzwbwj/big.txt", "", kMax) ==
              big.substr(0, kMax));
  EXPECT_FALSE(exists(answer_path()));
}

// A certificate for 127.0.0.1 made for the test.
class DownloaderTls : public Downloader {
 protected:
  void SetUp() override {
    Downloader::SetUp();
    // openssl comes with scripts/deps.sh: without a certificate the
    // checks below cannot be tried, which fails them rather than passing.
    ASSERT_TRUE(make_certificate("127.0.0.1", " -addext subjectAltName=IP:127.0.0.1", server_cert_, server_key_))
        << "openssl cannot make a test certificate (scripts/deps.sh installs it)";
    ASSERT_TRUE(make_certificate("other", "", other_cert_, other_key_))
        << "openssl cannot make a test certificate (scripts/deps.sh installs it)";
  }
  bool make_certificate(const std::string& name, const std::string& extra, std::string& cert, std::string& key) {
    cert = home() + "/" + name + ".pem";
    key = home() + "/" + name + ".key";
    const std::string command = "openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=" + name + extra +
                                " -keyout '" + key + "' -out '" + cert + "' >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
  }
  std::string server_cert_, server_key_, other_cert_, other_key_;
};

// With a ca_file, the downloader trusts the system's certificates besides
// it, as libcurl does: a server whose certificate the system trusts (here
// the test's stand-in for the system bundle) is fetched from while the
// ca_file names another; the one the ca_file names is trusted too. The
// combined bundle is the user's alone while it exists and gone afterwards.
TEST_F(DownloaderTls, TrustsTheSystemsCertificatesAndTheCaFile) {
  const struct {
    const char* name;
    std::string system_bundle;
    std::string ca_file;
    bool trusted;
  } cases[] = {
      {"system trusts the server, ca_file another", server_cert_, other_cert_, true},
      {"ca_file trusts the server, system another", other_cert_, server_cert_, true},
      {"neither trusts the server", other_cert_, other_cert_, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::atomic<int> bundle_mode{-1};
    LoopbackServer server(
        [&](const LoopbackRequest&) {
          for (const std::string& name : files_starting(data_dir(), "cabundle.")) {
            struct stat st {};
            if (::stat((data_dir() + "/" + name).c_str(), &st) == 0) bundle_mode = st.st_mode & 0777;
          }
          return LoopbackReply{200, "program list"};
        },
        server_cert_, server_key_);
    ServerSettings s = settings(server, 120);
    s.ca_file = c.ca_file;
    const SystemTrust system{c.system_bundle, ""};
    EXPECT_EQ(download_with_program(s, server.address() + "/xzwbwj/a.txt", "", 1000, system),
              c.trusted ? "program list" : "");
    if (c.trusted) EXPECT_EQ(bundle_mode, 0600);
    EXPECT_TRUE(files_starting(data_dir(), "cabundle.").empty());
  }
  // A ca_file without a certificate fails the transfer, as it does for
  // libcurl, rather than trusting the system's alone in silence.
  write(home() + "/empty.pem", "not a certificate\n");
  LoopbackServer server([](const LoopbackRequest&) { return LoopbackReply{200, "program list"}; }, server_cert_,
                        server_key_);
  ServerSettings s = settings(server, 120);
  s.ca_file = home() + "/empty.pem";
  EXPECT_EQ(download_with_program(s, server.address() + "/xzwbwj/a.txt", "", 1000, SystemTrust{server_cert_, ""}),
            "");
  EXPECT_TRUE(server.requests().empty());
}

// The real system trust is libcurl's own bundle, which the combined bundle
// starts with, followed by the ca_file's certificates.
TEST_F(DownloaderTls, TheBundleHoldsLibcurlsCertificatesThenTheCaFiles) {
  const SystemTrust system = libcurl_system_trust();
  // ca-certificates, which scripts/deps.sh installs, gives libcurl its bundle.
  ASSERT_FALSE(system.bundle.empty()) << "libcurl names no bundle file";
  ASSERT_TRUE(exists(system.bundle)) << "libcurl's bundle " << system.bundle << " is missing (ca-certificates)";
  const std::optional<TrustBundle> bundle = TrustBundle::make(home(), system.bundle, server_cert_);
  ASSERT_TRUE(bundle);
  const std::string bytes = read(bundle->path());
  const std::string system_bytes = read(system.bundle);
  EXPECT_EQ(bytes.compare(0, system_bytes.size(), system_bytes), 0);
  EXPECT_NE(bytes.find(read(server_cert_), system_bytes.size()), std::string::npos);
}

}  // namespace
}  // namespace datamgr
