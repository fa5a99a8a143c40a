#include "common/datablock.h"

#include <sys/mman.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>

#include "common/debuglog.h"

std::atomic<std::uint32_t> memj{0};
std::atomic<char*> lmmemqvsrf0{nullptr};
std::atomic<int> memzt0{0};

char* hzcbuf = nullptr;
char* hzcbuf1 = nullptr;
char* hzcbuf2 = nullptr;
char* hzcbuf3 = nullptr;
std::uint16_t* datbuf1 = nullptr;
char* Woutbuf0 = nullptr;

unsigned char tjtjtj0[kStatisticsSize] = {};
unsigned char* tj0 = nullptr;

namespace {

constexpr std::chrono::microseconds kLockWait{kLockWaitPolls * kLockPollMicros};

// The block's lock: a mutex with a bounded wait that the holding thread may
// take again. Owner and depth live under a small internal mutex, and waiters
// sleep on a condition variable until the owner lets go or the wait runs out.
class ReentrantTimedLock {
 public:
  enum class Take { kTaken, kBusy, kTimedOut };

  Take take(bool wait) {
    const std::thread::id self = std::this_thread::get_id();
    std::unique_lock<std::mutex> state(state_);
    if (owner_ == self) {
      ++depth_;
      return Take::kTaken;
    }
    if (owner_ != std::thread::id()) {
      if (!wait) return Take::kBusy;
      if (!freed_.wait_for(state, kLockWait, [this] { return owner_ == std::thread::id(); }))
        return Take::kTimedOut;
    }
    owner_ = self;
    depth_ = 1;
    memzt0.store(1);
    return Take::kTaken;
  }

  bool held_by_this_thread() const {
    std::lock_guard<std::mutex> state(state_);
    return owner_ == std::this_thread::get_id();
  }

  // True when the calling thread holds the lock exactly once.
  bool outermost_take() const {
    std::lock_guard<std::mutex> state(state_);
    return owner_ == std::this_thread::get_id() && depth_ == 1;
  }

  // Undoes one take by the holder; false (nothing done) for any other thread.
  bool release() {
    std::unique_lock<std::mutex> state(state_);
    if (owner_ != std::this_thread::get_id()) return false;
    if (--depth_ > 0) return true;
    owner_ = std::thread::id();
    memzt0.store(0);
    state.unlock();
    freed_.notify_all();
    return true;
  }

 private:
  mutable std::mutex state_;
  std::condition_variable freed_;
  std::thread::id owner_;
  int depth_ = 0;
};

ReentrantTimedLock g_lock;
// Bytes mapped at lmmemqvsrf0; changed only while the lock is held.
std::size_t g_mapped_size = 0;

std::string errno_text(int err) { return std::system_category().message(err); }

// Maps the block on first use; the lock is held.
char* attach_block() {
  const std::uint32_t size = memj.load();
  if (char* base = lmmemqvsrf0.load()) {
    if (size <= g_mapped_size) return base;
    log_error("getlmmem: the layout needs " + std::to_string(size) + " bytes but the block has " +
              std::to_string(g_mapped_size));
    return nullptr;
  }
  if (size < kHeaderSize) {
    log_error("getlmmem: the data block is not laid out yet (size " + std::to_string(size) + ")");
    return nullptr;
  }
  // Private and anonymous: no other process or user can reach it, it starts
  // zero-filled, and it ends with the process.
  void* mapped = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) {
    const int err = errno;
    log_error("getlmmem: cannot map the data block of " + std::to_string(size) +
              " bytes: " + errno_text(err));
    return nullptr;
  }
  char* base = static_cast<char*>(mapped);
  g_mapped_size = size;
  setsrfbuf(base);
  lmmemqvsrf0.store(base);
  return base;
}

// Unmaps the block; the lock is held by its outermost take.
void forget_block() {
  char* base = lmmemqvsrf0.exchange(nullptr);
  if (!base) return;
  if (::munmap(base, g_mapped_size) != 0) {
    const int err = errno;
    log_error("lmfreememe: cannot unmap the data block: " + errno_text(err));
  }
  g_mapped_size = 0;
  setsrfbuf(nullptr);
}

}  // namespace

void setsrfbuf(char* base) {
  tj0 = tjtjtj0;
  if (!base) {
    hzcbuf = hzcbuf1 = hzcbuf2 = hzcbuf3 = Woutbuf0 = nullptr;
    datbuf1 = nullptr;
    return;
  }
  hzcbuf = base + kHzcbufOff;
  hzcbuf1 = base + kHzcbuf1Off;
  hzcbuf2 = base + kHzcbuf2Off;
  hzcbuf3 = base + kHzcbuf3Off;
  // The block is page-aligned and the offset even, so the array is aligned.
  datbuf1 = reinterpret_cast<std::uint16_t*>(base + kDatbuf1Off);
  Woutbuf0 = base + kWoutbuf0Off;
}

char* getlmmem(int caller_id) {
  const bool wait = caller_id <= kMaxWaitingCaller;
  switch (g_lock.take(wait)) {
    case ReentrantTimedLock::Take::kTaken:
      break;
    case ReentrantTimedLock::Take::kBusy:
      return nullptr;  // the main thread skips this event; it comes again
    case ReentrantTimedLock::Take::kTimedOut:
      log_error("getlmmem: the data block stayed busy for 0.1 s; caller " +
                std::to_string(caller_id) + " skips its work");
      return nullptr;
  }
  char* base = attach_block();
  if (!base) g_lock.release();
  return base;
}

void lmfreememe(int flag, char* block, int caller_id) {
  (void)block;
  if (!g_lock.held_by_this_thread()) {
    log_error("lmfreememe: caller " + std::to_string(caller_id) +
              " does not hold the data block; release ignored");
    return;
  }
  if (flag == 0) {
    if (g_lock.outermost_take())
      forget_block();
    else
      log_error("lmfreememe: the data block is still in use by an outer take; kept");
  }
  g_lock.release();
}

bool reset_datablock_for_tests() {
  if (g_lock.take(false) != ReentrantTimedLock::Take::kTaken) {
    log_error("reset_datablock_for_tests: the data block is held");
    return false;
  }
  if (!g_lock.outermost_take()) {
    g_lock.release();
    log_error("reset_datablock_for_tests: the data block is held by this thread");
    return false;
  }
  forget_block();
  g_lock.release();
  return true;
}
