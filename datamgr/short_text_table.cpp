#include "datamgr/short_text_table.h"

#include "common/encoding.h"
#include "datamgr/user_file.h"

namespace datamgr {

namespace {

constexpr char kNoText[] = "请输入或粘贴要增加的短文！";
constexpr char kTextTooShort[] = "较短的短文请通过非标准词增加！";
constexpr char kTextTooLong[] = "所输入短文太长，请重新输入！";
constexpr char kTextHasSeparator[] = "短文中不能含有“$”字符，请修改后再增加！";
constexpr char kNoCode[] = "请输入该短文的编码！";
constexpr char kBadCode[] = "短文编码为2-4位小写字母和数字！";
constexpr char kAlreadyThere[] = "系统短文库已经包含有该短文！";
constexpr char kEndMark[] = "##";

bool is_code_char(char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

// Walks the starts of the records as the readers find them; `visit` gets
// each start and returns true to stop there. The position where the walk
// stopped, or npos when it ran out.
template <typename Visit>
std::size_t walk_records(std::string_view table, Visit visit) {
  std::size_t at = 0;
  for (;;) {
    at = table.find('$', at);
    if (at == std::string_view::npos) return at;
    while (at < table.size() && table[at] == '$') ++at;
    while (at < table.size() && static_cast<unsigned char>(table[at]) < 0x20) {
      if (table[at] == '\0') return std::string_view::npos;
      ++at;
    }
    if (at >= table.size()) return std::string_view::npos;
    if (visit(at)) return at;
  }
}

}  // namespace

std::optional<std::string> short_text_problem(std::string_view text, std::string_view code) {
  if (text.size() <= 1) return kNoText;
  if (text.size() < kMinShortText) return kTextTooShort;
  if (text.size() > kMaxShortText) return kTextTooLong;
  // A '$' would end the text there and start a record of its own.
  if (text.find('$') != std::string_view::npos) return kTextHasSeparator;
  if (code.size() <= 1) return kNoCode;
  if (code.size() > kMaxShortTextCode) return kBadCode;
  for (char c : code)
    if (!is_code_char(c)) return kBadCode;
  return std::nullopt;
}

std::string short_text_record(std::string_view code, std::string_view text) {
  std::string record(code);
  record += "\r\n";
  record += text;
  record += kShortTextSeparator;
  return record;
}

bool has_short_text(std::string_view table, std::string_view record) {
  return walk_records(table, [&](std::size_t at) { return table.compare(at, record.size(), record) == 0; }) !=
         std::string_view::npos;
}

std::string with_short_text(std::string table, std::string_view record) {
  drop_trailing_nuls(table);
  const std::string_view view(table);
  const std::size_t end_mark =
      walk_records(view, [&](std::size_t at) { return view.compare(at, 2, kEndMark) == 0; });
  if (end_mark != std::string_view::npos) {
    table.insert(end_mark, record);
    return table;
  }
  std::size_t last = table.size();
  while (last > 0 && static_cast<unsigned char>(table[last - 1]) < 0x20) --last;
  // Readers find a record only behind a run of '$': an empty table gets
  // one, and so does a last text that lacks its separator.
  if (last == 0 || table[last - 1] != '$') table += kShortTextSeparator;
  table += record;
  return table;
}

std::string add_short_text(std::string_view text_utf8, std::string_view code_utf8) {
  const std::string text = utf8_to_gb(text_utf8);
  const std::string code = utf8_to_gb(code_utf8);
  if (std::optional<std::string> problem = short_text_problem(text, code)) return *problem;
  const std::string record = short_text_record(code, text);
  UserFile file = read_user_file(kShortTextFile);
  if (file.state == UserFile::State::Unreadable) return kReadFailed;
  if (has_short_text(file.bytes, record)) return kAlreadyThere;
  if (!write_user_file(kShortTextFile, with_short_text(std::move(file.bytes), record))) return kWriteFailed;
  return kAddedRestartIme;
}

}  // namespace datamgr
