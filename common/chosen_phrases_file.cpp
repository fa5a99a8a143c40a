#include "common/chosen_phrases_file.h"

#include <algorithm>

#include "common/block_files.h"
#include "common/debuglog.h"
#include "common/dirs.h"
#include "common/fileio.h"

namespace {

constexpr char kFieldSeparator = '\t';
constexpr char kLineEnd = '\n';
constexpr char kCarriageReturn = '\r';

bool key_char(char c) { return (c >= 'a' && c <= 'z') || c == '\'' || c == ';'; }

bool gb_lead(unsigned char c) { return c >= 0x81 && c <= 0xFE; }
bool gb_trail(unsigned char c) { return c >= 0x40 && c <= 0xFE && c != 0x7F; }

bool parse_line(std::string_view line, ChosenPhrase& out) {
  const std::size_t tab = line.find(kFieldSeparator);
  if (tab == std::string_view::npos) return false;
  const std::string_view keys = line.substr(0, tab);
  const std::string_view text = line.substr(tab + 1);
  if (!chosen_keys_valid(keys) || !chosen_text_valid(text)) return false;
  out.keys = std::string(keys);
  out.text = std::string(text);
  return true;
}

}  // namespace

bool chosen_keys_valid(std::string_view keys) {
  return !keys.empty() && keys.size() <= kChosenKeysMax && std::all_of(keys.begin(), keys.end(), key_char);
}

bool chosen_text_valid(std::string_view gb_text) {
  if (gb_text.empty() || gb_text.size() > kChosenTextMax || gb_text.size() % 2 != 0) return false;
  for (std::size_t i = 0; i < gb_text.size(); i += 2)
    if (!gb_lead(static_cast<unsigned char>(gb_text[i])) || !gb_trail(static_cast<unsigned char>(gb_text[i + 1])))
      return false;
  return true;
}

ChosenPhrasesRead parse_chosen_phrases(std::string_view bytes) {
  ChosenPhrasesRead read;
  if (bytes.size() > kChosenFileMax) read.damaged = true;
  bytes = bytes.substr(0, kChosenFileMax);
  // A bad line is passed over, never the lines after it: one line an
  // editor broke, or line ends it rewrote, must not cost the other choices.
  for (std::size_t at = 0; at < bytes.size();) {
    const std::size_t end = bytes.find(kLineEnd, at);
    // A line without its end is what a cut copy leaves.
    if (end == std::string_view::npos) {
      read.damaged = true;
      break;
    }
    std::string_view line = bytes.substr(at, end - at);
    at = end + 1;
    // Read through a CR before the line feed; the file is still not ours
    // as it stands, and is written again in our form.
    if (!line.empty() && line.back() == kCarriageReturn) {
      line.remove_suffix(1);
      read.damaged = true;
    }
    ChosenPhrase choice;
    // A bad line, and a later line for keys already read (the newest
    // choice comes first), are passed over.
    const bool passed_over = [&] {
      if (!parse_line(line, choice)) return true;
      return std::any_of(read.choices.begin(), read.choices.end(),
                         [&choice](const ChosenPhrase& c) { return c.keys == choice.keys; });
    }();
    if (passed_over || read.choices.size() == kChosenPhrasesKept) {
      read.damaged = true;
      continue;
    }
    read.choices.push_back(std::move(choice));
  }
  return read;
}

bool chosen_phrases_sound(std::string_view bytes) { return !parse_chosen_phrases(bytes).damaged; }

std::string format_chosen_phrases(const std::vector<ChosenPhrase>& choices) {
  std::string text;
  for (const ChosenPhrase& c : choices) text += c.keys + kFieldSeparator + c.text + kLineEnd;
  return text;
}

std::vector<ChosenPhrase> load_chosen_phrases() {
  const std::string path = find_file(kChosenPhrasesFile, kDataOnly);
  if (path.empty()) return {};
  LmFile in = lmopen0(path, 1);
  const bool opened = in.ok();
  // One byte more than the largest file ours can be tells a larger one.
  std::string bytes(kChosenFileMax + 1, '\0');
  bytes.resize(opened ? lmread(in, bytes.data(), bytes.size()) : 0);
  in.close();
  ChosenPhrasesRead read = parse_chosen_phrases(bytes);
  if (opened && !read.damaged) return read.choices;

  log_error(path + " is damaged or unreadable; its " + std::to_string(read.choices.size()) +
            " sound choices are kept");
  // Where it cannot be moved aside, no save can replace it either.
  if (!rename_aside(path).empty() && !read.choices.empty() && !save_chosen_phrases(read.choices))
    log_error("cannot write the sound part of " + path);
  return read.choices;
}

bool save_chosen_phrases(const std::vector<ChosenPhrase>& choices) {
  const std::string text = format_chosen_phrases(choices);
  const bool ok = save_block_bytes(kChosenPhrasesFile, text.data(), text.size());
  if (!ok) log_error(std::string("cannot save ") + kChosenPhrasesFile);
  return ok;
}
