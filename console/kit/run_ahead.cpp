#include "console/kit/run_ahead.h"

namespace drels {

SteadyTime RunAhead::WaitEnd(SteadyTime now, Span wait) {
  const bool isShort = wait > Span::zero() && wait < lead_;
  if (isShort && aheadBy_ + wait <= lead_) {
    aheadBy_ += wait;
    lastRunAhead_ = now;
    return now;
  }
  // The work of the passes run ahead took its time on the clock as it would have between
  // slept waits, so only the waits are made up.
  const SteadyTime end = now + aheadBy_ + wait;
  aheadBy_ = Span::zero();
  return end;
}

bool RunAhead::IsAhead(SteadyTime now) const {
  return aheadBy_ > Span::zero() && now - lastRunAhead_ < lead_;
}

}  // namespace drels
