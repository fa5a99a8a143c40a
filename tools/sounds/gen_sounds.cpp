// gen_sounds --out <folder>: the two prompt sounds, "lumo1.wav" (a single
// soft chime) and "lumo2.wav" (a rising two-note chime). Synthesised from
// sine partials under smooth envelopes, so they start and end in silence
// without clicks; the same program gives the same bytes every time.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "tools/source/output.h"
#include "tools/sounds/wav_format.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// One note: a fundamental with a quieter octave above it (a bell-like
// colour), a short rise and an exponential fall.
struct Note {
  double start_s;
  double length_s;
  double frequency_hz;
  double level;  // peak, as a share of full scale
};

// The envelope of a note at time t inside it: 4 ms rise, exponential decay,
// and a 12 ms fade to exactly zero at the end.
double envelope(double t, double length) {
  constexpr double rise = 0.004, fade = 0.012, decay = 0.045;
  if (t < 0 || t >= length) return 0;
  double e = t < rise ? t / rise : std::exp(-(t - rise) / decay);
  const double left = length - t;
  if (left < fade) e *= left / fade;
  return e;
}

std::vector<std::int16_t> render(const std::vector<Note>& notes, double total_s) {
  const std::size_t frames = static_cast<std::size_t>(std::lround(total_s * kWavSampleRate));
  std::vector<std::int16_t> samples(frames);
  for (std::size_t i = 0; i < frames; ++i) {
    const double time = static_cast<double>(i) / kWavSampleRate;
    double v = 0;
    for (const Note& n : notes) {
      const double t = time - n.start_s;
      const double e = envelope(t, n.length_s);
      if (e == 0) continue;
      const double phase = 2 * kPi * n.frequency_hz * t;
      v += n.level * e * (0.8 * std::sin(phase) + 0.2 * std::sin(2 * phase));
    }
    samples[i] = static_cast<std::int16_t>(std::lround(v * 32767.0));
  }
  return samples;
}

std::string wav_file(const std::vector<std::int16_t>& samples) {
  const unsigned data_bytes = static_cast<unsigned>(samples.size() * 2);
  std::string out;
  out += "RIFF";
  put_u32(out, kWavHeaderSize - 8 + data_bytes);
  out += "WAVE";
  out += "fmt ";
  put_u32(out, 16);
  put_u16(out, kWavFormatPcm);
  put_u16(out, kWavChannels);
  put_u32(out, kWavSampleRate);
  put_u32(out, kWavSampleRate * kWavChannels * kWavBitsPerSample / 8);
  put_u16(out, kWavChannels * kWavBitsPerSample / 8);
  put_u16(out, kWavBitsPerSample);
  // Padding that places the samples where the player starts reading.
  out += "JUNK";
  put_u32(out, kWavJunkSize);
  out.append(kWavJunkSize, '\0');
  out += "data";
  put_u32(out, data_bytes);
  for (std::int16_t s : samples) put_u16(out, static_cast<std::uint16_t>(s));
  return out;
}

void body(const OutputDir& out) {
  // A5 with its octave: short enough to be played three times in a row.
  const auto chime = render({{0.0, 0.12, 880.0, 0.35}}, 0.12);
  // E5 then A5, a fourth up: the second, brighter choice of sound.
  const auto two_notes = render({{0.0, 0.07, 659.26, 0.3}, {0.06, 0.10, 880.0, 0.35}}, 0.16);
  out.write("lumo1.wav", wav_file(chime));
  out.write("lumo2.wav", wav_file(two_notes));
  std::printf("gen_sounds: lumo1.wav %zu samples, lumo2.wav %zu samples\n", chime.size(), two_notes.size());
}

}  // namespace

int main(int argc, char** argv) { return run_generator("gen_sounds", argc, argv, body); }
