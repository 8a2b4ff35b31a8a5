#include "console/kit/run_ahead.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace drels {
namespace {

constexpr double kLeadMs = 1000.0 / 60.0;

// The run-ahead with its moments and spans in milliseconds, as the cases below count them.
class MsRunAhead {
 public:
  double WaitEnd(double nowMs, double ms) {
    const SteadyTime now = At(nowMs);
    return nowMs + InMilliseconds(ahead_.WaitEnd(now, Milliseconds(ms)) - now);
  }
  bool IsAhead(double nowMs) const { return ahead_.IsAhead(At(nowMs)); }

 private:
  static SteadyTime At(double ms) { return SteadyTime(Milliseconds(ms)); }
  RunAhead ahead_{Milliseconds(kLeadMs)};
};

// A program that works `workMs` a pass and then waits `waitMs`, on a clock that a sleep moves
// on to its end (`lateMs` after it, as a busy machine wakes late), for `forMs` of the clock.
struct Passed {
  int passes = 0;
  int sleeps = 0;
  double mostAheadMs = 0;  // how far the program's waits ever took it ahead of the clock
};

Passed Passes(double workMs, double waitMs, double forMs, double lateMs = 0) {
  MsRunAhead ahead;
  Passed run;
  double now = 0;
  double waited = 0;  // the work and the waits asked for, as if each wait had been slept
  while (now < forMs) {
    now += workMs;
    waited += workMs + waitMs;
    ++run.passes;
    const double end = ahead.WaitEnd(now, waitMs);
    if (end > now) {
      ++run.sleeps;
      now = end + lateMs;
      waited = std::max(waited, now - lateMs);
    } else {
      run.mostAheadMs = std::max(run.mostAheadMs, waited - now);
    }
  }
  return run;
}

TEST(RunAhead, ShortWaitsKeepTheirPaceInBurstsOfAFrame) {
  struct Case {
    double workMs;
    double waitMs;
    int passes;  // in 10 s
    int sleeps;
  };
  // 2 ms waits: 8 passes go on at once, the 9th sleeps; 8 ms waits: 2 go on, the 3rd sleeps.
  for (const Case c : {Case{0, 2, 5000, 556}, Case{0.1, 2, 4762, 529}, Case{0, 8, 1250, 417},
                       Case{0.5, 8, 1176, 392}}) {
    SCOPED_TRACE(testing::Message() << c.workMs << " ms of work, " << c.waitMs << " ms waits");
    const Passed run = Passes(c.workMs, c.waitMs, 10000);
    // The last burst may end up to a frame past the 10 s.
    EXPECT_NEAR(run.passes, c.passes, kLeadMs / (c.workMs + c.waitMs) + 2)
        << "the pace of the work and the waits";
    EXPECT_NEAR(run.sleeps, c.sleeps, 2);
    EXPECT_LE(run.mostAheadMs, kLeadMs + 1e-9) << "never more than a frame ahead";
  }
}

TEST(RunAhead, LongWaitsAndNoneAreSleptAndMakeUpForThePassesRunAhead) {
  // Waits of a frame or more sleep each; a zero wait sleeps only what is owed.
  const Passed slow = Passes(0, 100, 10000);
  EXPECT_EQ(slow.passes, slow.sleeps);
  EXPECT_EQ(slow.passes, 100);

  MsRunAhead ahead;
  EXPECT_EQ(ahead.WaitEnd(10, 0), 10) << "in step, nothing is owed";
  EXPECT_EQ(ahead.WaitEnd(10, 2), 10);
  EXPECT_EQ(ahead.WaitEnd(11, 2), 11);
  EXPECT_TRUE(ahead.IsAhead(12));
  EXPECT_EQ(ahead.WaitEnd(12, 0), 16) << "a tune waits for the clock to catch up first";
  EXPECT_FALSE(ahead.IsAhead(16));
  EXPECT_EQ(ahead.WaitEnd(16, 2), 16);
  EXPECT_EQ(ahead.WaitEnd(17, 100), 119) << "a long wait is made up for too";
  EXPECT_FALSE(ahead.IsAhead(119));
}

TEST(RunAhead, ABurstThatNoWaitEndsIsOneNoLongerAfterAFrame) {
  // The program stops waiting between its passes in a burst (the delay switched off): the
  // host shows its frames again as it does for a program that never waits.
  MsRunAhead ahead;
  EXPECT_EQ(ahead.WaitEnd(100, 2), 100);
  EXPECT_EQ(ahead.WaitEnd(101, 2), 101);
  EXPECT_TRUE(ahead.IsAhead(110));
  EXPECT_FALSE(ahead.IsAhead(101 + kLeadMs));
  EXPECT_FALSE(ahead.IsAhead(5000));
  EXPECT_EQ(ahead.WaitEnd(5000, 2), 5000) << "the next short wait begins a burst again";
  EXPECT_TRUE(ahead.IsAhead(5001));
}

TEST(RunAhead, TimeLostToALateWakeIsNotMadeUpByARush) {
  // Each sleep ends 5 ms late: the passes fall behind as slept waits would, and never run more
  // than a frame ahead to catch up.
  const Passed late = Passes(0, 2, 10000, 5);
  EXPECT_LE(late.mostAheadMs, kLeadMs + 1e-9);
  EXPECT_NEAR(late.passes, 10000 / (18.0 + 5) * 9, 20);
}

}  // namespace
}  // namespace drels
