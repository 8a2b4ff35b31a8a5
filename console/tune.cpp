/*
 * Cleans the tones once on construction, adding up their lengths, and renders the kept copy anew
 * for each request.
 */
#include "console/tune.h"

#include <algorithm>
#include <cmath>

#include "console/square_wave.h"

namespace drels {
namespace {

double Sane(double value) {
  return std::isfinite(value) && value > 0 ? value : 0;
}

}  // namespace

Tune::Tune(std::span<const Tone> tones) {
  tones_.reserve(tones.size());
  for (const Tone& tone : tones) {
    const double total = Sane(tone.totalSeconds);
    // A sound of 0.5 s in a total of 0.3 s is cut to 0.3 s; a negative total leaves both at 0.
    tones_.push_back(Tone{Sane(tone.frequencyHz), std::min(Sane(tone.soundSeconds), total), total});
    seconds_ += total;
  }
}

std::vector<std::int16_t> Tune::Samples() const {
  return RenderSquareWaves(tones_, kSampleRate);
}

}  // namespace drels
