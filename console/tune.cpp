/*
 * Copies the tones in one pass, cleaning each and summing the cleaned lengths.
 */
#include "console/tune.h"

#include <algorithm>
#include <cmath>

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
    // A sound of 2 s in a total of 0.5 s becomes 0.5; a NaN total makes both 0.
    tones_.push_back(Tone{Sane(tone.frequencyHz), std::min(Sane(tone.soundSeconds), total), total});
    seconds_ += total;
  }
}

}  // namespace drels
