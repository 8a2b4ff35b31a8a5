#pragma once

#include <cmath>
#include <complex>
#include <cstdint>
#include <numbers>
#include <span>
#include <vector>

namespace drels {

// How much of a steady tone's energy lies outside the harmonics of its frequency (inharmonic
// tones: the aliases of harmonics above half the sample rate), in dB of the whole: 16384
// samples from `first` on, a Blackman-Harris window (sidelobes below -92 dB), and every bin
// within 4 bins (12 Hz at 48 kHz) of a multiple of `frequencyHz` counted as harmonic.
inline double OutsideHarmonicsDb(std::span<const std::int16_t> samples, std::size_t first,
                                 double frequencyHz, int sampleRate) {
  constexpr std::size_t kSize = 16384;
  constexpr int kNearBins = 4;
  std::vector<std::complex<double>> bins(kSize);
  for (std::size_t i = 0; i < kSize; ++i) {
    const double x = 2 * std::numbers::pi * static_cast<double>(i) / (kSize - 1);
    const double window =
        0.35875 - 0.48829 * std::cos(x) + 0.14128 * std::cos(2 * x) - 0.01168 * std::cos(3 * x);
    bins[i] = first + i < samples.size() ? samples[first + i] * window : 0.0;
  }
  // An iterative radix-2 FFT.
  for (std::size_t i = 1, j = 0; i < kSize; ++i) {
    std::size_t bit = kSize >> 1;
    for (; (j & bit) != 0; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) std::swap(bins[i], bins[j]);
  }
  for (std::size_t length = 2; length <= kSize; length <<= 1) {
    const std::complex<double> turn = std::polar(1.0, -2 * std::numbers::pi / length);
    for (std::size_t start = 0; start < kSize; start += length) {
      std::complex<double> w = 1;
      for (std::size_t k = 0; k < length / 2; ++k) {
        const std::complex<double> a = bins[start + k];
        const std::complex<double> b = bins[start + k + length / 2] * w;
        bins[start + k] = a + b;
        bins[start + k + length / 2] = a - b;
        w *= turn;
      }
    }
  }
  const double binHz = static_cast<double>(sampleRate) / kSize;
  double total = 0;
  double outside = 0;
  for (std::size_t k = 1; k <= kSize / 2; ++k) {  // the constant part is no tone
    const double energy = std::norm(bins[k]);
    const double hz = static_cast<double>(k) * binHz;
    const double harmonic = std::round(hz / frequencyHz) * frequencyHz;
    total += energy;
    if (harmonic < frequencyHz / 2 || std::abs(hz - harmonic) > kNearBins * binHz) {
      outside += energy;
    }
  }
  return 10 * std::log10(std::max(outside, 1e-30) / std::max(total, 1e-30));
}

}  // namespace drels
