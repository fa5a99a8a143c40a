// Punctuation keys: the Chinese marks a key becomes, the alternating
// quotation marks and brackets, the closing partner of an opening mark, and
// the decimal-point rule that lets "3.5" be typed with Chinese punctuation.
//
// A GB character is passed around as a u16 whose low byte is the lead byte
// (the two bytes as they lie in memory); a value below 0x100 is one ASCII
// character.
#pragma once

#include <cstdint>

// The full-width forms and the symbol pages (lmfh1) belong to the same keys.
#include "ime/engine/fullwidth.h"

// Quotation state, one flag per kind of mark: 0 = the next mark opens,
// 1 = it closes.
extern std::uint8_t symbsyh;  // “ ”
extern std::uint8_t symbdyh;  // ‘ ’
extern std::uint8_t symbsmh;  // 《 》
extern std::uint8_t symbfkh;  // ［ ］
extern std::uint8_t symbdkh;  // （ ）, kept for the Pinyin engine

// The text a key that is no code key commits, by the current settings:
// a GB character (low byte first), an ASCII character (below 0x100), or 0
// for "commit the key unchanged". The alternating keys flip their flag on
// every lookup; a '.' or ',' after a digit moves the decimal-point state.
std::uint16_t lmbdfh(std::uint8_t key);

// The closing partner of an opening mark (ASCII or GB), 0 when there is none.
std::uint16_t lmbdfh0(std::uint16_t mark);

// Brings the quotation state in line with a committed GB text, so that after
// a committed pair the next mark opens again.
void lmfhfx(const char* text);

// Appends what a punctuation key commits to lumo.out_text: the mark and, with
// paired_symbols on, its closing partner; a key without a mark is appended
// as it is. Keys that are no printable character (the Delete codes 254 and
// 255, control keys) commit nothing. Nothing is appended when it would not
// fit whole.
void append_punctuation(std::uint16_t key);

// The decimal-point step of the dispatcher, run for every key before the
// letters and punctuation are handled. Returns true when the key has been
// dealt with here (lumo.out_text holds what to commit, possibly nothing; the
// caller goes on to commit processing), false when the key goes on.
// `wayland_session` is true on a Wayland session, where the typed-again
// digit cannot be relied on and '.' after a digit is committed directly.
bool decimal_point_key(std::uint16_t key, bool wayland_session);

// Resets the quotation state to "next mark opens" (a new session, tests).
void reset_quotation_state();
