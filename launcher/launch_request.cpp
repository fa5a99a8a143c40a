#include "launcher/launch_request.h"

namespace launcher {

namespace {

struct Word {
  const char* word;
  bool takes_argument;
};

// The data manager's sub-commands as the input-method process sends them:
// the phrase dialogs with the phrase, the message box with its text, the
// installation check with its own argument; the colour chooser, the article
// import and the main window are asked for without one.
constexpr Word kWords[] = {
    {kMainWindowWord, false}, {"addcz", true}, {"delcz", true}, {"xxts", true},
    {"ysxz", false},          {"wzyjk", false}, {"qvjc", true},
};

const Word* find_word(const std::string& word) {
  for (const Word& w : kWords) {
    if (word == w.word) return &w;
  }
  return nullptr;
}

}  // namespace

std::optional<LaunchRequest> parse_request(const std::vector<std::string>& args, std::string& error) {
  if (args.empty()) {
    error = "no sub-command";
    return std::nullopt;
  }
  const Word* word = find_word(args[0]);
  if (!word) {
    error = "unknown sub-command \"" + args[0] + "\"";
    return std::nullopt;
  }
  const std::size_t allowed = word->takes_argument ? 2 : 1;
  if (args.size() > allowed) {
    error = word->takes_argument ? "\"" + args[0] + "\" takes one argument, got " + std::to_string(args.size() - 1)
                                 : "\"" + args[0] + "\" takes no argument";
    return std::nullopt;
  }
  LaunchRequest request;
  if (args[0] != kMainWindowWord) request.subcommand = args[0];
  if (args.size() == 2) request.argument = args[1];
  return request;
}

std::vector<std::string> datamgr_arguments(const LaunchRequest& request) {
  std::vector<std::string> args;
  if (!request.subcommand.empty()) args.push_back(request.subcommand);
  if (request.argument) args.push_back(*request.argument);
  return args;
}

std::string known_words() {
  std::string words;
  for (const Word& w : kWords) {
    if (!words.empty()) words += ' ';
    words += w.word;
  }
  return words;
}

}  // namespace launcher
