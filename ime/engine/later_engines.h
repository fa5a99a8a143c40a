// Entry points of the engines and window services that the key dispatcher
// hands keys to but that are not built yet: free-form Wubi,
// sentence memory and prediction, learning, hints and statistics, and the
// frame's soft-keyboard and phrase-store services.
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

// ---- Sentence memory, hints and frame state -------------------------------------

inline constexpr std::size_t kYjtjqSize = 300;
extern char yjtjq[kYjtjqSize];  // the sentence being gathered (GB)
extern std::int32_t yjdhbz1;    // ',' lengthened the prompt in this key
inline constexpr std::size_t kInbufSize = 30;
extern char inbuf[kInbufSize];  // copy of the typed code for the code hint
extern std::int32_t inkey;      // bytes in inbuf
extern std::uint8_t aazcbz;     // hint step's report for automatic phrases
extern std::int32_t waylandbz;  // 1 = running in a Wayland session
extern std::int32_t ggxsbz0;    // status-bar button under the pointer
extern std::int32_t fzbz1;      // status flag set by the quick add

// ---- Extended phrase files and prediction ------------------------------------

// Loads the extended phrase file of the first key's letter when exactly one
// key is held; here nothing is loaded, so no extended phrases are offered.
void lmpysj(char* block);
// Prediction for the last characters of text into out (at least 50 bytes);
// here out stays empty, so no continuation is shown.
void lmyj(const char* text, char* out, std::uint8_t predict, char* block);

// ---- Free-form Wubi -------------------------------------------------------------

int fywbjs(char* block, LMMEM* layout, std::uint16_t key);
int fywbzjso(char* block, LMMEM* layout, int count);
// The free-form position records of the typed keys and the sentence
// candidates joined from them, which the Pinyin search falls back to when
// the dictionaries give nothing; here none.
void fywbyjczsj(char* block, LMMEM* layout);
int getfywbyj(char* block, LMMEM* layout);
int getfywbhx(char* block, LMMEM* layout);
// Partial commit of a free-form sentence: the number of candidates for the
// keys that remain, 0 when the composition ends.
int fywbyjxzcl(char* block, LMMEM* layout);
void addwbcz23(const char* phrase, char* list, int mode);
void addynhz(char* block, LMMEM* layout, const char* character);

// ---- Sentence memory and prediction -------------------------------------------------

int lmzlrk1(std::uint16_t key, char* block, LMMEM* layout);
void delyj(const char* text, char* block);
void yjtj(const char* text, char* out, std::uint8_t predict, char* block);

// ---- Learning, ordering, hints and statistics ----------------------------------------

// Scores of the duplicate-code ordering, one per candidate; the Pinyin
// search keeps the longest phrase it found in the last entry.
inline constexpr std::size_t kZlxcSize = 100;
extern std::int32_t zlxc[kZlxcSize];

void zlxcfx1(char* block);
void addpyjm1(char* block, LMMEM* layout, std::uint16_t character);
int ywzfcktz(char* memory, const char* word, int mode);
int addpycz23(const char* phrase, char* list, int remove);
void autozc(char* block);
int autozc1(char* block, LMMEM* layout, char* list, const char* phrase, std::uint32_t list_length,
            int mode);
void lmtsxx(char* block, LMMEM* layout);
void addtjsj(int count, std::uint8_t kind, char* block);
// Commit learning after a sentence output that keeps composing.
void qvyjadd(char* block);

// ---- Services of the frame (soft keyboard, data manager) ----------------------------

void adddelfuhym(int direction);
int getbqfhstr(int page, int index, char* out, char* block);
void adddelcz(char* block, int op, const char* text);
// Places and paints the status bar; the process defines it with its windows.
void PaintStatus(char* block);
