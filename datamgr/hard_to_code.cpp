/*
 * Converts the list between the page's UTF-8 and the NUL-ended GB bytes of its file, dropping
 * blanks on the way out.
 */
#include "datamgr/hard_to_code.h"

#include "common/encoding.h"
#include "datamgr/user_file.h"

namespace datamgr {

namespace {

constexpr char kSaved[] = "已经保存！需要重启输入法才能生效！";

}  // namespace

std::string hard_to_code_text() {
  const UserFile file = read_user_file(kHardToCodeFile);
  const std::string_view bytes(file.bytes);
  return gb_to_utf8(bytes.substr(0, bytes.find('\0')));
}

std::string hard_to_code_bytes(std::string_view text_utf8) {
  std::string bytes;
  // Both bytes of a two-byte GB character lie above 0x20, so this byte-wise filter splits none.
  for (char c : utf8_to_gb(text_utf8))
    if (static_cast<unsigned char>(c) > 0x20) bytes += c;
  bytes += '\0';
  return bytes;
}

std::string save_hard_to_code(std::string_view text_utf8) {
  return write_user_file(kHardToCodeFile, hard_to_code_bytes(text_utf8)) ? kSaved : kWriteFailed;
}

}  // namespace datamgr
