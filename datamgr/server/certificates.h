// The certificates a download trusts: the system's, which libcurl reads by
// itself, and those of the settings' ca_file, added to them (never in their
// place, so a server with a certificate of a public authority is trusted
// as well as one of the user's own).
#pragma once

#include <openssl/x509.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace datamgr {

// Largest certificate file read: a bundle of a few certificates.
inline constexpr std::size_t kCertificateFileMax = 1 << 20;

struct X509Deleter {
  void operator()(X509* cert) const { X509_free(cert); }
};
using Certificate = std::unique_ptr<X509, X509Deleter>;

// The certificates of a PEM file of at most kCertificateFileMax bytes; none
// (logged) when the file cannot be read, is larger, or holds no certificate.
std::vector<Certificate> read_certificates(const std::string& path);

// What libcurl trusts when it is told nothing: the bundle file and the
// folder of hashed certificates it was built to read ("" when none).
struct SystemTrust {
  std::string bundle;
  std::string folder;
};
SystemTrust libcurl_system_trust();

// The system's bundle and the certificates of a ca_file in one private
// temporary file, for the command-line downloader, whose --cacert replaces
// its bundle rather than adding to it. Removed when this goes.
class TrustBundle {
 public:
  // Written in `folder` (mode 0600); none (logged) when the ca_file holds
  // no certificate, as libcurl then refuses the transfer too, or when the
  // file cannot be written. A system bundle that cannot be read leaves the
  // ca_file's certificates alone, as libcurl has only those then.
  static std::optional<TrustBundle> make(const std::string& folder, const std::string& system_bundle,
                                         const std::string& ca_file);
  TrustBundle(TrustBundle&& other) noexcept : path_(std::move(other.path_)) { other.path_.clear(); }
  TrustBundle& operator=(TrustBundle&&) = delete;
  TrustBundle(const TrustBundle&) = delete;
  TrustBundle& operator=(const TrustBundle&) = delete;
  ~TrustBundle();

  const std::string& path() const { return path_; }

 private:
  explicit TrustBundle(std::string path) : path_(std::move(path)) {}
  std::string path_;
};

}  // namespace datamgr
