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

constexpr std::chrono::milliseconds kLockReport{kLockReportMillis};

// The block's lock: a mutex that the holding thread may take again. Owner,
// depth and the count of queued waiters live under a small internal mutex;
// waiters sleep on a condition variable until the owner lets go.
//
// Waiters are never turned away and never time out: a thread that needs the
// block gets it or keeps waiting. The main thread only tries, and a try
// fails while anyone is queued, so a steady stream of repaints can never
// keep a waiting key from the block: the key is served as soon as the
// repaint in progress lets go.
class ReentrantLock {
 public:
  enum class Take { kTaken, kBusy };

  Take take(bool wait, int caller_id) {
    const std::thread::id self = std::this_thread::get_id();
    std::unique_lock<std::mutex> state(state_);
    if (owner_ == self) {
      ++depth_;
      return Take::kTaken;
    }
    if (!wait) {
      if (owner_ != std::thread::id() || waiting_ > 0) return Take::kBusy;
    } else if (owner_ != std::thread::id()) {
      ++waiting_;
      const auto since = std::chrono::steady_clock::now();
      while (!freed_.wait_for(state, kLockReport, [this] { return owner_ == std::thread::id(); })) {
        const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::now() - since);
        const std::string note = "getlmmem: caller " + std::to_string(caller_id) + " has waited " +
                                 std::to_string(waited.count()) + " ms for the data block, held by caller " +
                                 std::to_string(holder_id_);
        state.unlock();
        log_error(note);
        state.lock();
      }
      --waiting_;
    }
    owner_ = self;
    depth_ = 1;
    holder_id_ = caller_id;
    memzt0.store(1);
    return Take::kTaken;
  }

  int waiting() const {
    std::lock_guard<std::mutex> state(state_);
    return waiting_;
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
    holder_id_ = 0;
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
  int waiting_ = 0;    // threads queued in take(wait = true)
  int holder_id_ = 0;  // caller id of the outermost take, for the log
};

ReentrantLock g_lock;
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
  // A caller that may not wait skips its work; its event comes again.
  if (g_lock.take(wait, caller_id) != ReentrantLock::Take::kTaken) return nullptr;
  char* base = attach_block();
  if (!base) g_lock.release();
  return base;
}

int data_block_waiters() { return g_lock.waiting(); }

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
  if (g_lock.take(false, 0) != ReentrantLock::Take::kTaken) {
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
