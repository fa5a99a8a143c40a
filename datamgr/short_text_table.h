// The short texts ("lumodwdw.txt"), typed by their code in the
// numbers-and-short-texts state of the input-method process and shown on
// its soft keyboard. GB text of records: a code of 2 to 4 characters 'a' ..
// 'z' or '0' .. '9', CR LF, the text (20 to 2000 bytes), then 13 '$' and
// CR LF. Readers find a record after a run of '$' and the line-end bytes
// behind it; two '#' right after a run end the table.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace datamgr {

inline constexpr char kShortTextFile[] = "lumodwdw.txt";
inline constexpr char kShortTextSeparator[] = "$$$$$$$$$$$$$\r\n";
inline constexpr std::size_t kMinShortText = 20;
inline constexpr std::size_t kMaxShortText = 2000;
inline constexpr std::size_t kMaxShortTextCode = 4;

// Why the GB text and code cannot be added (the page's message); none when
// they can.
std::optional<std::string> short_text_problem(std::string_view text, std::string_view code);

// The record: code, CR LF, text, separator.
std::string short_text_record(std::string_view code, std::string_view text);

// Whether a record of the table (the bytes after a run of '$' and the
// control bytes behind it) begins with the whole record.
bool has_short_text(std::string_view table, std::string_view record);

// The table with the record added where readers find it: before an end
// mark, else at the end (behind a separator, which an empty table or one
// whose last text lacks its separator gets first).
std::string with_short_text(std::string table, std::string_view record);

// The page's OK: checks the UTF-8 text and code, adds the record unless it
// is there, and returns the page's message.
std::string add_short_text(std::string_view text_utf8, std::string_view code_utf8);

}  // namespace datamgr
