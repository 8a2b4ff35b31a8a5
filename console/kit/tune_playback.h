#pragma once

#include <functional>

#include "console/kit/sound_device.h"
#include "console/kit/steady_time.h"
#include "console/kit/tune_cache.h"
#include "console/tune.h"

namespace drels {

// A tune whose samples the device has not sounded this long after the tune's end is given up,
// so that a stalled device cannot hold the program still.
inline constexpr Span kAudioGrace = std::chrono::seconds(1);

// How a host waits while a tune sounds: its steady clock, and a wait until a moment or until
// `done`, staying responsive (events, frames).
struct TuneWaits {
  std::function<SteadyTime()> now;
  std::function<void(SteadyTime end, const std::function<bool()>& done)> waitUntil;
};

// Sounds `tune` and returns when it has sounded: for as long as the tune lasts, then, where the
// device is slower to sound it, until it has, but no longer than kAudioGrace past the tune's
// end. Without a device (`sound` null) or when it takes no samples, silent for as long. The
// samples come from `cache`.
void PlayTuneOn(SoundDevice* sound, const Tune& tune, const TuneWaits& waits, TuneCache& cache);

}  // namespace drels
