#pragma once

#include <span>
#include <vector>

#include "console/tone.h"

namespace drels {

// The notes and rests of one music string, as every host sounds them. Each tone is made sane
// once, here: a frequency or duration the music could not have meant (negative, not a number,
// infinite) counts as 0, and no tone sounds longer than it lasts.
class Tune {
 public:
  explicit Tune(std::span<const Tone> tones);

  std::span<const Tone> Tones() const { return tones_; }
  // How long the tune lasts in all, in seconds.
  double Seconds() const { return seconds_; }

 private:
  std::vector<Tone> tones_;
  double seconds_ = 0;
};

}  // namespace drels
