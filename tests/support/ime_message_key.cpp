/*
 * Publishes a per-process shared memory key in the environment and removes the segment under it at
 * both ends of the object's life.
 */
#include "support/ime_message_key.h"

#include <sys/ipc.h>
#include <sys/shm.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "common/ime_message_block.h"

PrivateImeMessageKey::PrivateImeMessageKey(key_t base) : key_(base + (::getpid() & 0xFFFFF)) {
  ::setenv(kImeMessageKeyEnv, std::to_string(key_).c_str(), 1);
  remove_block();
}

PrivateImeMessageKey::~PrivateImeMessageKey() {
  remove_block();
  ::unsetenv(kImeMessageKeyEnv);
}

bool PrivateImeMessageKey::block_exists() const { return ::shmget(key_, 0, 0) >= 0; }

void PrivateImeMessageKey::remove_block() const {
  const int id = ::shmget(key_, 0, 0);
  // A segment still attached somewhere goes only at its last detach.
  if (id >= 0) ::shmctl(id, IPC_RMID, nullptr);
}
