#include "datamgr/server/certificates.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <unistd.h>

#include <cerrno>

#include "common/debuglog.h"
#include "datamgr/utilities.h"

namespace datamgr {

namespace {

struct BioDeleter {
  void operator()(BIO* bio) const { BIO_free(bio); }
};
using Bio = std::unique_ptr<BIO, BioDeleter>;

bool write_all(int fd, const std::string& bytes) {
  for (std::size_t done = 0; done < bytes.size();) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// The file when it holds 1 to `max` bytes; none when it is empty, cannot
// be read or is larger (only max + 1 bytes are read to tell).
std::optional<std::string> read_at_most(const std::string& path, std::size_t max) {
  std::string bytes(max + 1, '\0');
  const std::size_t n = lmreadwj0(path, bytes.data(), bytes.size());
  if (n == 0 || n > max) return std::nullopt;
  bytes.resize(n);
  return bytes;
}

// The system's bundle: some hundred certificates.
constexpr std::size_t kSystemBundleMax = 4 << 20;

// A certificate written back as PEM text: only what OpenSSL read as a
// certificate goes into the bundle, whatever else the file held.
std::string pem_text(X509* cert) {
  const Bio bio(BIO_new(BIO_s_mem()));
  if (!bio || PEM_write_bio_X509(bio.get(), cert) != 1) return {};
  char* data = nullptr;
  const long size = BIO_get_mem_data(bio.get(), &data);
  return size > 0 ? std::string(data, static_cast<std::size_t>(size)) : std::string();
}

}  // namespace

std::vector<Certificate> read_certificates(const std::string& path) {
  std::vector<Certificate> certs;
  const std::optional<std::string> pem = read_at_most(path, kCertificateFileMax);
  if (!pem) {
    log_error("data manager: cannot read the certificate file " + path);
    return certs;
  }
  const Bio bio(BIO_new_mem_buf(pem->data(), static_cast<int>(pem->size())));
  if (!bio) return certs;
  while (X509* cert = PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr)) certs.emplace_back(cert);
  ERR_clear_error();  // the end of the file reads as an error
  if (certs.empty()) log_error("data manager: no certificate in " + path);
  return certs;
}

SystemTrust libcurl_system_trust() {
  const curl_version_info_data* info = curl_version_info(CURLVERSION_NOW);
  SystemTrust trust;
  if (info && info->cainfo) trust.bundle = info->cainfo;
  if (info && info->capath) trust.folder = info->capath;
  return trust;
}

std::optional<TrustBundle> TrustBundle::make(const std::string& folder, const std::string& system_bundle,
                                             const std::string& ca_file) {
  const std::vector<Certificate> extra = read_certificates(ca_file);
  if (extra.empty()) return std::nullopt;
  std::string bytes =
      system_bundle.empty() ? std::string() : read_at_most(system_bundle, kSystemBundleMax).value_or(std::string());
  if (!bytes.empty() && bytes.back() != '\n') bytes += '\n';
  for (const Certificate& cert : extra) bytes += pem_text(cert.get());

  std::string path = folder + "/cabundle.XXXXXX";
  const int fd = ::mkostemp(path.data(), O_CLOEXEC);  // mode 0600
  if (fd < 0) {
    log_error("data manager: cannot make the downloader's certificate file in " + folder);
    return std::nullopt;
  }
  TrustBundle bundle(path);
  const bool written = write_all(fd, bytes);
  if (::close(fd) != 0 || !written) {
    log_error("data manager: cannot write the downloader's certificate file " + path);
    return std::nullopt;  // the bundle removes the file
  }
  return bundle;
}

TrustBundle::~TrustBundle() {
  if (!path_.empty()) ::unlink(path_.c_str());
}

}  // namespace datamgr
