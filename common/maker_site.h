// The maker's web site: where the help pages, the bug-report script and the
// home-page link point. A setting: "site=https://host" in the data dir's
// "server.conf" (the file that also names the data manager's server), else
// the default below.
#pragma once

#include <string>
#include <string_view>

inline constexpr char kDefaultMakerSite[] = "https://divovazedu.cn";

// The site from the text of a "server.conf": scheme and host without a
// trailing slash; the default when the file has no usable "site=" line
// (only http:// and https:// addresses are taken, since the address goes to
// the user's browser).
std::string maker_site_from(std::string_view settings_text);

// The site as set for this user, read once per process.
const std::string& maker_site();
// The site without its scheme, as the status bar shows it.
std::string maker_site_host();
