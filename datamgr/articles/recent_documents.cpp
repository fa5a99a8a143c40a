/*
 * Finds document paths in the desktop's recent-files list by scanning the text for href
 * attributes, without an XML parser. Each value passes through entity decoding, a check for the
 * file scheme, conversion to a local path, and finally the length and ending tests. An address
 * that fails one of them is dropped and the scan goes on. Order and duplicates stay as the list
 * has them.
 */
#include "datamgr/articles/recent_documents.h"

#include <glib.h>

#include <memory>

#include "common/dirs.h"
#include "common/fileio.h"
#include "datamgr/utilities.h"

namespace datamgr {
namespace {

constexpr std::string_view kHref = "href=\"";

// Undoes the XML entities of an attribute value; false for one it does
// not know (the address is then not trusted).
bool unescape_xml(std::string_view value, std::string& out) {
  static constexpr std::pair<std::string_view, char> kEntities[] = {
      {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
  out.clear();
  // One pass, and decoded output is not scanned again: "&amp;lt;" becomes "&lt;", not "<".
  for (std::size_t i = 0; i < value.size();) {
    if (value[i] != '&') {
      out += value[i++];
      continue;
    }
    bool known = false;
    for (const auto& [entity, c] : kEntities) {
      if (value.substr(i, entity.size()) == entity) {
        out += c;
        i += entity.size();
        known = true;
        break;
      }
    }
    if (!known) return false;
  }
  return true;
}

// The local file a URI names; empty for other URIs and other hosts.
std::string local_file(const std::string& uri) {
  gchar* host = nullptr;
  // GLib undoes the percent escapes here and allocates both strings; `host` gets its owner only
  // after this call has filled it.
  std::unique_ptr<gchar, decltype(&g_free)> path(g_filename_from_uri(uri.c_str(), &host, nullptr), g_free);
  std::unique_ptr<gchar, decltype(&g_free)> host_owner(host, g_free);
  if (!path) return {};
  if (host && *host && std::string_view(host) != "localhost") return {};
  return path.get();
}

bool document_ending(const std::string& path) {
  for (const char* ending : {".doc", ".docx", ".txt", ".wps"})
    if (isbottomtext(path, ending)) return true;
  return false;
}

}  // namespace

std::vector<std::string> recent_document_paths(std::string_view xbel) {
  std::vector<std::string> paths;
  if (xbel.size() < kRecentlyUsedMin) return paths;
  for (std::size_t at = xbel.find(kHref); at != std::string_view::npos; at = xbel.find(kHref, at)) {
    at += kHref.size();
    const std::size_t end = xbel.find('"', at);
    if (end == std::string_view::npos) break;
    std::string uri;
    // On a rejected address `at` stays at the start of the value, already past this href, so the
    // next search still moves forward.
    if (!unescape_xml(xbel.substr(at, end - at), uri) || uri.compare(0, 7, "file://") != 0) continue;
    std::string path = local_file(uri);
    if (!path.empty() && path.size() <= kMaxPath && document_ending(path)) paths.push_back(std::move(path));
    at = end;
  }
  return paths;
}

std::vector<std::string> recent_documents() {
  const std::string home = home_dir();
  if (home.empty()) return {};
  const std::string list_path = join_path(home, kRecentlyUsedFile);
  std::string xbel(kRecentlyUsedMax, '\0');
  // Cuts the buffer from its full limit to the length lmreadwj0 returns, before the text is
  // searched.
  xbel.resize(lmreadwj0(list_path, xbel.data(), xbel.size()));
  return recent_document_paths(xbel);
}

}  // namespace datamgr
