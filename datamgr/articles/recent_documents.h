// The documents the desktop lists as recently used
// ("~/.local/share/recently-used.xbel"): their addresses are decoded as
// file URIs (percent escapes and XML entities included); only local files
// whose names end in ".doc", ".docx", ".txt" or ".wps" are taken.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace datamgr {

inline constexpr char kRecentlyUsedFile[] = ".local/share/recently-used.xbel";
// The list is read up to this size.
inline constexpr std::size_t kRecentlyUsedMax = 4u << 20;
// A shorter list holds no document.
inline constexpr std::size_t kRecentlyUsedMin = 50;

// The local paths of the documents listed in the XBEL text, in its order.
std::vector<std::string> recent_document_paths(std::string_view xbel);

// The list of the user's home; empty when there is none.
std::vector<std::string> recent_documents();

}  // namespace datamgr
