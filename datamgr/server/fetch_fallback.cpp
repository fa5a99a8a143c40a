/*
 * Sends a request through libcurl and, if isqvxzwbOK rejects the answer, repeats it through the
 * command-line downloader, whose answer a caller must test itself.
 */
#include "datamgr/server/fetch_fallback.h"

#include <cstdlib>

#include "common/keyvalue.h"
#include "datamgr/server/downloader.h"

namespace datamgr {

namespace {

constexpr char kReplyNumberKey[] = "XZWB=";
constexpr std::size_t kReplyNumberMax = 20;

}  // namespace

bool carries_reply_number(std::string_view answer, int reply_number) {
  const std::string value = getlmstr_value(answer, kReplyNumberKey, kReplyNumberMax, '&');
  // atoi turns empty text into 0, so without the emptiness test a missing field would match a
  // reply number of 0.
  return !value.empty() && std::atoi(value.c_str()) == reply_number;
}

int isqvxzwbOK(std::string_view answer, int mode, int reply_number) {
  if (answer.empty()) return 1;
  if (mode == kAcceptReplyNumber && !carries_reply_number(answer, reply_number)) return 1;
  return 0;
}

std::string readhttpsj(const ServerSettings& settings, const std::string& url, const std::string& form,
                       std::size_t max, int mode) {
  // A failed fetch becomes empty text, which no mode accepts.
  std::string answer = fetch(settings, url, form, max).value_or(std::string());
  if (isqvxzwbOK(answer, mode, settings.reply_number) == 0) return answer;
  return download_with_program(settings, url, form, max);
}

}  // namespace datamgr
