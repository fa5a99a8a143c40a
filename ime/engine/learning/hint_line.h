// The hint line after a commit (lumo.hint, UTF-8): phrases of the
// dictionary typed one character at a time, automatic phrase candidates,
// the short Wubi code or the reading of a character just committed, what
// the semicolon state expects, rotating tips and the typing speed.
#pragma once

#include <cstdint>
#include <string>

#include "common/datablock_layout.h"

extern std::uint8_t tsstr;   // tip counter 0..11
extern std::uint8_t pywbjm;  // 1 after a Wubi-code hint in Pinyin mode

// Writes the hint for the text in lumo.out_text (possibly empty).
void lmtsxx(char* block, LMMEM* layout);
// The short-code (Wubi) or Wubi-code (Pinyin) hint for the single
// character in lumo.out_text; empty when there is none or the user typed
// exactly that code.
std::string lmhzjm(const char* table);
// The reading hint for that character; empty without a reading.
std::string lmhzpy(char* block, LMMEM* layout);
