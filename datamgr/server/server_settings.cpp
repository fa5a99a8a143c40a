#include "datamgr/server/server_settings.h"

#include <sys/stat.h>

#include <utility>
#include <vector>

#include "common/debuglog.h"
#include "common/dirs.h"
#include "common/fileio.h"
#include "datamgr/server/http_fetch.h"
#include "datamgr/utilities.h"

namespace datamgr {

namespace {

// The settings file is read whole; one larger than this is not ours.
constexpr std::size_t kSettingsMax = 65536;

std::string key_of(const std::string& line) {
  const std::size_t eq = line.find('=');
  if (eq == std::string::npos) return {};
  std::size_t begin = 0;
  std::size_t end = eq;
  while (begin < end && (line[begin] == ' ' || line[begin] == '\t')) ++begin;
  while (end > begin && (line[end - 1] == ' ' || line[end - 1] == '\t')) --end;
  return line.substr(begin, end - begin);
}

// A value that would end its line, or hide in one, is refused.
bool one_line(const std::string& value) {
  for (const char c : value)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return false;
  return true;
}

}  // namespace

std::string server_settings_text(const std::string& old_text, const ServerAccount& account) {
  std::vector<std::pair<std::string, std::string>> values = {{"address", account.address},
                                                             {"account", account.account}};
  if (account.password) values.emplace_back("password", *account.password);
  std::vector<bool> written(values.size(), false);
  std::string text;
  std::size_t at = 0;
  while (at < old_text.size()) {
    std::size_t end = old_text.find('\n', at);
    const std::size_t next = end == std::string::npos ? old_text.size() : end + 1;
    if (end == std::string::npos) end = old_text.size();
    std::string line = old_text.substr(at, end - at);
    at = next;
    const std::string key = key_of(line);
    bool replaced = false;
    for (std::size_t i = 0; i < values.size(); ++i) {
      if (key != values[i].first) continue;
      // A key given twice keeps only its first line: the reader takes the
      // last one, which would otherwise win over the new value.
      if (!written[i]) text += values[i].first + "=" + values[i].second + "\n";
      written[i] = true;
      replaced = true;
    }
    if (!replaced) text += line + "\n";
  }
  for (std::size_t i = 0; i < values.size(); ++i)
    if (!written[i]) text += values[i].first + "=" + values[i].second + "\n";
  return text;
}

std::string save_server_account(const ServerAccount& account) {
  std::string address = account.address;
  while (!address.empty() && address.back() == '/') address.pop_back();
  if (!address.empty() && !allowed_url(address + "/")) return kAddressRefused;
  if (!one_line(address) || !one_line(account.account) || (account.password && !one_line(*account.password)))
    return kValueRefused;
  const std::string path = data_path(kServerSettingsFile);
  if (path.empty()) return kSettingsNotSaved;
  const std::optional<std::string> old_text = read_whole_file(path);
  if (old_text && old_text->size() > kSettingsMax) {
    log_error("data manager: " + path + " is too large to be a settings file; not changed");
    return kSettingsNotSaved;
  }
  // The saved file keeps the mode of the one it replaces: make that the
  // user's alone before the password goes in.
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0 && (st.st_mode & 077) != 0 && ::chmod(path.c_str(), 0600) != 0) {
    log_error("data manager: cannot make " + path + " private; the account is not saved");
    return kSettingsNotSaved;
  }
  ServerAccount cleaned = account;
  cleaned.address = address;
  const std::string text = server_settings_text(old_text.value_or(""), cleaned);
  if (!wfile(path, text.data(), text.size())) return kSettingsNotSaved;
  return kSettingsSaved;
}

}  // namespace datamgr
