// Free-form Wubi: characters, phrases and whole sentences typed with one
// code letter per character (the first letter of each character's Wubi
// code; 'z' stands for any letter). Codes do not stop at four keys; when
// the searches find fewer than two candidates the keys are composed into a
// sentence from per-position phrase choices, and choosing a candidate that
// covers only the first keys commits it and composes the rest anew.
//
// Everything runs on the key-service thread under the data block's lock
// that the key entry holds; candidates enter hzcbuf through the ranked
// inserter pyczaddout.
#pragma once

#include <cstdint>

#include "common/datablock_layout.h"

// 1 when the current candidates come from the Pinyin lookup ('/') or the
// hard-to-code list: a single character committed then is recorded as hard
// to code.
extern std::int32_t pyxgkey1;

// Keys held at most in the free-form mode; the 41st key is still taken.
inline constexpr int kFreeFormMaxKeys = 41;

// One key of the free-form mode; the number of candidates (also in hzcs).
// For BackSpace the key entry sets back1 and passes the last remaining key.
int fywbjs(char* block, LMMEM* layout, std::uint16_t key);
// The search for the keys held (two or more): characters, the recent
// phrases, the phrase library and the extended file, the sentence region,
// else a composed sentence. The number of candidates.
int fywbyjczso(char* block, LMMEM* layout);
// Normal Wubi: the `count` Wubi candidates get priority 9000; with
// one_code_per_character (byte 63) and two or more keys, the recent phrases
// and the sentence region typed with one letter per character are added
// (before the Wubi candidates when they rank higher, always before an
// Extension-A run). Returns the candidates added.
int fywbzjso(char* block, LMMEM* layout, int count);
// The Wubi recent-phrase list (16 KiB): mode 0 records a use of the phrase
// (2 to 4 GB characters, no punctuation), mode 1 deletes it.
void addwbcz23(const char* phrase, char* list, int mode);
// Moves the character to the front of the hard-to-code list and saves it.
void addynhz(char* block, LMMEM* layout, const char* character);
// With exactly one key held, loads the extended phrase file of its letter.
void lmfywbsj(char* block);

// Sentence composition (also used by the Pinyin search passes).
// Updates the position records for the keys held.
void fywbyjczsj(char* block, LMMEM* layout);
// Adds the composed sentence (weight 1000): 1 when added; nothing for more
// than 26 keys.
int getfywbyj(char* block, LMMEM* layout);
// Adds the phrases of the first position, the recent phrases that fit the
// start and the characters of the first key; sets returnhzcs. The number
// added.
int getfywbhx(char* block, LMMEM* layout);
// Partial commit after a choice while a sentence is composed: the keys the
// chosen text covered are dropped and the rest is searched anew. The new
// number of candidates; 0 (and the composition reset) when nothing remains.
int fywbyjxzcl(char* block, LMMEM* layout);
