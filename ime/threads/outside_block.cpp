#include "ime/threads/outside_block.h"

#include <exception>
#include <string>
#include <utility>
#include <vector>

#include "common/debuglog.h"

namespace {

thread_local int t_depth = 0;
thread_local std::vector<std::function<void()>> t_work;

}  // namespace

OutsideBlock::OutsideBlock() { ++t_depth; }

OutsideBlock::~OutsideBlock() {
  if (--t_depth > 0) return;
  // Work may hand over more work; it runs at once now (no scope is open).
  std::vector<std::function<void()>> work = std::move(t_work);
  t_work.clear();
  for (auto& item : work) {
    try {
      item();
    } catch (const std::exception& e) {
      log_error(std::string("work outside the data block failed: ") + e.what());
    }
  }
}

void run_outside_block(std::function<void()> work) {
  if (!work) return;
  if (t_depth > 0) {
    t_work.push_back(std::move(work));
    return;
  }
  work();
}
