// Small functions of the data manager: text conversion between UTF-8,
// UTF-16 code units and GB18030, opening a page in the browser, collecting
// a command's output, and whole-file, directory and affix helpers. (The
// helpers it shares with the other programs live in common/.)
//
// Text inside the data manager is GB18030 bytes (characters outside GBK as
// their four-byte sequences); the GTK widgets take UTF-8.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace datamgr {

// Converts the first `length` bytes of `text` (all of it for -1) from the
// named encoding to GB18030 and replaces `text` with the result: 1. On a
// conversion error prints "转换失败: %s" with the reason and returns 0,
// leaving `text` unchanged.
int lmhzbmtogb(std::string& text, const char* encoding, long length);
// lmhzbmtogb from "UTF-8", the whole text.
int lmu8togb(std::string& text);
// Converts GB18030 text to UTF-8 in place; unchanged when that fails.
void lmgbtou8(std::string& text);

// The GB18030 code of one UTF-16 code unit as a 16-bit value, first byte in
// the low 8 bits (a one-byte code gives that byte); 0 for a unit with no
// UTF-8 form of 1 to 3 bytes (a surrogate) or no conversion.
std::uint16_t Unicodetogb(std::uint16_t unit);

// Opens a web address or a local page in the user's browser: "python -m
// webbrowser" with the address as one argument, else "xdg-open" with it as
// its only argument. 1 when the first way started, 0 otherwise. No shell is
// involved: the address reaches the program unchanged.
int qvrun(std::string_view address);

// Opens a local page (a full path) with the program the desktop has for
// it, through GIO, which says whether there is one; when there is none,
// hands it to qvrun, whose start says nothing of whether a browser came up.
// 1 when GIO opened it, 0 otherwise.
int open_local_page(std::string_view path);

// The output of a constant shell command (see run_command), at most `max`
// bytes; empty when it cannot be run.
std::string getrunxx0(std::string_view constant_command, std::size_t max);

// Reads at most `max` bytes of the file at `path`; the count, 0 when it
// cannot be opened.
std::size_t lmreadwj0(const std::string& path, void* buffer, std::size_t max);

// The whole file at `path`; none when it cannot be opened or read to its
// end. Files that are rewritten are read this way: a cut read would be
// saved back cut.
std::optional<std::string> read_whole_file(const std::string& path);

// Whether the path names an existing regular file (not a folder).
bool names_file(const std::string& path);

// Removes the file when it exists.
void lmdelfile(const std::string& path);

// Marker file of the directories the data manager creates.
inline constexpr char kDirMarker[] = "readzavu.zvd";
// When the directory has no marker: creates it (mode 0755) if needed and
// writes the marker, which holds the first 10 bytes of the path.
void lmmkdir(const std::string& dir);

// 1 when `text` starts (ends) with `affix`, else 0.
int istoptext(std::string_view text, std::string_view affix);
int isbottomtext(std::string_view text, std::string_view affix);

}  // namespace datamgr
