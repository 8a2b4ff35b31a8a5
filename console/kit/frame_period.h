#pragma once

#include "console/kit/steady_time.h"

namespace drels {

// One refresh of a display of `refreshHz`, the shortest time between two frames; 60 Hz where the
// platform cannot tell (0, or 1 for the hardware's default rate).
Span FramePeriod(int refreshHz);

}  // namespace drels
