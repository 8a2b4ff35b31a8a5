#pragma once

#include "console/kit/steady_time.h"

namespace drels {

// Short waits, run ahead of the clock: for a host whose every sleep is costly (in a browser a
// sleep is a task of its own, with the program's unwinding and rewinding around it), a program
// that waits a few milliseconds between passes goes on at once while that leaves it less than
// `lead` ahead of the steady clock, and then sleeps until the clock has caught up with all the
// waits it skipped. Its passes then come in bursts of `lead` (a frame of the display, which
// shows one picture of a burst as it would of the same passes spread out), and over any stretch
// of time longer than that they keep the pace of their work and their waits, as if each wait had
// been slept.
class RunAhead {
 public:
  explicit RunAhead(Span lead) : lead_(lead) {}

  // For a wait of `wait` asked at `now` on the steady clock: `now` itself where the program goes
  // on at once, or else the moment to sleep until, which puts it back in step with the clock (a
  // wait that is not short, 0 included, first makes up for the waits run ahead).
  SteadyTime WaitEnd(SteadyTime now, Span wait);

  // Whether the program is in a burst at `now`: ahead of the clock, its last wait run ahead
  // less than `lead` before (a burst that no wait ends, as when the program stops waiting
  // between its passes, is one no longer).
  bool IsAhead(SteadyTime now) const;

 private:
  Span lead_;
  Span aheadBy_{};  // how far ahead of the clock the waits run ahead have put the program
  SteadyTime lastRunAhead_{};
};

}  // namespace drels
