#include "datamgr/server/http_fetch.h"

#include <curl/curl.h>
#include <openssl/err.h>
#include <openssl/ssl.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <unistd.h>

#include "common/debuglog.h"
#include "common/dirs.h"
#include "datamgr/server/certificates.h"
#include "datamgr/utilities.h"

namespace datamgr {

namespace {

struct Sink {
  std::FILE* file = nullptr;
  std::size_t left = 0;
};

// Writes what fits under the limit and quietly drops the rest (the answer
// is cut, not refused).
std::size_t on_data(char* data, std::size_t size, std::size_t count, void* user) {
  Sink& sink = *static_cast<Sink*>(user);
  const std::size_t bytes = size * count;
  const std::size_t kept = bytes < sink.left ? bytes : sink.left;
  if (kept > 0 && std::fwrite(data, 1, kept, sink.file) != kept) return 0;  // aborts the transfer
  sink.left -= kept;
  return bytes;
}

// libcurl's hook on the OpenSSL context of a transfer, after it has loaded
// the system's certificates: adds those of the settings' ca_file.
CURLcode add_trusted_certificates(CURL*, void* ssl_ctx, void* data) {
  const std::string& path = *static_cast<const std::string*>(data);
  const std::vector<Certificate> certs = read_certificates(path);
  X509_STORE* store = SSL_CTX_get_cert_store(static_cast<SSL_CTX*>(ssl_ctx));
  if (certs.empty() || !store) return CURLE_SSL_CACERT_BADFILE;
  int added = 0;
  for (const Certificate& cert : certs)
    if (X509_STORE_add_cert(store, cert.get()) == 1) ++added;
  ERR_clear_error();  // a certificate already in the store is not an error here
  return added > 0 ? CURLE_OK : CURLE_SSL_CACERT_BADFILE;
}

void global_init() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct CurlDeleter {
  void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

std::string trimmed(std::string s) {
  while (!s.empty() && (s.back() == '\r' || s.back() == '\n' || s.back() == ' ')) s.pop_back();
  std::size_t start = 0;
  while (start < s.size() && s[start] == ' ') ++start;
  return s.substr(start);
}

}  // namespace

ServerSettings read_server_settings() {
  ServerSettings settings;
  const std::optional<std::string> text = read_whole_file(data_path(kServerSettingsFile));
  if (!text) return settings;
  std::size_t at = 0;
  while (at < text->size()) {
    std::size_t end = text->find('\n', at);
    if (end == std::string::npos) end = text->size();
    const std::string line = trimmed(text->substr(at, end - at));
    at = end + 1;
    const std::size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    const std::string key = trimmed(line.substr(0, eq));
    std::string value = trimmed(line.substr(eq + 1));
    if (key == "address") {
      while (!value.empty() && value.back() == '/') value.pop_back();
      settings.address = value;
    } else if (key == "ca_file") {
      settings.ca_file = value;
    } else if (key == "account") {
      settings.account = value;
    } else if (key == "password") {
      settings.password = value;
    } else if (key == "machine") {
      settings.machine = value;
    } else if (key == "reply_number") {
      settings.reply_number = std::atoi(value.c_str());
    }
  }
  return settings;
}

namespace {

struct UrlDeleter {
  void operator()(CURLU* u) const { curl_url_cleanup(u); }
};

// One part of a parsed URL; none when the URL has no such part.
std::optional<std::string> url_part(CURLU* url, CURLUPart part) {
  char* text = nullptr;
  if (curl_url_get(url, part, &text, 0) != CURLUE_OK || !text) return std::nullopt;
  std::string value = text;
  curl_free(text);
  return value;
}

bool loopback_host(const std::string& host) {
  if (host == "localhost" || host == "[::1]") return true;
  // 127.0.0.0/8 written as a dotted quad (libcurl has normalised the forms
  // a resolver would also take, such as "127.1").
  unsigned a = 0, b = 0, c = 0, d = 0;
  char rest = 0;
  return std::sscanf(host.c_str(), "%u.%u.%u.%u%c", &a, &b, &c, &d, &rest) == 4 && a == 127 && b < 256 &&
         c < 256 && d < 256;
}

}  // namespace

bool allowed_url(const std::string& url) {
  // Parsed, not matched by prefix: in "http://127.0.0.1:x@host" the host is
  // "host", and the password would go there in the clear.
  std::unique_ptr<CURLU, UrlDeleter> parsed(curl_url());
  if (!parsed || curl_url_set(parsed.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK) return false;
  const std::optional<std::string> scheme = url_part(parsed.get(), CURLUPART_SCHEME);
  const std::optional<std::string> host = url_part(parsed.get(), CURLUPART_HOST);
  if (!scheme || !host || host->empty()) return false;
  // Credentials never travel in an address.
  if (url_part(parsed.get(), CURLUPART_USER) || url_part(parsed.get(), CURLUPART_PASSWORD)) return false;
  if (*scheme == "https") return true;
  return *scheme == "http" && loopback_host(*host);
}

std::optional<std::string> fetch(const ServerSettings& settings, const std::string& url, const std::string& post_body,
                                 std::size_t max) {
  if (!allowed_url(url)) {
    log_error("data manager: refusing to fetch from a server address that is neither https nor loopback");
    return std::nullopt;
  }
  global_init();
  std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
  if (!curl) return std::nullopt;

  // The answer goes to an unnamed temporary file first; a half-received
  // answer is never taken for the whole one.
  std::string pattern = data_path("downfile.XXXXXX");
  if (pattern.empty()) return std::nullopt;
  const int fd = mkstemp(pattern.data());
  if (fd < 0) {
    log_error("data manager: cannot create a temporary file for a download");
    return std::nullopt;
  }
  unlink(pattern.c_str());
  std::unique_ptr<std::FILE, FileCloser> file(fdopen(fd, "w+b"));
  if (!file) {
    close(fd);
    return std::nullopt;
  }
  Sink sink{file.get(), max};

  CURL* c = curl.get();
  curl_easy_setopt(c, CURLOPT_URL, url.c_str());
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "https,http");
  curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "https");
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
  // The extra certificate joins the system's trusted ones; CURLOPT_CAINFO
  // would replace them all.
  if (!settings.ca_file.empty()) {
    curl_easy_setopt(c, CURLOPT_SSL_CTX_FUNCTION, add_trusted_certificates);
    curl_easy_setopt(c, CURLOPT_SSL_CTX_DATA, const_cast<std::string*>(&settings.ca_file));
  }
  curl_easy_setopt(c, CURLOPT_TIMEOUT, settings.timeout_seconds);
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, on_data);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &sink);
  if (!post_body.empty()) {
    curl_easy_setopt(c, CURLOPT_POSTFIELDS, post_body.c_str());
    curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE, static_cast<long>(post_body.size()));
  }
  const CURLcode result = curl_easy_perform(c);
  long status = 0;
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
  if (result != CURLE_OK) {
    log_error(std::string("data manager: download failed: ") + curl_easy_strerror(result));
    return std::nullopt;
  }
  if (status != 200) {
    log_error("data manager: the server answered with HTTP status " + std::to_string(status));
    return std::nullopt;
  }
  std::string answer(max - sink.left, '\0');
  std::rewind(file.get());
  if (!answer.empty() && std::fread(answer.data(), 1, answer.size(), file.get()) != answer.size()) return std::nullopt;
  return answer;
}

}  // namespace datamgr
