#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>

#include "console/kit/forwarding_host.h"
#include "program/feeding.h"
#include "program/main_cycle.h"
#include "program/motion.h"
#include "program/numeric.h"
#include "program/start_up.h"
#include "tests/program/program_rig.h"
#include "tests/support/scratch.h"

namespace drels::test {
namespace {

struct CalibrationCase {
  const char* name;
  double clockReadCost;  // virtual seconds per clock read
  double startTimeOfDay;
  float delayRounds;
  bool delayOn;
  bool countsTheWholeSecond;  // near a threshold; otherwise a short stretch and a sleep
};

// A clock read every `cost` seconds gives about 1 / cost - 1 reads within the second.
const CalibrationCase kCalibration[] = {
    {"slow machine, 799 reads", 1.0 / 800, 1.0, 1, false, true},
    {"1199 reads", 1.0 / 1200, 1.0, 2, true, true},
    {"the headless host's 3999 reads", 0.00025, 12 * 3600.0, 7, true, true},
    {"9899 reads, still near the thresholds", 1.0 / 9900, 1.0, 19, true, true},
    {"10099 reads", 1.0 / 10100, 1.0, 20, true, false},
    {"fast machine, 123455 reads", 1.0 / 123456, 1.0, 246, true, false},
    {"fast machine, late in the day", 1.0 / 123456, 86399.0 - 60, 246, true, false},
    {"second across midnight", 1.0 / 1200, 86399.5, 2, true, true},
    {"fast machine, across midnight", 1.0 / 123456, 86399.5, 246, true, false},
    {"fast machine, the stretch across midnight", 1.0 / 123456, 86399.99, 246, true, true},
};

// Counts the clock reads of the headless host it passes everything to.
class ClockReadCounter final : public ForwardingHost {
 public:
  using ForwardingHost::ForwardingHost;
  long reads = 0;
  ClockReading ReadClocks() override {
    ++reads;
    return ForwardingHost::ReadClocks();
  }
};

// Virtual seconds until the first reading that is a second after the first, on a host like
// `options`.
double WholeSecondEnds(const HeadlessOptions& options) {
  ProgramRig rig(EnglishBuild(), options);
  const float t0 = rig.console.ClockSeconds();
  while (SecondsBetween(t0, rig.console.ClockSeconds()) < 1.0f) {
  }
  return rig.host.Elapsed();
}

TEST(CalibrateDelay, RoundsFollowTheClockReadsOfOneSecond) {
  for (const CalibrationCase& c : kCalibration) {
    SCOPED_TRACE(c.name);
    HeadlessOptions options;
    options.clockReadCost = c.clockReadCost;
    options.startTimeOfDay = c.startTimeOfDay;
    ClockReadCounter* counter = nullptr;
    ProgramRig rig(EnglishBuild(), options, [&counter](HeadlessHost& host) {
      auto made = std::make_unique<ClockReadCounter>(host);
      counter = made.get();
      return made;
    });
    CalibrateDelay(rig.stage);
    EXPECT_EQ(rig.world.delayRounds, c.delayRounds);
    EXPECT_EQ(rig.world.delayOn, c.delayOn);
    EXPECT_EQ(rig.world.delayCount, 50);
    // However it counted, the world starts when the whole second's count would have ended it:
    // at the first reading a second after the first.
    EXPECT_NEAR(rig.host.Elapsed(), WholeSecondEnds(options), c.clockReadCost + 1e-9);
    const double wholeSecondReads = 1.0 / c.clockReadCost;
    if (c.countsTheWholeSecond) {
      EXPECT_GE(counter->reads, 0.99 * wholeSecondReads);
    } else {
      // The short stretch, and the reads of the last steps of the reading after the sleep.
      EXPECT_LT(counter->reads, 0.05 * wholeSecondReads);
    }
  }
}

TEST(CalibrateDelay, TakesTheSpeedBoundOfTheBuild) {
  ProgramRig english(EnglishBuild());
  ProgramRig dutch(DutchBuild());
  CalibrateDelay(english.stage);
  CalibrateDelay(dutch.stage);
  EXPECT_EQ(english.world.delayCountMax, 7500);
  EXPECT_EQ(dutch.world.delayCountMax, 10000);
}

TEST(InitWorldValues, EnglishStartValuesDrawNothing) {
  for (float u : {0.0f, 0.5f, 0.99999994f}) {
    ProgramRig rig(EnglishBuild());
    rig.console.ScriptRandom({u, u, u, u, u, u, 0.125f});
    InitWorldValues(rig.stage);
    const Worm& one = rig.worm(WormId::One);
    const Worm& two = rig.worm(WormId::Two);
    EXPECT_EQ(one.length, 17);
    EXPECT_EQ(two.length, 8);
    EXPECT_EQ(one.thickness, 7);
    EXPECT_EQ(two.thickness, 13);
    EXPECT_EQ(one.stretch, 8);
    EXPECT_EQ(two.stretch, 6);
    EXPECT_EQ(rig.console.RandomFraction(), u);  // not one fraction was taken
  }
}

TEST(InitWorldValues, SetsTheSharedStartValues) {
  ProgramRig rig;
  InitWorldValues(rig.stage);
  const World& w = rig.world;
  EXPECT_EQ(w.maxLength, 25);
  EXPECT_EQ(w.maxThickness, 20);
  EXPECT_EQ(w.maxStretch, 15);
  EXPECT_EQ(w.nearDistance, 100);
  EXPECT_EQ(w.feedPoint.radius, 20);
  EXPECT_EQ(w.feedPoint.feedingTime, 2);
  EXPECT_FLOAT_EQ(w.feedThreshold, 0.95f);
  EXPECT_FLOAT_EQ(w.coupleThreshold, 0.97f);
  EXPECT_EQ(w.delayCount, 1);
  EXPECT_FALSE(w.delayOn);
  const int colours[2][2] = {{3, 13}, {2, 12}};
  const int tails[2][2] = {{440, 240}, {200, 240}};
  for (int i = 0; i < 2; ++i) {
    const Worm& worm = w.pair[i];
    EXPECT_EQ(worm.bodyColour, colours[i][0]);
    EXPECT_EQ(worm.baseBodyColour, colours[i][0]);
    EXPECT_EQ(worm.headColour, colours[i][1]);
    EXPECT_EQ(worm.bodyX[0], tails[i][0]);
    EXPECT_EQ(worm.bodyY[0], tails[i][1]);
    EXPECT_EQ(worm.heading, 0);
    EXPECT_EQ(worm.turnRange, 1);
  }
}

struct DutchDrawCase {
  const char* name;
  float u[6];
  // worm 1 length, worm 2 length, worm 1 thickness, worm 2 thickness, worm 1 and 2 stretch
  std::int16_t values[6];
};

const DutchDrawCase kDutchDraws[] = {
    {"all fractions 0", {0, 0, 0, 0, 0, 0}, {20, 5, 5, 15, 5, 10}},
    {"all fractions just below 1",
     {0.99999994f, 0.99999994f, 0.99999994f, 0.99999994f, 0.99999994f, 0.99999994f},
     {5, 20, 15, 5, 10, 5}},
    // 12.5, 8.75, 12.5, 10, 7.5, 9.375: exact halves go to the even neighbour.
    {"in order, halves to even", {0.5f, 0.25f, 0.75f, 0.5f, 0.5f, 0.125f}, {12, 9, 12, 10, 8, 9}},
};

std::array<std::int16_t, 6> DrawnValues(const World& w) {
  const Worm& one = w.pair[0];
  const Worm& two = w.pair[1];
  return {one.length, two.length, one.thickness, two.thickness, one.stretch, two.stretch};
}

TEST(InitWorldValues, DutchDrawsSixValuesInOrder) {
  for (const DutchDrawCase& c : kDutchDraws) {
    SCOPED_TRACE(c.name);
    ProgramRig rig(DutchBuild());
    rig.console.ScriptRandom({c.u[0], c.u[1], c.u[2], c.u[3], c.u[4], c.u[5], 0.375f});
    InitWorldValues(rig.stage);
    const std::array<std::int16_t, 6> expected = {c.values[0], c.values[1], c.values[2],
                                                  c.values[3], c.values[4], c.values[5]};
    EXPECT_EQ(DrawnValues(rig.world), expected);
    EXPECT_EQ(rig.console.RandomFraction(), 0.375f);  // exactly six were taken
  }
}

TEST(InitWorldValues, DutchValuesStayInTheirRanges) {
  const int low[6] = {5, 5, 5, 5, 5, 5};
  const int high[6] = {20, 20, 15, 15, 10, 10};
  for (int seed = 0; seed < 300; ++seed) {
    ProgramRig rig(DutchBuild());
    rig.console.SeedRandom(static_cast<float>(seed) * 17.25f);
    InitWorldValues(rig.stage);
    const std::array<std::int16_t, 6> v = DrawnValues(rig.world);
    for (int i = 0; i < 6; ++i) {
      ASSERT_GE(v[i], low[i]) << "draw " << i + 1 << ", seed " << seed;
      ASSERT_LE(v[i], high[i]) << "draw " << i + 1 << ", seed " << seed;
    }
  }
}

// The builds that the desktop end-to-end tests run: the drawn lengths give way to the fixed one,
// and the highest fraction of a pass places no feed point.
TEST(InitWorldValues, ATestBuildFixesTheLengthAndLeavesNothingToChance) {
  Build trial = DutchBuild();
  trial.startLength = 1;
  trial.byChance = false;
  ProgramRig rig(trial);
  rig.console.ScriptRandom({0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.99999994f, 0.0f});
  InitWorldValues(rig.stage);
  EXPECT_EQ(rig.worm(WormId::One).length, 1);
  EXPECT_EQ(rig.worm(WormId::Two).length, 1);
  EXPECT_EQ(rig.worm(WormId::One).thickness, 5);  // drawn as the build draws it
  RandomEvent(rig.stage);
  EXPECT_EQ(rig.world.feedState, FeedState::NoFeedPoint);
}

TEST(LayOutBody, StepsAStretchFromTheTailWithoutTheEdgeClamp) {
  ProgramRig rig;
  InitWorldValues(rig.stage);
  Worm& one = rig.worm(WormId::One);
  one.length = 3;
  one.bodyX[0] = 630;  // near the right edge: the layout may reach past it
  one.bodyY[0] = 20;
  rig.console.ScriptRandom({0.5f, 0.5f, 0.75f});
  LayOutBody(rig.stage, WormId::One);
  // Headings 0, 0, then 0.5 radians.
  EXPECT_EQ(one.bodyX[1], 638);
  EXPECT_EQ(one.bodyY[1], 20);
  EXPECT_EQ(one.bodyX[2], 646);
  EXPECT_EQ(one.bodyY[2], 20);
  EXPECT_EQ(one.bodyX[3], 653);  // 646 + 8 cos 0.5 = 653.02
  EXPECT_EQ(one.bodyY[3], 24);   // 20 + 8 sin 0.5 = 23.84
  EXPECT_FLOAT_EQ(one.heading, 0.5f);
}

TEST(StartUp, LaysOutBothBodiesAndDrawsNeither) {
  ProgramRig rig;
  StartUp(rig.stage);
  for (const Worm& worm : rig.world.pair) {
    for (int i = 1; i <= worm.length; ++i) {
      const float step =
          std::hypot(worm.bodyX[i] - worm.bodyX[i - 1], worm.bodyY[i] - worm.bodyY[i - 1]);
      EXPECT_NEAR(step, worm.stretch, 1.0f) << "entry " << i;
    }
    for (int i = worm.length + 1; i < kBodyEntries; ++i) {
      EXPECT_EQ(worm.bodyX[i], 0) << "entry " << i;
      EXPECT_EQ(worm.bodyY[i], 0) << "entry " << i;
    }
  }
  EXPECT_EQ(rig.worm(WormId::One).bodyX[0], 440);
  EXPECT_EQ(rig.worm(WormId::Two).bodyX[0], 200);
  for (int y = 16; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) ASSERT_EQ(rig.Pixel(x, y), 0) << x << "," << y;
  }
}

// Whether the outline of body entry i is on the screen (the worm is laid out so that no two
// circles touch).
bool Shown(const ProgramRig& rig, const Worm& worm, int i) {
  return rig.Pixel(worm.bodyX[i] + worm.thickness, worm.bodyY[i]) != 0;
}

TEST(MainCyclePass, EachPassShowsOneCircleMoreUntilTheBodyIsOut) {
  ProgramRig rig;
  rig.ReadyStraight();
  for (Worm& worm : rig.world.pair) {
    worm.turnRange = 0;  // straight on, so the circles never touch
    worm.thickness = 4;
    worm.stretch = 12;
    worm.length = 5;
  }
  rig.LayStraight(WormId::One, 300, 100, kRight);
  rig.LayStraight(WormId::Two, 300, 400, kLeft);
  for (int k = 1; k <= 8; ++k) {
    MainCyclePass(rig.stage);
    for (const Worm& worm : rig.world.pair) {
      int shown = 0;
      for (int i = 0; i <= worm.length; ++i) shown += Shown(rig, worm, i) ? 1 : 0;
      EXPECT_EQ(shown, std::min(k + 1, worm.length + 1)) << "after pass " << k;
      // the circles shown are the newest ones, the head among them
      EXPECT_TRUE(Shown(rig, worm, worm.length));
      EXPECT_TRUE(Shown(rig, worm, std::max(worm.length - k, 0)));
    }
  }
}

TEST(MainCyclePass, FirstPassAfterStartUpShowsTwoCirclesOfEachWorm) {
  InScratchDir dir;
  ProgramRig rig;
  StartUp(rig.stage);
  rig.world.feedThreshold = 2.0f;  // no feed point in this pass
  MainCyclePass(rig.stage);
  for (int y = 16; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) {
      if (rig.Pixel(x, y) == 0) continue;
      bool nearCircle = false;
      for (const Worm& worm : rig.world.pair) {
        for (int i = worm.length - 1; i <= worm.length; ++i) {
          const float d = std::hypot(x - worm.bodyX[i], y - worm.bodyY[i]);
          nearCircle = nearCircle || std::abs(d - worm.thickness) < 1.5f || d < 0.5f;
        }
      }
      ASSERT_TRUE(nearCircle) << "pixel " << x << "," << y;
    }
  }
  for (const Worm& worm : rig.world.pair) {
    EXPECT_EQ(rig.Pixel(worm.bodyX[worm.length], worm.bodyY[worm.length]), worm.headColour);
  }
}

TEST(ShiftBody, LengthOneCopiesTheHeadToTheTailOnly) {
  ProgramRig rig;
  rig.ReadyStraight();
  Worm& one = rig.worm(WormId::One);
  one.length = 1;
  one.bodyX = {};
  one.bodyY = {};
  one.bodyX[0] = 1, one.bodyY[0] = 2;
  one.bodyX[1] = 3, one.bodyY[1] = 4;
  one.bodyX[2] = 5, one.bodyY[2] = 6;
  ShiftBody(rig.stage, WormId::One);
  EXPECT_EQ(one.bodyX[0], 3);
  EXPECT_EQ(one.bodyY[0], 4);
  EXPECT_EQ(one.bodyX[1], 3);
  EXPECT_EQ(one.bodyY[1], 4);
  EXPECT_EQ(one.bodyX[2], 5);
  EXPECT_EQ(one.bodyY[2], 6);
  EXPECT_EQ(one.length, 1);
}

}  // namespace
}  // namespace drels::test
