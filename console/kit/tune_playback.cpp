#include "console/kit/tune_playback.h"

#include <algorithm>
#include <optional>

namespace drels {
namespace {

// The shortest sleep while waiting for a device that cannot wake the host when done.
constexpr Span kShortestDrainSleep = std::chrono::milliseconds(2);

}  // namespace

void PlayTuneOn(SoundDevice* sound, const Tune& tune, const TuneWaits& waits, TuneCache& cache) {
  const auto never = [] { return false; };
  const SteadyTime end = waits.now() + HeldSpan(tune.Seconds());
  const std::optional<SteadyTime> heard = sound != nullptr && tune.Seconds() > 0
                                              ? sound->Start(cache.SamplesOf(tune), waits.now())
                                              : std::nullopt;
  // The tune's own time, and on in the same sleep to when the device expects to have sounded
  // it (a little after, by its latency), within the grace.
  const SteadyTime giveUp = end + kAudioGrace;
  waits.waitUntil(heard ? std::clamp(*heard, end, giveUp) : end, never);
  if (!heard) return;
  // Until the device says so, each sleep as long as it expects to take.
  const auto done = [sound] { return sound->Done(); };
  for (SteadyTime now = waits.now(); !sound->Done() && now < giveUp; now = waits.now()) {
    const SteadyTime by = std::max(sound->DoneBy(now), now + kShortestDrainSleep);
    waits.waitUntil(std::min(giveUp, by), done);
  }
  sound->Finish(waits.now());
}

}  // namespace drels
