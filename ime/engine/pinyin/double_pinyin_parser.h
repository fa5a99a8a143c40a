// Double Pinyin (two keys a syllable), parsed one key at a time: every
// alternative either completes its pending syllable with the new key or
// opens a new syllable with it, so all open readings are kept.
#pragma once

#include "ime/engine/pinyin/parse_alternatives.h"

// Takes key n (the last of keys[0..n)) into the alternatives; in mode 0 a
// deletion (back1) rolls the main alternatives back instead.
void addspkey_sp(PYINBUF* records, const char* keys, int n, int mode, char* block, PYINBUF* main_records);
// Undoes the keys beyond n (n = the key count after a deletion).
void spykey1_sp(const char* keys, int n, PYINBUF* records);

// Whether the alternative reads every key pair as a whole syllable (the last
// syllable may still wait for its second key): the reading a double-Pinyin
// user means when typing on, which stays searchable however long it gets.
bool in_whole_syllables(const PYINBUF& alternative);
