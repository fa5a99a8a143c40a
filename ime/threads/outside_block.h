// Work that waits on something outside the process (the owner of the
// selection, the start of a program) never runs while its thread holds the
// data block: the keys and the other threads would wait with it.
//
// A scope that takes the block on behalf of handlers (an X event's handler,
// a key request) opens an OutsideBlock before it takes the block; work
// handed to run_outside_block inside it waits until the scope ends, after
// the block has been let go, and then runs on the same thread in the order
// it was handed over. Without an open scope the work runs at once.
#pragma once

#include <functional>

class OutsideBlock {
 public:
  OutsideBlock();
  // Runs the work handed over in this scope (the outermost scope runs it).
  ~OutsideBlock();
  OutsideBlock(const OutsideBlock&) = delete;
  OutsideBlock& operator=(const OutsideBlock&) = delete;
};

void run_outside_block(std::function<void()> work);
