// The prompt sounds: a short sound when a Wubi code has no candidate, three
// when it has several, one for Esc and a refused selection.
//
// The sounds play on a worker thread of their own: the key that asked for
// them is answered at once, whether or not there is a sound device.
#pragma once

#include <cstddef>
#include <string>

// The sound files in the install dir, chosen by the prompt_sound setting.
inline constexpr char kPromptSound1[] = "lumo1.wav";
inline constexpr char kPromptSound2[] = "lumo2.wav";
// The files are played from this byte on; what lies before is the header.
inline constexpr long kSoundDataOffset = 100;
// The buffer playwav reads into: periods are read in pieces of at most this.
inline constexpr std::size_t kPlayBufferSize = 0x10000;

// Plays the sound chosen by prompt_sound (1 or 2; anything else is silent)
// `count` times in a row (a count outside 1..3 is taken as 1). Returns at
// once: the playing is queued for the sound worker, and a request that
// arrives while one is still waiting is dropped. `block` is not used: the
// worker has a buffer of its own, since the key's data-block lock is
// released long before the sound ends.
void lmbeep(int count, char* block);

// What became of one playing.
enum class PlayResult {
  kPlayed,       // every sample went to the device
  kNoSound,      // no file, or nothing behind its header: the device is not touched
  kNoDevice,     // the device could not be opened or set up
  kDeviceError,  // the device failed while playing
};

// Plays a sound file through ALSA's "default" device: signed 16-bit
// little-endian mono samples at 16 kHz from byte kSoundDataOffset on. Blocks
// until the sound has been played; returns early when the file cannot be
// opened or the device cannot be used (the ALSA call that failed is printed
// on standard error). `buffer` holds kPlayBufferSize bytes.
PlayResult playwav(const char* path, char* buffer);

// What the worker calls for one playing of a file; playwav unless replaced.
using PromptSoundPlayer = void (*)(const std::string& path);
// Replaces the player (null restores playwav); returns the previous one.
// Lets a program without sound, and the tests, route the sounds elsewhere.
PromptSoundPlayer set_prompt_sound_player(PromptSoundPlayer player);

// Waits until the worker has played everything that was asked of it (for an
// orderly exit).
void wait_for_prompt_sounds();
