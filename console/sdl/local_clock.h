#pragma once

#include <ctime>
#include <functional>
#include <utility>

#include "console/host.h"

namespace drels {

// The clocks the desktop reads: the system's wall clock, for today's date and the local time
// shown, and a steady clock, which the user, NTP or a change of daylight saving time never set,
// for measuring.
struct ClockReadings {
  std::function<std::timespec()> wall;
  std::function<double()> steadySeconds;
  static ClockReadings System();
};

// Local time, as the program measures it and as it writes it down.
class LocalClock {
 public:
  LocalClock() : LocalClock(ClockReadings::System()) {}
  explicit LocalClock(ClockReadings readings) : readings_(std::move(readings)) {}

  // Seconds since local midnight for measuring: the wall clock's local time of day at the
  // first reading, advanced since by the steady clock and starting again at 0 after 86400.
  // A step of the wall clock changes no duration. Cheap enough to be read flat out.
  double TimeOfDay();
  // Seconds since local midnight as the wall clock shows them, to the microsecond.
  double WallTimeOfDay();
  CalendarDate Today() const;

 private:
  ClockReadings readings_;
  bool anchored_ = false;
  double anchorTimeOfDay_ = 0;  // the wall clock's time of day at the first reading
  double anchorSteady_ = 0;     // the steady clock at that reading
  std::time_t second_ = -1;     // the whole second whose time of day is cached
  int secondOfDay_ = 0;
};

}  // namespace drels
