#include "console/kit/run_ahead.h"

namespace drels {

double RunAhead::WaitEnd(double nowMs, double ms) {
  const bool isShort = ms > 0 && ms < leadMs_;
  if (isShort && aheadByMs_ + ms <= leadMs_) {
    aheadByMs_ += ms;
    lastRunAheadMs_ = nowMs;
    return nowMs;
  }
  // The work of the passes run ahead took its time on the clock as it would have between
  // slept waits, so only the waits are made up.
  const double end = nowMs + aheadByMs_ + ms;
  aheadByMs_ = 0;
  return end;
}

bool RunAhead::IsAhead(double nowMs) const {
  return aheadByMs_ > 0 && nowMs - lastRunAheadMs_ < leadMs_;
}

}  // namespace drels
