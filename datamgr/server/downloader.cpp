#include "datamgr/server/downloader.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "common/debuglog.h"
#include "common/dirs.h"

namespace datamgr {

namespace {

// The answer file, removed on every way out: it may hold what the server
// keeps for the account.
class AnswerFile {
 public:
  explicit AnswerFile(std::string path) : path_(std::move(path)) {}
  AnswerFile(const AnswerFile&) = delete;
  AnswerFile& operator=(const AnswerFile&) = delete;
  ~AnswerFile() { ::unlink(path_.c_str()); }

  // An empty file of mode 0600 in place of any old one. The program then
  // writes into it and keeps its mode: a file it created itself would
  // follow the umask.
  bool make() const {
    ::unlink(path_.c_str());
    const int fd = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    ::close(fd);
    return true;
  }

  // At most `max` bytes of the file.
  std::string read(std::size_t max) const {
    std::string bytes;
    const int fd = ::open(path_.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return bytes;
    char block[65536];
    while (bytes.size() < max) {
      const std::size_t want = std::min(sizeof block, max - bytes.size());
      const ssize_t got = ::read(fd, block, want);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) break;
      bytes.append(block, static_cast<std::size_t>(got));
    }
    ::close(fd);
    return bytes;
  }

  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace

ArgVector downloader_arguments(const ServerSettings& settings, const std::string& url, bool post,
                               const std::string& answer_path) {
  // "-q" first: a ~/.curlrc could turn the certificate checks off.
  ArgVector args{kDownloaderProgram, "-q",          "--silent", "--show-error", "--fail",
                 "--proto",          "=https,http", "--max-time", std::to_string(settings.timeout_seconds)};
  if (!settings.ca_file.empty()) {
    args.push_back("--cacert");
    args.push_back(settings.ca_file);
  }
  args.push_back("-o");
  args.push_back(answer_path);
  if (post) {
    // "@-": the form comes from standard input, byte for byte.
    for (const char* arg : {"-X", "POST", "--data-binary", "@-"}) args.push_back(arg);
  }
  args.push_back("--");
  args.push_back(url);
  return args;
}

std::string download_with_program(const ServerSettings& settings, const std::string& url, const std::string& form,
                                  std::size_t max) {
  if (!allowed_url(url)) {
    log_error("data manager: refusing to fetch from a server address that is neither https nor loopback");
    return {};
  }
  const std::string path = data_path(kDownloaderAnswer);
  if (path.empty()) return {};
  const AnswerFile answer(path);
  if (!answer.make()) {
    log_error("data manager: cannot make the downloader's answer file " + path);
    return {};
  }
  const ArgVector args = downloader_arguments(settings, url, !form.empty(), answer.path());
  const std::chrono::milliseconds limit = std::chrono::seconds(settings.timeout_seconds) + kDownloaderGrace;
  const ProcessResult result = spawn_wait_input(args, form, limit);
  if (result.exited_with(0)) return answer.read(max);
  // A transfer cut off by the time limit or a lost connection leaves the
  // beginning of an answer, which would pass for the whole one (a short
  // hot-word list over the full one): taken as nothing, as libcurl's is.
  if (result.outcome == ProcessResult::Outcome::TimedOut)
    log_error(std::string("data manager: stopped ") + kDownloaderProgram + " at its time limit");
  else if (result.started())  // else spawn has said why
    log_error(std::string("data manager: ") + kDownloaderProgram + " ended with status " +
              std::to_string(result.code));
  return {};
}

}  // namespace datamgr
