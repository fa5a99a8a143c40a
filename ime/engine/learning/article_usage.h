// Article-library usage: each finished sentence raises the hit counter of
// every article-index record whose phrases it uses, and the records stay
// ordered by that counter (the most used articles are the ones whose texts
// are loaded for prediction).
#pragma once

#include <cstddef>

// Counts the sentence's use of the article phrases and reorders the index;
// the index is saved, and the article texts reloaded, when records moved.
void yjsjsy0(const char* sentence, char* block);

// The number of GB runs of two or more characters in text[0, length) that
// the sentence begins with, character for character.
int sosywjcz(const char* text, std::size_t length, const char* sentence, std::size_t sentence_length);
