// Key state that the Pinyin and free-form engines share with the key entry,
// the resets, the dispatcher and the windows, and the frame state the
// engines read.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/datablock_layout.h"
#include "ime/engine/pinyin/parse_alternatives.h"
#include "ime/engine/learning/learning_state.h"

// ---- State of the Pinyin and free-form engines --------------------------------

extern std::int32_t pygbwz;    // caret position in the typed keys
extern std::int32_t gbt1;      // caret moved by the arrow keys
extern std::int32_t pyxg1;     // 1 = Pinyin edit mode
extern std::int32_t pyxgkey;   // Pinyin edit: keys changed
extern std::int32_t pyxgkey2;  // Pinyin edit: caret inside the keys
extern std::int32_t pygbt1;    // Pinyin edit: saved caret
extern std::int32_t xgccd1;    // Pinyin edit counter
extern std::int32_t lxhzzs;    // big keyboard's next-character count
// The Pinyin parser's work state (inbuf1, inkey1, inbuft) lives with the
// parser; the resets and the dispatcher reach it through this header.

// ---- Frame state ---------------------------------------------------------------

extern std::int32_t waylandbz;  // 1 = running in a Wayland session
extern std::int32_t ggxsbz0;    // status-bar button under the pointer
extern std::int32_t fzbz1;      // status flag set by the quick add

