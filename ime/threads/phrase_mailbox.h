// The phrase mailbox: the thread that waits for the data manager's answer
// to an add-phrase, delete-phrase or key-colour dialog in the IME message
// block and applies it (the phrase added to or deleted from the user
// dictionary, or the new key colour loaded and the windows repainted).
//
// One mailbox thread runs at a time. Each request that starts a dialog
// calls creatqvxcadd(): it starts the thread, or, while one waits, counts
// one more answer to wait for and moves its deadline to a full wait from
// now. The thread ends once every counted dialog answered or the deadline
// passed, and then removes the block, so the next exchange starts afresh.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

// A message of the block, "a=1&adbz=%d&adcz=%s", with the phrase in GB.
struct ImeMessage {
  int operation = 0;   // ImeMessageOp: 1 add, 2 delete, 9 key colour, 0 closed
  std::string phrase;  // at most kMailboxPhraseMax bytes of whole characters
};
// The reader keeps at most this much of a phrase (GB bytes).
inline constexpr std::size_t kMailboxPhraseMax = 30;

// Reads a message text (UTF-8, as the block holds it); nothing when it has
// no numeric "adbz=" field.
std::optional<ImeMessage> parse_ime_message(std::string_view text);

// Applies a message: 1 and 2 change the user dictionary (adddelcz0), 9
// reloads the key colour and asks for a repaint; anything else changes
// nothing.
void apply_ime_message(const ImeMessage& message);

enum class ImeBlockFailure;
// The debug-log line of a thread that could not have the block: err=1 when
// the block could not be got, err=2 when it could not be attached.
std::string mailbox_failure_line(ImeBlockFailure failure);

// Starts the mailbox thread, or extends the one that waits (see above).
// 0 when a thread waits for the answer, else the error of the thread start.
int creatqvxcadd();

// Whether a mailbox thread runs, and whether it already has the block and
// watches it (a message posted before that is taken as left over from an
// earlier exchange and dropped).
bool phrase_mailbox_running();
bool phrase_mailbox_watching();

// How long the thread waits and how often it looks: by default 100 looks
// 500 ms apart. Tests shorten both.
struct MailboxTiming {
  std::chrono::milliseconds poll{500};
  int polls = 100;
};
void set_mailbox_timing(const MailboxTiming& timing);
