#include "console/sdl/local_clock.h"

#include <time.h>

namespace drels {
namespace {

std::tm LocalTime(std::time_t when) {
  std::tm local{};
  localtime_r(&when, &local);
  return local;
}

}  // namespace

double LocalClock::TimeOfDay() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  if (now.tv_sec != second_) {
    // Recomputed every second, so a change of daylight saving time shows at once.
    const std::tm local = LocalTime(now.tv_sec);
    second_ = now.tv_sec;
    // A leap second (tm_sec 60) is counted as the last second of the minute.
    secondOfDay_ =
        local.tm_hour * 3600 + local.tm_min * 60 + (local.tm_sec > 59 ? 59 : local.tm_sec);
  }
  return secondOfDay_ + now.tv_nsec / 1e9;
}

CalendarDate LocalClock::Today() const {
  const std::tm local = LocalTime(std::time(nullptr));
  return {local.tm_mon + 1, local.tm_mday, local.tm_year + 1900};
}

}  // namespace drels
