#pragma once

namespace drels {

struct CalendarDate {
  int month = 1;
  int day = 1;
  int year = 2000;
};

// A host's two clocks read at one moment: a steady clock that nobody sets (seconds from any
// origin, never going back) and the wall clock's local time, in seconds since midnight.
struct ClockReading {
  double steadySeconds = 0;
  double wallTimeOfDay = 0;
};

// Local time as the program measures it: the wall clock's time of day at the first reading,
// advanced since by the steady clock and starting again at 0 after 86400. A step of the wall
// clock (set by the user, by NTP, at a change of daylight saving time) changes no duration.
class LocalClock {
 public:
  double TimeOfDay(const ClockReading& reading);

 private:
  bool anchored_ = false;
  double anchorTimeOfDay_ = 0;  // the wall clock's time of day at the first reading
  double anchorSteady_ = 0;     // the steady clock at that reading
};

}  // namespace drels
