// The learning steps after a Pinyin or free-form sentence is committed in
// part while the rest of its keys stays in composition.
#pragma once

// Order learning, sentence memory and the last-commit state for the text
// in lumo.out_text.
void qvyjadd(char* block);
