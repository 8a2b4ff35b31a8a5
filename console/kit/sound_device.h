#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "console/kit/steady_time.h"

namespace drels {

// A platform's sound device as the kit's tune playback drives it: given a tune's samples
// (kSampleRate, mono, signed 16 bit), it says when they will have sounded, so that a tune costs
// one sleep to that moment rather than a loop that asks.
class SoundDevice {
 public:
  virtual ~SoundDevice() = default;

  // Starts the samples at `now`: the moment on the steady clock by which the device will have
  // sounded them, as far as it can tell; nullopt when it would not take them.
  virtual std::optional<SteadyTime> Start(std::vector<std::int16_t> samples, SteadyTime now) = 0;
  // Whether everything it was given has sounded (true when nothing sounds).
  virtual bool Done() const = 0;
  // While not Done: when it expects to be, as it can tell at `now`; SteadyTime::max() when the
  // device wakes the host's sleep itself once done.
  virtual SteadyTime DoneBy(SteadyTime now) const = 0;
  // The tune has sounded (or is given up): the device lets it go.
  virtual void Finish(SteadyTime now) = 0;
  // Silences what still sounds, at once: the program is ending.
  virtual void Clear() = 0;
  // Work the device has to do by itself between tunes (closing once its last samples have
  // sounded), called at every look at the host's events; and when it is next due,
  // SteadyTime::max() when nothing is.
  virtual void Tick(SteadyTime now) = 0;
  virtual SteadyTime TickDue() const = 0;
};

}  // namespace drels
