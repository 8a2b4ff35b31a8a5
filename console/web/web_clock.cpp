#include "console/web/web_clock.h"

#include <emscripten.h>

// The page's side, in JavaScript.
// clang-format off
EM_JS(double, drels_time_of_day, (), {
  const now = new Date();
  return now.getHours() * 3600 + now.getMinutes() * 60 + now.getSeconds() +
         now.getMilliseconds() / 1000;
});

EM_JS(int, drels_today, (), {
  const now = new Date();
  return now.getFullYear() * 10000 + (now.getMonth() + 1) * 100 + now.getDate();
});

EM_JS(double, drels_steady_ms, (), {
  return performance.now();
});
// clang-format on

namespace drels {

ClockReading WebClocks() {
  const double steady = drels_steady_ms() / 1000.0;
  const double timeOfDay = drels_time_of_day();
  // A Date that is no time (an invalid one reads NaN) counts as midnight.
  return {steady, timeOfDay >= 0 && timeOfDay < 86400.0 ? timeOfDay : 0.0};
}

CalendarDate WebToday() {
  const int date = drels_today();
  return {date / 100 % 100, date % 100, date / 10000};
}

double WebSteadyMs() {
  return drels_steady_ms();
}

SteadyTime WebNow() {
  return SteadyTime(Milliseconds(WebSteadyMs()));
}

}  // namespace drels
