#include "datamgr/server/downloader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <optional>

#include "common/debuglog.h"
#include "common/dirs.h"

namespace datamgr {

namespace {

// curl's exit status for an answer it could not write.
constexpr int kCurlWriteError = 23;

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

std::size_t file_size(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && st.st_size > 0 ? static_cast<std::size_t>(st.st_size) : 0;
}

// Whether the program was stopped by its file-size limit: the write that
// would pass it raises SIGXFSZ (curl fails with a write error where that
// signal is ignored), after the bytes up to the limit are written.
bool stopped_at_limit(const ProcessResult& result, const std::string& answer_path, std::size_t max) {
  const bool limit_reached = (result.outcome == ProcessResult::Outcome::Signalled && result.code == SIGXFSZ) ||
                             result.exited_with(kCurlWriteError);
  return limit_reached && file_size(answer_path) == max;
}

// The folder of a path ("." for a bare name).
std::string folder_of(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

}  // namespace

ArgVector downloader_arguments(const ServerSettings& settings, const std::string& url, bool post,
                               const std::string& answer_path, std::size_t max, const std::string& trust_bundle,
                               const std::string& trust_folder) {
  // The limit holds whatever the server declares or leaves undeclared (a
  // chunked or close-delimited answer), unlike curl's --max-filesize, which
  // curl before 8.4 applies to a declared length only, and it cuts the
  // answer at the limit as libcurl's is cut, rather than refusing it.
  ArgVector args{kFileSizeLimiter, "--fsize=" + std::to_string(max), "--", kDownloaderProgram};
  // "-q" first: a ~/.curlrc could turn the certificate checks off.
  for (const char* arg : {"-q", "--silent", "--show-error", "--fail", "--proto", "=https,http", "--max-time"})
    args.push_back(arg);
  args.push_back(std::to_string(settings.timeout_seconds));
  if (!trust_bundle.empty()) {
    // --cacert replaces the program's own bundle: this one holds the
    // system's certificates and the ca_file's.
    args.push_back("--cacert");
    args.push_back(trust_bundle);
    if (!trust_folder.empty()) {
      args.push_back("--capath");
      args.push_back(trust_folder);
    }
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

bool run_downloader(const ServerSettings& settings, const std::string& url, const std::string& form,
                    std::size_t max, const std::string& answer_path, const SystemTrust& system) {
  // The ca_file joins the system's certificates, as it does for libcurl;
  // one without a certificate fails the transfer, as it does there.
  const bool extra_trust = !settings.ca_file.empty();
  const std::optional<TrustBundle> bundle =
      extra_trust ? TrustBundle::make(folder_of(answer_path), system.bundle, settings.ca_file) : std::nullopt;
  if (extra_trust && !bundle) return false;
  const ArgVector args = downloader_arguments(settings, url, !form.empty(), answer_path, max,
                                              bundle ? bundle->path() : std::string(), system.folder);
  const std::chrono::milliseconds limit = std::chrono::seconds(settings.timeout_seconds) + kDownloaderGrace;
  const ProcessResult result = spawn_wait_input(args, form, limit);
  if (result.exited_with(0) || stopped_at_limit(result, answer_path, max)) return true;
  // A transfer cut off by the time limit or a lost connection leaves the
  // beginning of an answer, which would pass for the whole one (a short
  // hot-word list over the full one): taken as nothing, as libcurl's is.
  if (result.outcome == ProcessResult::Outcome::TimedOut)
    log_error(std::string("data manager: stopped ") + kDownloaderProgram + " at its time limit");
  else if (result.started())  // else spawn has said why
    log_error(std::string("data manager: ") + kDownloaderProgram + " ended with status " +
              std::to_string(result.code));
  return false;
}

std::string download_with_program(const ServerSettings& settings, const std::string& url, const std::string& form,
                                  std::size_t max, const SystemTrust& system) {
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
  if (!run_downloader(settings, url, form, max, answer.path(), system)) return {};
  return answer.read(max);
}

}  // namespace datamgr
