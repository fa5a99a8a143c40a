/*
 * Adds one phrase definition to a user file as a read, check, append and rewrite of the whole
 * file. add_user_code drives the steps: both texts become GB first, because the length limits and
 * the file itself count GB bytes, and each failed step returns its message before anything is
 * written. The other functions work only on their arguments, so no state is kept between calls.
 */
#include "datamgr/user_codes.h"

#include "common/encoding.h"
#include "datamgr/user_file.h"

namespace datamgr {

namespace {

constexpr char kNoPhrase[] = "请输入非标准词组！";
constexpr char kPhraseTooLong[] = "所输入词组太长，请重新输入！";
constexpr char kPhraseControl[] = "词组中不能含有换行等控制字符，请重新输入！";
constexpr char kNoCode[] = "请输入该词组的编码！";
constexpr char kBadCode[] = "词组的编码为二至四个小写字母！";
constexpr char kAlreadyThere[] = "系统词库已经包含有该词组！";

bool is_line_end(char c) { return c == '\r' || c == '\n'; }

}  // namespace

const char* user_code_file(int tab) { return tab == 1 ? kPinyinUserCodes : kWubiUserCodes; }

std::optional<std::string> user_code_problem(std::string_view phrase, std::string_view code) {
  // Sizes are bytes: two are enough, so one Chinese character or two letters pass, while a single
  // letter counts as no phrase.
  if (phrase.size() <= 1) return kNoPhrase;
  if (phrase.size() > kMaxUserPhrase) return kPhraseTooLong;
  // A line end inside the phrase would start a definition of its own.
  for (char c : phrase)
    if (static_cast<unsigned char>(c) < 0x20) return kPhraseControl;
  if (code.size() <= 1) return kNoCode;
  if (code.size() > kMaxUserCode) return kBadCode;
  for (char c : code)
    if (c < 'a' || c > 'z') return kBadCode;
  return std::nullopt;
}

std::string user_code_line(std::string_view code, std::string_view phrase) {
  std::string line(code);
  line += ' ';
  line += phrase;
  line += "\r\n";
  return line;
}

bool has_user_code_line(std::string_view file, std::string_view line) {
  for (std::size_t at = 0; at < file.size(); ++at) {
    // A match counts only at a line start; otherwise "ab X" would be found inside a line "cab X".
    if (at > 0 && !is_line_end(file[at - 1])) continue;
    // The line carries its CR LF, so a longer phrase with the same beginning does not count as
    // present.
    if (file.compare(at, line.size(), line) == 0) return true;
  }
  return false;
}

std::string with_user_code_line(std::string file, std::string_view line) {
  drop_trailing_nuls(file);
  if (!file.empty() && !is_line_end(file.back())) file += "\r\n";
  file += line;
  return file;
}

std::string add_user_code(int tab, std::string_view phrase_utf8, std::string_view code_utf8) {
  const std::string phrase = utf8_to_gb(phrase_utf8);
  const std::string code = utf8_to_gb(code_utf8);
  if (std::optional<std::string> problem = user_code_problem(phrase, code)) return *problem;
  const std::string line = user_code_line(code, phrase);
  const char* name = user_code_file(tab);
  UserFile file = read_user_file(name);
  // A missing file passes on with empty bytes and is created by the write; an unreadable one must
  // stop here, or its definitions would be replaced by this single line.
  if (file.state == UserFile::State::Unreadable) return kReadFailed;
  if (has_user_code_line(file.bytes, line)) return kAlreadyThere;
  if (!write_user_file(name, with_user_code_line(std::move(file.bytes), line))) return kWriteFailed;
  return kAddedRestartIme;
}

}  // namespace datamgr
