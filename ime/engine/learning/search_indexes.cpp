/*
 * Keeps the switch in one atomic flag, on from the start, shareable between threads.
 */
#include "ime/engine/learning/search_indexes.h"

#include <atomic>

namespace {
std::atomic<bool> indexes_enabled{true};
}

void set_learning_indexes_enabled(bool enabled) { indexes_enabled.store(enabled); }
bool learning_indexes_enabled() { return indexes_enabled.load(); }
