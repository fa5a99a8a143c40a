// Entry points of the engines and window services that the key dispatcher
// hands keys to but that are not built yet: Pinyin, free-form Wubi, digit
// input, selection memory and order learning, the Pinyin readings of
// characters, the Pinyin dictionary's user phrases, and the frame's
// soft-keyboard and phrase-store services.
//
// Each one is safe to call: it changes nothing and reports "nothing found"
// (0 candidates, not handled), so a key routed to it commits nothing and
// never crashes. The state these engines share with the key entry lives
// here too, so the resets and the dispatcher can clear and read it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/datablock_layout.h"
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
inline constexpr std::size_t kInbuftSize = 100;
extern std::uint8_t inbuft[kInbuftSize];  // keys consumed by the first k syllables
inline constexpr std::size_t kInbuf1Size = 280;
extern char inbuf1[kInbuf1Size];  // parser work string; byte 270 is scratch
extern std::int32_t inkey1;       // bytes in inbuf1

// ---- Frame state ---------------------------------------------------------------

extern std::int32_t waylandbz;  // 1 = running in a Wayland session
extern std::int32_t ggxsbz0;    // status-bar button under the pointer
extern std::int32_t fzbz1;      // status flag set by the quick add

// ---- Pinyin ---------------------------------------------------------------------

int lmpy1(char* block, LMMEM* layout, std::uint16_t key);
int lmpy2(char* block, LMMEM* layout, std::uint16_t key);
// The character record of a GB character (its readings' initials at bytes
// 0 and 2) into pybm1; here pybm1 stays empty, so no Pinyin commit is
// learned into the letter blocks.
extern std::uint8_t pybm1[10];
void pycode1(std::uint16_t gb, const char* table);
// The Pinyin text of a character's first reading into hzpy; its length.
// Here no character has a reading, so no reading hint is shown.
inline constexpr std::size_t kHzpySize = 16;
extern char hzpy[kHzpySize];
int getpy(char* block, std::uint16_t gb, LMMEM* layout, int mode);
// Adds the user phrase in huhz to the Pinyin dictionary: 1 added or there
// under its first letter, 2 there under its second, 0 not added.
int addpyzcbuf(LMMEM* layout, char* block);

// ---- Free-form Wubi -------------------------------------------------------------

int fywbjs(char* block, LMMEM* layout, std::uint16_t key);
int fywbzjso(char* block, LMMEM* layout, int count);
void addwbcz23(const char* phrase, char* list, int mode);
void addynhz(char* block, LMMEM* layout, const char* character);

// ---- Digits, dates and short texts ------------------------------------------------

int szbuf(char* block, LMMEM* layout);
int szbuf5(char* block);

// ---- Selection memory and order learning ------------------------------------------

void lmsdxc(char* block);
void lmcxtz1(char* block);
void lmcxtz3(const char* text, char* dictionary, std::uint32_t length, char* gb2312_list,
             std::uint32_t count);
void addpydhz(char* block, LMMEM* layout, const char* text);

// ---- Services of the frame (soft keyboard, short texts, data manager) ----------------

void adddelfuhym(int direction);
int getbqfhstr(int page, int index, char* out, char* block);
int lmgbk3(std::uint16_t key, int count, char* block);
void adddelcz(char* block, int op, const char* text);
// Places and paints the status bar; the process defines it with its windows.
void PaintStatus(char* block);
