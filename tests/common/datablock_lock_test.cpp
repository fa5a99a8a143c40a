/*
 * Exercises the lock around the shared data block: who gets it, who is turned away and when its
 * memory is kept or dropped. A test takes the block with getlmmem and gives it back with
 * lmfreememe from the same thread, then checks the globals both calls maintain: memzt0 for taken
 * or free and lmmemqvsrf0 for the block's address. Because a holding thread may take the block
 * again, contention needs a second thread, which Holder or on_other_thread supplies. The fixture
 * resets the global state around each test and fails one that ends with the block still taken.
 */
#include "common/datablock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "support/eventually.h"
#include "support/temp_home.h"

namespace {

using Clock = std::chrono::steady_clock;

class DataBlockLockTest : public TempHome {
 protected:
  void SetUp() override {
    TempHome::SetUp();
    ASSERT_TRUE(reset_datablock_for_tests());
    lmmem0 = LMMEM{};
    // getlmmem refuses while memj is 0, so a size has to be set before a test can take the block.
    memj = getmemlong() + kSpareEndSize;
  }
  void TearDown() override {
    // Checked before the reset, which could otherwise hide a missing release.
    EXPECT_EQ(memzt0.load(), 0) << "a test left the block taken";
    reset_datablock_for_tests();
    TempHome::TearDown();
  }

  // Runs `body` on another thread and waits for it.
  static void on_other_thread(const std::function<void()>& body) { std::thread(body).join(); }

  std::size_t log_count(const std::string& text) const {
    const std::string log = read(user_file("lmdebug.txt"));
    std::size_t count = 0;
    // The search resumes one character after each hit, so overlapping matches count too: "aa" is
    // found twice in "aaa".
    for (auto at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++count;
    return count;
  }
};

// A thread that takes the block and holds it until told to let go.
class Holder {
 public:
  // Returns once getlmmem has returned on the new thread, even if it gave null, so callers check
  // base(). If the block is busy and the id is one that waits, the constructor blocks as well.
  explicit Holder(int caller_id) : thread_([this, caller_id] { run(caller_id); }) {
    std::unique_lock<std::mutex> lock(mutex_);
    cv_.wait(lock, [this] { return taken_; });
  }
  ~Holder() { let_go(); }

  char* base() const { return base_; }
  // May be called again, as the destructor does after an explicit call: the joined thread is no
  // longer joinable. The mutex is released before the join because run() needs it to wake up.
  void let_go() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      release_ = true;
    }
    cv_.notify_all();
    if (thread_.joinable()) thread_.join();
  }

 private:
  void run(int caller_id) {
    // Called without the mutex, since it may wait a long time for the block.
    char* base = getlmmem(caller_id);
    std::unique_lock<std::mutex> lock(mutex_);
    base_ = base;
    taken_ = true;
    cv_.notify_all();
    cv_.wait(lock, [this] { return release_; });
    // The release must come from the thread that took the block; from another thread it would be
    // ignored.
    if (base) lmfreememe(1, base, caller_id);
  }

  std::mutex mutex_;
  std::condition_variable cv_;
  bool taken_ = false;
  bool release_ = false;
  char* base_ = nullptr;
  // Declared last so that the mutex, condition variable and flags exist before the thread starts
  // using them.
  std::thread thread_;
};

TEST_F(DataBlockLockTest, FirstTakeMapsAZeroedPrivateBlockAndSetsHeaderPointers) {
  char* base = getlmmem(kCallerStartupLoad);
  ASSERT_NE(base, nullptr);
  EXPECT_EQ(lmmemqvsrf0.load(), base);
  EXPECT_EQ(memzt0.load(), 1);

  // The areas follow one another: counted from base, the offsets checked below are 2210, 9810,
  // 10110, 10410, 11010 and 13210 bytes.
  EXPECT_EQ(hzcbuf, base + 2210);
  EXPECT_EQ(hzcbuf1, hzcbuf + 7600);
  EXPECT_EQ(hzcbuf2, hzcbuf1 + 300);
  EXPECT_EQ(hzcbuf3, hzcbuf2 + 300);
  EXPECT_EQ(reinterpret_cast<char*>(datbuf1), hzcbuf3 + 600);
  EXPECT_EQ(Woutbuf0, reinterpret_cast<char*>(datbuf1) + 2200);
  EXPECT_EQ(tj0, tjtjtj0);

  const std::uint32_t size = memj.load();
  EXPECT_EQ(base[0], 0);
  EXPECT_EQ(base[lmmem0.kzck_off], 0);
  EXPECT_EQ(base[size - 1], 0);
  base[size - 1] = 'x';  // the whole block is writable

  // A private mapping, not a segment another process could attach.
  std::ifstream maps("/proc/self/maps");
  const auto at = reinterpret_cast<unsigned long>(base);
  std::string line, perms;
  while (std::getline(maps, line)) {
    unsigned long from = 0, to = 0;
    // Four permission characters plus the terminating NUL, matching the %4s below.
    char mode[5] = {};
    if (std::sscanf(line.c_str(), "%lx-%lx %4s", &from, &to, mode) == 3 && from <= at && at < to)
      perms = mode;
  }
  // The final p marks a private mapping; a shared one shows s.
  EXPECT_EQ(perms, "rw-p");

  lmfreememe(1, base, kCallerStartupLoad);
  EXPECT_EQ(memzt0.load(), 0);
  char* again = getlmmem(kCallerKeyEntry);
  EXPECT_EQ(again, base) << "the block stays attached between takes";
  EXPECT_EQ(again[size - 1], 'x');
  lmfreememe(1, again, kCallerKeyEntry);
}

TEST_F(DataBlockLockTest, BusyBlockTurnsAwayOnlyTheDispatcher) {
  Holder holder(kCallerStartupLoad);
  ASSERT_NE(holder.base(), nullptr);
  for (int id : {102, 106, 110}) EXPECT_EQ(getlmmem(id), nullptr) << id;
  EXPECT_EQ(memzt0.load(), 1);

  // A release from a thread that does not hold the block changes nothing.
  lmfreememe(1, holder.base(), kCallerKeyEntry);
  EXPECT_EQ(memzt0.load(), 1);
  EXPECT_EQ(getlmmem(kCallerDispatchFirst), nullptr);
  EXPECT_EQ(log_count("does not hold the data block"), 1u);

  holder.let_go();
  char* base = getlmmem(kCallerDispatchFirst);
  EXPECT_EQ(base, holder.base());
  if (base) lmfreememe(1, base, kCallerDispatchFirst);
}

// A key must never be lost to the lock: a waiting caller keeps waiting for
// as long as the block is held (here three times what the lock once allowed
// before giving up) and never runs without it, and from the moment it waits
// the dispatcher gives way to it, even in the instant the block comes free.
TEST_F(DataBlockLockTest, WaiterGetsTheBlockHoweverLongItIsHeldAndGoesBeforeTheDispatcher) {
  auto holder = std::make_unique<Holder>(kCallerStartupLoad);
  ASSERT_NE(holder->base(), nullptr);
  std::atomic<bool> holder_gone{false};
  std::atomic<bool> taken_after_holder{false};
  // Built inside key_thread because the constructor blocks until the block is taken; read here
  // only after the join.
  std::unique_ptr<Holder> key;
  std::thread key_thread([&] {
    key = std::make_unique<Holder>(kCallerKeyEntry);
    taken_after_holder = holder_gone.load();
  });
  // The waiter must be registered before the holder goes, or the dispatcher's attempt below could
  // find the block free with nobody waiting.
  ASSERT_TRUE(eventually([] { return data_block_waiters() == 1; }));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(data_block_waiters(), 1) << "the waiter gave up";

  char* const base = holder->base();
  // Set before the release, so a waiter that reads false must have got through while the block was
  // still held.
  holder_gone = true;
  holder.reset();
  // Free or already the key's: either way not the dispatcher's.
  EXPECT_EQ(getlmmem(kCallerDispatchLast), nullptr);
  key_thread.join();
  ASSERT_TRUE(key);
  EXPECT_EQ(key->base(), base);
  EXPECT_TRUE(taken_after_holder) << "the waiter ran before the holder let go";
  EXPECT_EQ(data_block_waiters(), 0);
  EXPECT_EQ(log_count("caller 8"), 0u) << "a wait under the report interval logs nothing";
  key.reset();
  EXPECT_EQ(memzt0.load(), 0);
}

TEST_F(DataBlockLockTest, HolderMayTakeAgainAndTheOuterHoldSurvivesTheInnerRelease) {
  char* outer = getlmmem(kCallerSoftKeyboard);
  ASSERT_NE(outer, nullptr);
  for (int inner_id : {kCallerKeyEntry, kCallerSoftKeyboardNoWait}) {
    char* inner = getlmmem(inner_id);
    EXPECT_EQ(inner, outer) << inner_id;
    lmfreememe(1, inner, inner_id);
    // Stays 1 through nested takes, so it tells taken from free and does not show the depth.
    EXPECT_EQ(memzt0.load(), 1);
    on_other_thread([] { EXPECT_EQ(getlmmem(kCallerDispatchFirst), nullptr); });
  }
  lmfreememe(1, outer, kCallerSoftKeyboard);
  EXPECT_EQ(memzt0.load(), 0);
  on_other_thread([] {
    char* base = getlmmem(kCallerSoftKeyboardNoWait);
    EXPECT_NE(base, nullptr);
    if (base) lmfreememe(1, base, kCallerSoftKeyboardNoWait);
  });
}

TEST_F(DataBlockLockTest, GuardHoldsForItsScope) {
  {
    DataBlockLock block(kCallerPhraseMailbox);
    ASSERT_TRUE(block);
    EXPECT_EQ(block.get(), lmmemqvsrf0.load());
    // The temporary guard lives only to the end of its statement, so a successful take is released
    // again at once.
    on_other_thread([] { EXPECT_FALSE(DataBlockLock(kCallerDispatchLast)); });
  }
  EXPECT_EQ(memzt0.load(), 0);
  on_other_thread([] { EXPECT_TRUE(DataBlockLock(kCallerDispatchLast)); });
}

TEST_F(DataBlockLockTest, UnusableBlockGivesNullAndLeavesTheLockFree) {
  memj = 0;  // not laid out yet
  EXPECT_EQ(getlmmem(kCallerKeyEntry), nullptr);
  EXPECT_EQ(memzt0.load(), 0);

  memj = getmemlong() + kSpareEndSize;
  char* base = getlmmem(kCallerKeyEntry);
  ASSERT_NE(base, nullptr);
  // Flag 1 keeps the mapping, so the next take meets a block of the old size.
  lmfreememe(1, base, kCallerKeyEntry);

  // The layout grew past the mapped block: refused rather than overrun.
  memj = memj.load() + 4096;
  EXPECT_EQ(getlmmem(kCallerKeyEntry), nullptr);
  EXPECT_EQ(memzt0.load(), 0);
}

TEST_F(DataBlockLockTest, FlagZeroForgetsTheBlockOnlyOnTheLastRelease) {
  char* outer = getlmmem(kCallerStartupLoad);
  ASSERT_NE(outer, nullptr);
  // A marker: reading 0 here after the last release shows that the next take got fresh memory,
  // even if it lands at the same address.
  outer[100] = 'x';
  char* inner = getlmmem(kCallerKeyEntry);
  lmfreememe(0, inner, kCallerKeyEntry);
  EXPECT_EQ(lmmemqvsrf0.load(), outer) << "an outer take still uses the block";
  lmfreememe(0, outer, kCallerStartupLoad);
  EXPECT_EQ(lmmemqvsrf0.load(), nullptr);
  EXPECT_EQ(hzcbuf, nullptr);

  char* fresh = getlmmem(kCallerStartupLoad);
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(fresh[100], 0);
  lmfreememe(1, fresh, kCallerStartupLoad);
}

}  // namespace
