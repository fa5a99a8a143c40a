#include "datamgr/ime_messages.h"

#include <chrono>
#include <thread>

#include "common/ime_message_block.h"

namespace datamgr {

namespace {

// The pause after posting, as the reader expects.
constexpr std::chrono::microseconds kAfterPost{100};

}  // namespace

int shuaxinsrfsj(std::string_view text) {
  std::unique_ptr<ImeMessageBlock> block = ImeMessageBlock::open();
  if (!block) return 0;
  block->post(text);
  block.reset();
  std::this_thread::sleep_for(kAfterPost);
  return 1;
}

}  // namespace datamgr
