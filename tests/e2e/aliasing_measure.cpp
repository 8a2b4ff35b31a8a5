// Prints, for notes of the program's tunes, how much of the rendered tone's energy lies outside
// the note's harmonics (in dB of the whole), and the time to render a second of it.
// usage: aliasing_measure
#include <chrono>
#include <cstdio>
#include <vector>

#include "console/kit/square_wave.h"
#include "tests/support/outside_harmonics.h"

int main() {
  struct Note {
    const char* name;
    double hz;
  };
  const Note notes[] = {
      {"o1g (a meal of worm 2)", 195.998},  {"o3c (a meal of worm 1)", 523.251},
      {"o4c+ (the fanfare)", 1108.731},     {"o4g (the fanfare)", 1567.982},
      {"o5b- (worm 2's scream)", 3729.310}, {"o6c (worm 1's scream)", 4186.009},
      {"o6b (the highest note)", 7902.133},
  };
  for (const Note& note : notes) {
    const drels::Tone tone{note.hz, 0.875, 1.0};
    const auto start = std::chrono::steady_clock::now();
    const std::vector<std::int16_t> samples = drels::RenderSquareWaves({&tone, 1}, 48000);
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    std::printf("%-26s %9.3f Hz  outside the harmonics %7.1f dB  rendered in %6.2f ms\n", note.name,
                note.hz, drels::OutsideHarmonicsDb(samples, 12000, note.hz, 48000), took.count());
  }
  return 0;
}
