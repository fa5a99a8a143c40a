// Work a key may leave until its reply is out.
//
// The client of the key service waits for a key's reply: its committed text
// and its state bytes. Some of a key's work decides neither: the candidate
// search of a Pinyin letter or of a short Wubi code (the key is taken and
// the composition grows before it starts; the candidates are only shown in
// our own windows), and what a commit teaches the dictionaries. While a
// WorkAfterReply lives on the serving thread, such work is noted and run when
// it ends, after the reply was written and before the next request is read.
// The data block passes from the key to its left work; while the reply is
// written the server lets it go (release_block_of_work_left), so that no
// other thread waits on the client, and the key's busy mark keeps repaints
// and clicks from a composition whose candidates are not yet searched.
#pragma once

#include <functional>
#include <memory>

class DataBlockLock;

class WorkAfterReply {
 public:
  WorkAfterReply();
  // Runs the work left on this thread, then lets go of the data block.
  ~WorkAfterReply();
  WorkAfterReply(const WorkAfterReply&) = delete;
  WorkAfterReply& operator=(const WorkAfterReply&) = delete;
};

// Leaves `work` (given the data block) for the end of the outermost
// WorkAfterReply on this thread and returns true. The caller must hold the
// data block. Without a WorkAfterReply nothing is left and false comes back:
// the caller runs the work itself. Left work runs in the order it was left;
// a caller that runs later work at once must first run what was left
// (run_work_left).
bool leave_after_reply(std::function<void(char* block)> work);

// Lets go of the data block that the left work keeps; the work stays left,
// and running it takes the block again.
void release_block_of_work_left();

// Runs the work left on this thread now (anything that must see the key's
// whole result, such as a second key in the same request).
void run_work_left();
// True while work is left on this thread.
bool has_work_left();
