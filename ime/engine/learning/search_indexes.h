// The learning searches that run after every commit (the prediction's scan
// of the sentence region, the phrase check's walk of the phrase lists) use
// indexes and single-pass walks that give the same results as the plain
// scans they replace. The switch turns them off, so tests can compare both
// on the same typing, key by key.
#pragma once

void set_learning_indexes_enabled(bool enabled);
bool learning_indexes_enabled();
