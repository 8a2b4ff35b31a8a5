#pragma once

#include <ctime>
#include <functional>
#include <utility>

#include "console/local_clock.h"

namespace drels {

// The clocks a POSIX system gives: the wall clock, for today's date and the local time shown,
// and the boot-time clock, which is steady and, unlike the monotonic one, counts on while the
// machine sleeps, as the wall clock does.
struct ClockSources {
  std::function<std::timespec()> wall;
  std::function<double()> steadySeconds;
  static ClockSources System();
};

class SystemClock {
 public:
  SystemClock() : SystemClock(ClockSources::System()) {}
  explicit SystemClock(ClockSources sources) : sources_(std::move(sources)) {}

  // Both clocks now; cheap enough to be read flat out.
  ClockReading Read();
  // Seconds since local midnight as the wall clock shows them, to the microsecond.
  double WallTimeOfDay();
  CalendarDate Today() const;

 private:
  ClockSources sources_;
  std::time_t second_ = -1;  // the whole second whose time of day is cached
  int secondOfDay_ = 0;
};

}  // namespace drels
