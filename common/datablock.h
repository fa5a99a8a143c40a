// The process's data block: one zero-filled private mapping laid out by
// getmemlong() (datablock_layout.h), reached through getlmmem, which also
// takes the block's lock, and released with lmfreememe.
//
// The block belongs to this process alone: nothing else can attach it and
// nothing of it survives the process, so every start loads the data files
// into a fresh block.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "common/datablock_layout.h"

// Who takes the block. Ids up to kMaxWaitingCaller wait for the lock until
// they have it: none of them ever runs without it, and none gives up, so a
// user's key is never lost to it. Higher ids run on the main thread, which
// must never stall: they give up at once when the lock is held or when any
// waiting caller is queued for it (the waiting callers go first; the main
// thread's event comes again), and they are the only callers that give up.
enum DataBlockCaller : int {
  kCallerStartupLoad = 1,
  kCallerSaveUserData = 7,
  kCallerKeyEntry = 8,
  kCallerKeyColourReload = 9,
  kCallerSoftKeyboard = 12,
  kCallerPhraseMailbox = 13,
  kCallerHousekeeping = 14,  // copies the status bar's place and the auto-hide settings
  kCallerDispatchFirst = 102,  // the X event dispatcher uses 102 to 106
  kCallerDispatchLast = 106,
  kCallerSoftKeyboardNoWait = 110,
};
inline constexpr int kMaxWaitingCaller = 100;
// A caller that has waited this long, and every such interval after, logs
// who holds the block, so a holder that never lets go can be found.
inline constexpr int kLockReportMillis = 1000;

// Block size in bytes: getmemlong() + kSpareEndSize, set by the start-up load
// before the first getlmmem. The first attach maps this many bytes.
extern std::atomic<std::uint32_t> memj;
// The attached base, null until the first successful attach.
extern std::atomic<char*> lmmemqvsrf0;
// 1 while some thread holds the block's lock, 0 when free (for observers;
// the lock itself is a mutex).
extern std::atomic<int> memzt0;

// Pointers into the block header, set by setsrfbuf on the first attach (while
// the lock is held); read them only while holding the block.
extern char* hzcbuf;    // candidate buffer, 7600 bytes
extern char* hzcbuf1;   // first candidate and predicted continuation, 300
extern char* hzcbuf2;   // predicted continuation, 300
extern char* hzcbuf3;   // scratch, 600
extern std::uint16_t* datbuf1;  // candidate priorities: count, then u16[1099]
extern char* Woutbuf0;  // scratch for reordering and paging candidates, 2000

// The 48-byte statistics record; it lives outside the block.
inline constexpr std::size_t kStatisticsSize = 48;
extern unsigned char tjtjtj0[kStatisticsSize];
extern unsigned char* tj0;

// Takes the block's lock and returns the block's base, mapping the block on
// first use. Caller ids up to kMaxWaitingCaller wait as long as it takes;
// because they never give up, a holder must never wait for another thread
// (its flag, its reply) while it holds the block. Null when a caller id
// above it finds the lock held or a waiter queued, or when the block cannot
// be mapped; the caller then skips its work and must not call lmfreememe.
// The thread that holds the lock may take it again (the soft keyboard runs
// the key entry while holding it); every successful call needs one
// lmfreememe.
char* getlmmem(int caller_id);

// Releases one take of the lock; the lock is free again when the holder's
// last take is released. A release by a thread that does not hold the lock
// is logged and ignored. flag 0 also unmaps and forgets the block once the
// lock is free (nothing uses that: every caller passes 1). `block` and
// `caller_id` only serve the log.
void lmfreememe(int flag, char* block, int caller_id);

// Threads queued for the lock right now (for observers and tests).
int data_block_waiters();

// Points the header pointers and tj0 at their places for a block at `base`
// (all header pointers null for a null base).
void setsrfbuf(char* base);

// Takes the block for one scope:
//   DataBlockLock block(kCallerKeyEntry);
//   if (!block) return;   // unavailable (or busy, for the main thread): skip
//   use(block.get());
class DataBlockLock {
 public:
  explicit DataBlockLock(int caller_id) : caller_id_(caller_id), base_(getlmmem(caller_id)) {}
  ~DataBlockLock() {
    if (base_) lmfreememe(1, base_, caller_id_);
  }
  DataBlockLock(const DataBlockLock&) = delete;
  DataBlockLock& operator=(const DataBlockLock&) = delete;

  char* get() const { return base_; }
  explicit operator bool() const { return base_ != nullptr; }

 private:
  int caller_id_;
  char* base_;
};

// For tests only: unmaps and forgets the block so the next getlmmem maps a
// fresh one of the then current memj. Refused (false, logged) while any
// thread holds the lock.
bool reset_datablock_for_tests();
