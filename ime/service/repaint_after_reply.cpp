/*
 * Counts nested holds per thread; the outermost destructor clears the note first, then calls
 * windowxs at depth 0, when nothing is held.
 */
#include "ime/service/repaint_after_reply.h"

#include "ime/engine/window_seam.h"

namespace {

thread_local int t_depth = 0;
thread_local bool t_noted = false;

}  // namespace

RepaintAfterReply::RepaintAfterReply() { ++t_depth; }

RepaintAfterReply::~RepaintAfterReply() {
  if (--t_depth > 0 || !t_noted) return;
  t_noted = false;
  windowxs();
}

bool hold_repaint_request() {
  if (t_depth == 0) return false;
  t_noted = true;
  return true;
}
