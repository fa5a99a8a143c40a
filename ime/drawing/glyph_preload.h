// The boxes of the common characters, measured before the keys need them.
// A character met for the first time in a candidate line costs a glyph
// load (FreeType renders it, Xft hands it to the X server) on the key's
// time; after a start that is most characters of most lines. The preload
// measures the GB2312 characters a few at a time on a thread of its own,
// most frequent rows first, so the candidate layout finds their boxes
// remembered. Measuring takes the font lock for each small batch only, and
// the thread pauses between batches, so a key waits at most one batch.
#pragma once

// Starts the thread once; later calls do nothing. It ends by itself when
// every character was measured, or early when there is no display.
void start_glyph_preload();

// For tests: waits until a started preload has ended.
void wait_for_glyph_preload();
