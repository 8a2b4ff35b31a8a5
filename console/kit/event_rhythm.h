#pragma once

#include "console/kit/steady_time.h"

namespace drels {

// When a host looks at its platform's events. After a sleep that an event ended, since it may
// be one; and while awake every few milliseconds, so that a loop that only reads the clock (the
// calibration of the pass delay) still ends at once on the close button, a signal or Ctrl+C.
// A sleep that ran to its end counts as a look: nothing came meanwhile, or it would have ended
// it. Looks between those (a key poll a few microseconds after a wait) would find nothing new
// but by chance, and each costs the platform a call into its event queue (under Wine a round
// trip to its server), so they are left out: what arrives meanwhile ends the next sleep at
// once, or is handled at the next look.
class EventRhythm {
 public:
  static constexpr Span kEvery = std::chrono::milliseconds(5);

  // Whether to look at the events at `now` (and notes it when so).
  bool Due(SteadyTime now);
  // The host has slept until `now`, woken by an event (`byEvent`), or by its time.
  void Woke(SteadyTime now, bool byEvent);

 private:
  SteadyTime last_{};  // when the events were last looked at
  bool slept_ = true;  // a sleep an event ended (or the start) since then
};

}  // namespace drels
