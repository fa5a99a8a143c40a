// The layout of the prompt-sound files. The player does not parse the
// header: it skips the first 100 bytes and plays what follows as signed
// 16-bit little-endian mono samples at 16 kHz. So the files are ordinary
// WAV files whose header, padded with a "JUNK" chunk, is exactly 100 bytes
// long and whose samples are in that one format.
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr std::size_t kWavHeaderSize = 100;  // where the player starts
inline constexpr std::uint32_t kWavSampleRate = 16000;
inline constexpr std::uint16_t kWavChannels = 1;
inline constexpr std::uint16_t kWavBitsPerSample = 16;
inline constexpr std::uint16_t kWavFormatPcm = 1;

// Offsets of the fields the validator checks.
inline constexpr std::size_t kWavFmtChunk = 12;    // "fmt " and its 16 bytes
inline constexpr std::size_t kWavJunkChunk = 36;   // "JUNK" padding
inline constexpr std::size_t kWavJunkSize = 48;
inline constexpr std::size_t kWavDataChunk = 92;   // "data" and its size

// A prompt sound is short: it may be played three times in a row.
inline constexpr double kWavMinSeconds = 0.04;
inline constexpr double kWavMaxSeconds = 0.3;
