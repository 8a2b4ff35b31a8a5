#pragma once

#include <cmath>
#include <cstdint>

namespace drels {

// A real turned into an integer: to the nearest, an exact half to the even neighbour.
inline std::int16_t Nearest(float x) {
  return static_cast<std::int16_t>(std::nearbyint(x));  // default rounding: ties to even
}
// The largest integer not above x.
inline std::int16_t WholePart(float x) {
  return static_cast<std::int16_t>(std::floor(x));
}

// Seconds from clock reading `from` to reading `to`. The clock starts again at 0 at midnight,
// so a negative difference gains a day: elapsed times stay finite and non-negative.
inline float SecondsBetween(float from, float to) {
  float d = to - from;
  if (d < 0) d += 86400.0f;
  return d;
}

}  // namespace drels
