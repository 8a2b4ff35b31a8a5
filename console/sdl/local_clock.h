#pragma once

#include <ctime>

#include "console/host.h"

namespace drels {

// The system clock in local time.
class LocalClock {
 public:
  // Seconds since local midnight, to the microsecond. Cheap enough to be read flat out: the
  // calendar work is done once per second, the rest is one clock read.
  double TimeOfDay();
  CalendarDate Today() const;

 private:
  std::time_t second_ = -1;  // the whole second whose time of day is cached
  int secondOfDay_ = 0;
};

}  // namespace drels
