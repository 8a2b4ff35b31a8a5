#pragma once

namespace drels {

// Short waits, run ahead of the clock: for a host whose every sleep is costly (in a browser a
// sleep is a task of its own, with the program's unwinding and rewinding around it), a program
// that waits a few milliseconds between passes goes on at once while that leaves it less than
// `leadMs` ahead of the steady clock, and then sleeps until the clock has caught up with all
// the waits it skipped. Its passes then come in bursts of `leadMs` (a frame of the display,
// which shows one picture of a burst as it would of the same passes spread out), and over any
// stretch of time longer than that they keep the pace of their work and their waits, as if each
// wait had been slept.
class RunAhead {
 public:
  explicit RunAhead(double leadMs) : leadMs_(leadMs) {}

  // For a wait of `ms` asked at `nowMs` on the steady clock: `nowMs` itself where the program
  // goes on at once, or else the moment to sleep until, which puts it back in step with the
  // clock (a wait that is not short, 0 ms included, first makes up for the waits run ahead).
  double WaitEnd(double nowMs, double ms);

  // Whether the program is in a burst at `nowMs`: ahead of the clock, its last wait run ahead
  // less than `leadMs` before (a burst that no wait ends, as when the program stops waiting
  // between its passes, is one no longer).
  bool IsAhead(double nowMs) const;

 private:
  double leadMs_;
  double aheadByMs_ = 0;  // how far ahead of the clock the waits run ahead have put the program
  double lastRunAheadMs_ = 0;
};

}  // namespace drels
