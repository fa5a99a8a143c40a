/*
 * Exchanges one text at a time through a System V shared memory segment that holds a flag word at
 * its start and a text field further on. Opening finds or creates the segment under a key, checks
 * its owner, mode and size, and only then attaches it. A post fills the text field and then raises
 * the flag, so a reader checks the flag before taking the text. The segment outlives the objects
 * attached to it until it is removed explicitly.
 */
#include "common/ime_message_block.h"

#include <sys/ipc.h>
#include <sys/shm.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>

#include "common/debuglog.h"
#include "common/encoding.h"

namespace {

void log_failure(const char* step, int error) {
  log_error(std::string("IME message block: ") + step + ": " + std::generic_category().message(error));
}

}  // namespace

key_t ime_message_key() {
  const char* text = std::getenv(kImeMessageKeyEnv);
  if (!text || !*text) return kImeMessageKey;
  char* end = nullptr;
  // strtol reports overflow only through errno, so a stale value must be cleared first.
  errno = 0;
  const long value = std::strtol(text, &end, 10);
  // Trailing characters reject the whole value, so "12x" gives the default key. Zero must not
  // pass: it is IPC_PRIVATE, which makes a new segment on every call.
  if (errno != 0 || *end != '\0' || value <= 0 || value > 0x7FFFFFFF) {
    log_error(std::string("IME message block: ignored key ") + text);
    return kImeMessageKey;
  }
  return static_cast<key_t>(value);
}

std::string ime_message_text(int operation, std::string_view phrase) {
  // Only the phrase is shortened, so the fields before it stay whole: operation 3 with "ab" gives
  // "a=1&adbz=3&adcz=ab".
  const std::string_view kept = phrase.substr(0, cut_on_char_boundary(phrase, kImeMessageMaxPhrase));
  std::string text = "a=1&adbz=" + std::to_string(operation) + "&adcz=";
  text.append(kept);
  return text;
}

bool ime_block_trusted(uid_t owner, uid_t creator, unsigned mode, std::size_t size, uid_t uid) {
  // Mode 0600 passes and 0640 fails; the mask ignores status bits above the permissions.
  return owner == uid && creator == uid && (mode & 077) == 0 && size >= kImeMessageBlockSize;
}

std::unique_ptr<ImeMessageBlock> ImeMessageBlock::open(ImeBlockFailure* failed) {
  auto fail = [failed](ImeBlockFailure step) {
    if (failed) *failed = step;
    return std::unique_ptr<ImeMessageBlock>();
  };
  // Without IPC_EXCL an existing segment is returned as it is, whoever made it, hence the checks
  // before attaching.
  const int id = ::shmget(ime_message_key(), kImeMessageBlockSize, IPC_CREAT | 0600);
  if (id < 0) {
    log_failure("get", errno);
    return fail(ImeBlockFailure::kGet);
  }
  shmid_ds facts{};
  if (::shmctl(id, IPC_STAT, &facts) != 0) {
    log_failure("stat", errno);
    return fail(ImeBlockFailure::kGet);
  }
  if (!ime_block_trusted(facts.shm_perm.uid, facts.shm_perm.cuid, facts.shm_perm.mode, facts.shm_segsz,
                         ::geteuid())) {
    log_error("IME message block: the segment under the key is not this user's own; not used");
    return fail(ImeBlockFailure::kGet);
  }
  void* base = ::shmat(id, nullptr, 0);
  // shmat signals failure with -1, not null.
  if (base == reinterpret_cast<void*>(-1)) {
    log_failure("attach", errno);
    return fail(ImeBlockFailure::kAttach);
  }
  return std::unique_ptr<ImeMessageBlock>(new ImeMessageBlock(id, static_cast<unsigned char*>(base)));
}

ImeMessageBlock::~ImeMessageBlock() { ::shmdt(base_); }

std::int32_t* ImeMessageBlock::flag_word() const { return reinterpret_cast<std::int32_t*>(base_); }

std::int32_t ImeMessageBlock::flag() const { return __atomic_load_n(flag_word(), __ATOMIC_ACQUIRE); }

void ImeMessageBlock::set_flag(std::int32_t value) { __atomic_store_n(flag_word(), value, __ATOMIC_RELEASE); }

std::string ImeMessageBlock::text() const {
  const char* field = reinterpret_cast<const char*>(base_ + kImeMessageTextOffset);
  // The search is bounded because another process may have left the field unterminated.
  const void* end = std::memchr(field, '\0', kImeMessageTextField);
  const std::size_t n = end ? static_cast<std::size_t>(static_cast<const char*>(end) - field) : kImeMessageTextField;
  return std::string(field, n);
}

void ImeMessageBlock::post(std::string_view text) {
  const std::size_t n = cut_on_char_boundary(text, kImeMessageMaxText);
  char* field = reinterpret_cast<char*>(base_ + kImeMessageTextOffset);
  std::memcpy(field, text.data(), n);
  field[n] = '\0';
  // Must come last: the release store makes the text visible to a reader whose acquire load sees
  // 1.
  set_flag(1);
}

bool ImeMessageBlock::remove() {
  // Only marks the segment; the memory stays usable here until the last attachment is gone.
  if (::shmctl(id_, IPC_RMID, nullptr) == 0) return true;
  log_failure("remove", errno);
  return false;
}
