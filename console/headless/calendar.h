#pragma once

#include "console/host.h"

namespace drels {

// The date `days` days after (or, when negative, before) `date`, in the Gregorian calendar.
CalendarDate AddDays(const CalendarDate& date, long long days);

}  // namespace drels
