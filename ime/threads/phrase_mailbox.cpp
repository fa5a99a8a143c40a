#include "ime/threads/phrase_mailbox.h"

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#include "common/datablock.h"
#include "common/debuglog.h"
#include "common/encoding.h"
#include "common/ime_message_block.h"
#include "common/keycolour.h"
#include "common/keyvalue.h"
#include "ime/engine/window_seam.h"
#include "ime/threads/phrase_store.h"

namespace {

using Clock = std::chrono::steady_clock;

// The longest number "adbz=" may hold.
constexpr std::size_t kOperationField = 30;
constexpr char kFieldEnd = '&';

// All of the mailbox's shared state, under one mutex. The block is removed
// under it too, so a new thread never opens a block that is being removed.
struct Mailbox {
  std::mutex mutex;
  bool running = false;
  bool watching = false;  // the thread has the block and looks at it
  int pending = 0;  // dialogs whose answer has not come yet
  Clock::time_point deadline;
  MailboxTiming timing;
};

Mailbox& mailbox() {
  static Mailbox m;
  return m;
}

Clock::time_point full_wait_from_now(const MailboxTiming& timing) { return Clock::now() + timing.poll * timing.polls; }

bool all_digits(const std::string& text) {
  if (text.empty()) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

// Takes the waiting message and frees the block for the next one before
// applying it: applying may wait for the data block.
void take_message(ImeMessageBlock& block) {
  const std::string whole = block.text();
  block.set_flag(0);
  const std::string_view text = std::string_view(whole).substr(0, cut_on_char_boundary(whole, kImeMessageMaxText));
  const std::optional<ImeMessage> message = parse_ime_message(text);
  if (!message) {
    log_error("phrase mailbox: malformed message ignored");
    return;
  }
  apply_ime_message(*message);
}

// Ends the thread's watch: removes the block (so the next exchange starts
// afresh) and lets the next request start a new thread.
void finish(Mailbox& m, ImeMessageBlock* block) {
  if (block) block->remove();
  m.running = false;
  m.watching = false;
  m.pending = 0;
}

// The main thread paints with the key colour, and the key path reads the
// settings record's marker, while they hold the data block: the new colour
// and the marker change under it too.
bool reload_key_colour() {
  const DataBlockLock block(kCallerKeyColourReload);
  if (!block) {
    log_error("phrase mailbox: no data block; the new key colour is read at the next start");
    return false;
  }
  getpmjpcolor(1);
  return true;
}

}  // namespace

std::string mailbox_failure_line(ImeBlockFailure failure) {
  const int err = failure == ImeBlockFailure::kAttach ? 2 : 1;
  return "pthread10000--____________,err=" + std::to_string(err) + " ";
}

namespace {

void pthread1() {
  Mailbox& m = mailbox();
  ImeBlockFailure failure = ImeBlockFailure::kGet;
  std::unique_ptr<ImeMessageBlock> block = ImeMessageBlock::open(&failure);
  if (!block) {
    wlmdbg(mailbox_failure_line(failure));
    const std::lock_guard<std::mutex> lock(m.mutex);
    finish(m, nullptr);
    return;
  }
  // A message still waiting now belongs to an exchange that never ended
  // (the dialog of this request cannot have answered yet).
  block->set_flag(0);
  {
    const std::lock_guard<std::mutex> lock(m.mutex);
    m.watching = true;
  }
  for (;;) {
    if (block->flag() != 0) {
      take_message(*block);
      const std::lock_guard<std::mutex> lock(m.mutex);
      if (--m.pending <= 0) {
        finish(m, block.get());
        return;
      }
    }
    std::chrono::milliseconds poll{};
    {
      const std::lock_guard<std::mutex> lock(m.mutex);
      if (Clock::now() >= m.deadline) {
        finish(m, block.get());
        return;
      }
      poll = m.timing.poll;
    }
    std::this_thread::sleep_for(poll);
  }
}

}  // namespace

std::optional<ImeMessage> parse_ime_message(std::string_view text) {
  const std::string gb = utf8_to_gb(text);
  const std::string operation = getlmstr_value(gb, "adbz=", kOperationField, kFieldEnd);
  if (!all_digits(operation)) return std::nullopt;
  ImeMessage message;
  message.operation = static_cast<int>(std::strtol(operation.c_str(), nullptr, 10));
  const std::string phrase = getlmstr_value(gb, "adcz=", gb.size(), kFieldEnd);
  message.phrase = phrase.substr(0, cut_on_char_boundary(phrase, kMailboxPhraseMax));
  return message;
}

void apply_ime_message(const ImeMessage& message) {
  switch (message.operation) {
    case kImeAddPhrase:
    case kImeDeletePhrase:
      lock1bz = 1;
      adddelcz0(message.phrase.c_str(), message.operation);
      break;
    case kImeKeyColour:
      if (reload_key_colour()) windowxs();
      break;
    default:
      break;
  }
}

int creatqvxcadd() {
  Mailbox& m = mailbox();
  const std::lock_guard<std::mutex> lock(m.mutex);
  m.deadline = full_wait_from_now(m.timing);
  ++m.pending;
  if (m.running) return 0;
  m.running = true;
  try {
    std::thread(pthread1).detach();
  } catch (const std::system_error& error) {
    finish(m, nullptr);
    log_error(std::string("phrase mailbox not started: ") + error.what());
    return error.code().value() != 0 ? error.code().value() : EAGAIN;
  }
  return 0;
}

bool phrase_mailbox_running() {
  Mailbox& m = mailbox();
  const std::lock_guard<std::mutex> lock(m.mutex);
  return m.running;
}

bool phrase_mailbox_watching() {
  Mailbox& m = mailbox();
  const std::lock_guard<std::mutex> lock(m.mutex);
  return m.watching;
}

void set_mailbox_timing(const MailboxTiming& timing) {
  Mailbox& m = mailbox();
  const std::lock_guard<std::mutex> lock(m.mutex);
  m.timing = timing;
}
