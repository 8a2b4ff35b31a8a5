#pragma once

#include "console/kit/steady_time.h"

namespace drels {

// A loop that only reads the clock (the calibration of the pass delay) must still end at once
// on the close button, a signal or Ctrl+C: every few milliseconds a clock reading also handles
// the window's events. Between those it costs one comparison.
class EventRhythm {
 public:
  static constexpr Span kEvery = std::chrono::milliseconds(5);

  // Whether a clock reading at `steadySeconds` should also handle the events (and notes it).
  bool Due(double steadySeconds);

 private:
  double lastSeconds_ = 0;  // the steady clock when a clock reading last handled events
};

}  // namespace drels
