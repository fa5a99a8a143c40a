// Checks of the prompt sounds against what the player relies on: it skips
// the first 100 bytes unread and plays the rest as 16-bit mono samples at
// 16 kHz.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "tools/sounds/wav_format.h"
#include "tools/validate/check.h"

namespace {

// Little-endian, as WAV files are: the bytes 80 3E give 0x3E80, 16000. There is no bounds test, so
// callers must check the size first.
unsigned u16_at(const std::string& s, std::size_t at) {
  return static_cast<unsigned char>(s[at]) | static_cast<unsigned char>(s[at + 1]) << 8;
}
unsigned long u32_at(const std::string& s, std::size_t at) {
  return u16_at(s, at) | static_cast<unsigned long>(u16_at(s, at + 2)) << 16;
}
// The detour over 16 bits restores the sign: FF FF becomes -1, not 65535.
int sample_at(const std::string& s, std::size_t at) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(u16_at(s, at)));
}

void check_sound(CheckContext& ctx, const char* name) {
  const std::string wav = ctx.read(name);
  const std::string n = name;
  // All header fields below are read at fixed offsets, so a short file must stop here.
  if (!ctx.expect(wav.size() > kWavHeaderSize + 2, n + " is too short")) return;
  ctx.expect(wav.compare(0, 4, "RIFF") == 0 && wav.compare(8, 4, "WAVE") == 0, n + " is no RIFF WAVE file");
  // The RIFF size leaves out the 8 bytes of the tag and the size field itself.
  ctx.expect(u32_at(wav, 4) == wav.size() - 8, n + ": RIFF size does not match the file");
  ctx.expect(wav.compare(kWavFmtChunk, 4, "fmt ") == 0 && u32_at(wav, kWavFmtChunk + 4) == 16,
             n + ": no 16-byte fmt chunk at 12");
  ctx.expect(u16_at(wav, kWavFmtChunk + 8) == kWavFormatPcm, n + " is not PCM");
  ctx.expect(u16_at(wav, kWavFmtChunk + 10) == kWavChannels, n + " is not mono");
  ctx.expect(u32_at(wav, kWavFmtChunk + 12) == kWavSampleRate, n + " is not 16000 Hz");
  ctx.expect(u16_at(wav, kWavFmtChunk + 22) == kWavBitsPerSample, n + " is not 16-bit");
  // The fmt chunk takes 8 + 16 bytes from 12 and ends at 36. The padding chunk fills the space up
  // to 92, where the 8-byte data header brings the samples to byte 100.
  ctx.expect(wav.compare(kWavJunkChunk, 4, "JUNK") == 0 && u32_at(wav, kWavJunkChunk + 4) == kWavJunkSize,
             n + ": no padding chunk at 36");
  // The player starts at byte 100 whatever the header says: the samples
  // must start exactly there.
  if (!ctx.expect(wav.compare(kWavDataChunk, 4, "data") == 0, n + ": the data chunk is not at 92")) return;
  const unsigned long data_bytes = u32_at(wav, kWavDataChunk + 4);
  // An odd length would leave half a sample at the end. This test also keeps the sample reads
  // below inside the file.
  if (!ctx.expect(data_bytes == wav.size() - kWavHeaderSize && data_bytes % 2 == 0,
                  n + ": the samples do not run from byte 100 to the end"))
    return;

  const std::size_t frames = data_bytes / 2;
  const double seconds = static_cast<double>(frames) / kWavSampleRate;
  ctx.expect(seconds >= kWavMinSeconds && seconds <= kWavMaxSeconds,
             n + " lasts " + std::to_string(seconds) + " s, not a short prompt");
  int peak = 0;
  // abs works on int, so even the sample -32768 has a valid magnitude.
  for (std::size_t i = 0; i < frames; ++i) peak = std::max(peak, std::abs(sample_at(wav, kWavHeaderSize + 2 * i)));
  ctx.expect(peak >= 3000, n + " is nearly silent");
  ctx.expect(peak <= 29000, n + " is too loud or clips");
  // Starting and ending near zero keeps the sound free of clicks.
  const int first = std::abs(sample_at(wav, kWavHeaderSize));
  // The data length is even, so the last two bytes are a whole sample.
  const int last = std::abs(sample_at(wav, wav.size() - 2));
  ctx.expect(first <= 200 && last <= 200, n + " starts or ends with a click");
  ctx.note(n + " " + std::to_string(frames) + " samples, peak " + std::to_string(peak));
}

}  // namespace

DIVOVAZEDU_CHECK(prompt_sounds) {
  check_sound(ctx, "lumo1.wav");
  check_sound(ctx, "lumo2.wav");
  // Compares whole files, so a single differing byte is enough to pass.
  ctx.expect(ctx.read("lumo1.wav") != ctx.read("lumo2.wav"), "the two prompt sounds are the same");
}
