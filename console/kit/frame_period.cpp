/*
 * Turns a refresh rate in whole hertz into a Span, 60 giving about 16.7 ms.
 */
#include "console/kit/frame_period.h"

namespace drels {

Span FramePeriod(int refreshHz) {
  constexpr int kFallbackHz = 60;
  const int hz = refreshHz > 1 ? refreshHz : kFallbackHz;
  return std::chrono::duration_cast<Span>(std::chrono::duration<double>(1.0 / hz));
}

}  // namespace drels
