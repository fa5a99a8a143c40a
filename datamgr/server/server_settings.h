// Saving the server settings that the user enters in the "服务器设置"
// dialog: the server address, the account name and the password go into
// "server.conf" in the data dir, beside the lines the user wrote by hand
// (ca_file, machine, reply_number, site, comments), which are kept. The file
// holds a password, so it is written for the user alone (mode 0600).
#pragma once

#include <optional>
#include <string>

namespace datamgr {

// The button of the restore and hot-word pages that opens the dialog.
inline constexpr char kServerSettingsButton[] = "服务器设置";
// What the pages say when no server address is set.
inline constexpr char kNoServerAddress[] = "没有设置服务器地址，请点击“服务器设置”！";
inline constexpr char kSettingsSaved[] = "服务器设置已经保存！";
inline constexpr char kSettingsNotSaved[] = "服务器设置无法保存！";
inline constexpr char kAddressRefused[] = "服务器地址须以https://开头！";
inline constexpr char kValueRefused[] = "帐号和密码不能含有控制字符！";

struct ServerAccount {
  std::string address;
  std::string account;
  std::optional<std::string> password;  // none: keep the saved one
};

// The settings text with the account's lines set: an existing line of each
// key is replaced in place, a missing one appended; every other line stays
// as it was.
std::string server_settings_text(const std::string& old_text, const ServerAccount& account);

// Checks and saves the account; returns the message the page shows (one of
// the texts above).
std::string save_server_account(const ServerAccount& account);

}  // namespace datamgr
