// The user-defined codes of phrases ("non-standard phrases": phrases with
// letters, digits or symbols), one file per input mode, which the
// input-method process searches when the code is typed. GB text, one
// definition a line: a code of 2 to 4 letters 'a' .. 'z', one blank, the
// phrase (2 to 48 bytes), CR LF. New definitions go at the end.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace datamgr {

inline constexpr char kWubiUserCodes[] = "lumozdym.zvd";
inline constexpr char kPinyinUserCodes[] = "lmpyzdym.zvd";
inline constexpr std::size_t kMaxUserPhrase = 48;
inline constexpr std::size_t kMaxUserCode = 4;

// The file of the tab: the Pinyin one on tab 1, else the Wubi one.
const char* user_code_file(int tab);

// Why the GB phrase and code cannot be defined (the page's message); none
// when they can.
std::optional<std::string> user_code_problem(std::string_view phrase, std::string_view code);

// The definition's line: code, blank, phrase, CR LF.
std::string user_code_line(std::string_view code, std::string_view phrase);

// Whether a line of the file (at its start or after a line end) begins with
// the whole line.
bool has_user_code_line(std::string_view file, std::string_view line);

// The file with the line appended (a line end first when the last line has
// none).
std::string with_user_code_line(std::string file, std::string_view line);

// The page's OK: checks the UTF-8 phrase and code, adds the definition to
// the tab's file unless it is there, and returns the page's message.
std::string add_user_code(int tab, std::string_view phrase_utf8, std::string_view code_utf8);

}  // namespace datamgr
