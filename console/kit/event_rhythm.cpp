/*
 * Decides when a look at the events is due, from the last look's time and a wake flag.
 */
#include "console/kit/event_rhythm.h"

namespace drels {

bool EventRhythm::Due(SteadyTime now) {
  if (!slept_ && now - last_ < kEvery) return false;
  slept_ = false;
  last_ = now;
  return true;
}

void EventRhythm::Woke(SteadyTime now, bool byEvent) {
  if (byEvent) {
    slept_ = true;
  } else {
    // slept_ is left alone, so an earlier wake by an event still makes the next Due true.
    last_ = now;
  }
}

}  // namespace drels
