#include "console/kit/event_rhythm.h"

namespace drels {

bool EventRhythm::Due(double steadySeconds) {
  if (steadySeconds - lastSeconds_ < std::chrono::duration<double>(kEvery).count()) return false;
  lastSeconds_ = steadySeconds;
  return true;
}

}  // namespace drels
