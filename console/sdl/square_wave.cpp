/*
 * Renders a run of tones into one buffer of 16-bit samples. The buffer starts as zeros and only
 * the sounding part of a tone is written, so pauses and tones of frequency 0 stay silent.
 */
#include "console/sdl/square_wave.h"

#include <algorithm>
#include <cmath>

namespace drels {
namespace {

// A duration or frequency the music could not have meant (negative, not a number) counts as 0.
double Sane(double value) {
  return std::isfinite(value) && value > 0 ? value : 0;
}

std::size_t SampleAt(double seconds, int sampleRate) {
  return static_cast<std::size_t>(std::llround(seconds * sampleRate));
}

void RenderTone(const Tone& tone, int sampleRate, std::int16_t* out, std::size_t samples) {
  const double frequency = Sane(tone.frequencyHz);
  if (frequency == 0) return;
  const std::size_t sounding = std::min(samples, SampleAt(Sane(tone.soundSeconds), sampleRate));
  // At most half the sounding part, so the two ramps never overlap, and at least 1, as it is a
  // divisor. With 10 samples and a fade of 5, the envelope is 0 at i = 0, 1 at i = 5 and 0.2 at i
  // = 9.
  const std::size_t fade =
      std::max<std::size_t>(1, std::min(SampleAt(kFadeSeconds, sampleRate), sounding / 2));
  const double step = frequency / sampleRate;
  double phase = 0;
  for (std::size_t i = 0; i < sounding; ++i) {
    const double envelope =
        std::min({1.0, static_cast<double>(i) / fade, static_cast<double>(sounding - i) / fade});
    const double level = phase < 0.5 ? 1.0 : -1.0;
    out[i] = static_cast<std::int16_t>(std::lround(level * envelope * kAmplitude));
    phase += step;
    phase -= std::floor(phase);
  }
}

}  // namespace

double TonesSeconds(std::span<const Tone> tones) {
  double seconds = 0;
  for (const Tone& tone : tones) seconds += Sane(tone.totalSeconds);
  return seconds;
}

std::vector<std::int16_t> RenderSquareWaves(std::span<const Tone> tones, int sampleRate) {
  std::vector<std::int16_t> samples(SampleAt(TonesSeconds(tones), sampleRate), 0);
  double start = 0;
  for (const Tone& tone : tones) {
    const double end = start + Sane(tone.totalSeconds);
    // Edges are rounded from the running time, so rounding errors do not add up: at 1000 samples a
    // second, two tones of 0.0014 s end at samples 1 and 3, not 1 and 2.
    const std::size_t first = SampleAt(start, sampleRate);
    const std::size_t last = std::min(samples.size(), SampleAt(end, sampleRate));
    if (last > first) RenderTone(tone, sampleRate, samples.data() + first, last - first);
    start = end;
  }
  return samples;
}

}  // namespace drels
