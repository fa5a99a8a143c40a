// Repaint requests made while a key-service request is served wait until its
// reply is out. The main thread repaints from the data block, which the key
// holds until it ends: a request sent in the middle of the key only wakes the
// main thread to find the block taken and schedule a retry (a thread and an
// X connection of its own), all on the key's time. Sent after the reply, the
// one request finds the block free and paints the key's final state while
// the client is already on its way.
#pragma once

// While one lives on a thread, that thread's windowxs calls are noted, not
// sent; the outermost one sends a single request at its end if any was
// noted.
class RepaintAfterReply {
 public:
  RepaintAfterReply();
  ~RepaintAfterReply();
  RepaintAfterReply(const RepaintAfterReply&) = delete;
  RepaintAfterReply& operator=(const RepaintAfterReply&) = delete;
};

// True when the calling thread holds its repaint requests back; the request
// is then noted and goes out when the hold ends.
bool hold_repaint_request();
