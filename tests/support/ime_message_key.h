// An IME message block of the test's own: the process and the data manager
// take the block's key from kImeMessageKeyEnv, here `base` plus the test
// process's id, so a test never meets the real block (key 3599) nor another
// test's. The block is removed before and after the test.
#pragma once

#include <sys/types.h>

class PrivateImeMessageKey {
 public:
  explicit PrivateImeMessageKey(key_t base);
  ~PrivateImeMessageKey();
  PrivateImeMessageKey(const PrivateImeMessageKey&) = delete;
  PrivateImeMessageKey& operator=(const PrivateImeMessageKey&) = delete;

  key_t key() const { return key_; }
  bool block_exists() const;
  void remove_block() const;

 private:
  key_t key_;
};
