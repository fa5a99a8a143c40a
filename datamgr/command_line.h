// The data manager's command line: the sub-command word and its argument in
// fixed fields, the word's mode, and the redirect file of "qvjc".
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace datamgr {

inline constexpr std::size_t kWordField = 64;  // the word keeps at most 63 bytes
inline constexpr std::size_t kArgField = 300;  // the argument at most 299

struct CommandLine {
  char word[kWordField] = {};
  char arg[kArgField] = {};
};

// Copies the first two arguments (when present) into the fields, each cut on
// a character boundary to fit; further arguments are ignored.
CommandLine read_command_line(int argc, const char* const* argv);

// The mode (`runzt`) a word selects: "addcz" 1, "delcz" 2, "xxts" 3,
// "ysxz" 4, "wzyjk" 5, "qvjc" 6; any other word and none 0.
int mode_of_word(std::string_view word);
// The mode another running data manager counts as, from its word: like
// mode_of_word except that "wzyjk" counts as 0, so opening the main window
// ends a running article-library update.
int mode_of_running_word(std::string_view word);

// Window title of a dialog mode (1 .. 4); empty for the others.
const char* dialog_title(int mode);
// The message box's text without an argument.
inline constexpr char kDefaultMessage[] = "信息提示";

// The phrase the phrase dialog starts with: the argument when it is 4 to 16
// bytes long, else nothing.
std::string dialog_phrase(std::string_view arg);
inline constexpr std::size_t kMinDialogPhrase = 4;
inline constexpr std::size_t kMaxDialogPhrase = 16;

// The redirect file "qvsjglsj.txt" in the data dir: "qvsj=", blanks, a word
// of at most 10 bytes ended by one blank, then the argument (the rest). A
// rest without a blank is taken whole as the word when it is 2 to 9 bytes
// long (the argument then stays as it was).
inline constexpr char kRedirectFile[] = "qvsjglsj.txt";
inline constexpr std::size_t kRedirectRead = 300;
struct Redirect {
  std::string word;
  std::optional<std::string> arg;  // empty: the argument stays as it was
};
std::optional<Redirect> parse_redirect(std::string_view content);

// Reads at most kRedirectRead bytes of the redirect file, deletes it
// (whether or not it was valid) and, when it is valid, replaces the fields.
void readruncs(CommandLine& line);

}  // namespace datamgr
