// Measures the first tone in a raw recording (signed 16-bit mono, little-endian, as SDL's disk
// audio driver writes it): prints "HZ SECONDS", the frequency from the sign changes of the
// sounding stretch and the length of that stretch.
// usage: tone_measure FILE SAMPLE_RATE
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: tone_measure FILE SAMPLE_RATE\n");
    return 2;
  }
  const double rate = std::strtod(argv[2], nullptr);
  std::ifstream in(argv[1], std::ios::binary);
  if (!in || rate <= 0) {
    std::fprintf(stderr, "tone_measure: cannot read %s\n", argv[1]);
    return 2;
  }
  const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)),
                                         std::istreambuf_iterator<char>());
  std::vector<int> samples;
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    samples.push_back(static_cast<std::int16_t>(bytes[i] | (bytes[i + 1] << 8)));
  }
  // The sounding stretch: from the first sample clearly off zero to the last one before 20 ms
  // of silence (a later tone of the recording is not measured).
  constexpr int kThreshold = 100;
  const auto gap = static_cast<std::size_t>(0.02 * rate);
  std::size_t first = samples.size();
  std::size_t last = 0;
  for (std::size_t i = 0; i < samples.size(); ++i) {
    if (std::abs(samples[i]) > kThreshold) {
      if (first == samples.size()) first = i;
      if (first < i && i - last > gap) break;
      last = i;
    }
  }
  if (first >= last) {
    std::fprintf(stderr, "tone_measure: no tone in %zu samples\n", samples.size());
    return 1;
  }
  // The frequency from the sign changes between the first and the last one: whole half
  // periods, so the partial ones at the ends do not bias it.
  long changes = 0;
  std::size_t firstChange = 0;
  std::size_t lastChange = 0;
  int sign = samples[first] > 0 ? 1 : -1;
  for (std::size_t i = first; i <= last; ++i) {
    if (std::abs(samples[i]) <= kThreshold) continue;
    const int s = samples[i] > 0 ? 1 : -1;
    if (s != sign) {
      if (changes++ == 0) firstChange = i;
      lastChange = i;
    }
    sign = s;
  }
  if (changes < 2) {
    std::fprintf(stderr, "tone_measure: no wave in the tone\n");
    return 1;
  }
  const double hz = (changes - 1) / 2.0 / (static_cast<double>(lastChange - firstChange) / rate);
  const double seconds = static_cast<double>(last - first + 1) / rate;
  std::printf("%.2f %.4f\n", hz, seconds);
  return 0;
}
