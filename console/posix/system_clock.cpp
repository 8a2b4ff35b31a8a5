#include "console/posix/system_clock.h"

#include <time.h>

namespace drels {
namespace {

std::tm LocalTime(std::time_t when) {
  std::tm local{};
  localtime_r(&when, &local);
  return local;
}

std::timespec Read(clockid_t clock) {
  std::timespec now{};
  clock_gettime(clock, &now);
  return now;
}

}  // namespace

ClockSources ClockSources::System() {
  return {[] { return Read(CLOCK_REALTIME); },
          [] {
            const std::timespec now = Read(CLOCK_BOOTTIME);
            return static_cast<double>(now.tv_sec) + now.tv_nsec / 1e9;
          }};
}

ClockReading SystemClock::Read() {
  const double steady = sources_.steadySeconds();
  return {steady, WallTimeOfDay()};
}

double SystemClock::WallTimeOfDay() {
  const std::timespec now = sources_.wall();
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

CalendarDate SystemClock::Today() const {
  const std::tm local = LocalTime(sources_.wall().tv_sec);
  return {local.tm_mon + 1, local.tm_mday, local.tm_year + 1900};
}

}  // namespace drels
