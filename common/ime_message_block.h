// The IME message block: the System V shared-memory segment under the key
// 3599 through which the data manager's dialogs answer the input-method
// process (a phrase to add or delete, a new key colour).
//
// Layout, 516 bytes: a 32-bit flag at byte 0 (1 = a message waits) and the
// UTF-8 text at byte 4 (512 bytes, NUL-terminated inside the field). The
// writer fills the text and raises the flag last; the reader takes the text
// only after it has seen the flag, and clears it. The flag is read and
// written with acquire/release ordering, so a raised flag always comes with
// the whole text.
//
// The key is fixed, so anyone could create a segment under it first. The
// block is created with mode 0600 and an existing one is used only when this
// user both created and owns it and nobody else may read or write it.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

inline constexpr key_t kImeMessageKey = 3599;
// Points both sides at another key (tests, which must not meet the real
// block or each other).
inline constexpr char kImeMessageKeyEnv[] = "DIVOVAZEDU_IME_MESSAGE_KEY";

inline constexpr std::size_t kImeMessageBlockSize = 516;
inline constexpr std::size_t kImeMessageTextOffset = 4;
inline constexpr std::size_t kImeMessageTextField = 512;
// The reader copies the text into a 400-byte buffer: what is posted stays
// shorter.
inline constexpr std::size_t kImeMessageMaxText = 399;
// Longest phrase a message carries, in bytes.
inline constexpr std::size_t kImeMessageMaxPhrase = 49;

// The operations of a message ("adbz=").
enum ImeMessageOp : int {
  kImeNoChange = 0,      // the phrase dialog closed without a change
  kImeAddPhrase = 1,     // add the phrase
  kImeDeletePhrase = 2,  // delete the phrase
  kImeKeyColour = 9,     // a new key colour is in "keycolor.zvd"
};
// The phrase field of a key-colour message, which the reader ignores.
inline constexpr char kImeKeyColourTag[] = "3599";

// The key in use: kImeMessageKey, or a positive number from
// kImeMessageKeyEnv.
key_t ime_message_key();

// "a=1&adbz=%d&adcz=%s" with the phrase cut on a character boundary to
// kImeMessageMaxPhrase bytes.
std::string ime_message_text(int operation, std::string_view phrase);

// Whether a segment with these facts may carry our messages: created and
// owned by `uid`, no access for group or others, large enough.
bool ime_block_trusted(uid_t owner, uid_t creator, unsigned mode, std::size_t size, uid_t uid);

// The step at which getting the block failed.
enum class ImeBlockFailure {
  kGet,     // no segment under the key, or one that is not this user's own
  kAttach,  // the segment could not be attached
};

// An attachment of the block; detached when destroyed.
class ImeMessageBlock {
 public:
  // Gets the block under ime_message_key(), creating it (mode 0600) when
  // missing, checks it (ime_block_trusted) and attaches it. Null, after
  // logging, when any step fails; `failed` (when given) then tells which.
  static std::unique_ptr<ImeMessageBlock> open(ImeBlockFailure* failed = nullptr);

  ImeMessageBlock(const ImeMessageBlock&) = delete;
  ImeMessageBlock& operator=(const ImeMessageBlock&) = delete;
  ~ImeMessageBlock();

  std::int32_t flag() const;          // acquire
  void set_flag(std::int32_t value);  // release
  // The text up to its NUL (all 512 bytes when there is none).
  std::string text() const;
  // Writes the text, cut on a character boundary to kImeMessageMaxText bytes
  // and NUL-terminated, then raises the flag.
  void post(std::string_view text);
  // Marks the segment for removal once every attachment is gone (the reader
  // does so after each exchange, so the next one starts afresh).
  bool remove();
  int id() const { return id_; }

 private:
  ImeMessageBlock(int id, unsigned char* base) : id_(id), base_(base) {}
  std::int32_t* flag_word() const;

  int id_;
  unsigned char* base_;
};
