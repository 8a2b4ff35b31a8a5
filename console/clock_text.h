#pragma once

#include <string>

#include "console/host.h"

namespace drels {

// "MM-DD-YYYY".
std::string DateTextOf(const CalendarDate& date);
// "HH:MM:SS", 24-hour, of a time of day in seconds since midnight (the whole seconds).
std::string TimeTextOf(double secondsSinceMidnight);

}  // namespace drels
