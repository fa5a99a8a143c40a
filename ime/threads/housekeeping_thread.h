// The housekeeping thread: the tick of housekeeping.h every 5 ms, with a
// display connection of its own for the pointer. getpth1zt() (declared with
// the engines' window seam) starts it at start-up and signals it after
// every key, starting a fresh one when it has ended.
#pragma once

// 1 when no housekeeping thread runs, 0 while one does. The thread keeps
// its own liveness flag: it is set before the thread starts and cleared as
// the thread ends, so an ended thread is never taken for a live one.
int getpthreadzt();

// Starts the thread; false (logged) when it could not be started or one
// already runs.
bool creatqvxc11();

// Asks the running thread to end and waits up to about a second for it;
// true when no thread runs afterwards. The process never ends it; tests
// and the restart check do.
bool stop_housekeeping();

// The article import's command: the data manager of this build with the
// sub-command "wzyjk".
void start_article_import();
