// The door through which every key reaches the input engines: lumokey
// (declared in engine.h) maps system keys, takes the data block, runs the
// dispatcher and turns the GB text to commit into the UTF-8 reply.
#pragma once

#include <cstdint>

#include "ime/engine/engine.h"

// A second Shift tap within this many milliseconds of the first also shows
// the soft keyboard on its symbol page.
inline constexpr long long kDoubleShiftTapMs = 259;

// Fills outstrbuf0 from the text the engines left in lumo.out_text (or the
// soft keyboard's long short text or emoji), converting to traditional
// characters first when that output is on. Needs the data block held.
void make_reply_text(char* block);

// Forgets the time of the last Shift tap (a new session, tests).
void reset_shift_tap_clock();
