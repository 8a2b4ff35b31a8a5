#include "console/local_clock.h"

#include <cmath>

namespace drels {
namespace {

constexpr double kDaySeconds = 86400.0;

}  // namespace

double LocalClock::TimeOfDay(const ClockReading& reading) {
  if (!anchored_) {
    anchorTimeOfDay_ = reading.wallTimeOfDay;
    anchorSteady_ = reading.steadySeconds;
    anchored_ = true;
  }
  // A steady reading is never trusted to go backwards: it gives the first reading again.
  const double since =
      reading.steadySeconds > anchorSteady_ ? reading.steadySeconds - anchorSteady_ : 0.0;
  return std::fmod(anchorTimeOfDay_ + since, kDaySeconds);
}

}  // namespace drels
