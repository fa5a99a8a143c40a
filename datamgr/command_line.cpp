/*
 * Turns the start arguments into a word and an argument, and the word into a mode through one
 * table. readruncs can overwrite both fields from the redirect file, so a mode worked out before
 * that call may no longer match the word.
 */
#include "datamgr/command_line.h"

#include <unistd.h>

#include "common/dirs.h"
#include "common/encoding.h"
#include "common/fileio.h"
#include "datamgr/state.h"

namespace datamgr {

namespace {

struct WordMode {
  const char* word;
  int mode;
};

constexpr WordMode kModes[] = {
    {"addcz", kModeAddPhrase}, {"delcz", kModeDeletePhrase},   {"xxts", kModeMessage},
    {"ysxz", kModeColour},     {"wzyjk", kModeArticleUpdate}, {"qvjc", kModeCheck},
};

constexpr std::string_view kRedirectTag = "qvsj=";
// A word ended by a blank has at most this many bytes.
constexpr std::size_t kMaxRedirectWord = 10;
// A word without a blank after it is taken when its length is in this range.
constexpr std::size_t kMinBareWord = 2;
constexpr std::size_t kMaxBareWord = 9;

}  // namespace

CommandLine read_command_line(int argc, const char* const* argv) {
  CommandLine line;
  // The fields start zeroed, so an absent argument leaves an empty string.
  if (argc > 1 && argv[1]) bounded_copy(line.word, sizeof line.word, argv[1]);
  if (argc > 2 && argv[2]) bounded_copy(line.arg, sizeof line.arg, argv[2]);
  return line;
}

int mode_of_word(std::string_view word) {
  // Only an exact, case-sensitive match counts; an empty or unknown word falls through to
  // kModeMain.
  for (const WordMode& m : kModes) {
    if (word == m.word) return m.mode;
  }
  return kModeMain;
}

int mode_of_running_word(std::string_view word) {
  const int mode = mode_of_word(word);
  return mode == kModeArticleUpdate ? kModeMain : mode;
}

const char* dialog_title(int mode) {
  switch (mode) {
    case kModeAddPhrase: return "增加词组";
    case kModeDeletePhrase: return "删除词组";
    case kModeMessage: return "信息提示";
    case kModeColour: return "颜色选择";
    default: return "";
  }
}

std::string dialog_phrase(std::string_view arg) {
  // A phrase of the wrong length is dropped whole rather than cut. Lengths are in bytes, not
  // characters.
  if (arg.size() < kMinDialogPhrase || arg.size() > kMaxDialogPhrase) return {};
  return std::string(arg);
}

std::optional<Redirect> parse_redirect(std::string_view content) {
  if (content.substr(0, kRedirectTag.size()) != kRedirectTag) return std::nullopt;
  std::string_view rest = content.substr(kRedirectTag.size());
  while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
  // Leading blanks are gone, so a blank found here follows a word of at least one byte. "qvsj=
  // addcz abcd" gives blank = 5, the word "addcz" and the argument "abcd".
  const std::size_t blank = rest.find(' ');
  if (blank != std::string_view::npos) {
    if (blank > kMaxRedirectWord) return std::nullopt;
    // Later blanks stay in the argument. A word followed by just one blank yields an empty
    // argument, which clears the old one, unlike the bare word below.
    return Redirect{std::string(rest.substr(0, blank)), std::string(rest.substr(blank + 1))};
  }
  // Also rejects a rest that is empty after the blanks were removed.
  if (rest.size() < kMinBareWord || rest.size() > kMaxBareWord) return std::nullopt;
  return Redirect{std::string(rest), std::nullopt};
}

void readruncs(CommandLine& line) {
  if (lmpath.empty()) getlmwbdir();
  char content[kRedirectRead];
  const std::size_t n = lmreadwj(kRedirectFile, content, sizeof content, kDataOnly);
  const std::string path = data_path(kRedirectFile);
  // Deleted after the read but before parsing, so the early return for invalid content cannot
  // leave the file to be read again.
  if (!path.empty()) ::unlink(path.c_str());
  const std::optional<Redirect> redirect = parse_redirect(std::string_view(content, n));
  if (!redirect) return;
  bounded_copy(line.word, sizeof line.word, redirect->word);
  // Without a new argument the old one stays and is paired with the new word.
  if (redirect->arg) bounded_copy(line.arg, sizeof line.arg, *redirect->arg);
}

}  // namespace datamgr
