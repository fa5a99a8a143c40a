// The hard-to-code characters ("lumoynhz.txt"): the Wubi characters whose
// codes the user cannot remember, listed with their codes when "zzzz" is
// typed. GB characters one after another, ended by a NUL byte; the
// input-method process reads the first 512 bytes and stops at the first
// byte pair that is no GB2312 character.
#pragma once

#include <string>
#include <string_view>

namespace datamgr {

inline constexpr char kHardToCodeFile[] = "lumoynhz.txt";

// The list as UTF-8 for the page's text view (the user's copy, else the
// shipped one), read whole up to its NUL; empty when there is none.
std::string hard_to_code_text();

// The file's bytes for the page's UTF-8 text: GB text without blanks and
// line ends (the list would end at the first of them), then a NUL.
std::string hard_to_code_bytes(std::string_view text_utf8);

// The page's OK: saves the text view's text; the page's message.
std::string save_hard_to_code(std::string_view text_utf8);

}  // namespace datamgr
