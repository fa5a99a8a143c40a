// Entry points of the engines and window services that the key dispatcher
// hands keys to but that are not built yet: Pinyin's candidate driver and
// partial commit, free-form Wubi, selection memory and order learning, the
// Pinyin dictionary's user phrases, and the frame's phrase-store services
// and the mailbox that reads the data manager's answers.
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
extern std::int32_t pyxgkey1;  // free-form: a hard-to-code character was picked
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

// ---- Pinyin ---------------------------------------------------------------------

int lmpy1(char* block, LMMEM* layout, std::uint16_t key);
int lmpy2(char* block, LMMEM* layout, std::uint16_t key);
// Partial commit of a chosen Pinyin text: drops the keys it covered and
// searches the rest; the number of candidates, 0 when no keys remain. The
// parse areas lie at pyinbuf_off and pyinbuf_off + pyinbuf_len.
int getouthzbmkey(const char* text, char* data, char* pyinbuf, char* pyinback, std::uint16_t key);
// Adds the user phrase in huhz to the Pinyin dictionary: 1 added or there
// under its first letter, 2 there under its second, 0 not added.
int addpyzcbuf(LMMEM* layout, char* block);

// ---- Free-form Wubi -------------------------------------------------------------

int fywbjs(char* block, LMMEM* layout, std::uint16_t key);
int fywbzjso(char* block, LMMEM* layout, int count);
// Partial commit of a free-form sentence: the number of candidates for the
// keys that remain, 0 when the composition ends.
int fywbyjxzcl(char* block, LMMEM* layout);
void addwbcz23(const char* phrase, char* list, int mode);
void addynhz(char* block, LMMEM* layout, const char* character);

// ---- Selection memory and order learning ------------------------------------------

void lmsdxc(char* block);
void lmcxtz1(char* block);
void lmcxtz3(const char* text, char* dictionary, std::uint32_t length, char* gb2312_list,
             std::uint32_t count);

// ---- Services of the frame (data manager) ---------------------------------------------

void adddelcz(char* block, int op, const char* text);
// Starts the thread that waits for the data manager's answer in the IME
// message block (a phrase added or deleted, a new key colour).
void creatqvxcadd();
// Places and paints the status bar; the process defines it with its windows.
void PaintStatus(char* block);
