#pragma once

#include "console/kit/steady_time.h"
#include "console/local_clock.h"

namespace drels {

// The browser's clocks: its steady one (performance.now(), which nobody sets) and the local
// time of day from Date, read together.
ClockReading WebClocks();
// Today's date in the browser's local time.
CalendarDate WebToday();
// Milliseconds on the steady clock since the page was opened.
double WebSteadyMs();
// The same moment as the hosts' steady time: for waits and frames.
SteadyTime WebNow();

}  // namespace drels
