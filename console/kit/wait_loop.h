#pragma once

#include <algorithm>
#include <functional>

namespace drels {

// How a host whose waits sleep waits, the same on every such host: before each look it handles
// what waits (`pump`: events, and the frame that is due), stops once `done` or once its clock
// (`now`) reaches `end`, and otherwise sleeps (`sleep`, for a span) until the earlier of `end`
// and the moment it must wake by itself (`wakeBy`: the next frame due, a device to close), an
// event ending the sleep early. Time is the host's steady clock, in its own type.
template <typename Time, typename Pump, typename Now, typename WakeBy, typename Sleep>
void SleepUntil(Time end, const std::function<bool()>& done, Pump pump, Now now, WakeBy wakeBy,
                Sleep sleep) {
  for (;;) {
    pump();
    if (done()) return;
    const Time at = now();
    if (at >= end) return;
    sleep(std::min<Time>(end, wakeBy()) - at);
  }
}

}  // namespace drels
