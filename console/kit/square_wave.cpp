#include "console/kit/square_wave.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>

namespace drels {
namespace {

std::size_t SampleAt(double seconds, int sampleRate) {
  return static_cast<std::size_t>(std::llround(seconds * sampleRate));
}

// One period of the square wave as the sum of its harmonics below half the sample rate: the
// odd ones, the k-th with 1/k of the first's strength. Harmonics above it would fold back as
// tones that are no part of the note (a square wave made sample by sample is full of them).
// Each sample sums them by turning one phasor, so a low note costs a few hundred products.
class BandLimitedSquare {
 public:
  BandLimitedSquare(double frequency, int sampleRate)
      : harmonics_(std::max(1, static_cast<int>(std::ceil(sampleRate / 2.0 / frequency)) / 2)) {}

  // The wave at `phase` (0 to 1 a period): 0 at the start, positive in the first half.
  double At(double phase) const {
    const std::complex<double> first = std::polar(1.0, 2 * std::numbers::pi * phase);
    const std::complex<double> step = first * first;
    std::complex<double> harmonic = first;
    double sum = 0;
    for (int i = 0; i < harmonics_; ++i) {
      sum += harmonic.imag() / (2 * i + 1);
      harmonic *= step;
    }
    return sum;
  }

 private:
  int harmonics_;  // the odd harmonics 1, 3, 5 ... below half the sample rate
};

void RenderTone(const Tone& tone, int sampleRate, std::int16_t* out, std::size_t samples) {
  const double frequency = tone.frequencyHz;
  if (frequency == 0) return;
  const std::size_t sounding = std::min(samples, SampleAt(tone.soundSeconds, sampleRate));
  const std::size_t fade =
      std::max<std::size_t>(1, std::min(SampleAt(kFadeSeconds, sampleRate), sounding / 2));
  const double step = frequency / sampleRate;
  const BandLimitedSquare square(frequency, sampleRate);
  std::vector<double> wave(sounding);
  double phase = 0;
  double peak = 0;
  for (double& level : wave) {
    level = square.At(phase);
    peak = std::max(peak, std::abs(level));
    phase += step;
    phase -= std::floor(phase);
  }
  // The wave rises a little past its flat top next to each edge; its peak is the amplitude.
  const double scale = peak > 0 ? kAmplitude / peak : 0;
  for (std::size_t i = 0; i < sounding; ++i) {
    const double envelope =
        std::min({1.0, static_cast<double>(i) / fade, static_cast<double>(sounding - i) / fade});
    out[i] = static_cast<std::int16_t>(std::lround(wave[i] * envelope * scale));
  }
}

}  // namespace

std::vector<std::int16_t> RenderSquareWaves(std::span<const Tone> tones, int sampleRate) {
  double seconds = 0;
  for (const Tone& tone : tones) seconds += tone.totalSeconds;
  std::vector<std::int16_t> samples(SampleAt(seconds, sampleRate), 0);
  double start = 0;
  for (const Tone& tone : tones) {
    const double end = start + tone.totalSeconds;
    const std::size_t first = SampleAt(start, sampleRate);
    const std::size_t last = std::min(samples.size(), SampleAt(end, sampleRate));
    if (last > first) RenderTone(tone, sampleRate, samples.data() + first, last - first);
    start = end;
  }
  return samples;
}

std::vector<std::int16_t> TuneSamples(const Tune& tune) {
  return RenderSquareWaves(tune.Tones(), kSampleRate);
}

}  // namespace drels
