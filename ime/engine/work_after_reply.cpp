#include "ime/engine/work_after_reply.h"

#include <utility>
#include <vector>

#include "common/datablock.h"
#include "common/debuglog.h"

namespace {

struct Left {
  std::vector<std::function<void(char*)>> work;
  // Taken when the first work was left, while the key held the block: the
  // block passes from the key to its left work with no gap.
  std::unique_ptr<DataBlockLock> block;
};

thread_local int t_depth = 0;
thread_local Left t_left;

}  // namespace

WorkAfterReply::WorkAfterReply() { ++t_depth; }

WorkAfterReply::~WorkAfterReply() {
  if (--t_depth > 0) return;
  run_work_left();
}

bool leave_after_reply(std::function<void(char* block)> work) {
  if (t_depth == 0 || !work) return false;
  if (!t_left.block) {
    auto block = std::make_unique<DataBlockLock>(kCallerKeyEntry);
    if (!*block) return false;
    t_left.block = std::move(block);
  }
  t_left.work.push_back(std::move(work));
  return true;
}

void release_block_of_work_left() { t_left.block.reset(); }

void run_work_left() {
  if (t_left.work.empty()) return;
  Left left = std::move(t_left);
  t_left = Left{};
  if (!left.block) {
    left.block = std::make_unique<DataBlockLock>(kCallerKeyEntry);
    if (!*left.block) {
      log_error("key service: no data block; the work a key left is dropped");
      return;
    }
  }
  for (auto& work : left.work) work(left.block->get());
}

bool has_work_left() { return !t_left.work.empty(); }
