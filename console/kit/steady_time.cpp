/*
 * Bounds a count of seconds before converting it to clock ticks.
 */
#include "console/kit/steady_time.h"

#include <algorithm>
#include <cmath>

namespace drels {

Span HeldSpan(double seconds) {
  constexpr double kOneDay = 86400.0;
  // NaN is replaced first, because clamp's comparisons with it are false and would let it through;
  // 90000 becomes 86400.
  const double held = std::clamp(std::isnan(seconds) ? 0.0 : seconds, 0.0, kOneDay);
  return std::chrono::duration_cast<Span>(std::chrono::duration<double>(held));
}

}  // namespace drels
