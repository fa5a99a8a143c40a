/*
 * Works out the maker's site from the text of "server.conf" and keeps the answer for the life of
 * the process. maker_site reads the file once and passes its text to maker_site_from, which falls
 * back to the default; maker_site_host cuts the scheme off the kept value.
 */
#include "common/maker_site.h"

#include <fstream>
#include <sstream>

#include "common/debuglog.h"
#include "common/dirs.h"

namespace {

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

bool usable_site(std::string_view site) {
  for (std::string_view scheme : {"https://", "http://"}) {
    // The scheme is matched in lower case only, and a scheme with nothing after it is refused.
    if (site.substr(0, scheme.size()) != scheme || site.size() == scheme.size()) continue;
    for (char c : site)
      if (static_cast<unsigned char>(c) <= ' ' || c == '"' || c == '\'' || c == '\\') return false;
    return true;
  }
  return false;
}

}  // namespace

std::string maker_site_from(std::string_view text) {
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = trimmed(text.substr(at, end - at));
    at = end + 1;
    const std::size_t eq = line.find('=');
    if (eq == std::string_view::npos || trimmed(line.substr(0, eq)) != "site") continue;
    std::string_view value = trimmed(line.substr(eq + 1));
    while (!value.empty() && value.back() == '/') value.remove_suffix(1);
    if (usable_site(value)) return std::string(value);
    log_error("server.conf: site \"" + std::string(value) + "\" is no http(s) address; the default is used");
  }
  return kDefaultMakerSite;
}

const std::string& maker_site() {
  // Initialised once, even with several threads calling; later edits of the file are not seen. A
  // file that cannot be opened leaves the text empty, which gives the default.
  static const std::string site = [] {
    std::ifstream in(data_path("server.conf"), std::ios::binary);
    std::ostringstream text;
    if (in) text << in.rdbuf();
    return maker_site_from(text.str());
  }();
  return site;
}

std::string maker_site_host() {
  const std::string& site = maker_site();
  const std::size_t scheme = site.find("://");
  return scheme == std::string::npos ? site : site.substr(scheme + 3);
}
