// Entry points of the engines and window services that the key dispatcher
// hands keys to but that are not built yet: the frame's soft-keyboard
// services.
//
// Each one is safe to call: it changes nothing and reports "nothing found"
// (0 candidates, not handled), so a key routed to it commits nothing and
// never crashes. The state these engines share with the key entry lives
// here too, so the resets and the dispatcher can clear and read it.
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

// ---- Services of the frame (soft keyboard, data manager) ----------------------------

void adddelfuhym(int direction);
int getbqfhstr(int page, int index, char* out, char* block);
// Switches between the small and the big soft keyboard.
void bigkeyzh(char* block);
// 1 when the status bar and the soft keyboard overlap, else 0.
int iswin1towin5();
// Places and paints the status bar; the process defines it with its windows.
void PaintStatus(char* block);
