#pragma once

#include "console/host.h"

namespace drels {

// The browser's clock in local time.
double WebTimeOfDay();  // seconds since local midnight, to the millisecond
CalendarDate WebToday();
// Milliseconds on the browser's steady clock since the page was opened: for waits, which must
// not jump when the time of day is set.
double WebSteadyMs();

}  // namespace drels
