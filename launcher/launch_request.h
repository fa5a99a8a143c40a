// What the launcher "ridover" is asked for: a data-manager sub-command and
// its argument, or "sjgl" for the main window. The input-method process
// under fcitx5 hands every data-manager start to the launcher this way.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace launcher {

// The word that asks for the data manager's main window (no sub-command).
inline constexpr char kMainWindowWord[] = "sjgl";

struct LaunchRequest {
  std::string subcommand;               // empty: the main window
  std::optional<std::string> argument;  // passed on as one argument
};

// The request of the launcher's arguments (those after its own name), or
// the reason it is refused in `error`: no word, an unknown word, an
// argument to a word that takes none, or more than one argument.
std::optional<LaunchRequest> parse_request(const std::vector<std::string>& args, std::string& error);

// The data manager's arguments for a request (after its program path).
std::vector<std::string> datamgr_arguments(const LaunchRequest& request);

// The words the launcher knows, for its usage text.
std::string known_words();

}  // namespace launcher
