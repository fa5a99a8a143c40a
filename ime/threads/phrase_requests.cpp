#include "ime/threads/phrase_requests.h"

#include <cstring>
#include <optional>

#include "common/debuglog.h"
#include "common/dirs.h"
#include "common/encoding.h"
#include "common/launch.h"
#include "ime/display/primary_selection.h"
#include "ime/engine/window_seam.h"
#include "ime/service/startup.h"  // runbz
#include "ime/threads/outside_block.h"
#include "ime/threads/phrase_mailbox.h"

namespace {

constexpr int kAddPhrase = 1;
constexpr int kDeletePhrase = 2;
constexpr char kEmptyPhrase[] = "0";
// Bytes of a phrase looked at: far more than a dialog takes.
constexpr std::size_t kPhraseScan = 300;

bool is_blank(char c) { return static_cast<unsigned char>(c) <= ' '; }

}  // namespace

std::string dialog_argument(std::string_view gb_phrase) {
  std::size_t cut = 0;
  while (cut < gb_phrase.size()) {
    const std::size_t length = gb_char_len(gb_phrase, cut);
    if (length == 0 || cut + length > kDialogPhraseBytes) break;
    const std::size_t next = cut + length;
    cut = next;
  }
  const std::string utf8 = gb_to_utf8(gb_phrase.substr(0, cut));
  return utf8.empty() ? kEmptyPhrase : utf8;
}

std::string selection_phrase(std::string_view utf8_selection) {
  std::size_t first = 0;
  std::size_t end = utf8_selection.size();
  while (first < end && is_blank(utf8_selection[first])) ++first;
  while (end > first && is_blank(utf8_selection[end - 1])) --end;
  return utf8_to_gb(utf8_selection.substr(first, end - first));
}

void adddelcz(char* /*block*/, int op, const char* text) {
  if (op != kAddPhrase && op != kDeletePhrase) {
    log_error("phrase dialog: unknown operation " + std::to_string(op));
    return;
  }
  const std::string_view phrase = text ? std::string_view(text, strnlen(text, kPhraseScan)) : std::string_view();
  // The phrase is the command's last part: it reaches the data manager as
  // one argument, whatever blanks or quotes it holds.
  std::string command = install_path("qvsrfsjgl" + std::to_string(runbz)) +
                        (op == kAddPhrase ? " addcz " : " delcz ") + dialog_argument(phrase);
  // The callers (a key, a click) hold the data block: the program starts
  // once they let it go.
  run_outside_block([command = std::move(command)] {
    if (g_spawn_command_line_async_C(command.c_str(), nullptr, kSpawnCommand) == 0)
      log_error("phrase dialog: the data manager did not start");
    creatqvxcadd();
  });
}

void adddelcz_selection(char* /*block*/, int op) {
  // The selection's owner may take its time to answer: nobody waits for
  // the data block meanwhile. The dialog needs nothing of the block.
  run_outside_block([op] {
    const std::optional<std::string> selected = read_primary_selection();
    const std::string phrase = selected ? selection_phrase(*selected) : std::string();
    adddelcz(nullptr, op, phrase.c_str());
  });
}
