/*
 * Restores the account's stored files in two presses of the page. Each press first runs
 * islmpostwj, which asks the server whether a stored set exists; only a press with control 1 goes
 * on to backsjwj0. That walks the name table and hands each name to lmdownwj, which gets the
 * checksum, then the content, and writes the file only when both agree. Nothing is kept here
 * between presses, so settings and check are fresh each time.
 */
#include "datamgr/server/server_restore.h"

#include <openssl/evp.h>

#include <cstdio>
#include <cstdlib>

#include "common/debuglog.h"
#include "common/fileio.h"
#include "common/keyvalue.h"
#include "datamgr/backup_set.h"
#include "datamgr/server/fetch_fallback.h"
#include "datamgr/page_tasks.h"
#include "datamgr/server/server_settings.h"

namespace datamgr {

namespace {

constexpr char kMarkerOk[] = "LMOK";
constexpr char kMarkerRefused[] = "LMER";
constexpr std::size_t kMarkerAt = 4;
constexpr std::size_t kMd5Chars = 32;

// The marker fills bytes 4 to 7, after a four-byte prefix: "0000LMOK" matches kMarkerOk, while an
// answer under 8 bytes matches nothing.
bool marker_is(const std::string& answer, const char* marker) {
  return answer.size() >= kMarkerAt + 4 && answer.compare(kMarkerAt, 4, marker) == 0;
}

// A missing field gives empty text and so 0, which islmpostwj counts as nothing stored.
int number_field(const std::string& answer, const char* key, std::size_t max) {
  return std::atoi(getlmstr_value(answer, key, max, '&').c_str());
}

// The answers are not echoed to standard output ("lur1=", "lur2=" of the
// original client): they answer requests that carry the account, and a
// copy in a terminal or a log helps no user.
// The checksum and the file itself come from libcurl alone: the
// command-line downloader stands in only for the may-restore check.
std::optional<std::string> ask(const ServerSettings& settings, int op, std::string_view down, std::size_t max) {
  return fetch(settings, request_url(settings), request_form(settings, op, down), max);
}

}  // namespace

std::string lmmd5(std::string_view data) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  // On failure the empty result cannot equal a 32-character checksum, so lmdownwj refuses the
  // file.
  if (EVP_Digest(data.data(), data.size(), digest, &length, EVP_md5(), nullptr) != 1) return {};
  static const char kHex[] = "0123456789ABCDEF";
  std::string hex;
  for (unsigned int i = 0; i < length; ++i) {
    hex += kHex[digest[i] >> 4];
    hex += kHex[digest[i] & 15];
  }
  return hex;
}

std::string query_value(std::string_view value) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  // The byte must be unsigned: 0xE4 then gives the indexes 14 and 4 and becomes "%E4", where a
  // negative char would index outside kHex.
  for (unsigned char c : value) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
        c == '_' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

std::string request_form(const ServerSettings& settings, int op, std::string_view down) {
  // In the request XZWB carries the operation; in the answer the same key carries the reply
  // number.
  std::string form = "KZJK=rurur&XZWB=" + std::to_string(op) + "&SIM=" + query_value(settings.machine) +
                     "&NA=" + query_value(settings.account) + "&PA=" + query_value(settings.password) + "&BH=xm";
  if (op == 23 || op == 24) form += "&DOWN=" + query_value(down);
  return form;
}

std::string request_url(const ServerSettings& settings) { return settings.address + "/rezod/srf.php"; }

std::string restored_name(std::string_view stored) {
  // The process keeps the user's phrases in suserck.txt and reads its
  // settings from the live files; a ".bak" of those would never be read.
  if (stored == "userck.txt") return "suserck.txt";
  if (stored == "lmszsj43.zvd" || stored == "cfontset.zvd") return std::string(stored);
  return getxtwjname(stored);
}

bool islmpostwj(const ServerSettings& settings, std::string& message) {
  if (settings.address.empty()) {
    message = kNoServerAddress;
    return false;
  }
  const std::string answer =
      readhttpsj(settings, request_url(settings), request_form(settings, 21), kSmallAnswerMax, kAcceptReplyNumber);
  if (answer.empty()) {
    message = kNoNetwork;
    return false;
  }
  // readhttpsj returns the downloader's answer untested, so the reply number is checked again
  // before any field is believed.
  if (!carries_reply_number(answer, settings.reply_number)) {
    message = kWrongServer;
    return false;
  }
  if (number_field(answer, "QVWJ=", 20) <= 0) {
    message = kNothingStored;
    return false;
  }
  char text[256];
  std::snprintf(text, sizeof text, "　　服务器上有你于%d备份的词组文件，你确定要恢复吗？",
                number_field(answer, "LMTIME=", 30));
  message = text;
  return true;
}

bool lmdownwj(const ServerSettings& settings, const std::string& name) {
  const std::optional<std::string> sum = ask(settings, 23, name, kSmallAnswerMax);
  if (!sum || !marker_is(*sum, kMarkerOk)) return false;
  const std::string md5 = getlmstr_value(*sum, "WJMD5=", 50, '&');
  if (md5.size() != kMd5Chars) return false;
  const std::optional<std::string> file = ask(settings, 24, name, kFileAnswerMax);
  // The first four bytes are not file content, so an answer of four bytes or fewer holds no file.
  // A refusal has its marker where the content would start.
  if (!file || file->size() <= kMarkerAt || marker_is(*file, kMarkerRefused)) return false;
  const std::string_view content = std::string_view(*file).substr(kMarkerAt);
  // Compared before writing, so a damaged file, or one cut at kFileAnswerMax, leaves the existing
  // data alone. The match is case-sensitive, and lmmd5 gives upper case.
  if (lmmd5(content) != md5) {
    log_error("data manager: " + name + " from the server does not match its checksum");
    return false;
  }
  return lmwsjwj(restored_name(name), content.data(), content.size());
}

int backsjwj0(const ServerSettings& settings, TaskContext& context) {
  int restored = 0;
  for (int index = 0;; ++index) {
    context.progress(index < 25 ? index : 25);
    const std::string name = getbcwj(index);
    // A name shorter than four characters marks the end of the table; the loop has no other bound.
    if (name.size() < 4) break;
    // A stop takes effect between files, and those already restored stay in place.
    if (context.stop_requested()) break;
    // A file that fails is left out of the count and the next one is still tried.
    if (lmdownwj(settings, name)) ++restored;
  }
  return restored;
}

TaskResult server_restore_task(const TaskParams& params, TaskContext& context) {
  const ServerSettings settings = read_server_settings();
  TaskResult result;
  std::string message;
  if (!islmpostwj(settings, message)) {
    result.state_after = 0;
    result.control_after = 0;
    result.message = message;
    return result;
  }
  if (params.control != 1) {  // the first press: ask, and leave the restore pending
    result.state_after = 1;
    result.control_after = 1;
    result.message = message;
    return result;
  }
  context.show_bar();
  char text[128];
  // The whole restore runs while this argument is evaluated, before the message is formatted.
  std::snprintf(text, sizeof text, "已经恢复了%d个数据文件，请重新启动机器后使用！！", backsjwj0(settings, context));
  result.control_after = 0;
  result.message = text;
  return result;
}

void register_server_restore_task() { set_page_task(PageId::Restore, true, server_restore_task); }

}  // namespace datamgr
