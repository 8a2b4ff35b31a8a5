#pragma once

#include <chrono>

namespace drels {

// The one time unit of every host: moments on its steady clock and spans between them.
using SteadyClock = std::chrono::steady_clock;
using SteadyTime = SteadyClock::time_point;
using Span = SteadyClock::duration;

// A span of `seconds` as the program asks for it (a wait, a tune), held to [0, one day] so that
// no value can overflow a clock's or a timer's type; not a number counts as 0.
Span HeldSpan(double seconds);

// A span in milliseconds, as browsers and some timers count.
constexpr Span Milliseconds(double ms) {
  return std::chrono::duration_cast<Span>(std::chrono::duration<double, std::milli>(ms));
}
constexpr double InMilliseconds(Span span) {
  return std::chrono::duration<double, std::milli>(span).count();
}

}  // namespace drels
