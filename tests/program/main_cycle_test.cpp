/*
 * Checks what a main cycle pass does around the worms' own business: the delay, a key read during
 * a meal, the end of a meal, and colours that last for a single pass. The rig's clock stands in
 * for real time, so a wait shows as elapsed seconds and a meal can be ended by advancing it.
 * Eating sets up a meal under way without drawing the disc, and the passes that follow must bring
 * the request, the feed state and the body to the expected end.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "console/keys.h"
#include "program/main_cycle.h"
#include "tests/program/program_rig.h"

namespace drels::test {
namespace {

// Only the whole part of the count matters, at 500 to the second: 12.5 counts as 12 and gives
// 0.024 s, 1.5625 counts as 1 and gives 0.002 s. The number of rounds does not change the length
// of the wait, except that 0 means no wait.
TEST(DelayPass, WaitsTheWholeDelayCountInFiveHundredthsOfASecond) {
  const struct {
    float delayCount;
    float delayRounds;
    double seconds;
  } cases[] = {{50, 1, 0.1},       {50, 7, 0.1},        {50, 246, 0.1},
               {12.5f, 2, 0.024},  {1.5625f, 3, 0.002}, {1, 1, 0.002},
               {16384, 5, 32.768}, {50, 0, 0.0}};  // no rounds counted yet: no empty iterations, no
                                                   // wait
  for (const auto& c : cases) {
    ProgramRig rig;
    rig.ReadyStraight();
    rig.world.delayCount = c.delayCount;
    rig.world.delayRounds = c.delayRounds;
    const double start = rig.host.Elapsed();
    DelayPass(rig.stage);
    EXPECT_NEAR(rig.host.Elapsed() - start, c.seconds, 1e-9) << c.delayCount;
  }
}

TEST(MainCyclePass, WaitsOnlyWhileTheDelayIsOn) {
  for (const bool delayOn : {false, true}) {
    ProgramRig rig;
    rig.ReadyStraight();
    rig.world.delayOn = delayOn;
    rig.world.delayCount = 1000;
    const double start = rig.host.Elapsed();
    MainCyclePass(rig.stage);
    const double passed = rig.host.Elapsed() - start;
    if (delayOn) {
      // A count of 1000 makes 1000 / 500 = 2 s; the tolerance leaves room for what else the pass
      // spends.
      EXPECT_NEAR(passed, 2.0, 0.01);
    } else {
      EXPECT_LT(passed, 0.01);
    }
  }
}

// Worm 1 at a Longer feed point, the meal started now.
void Eating(ProgramRig& rig) {
  rig.world.feedPoint.x = 320, rig.world.feedPoint.y = 240;
  rig.world.feedState = FeedState::Busy;
  rig.world.feedPoint.eatenRadius = 20;
  rig.world.eventStart = rig.console.ClockSeconds();
  rig.worm(WormId::One).Request(RequestKind::Longer) = RequestState::Arrived;
}

TEST(MainCyclePass, AKeyWhileAWormEatsIsReadAndLost) {
  ProgramRig rig;
  rig.ReadyStraight();
  Eating(rig);
  rig.host.PressKeyAt(rig.host.Elapsed(), key::F5);
  MainCyclePass(rig.stage);
  EXPECT_EQ(rig.world.keyText, key::F5);
  // The key reaches keyText but selects nothing while the worm eats, and the passes after the meal
  // must not act on it late.
  EXPECT_EQ(rig.world.selection, Selection::Nothing);
  // Past the 2 s that a meal lasts, counted from eventStart.
  rig.host.Advance(2.5);
  MainCyclePass(rig.stage);  // the meal ends
  MainCyclePass(rig.stage);
  EXPECT_EQ(rig.world.feedState, FeedState::NoFeedPoint);
  EXPECT_EQ(rig.world.selection, Selection::Nothing);
  EXPECT_TRUE(rig.console.keys().Empty());
}

TEST(MainCyclePass, TheLastPassOfAMealAppliesShowsTheTitleAndRoams) {
  for (const bool infoHidden : {false, true}) {
    ProgramRig rig;
    rig.ReadyStraight();
    rig.world.infoHidden = infoHidden;
    rig.console.MoveCursor(1, 1);
    rig.console.PrintText("DRELs longer        ");
    Eating(rig);
    Worm& one = rig.worm(WormId::One);
    const int headX = one.bodyX[one.length], headY = one.bodyY[one.length];
    rig.host.Advance(1.0);
    // Halfway through the meal the pass neither changes the length nor moves the head, which is
    // why the old head position still serves for the checks further down.
    MainCyclePass(rig.stage);
    EXPECT_EQ(one.length, 17);  // still eating
    rig.host.Advance(1.5);
    MainCyclePass(rig.stage);
    EXPECT_EQ(one.length, 18);
    EXPECT_EQ(one.Request(RequestKind::Longer), RequestState::Idle);
    EXPECT_EQ(rig.world.eventStart, 0);
    EXPECT_EQ(rig.Text(1, 1, 20), infoHidden ? std::string(20, ' ') : "DRELs               ");
    const int x = one.bodyX[one.length], y = one.bodyY[one.length];
    EXPECT_TRUE(x != headX || y != headY);  // a roaming step in the same pass
    // One step at most since the meal began; the extra pixel allows for rounding x and y to whole
    // pixels.
    EXPECT_LE(std::hypot(x - headX, y - headY), one.stretch + 1.0);
    // The old head becomes the circle behind the new one, so the step has shifted the body and not
    // just moved the head.
    EXPECT_EQ(one.bodyX[one.length - 1], headX);
  }
}

TEST(MainCyclePass, ColoursOfAPassLastOnlyThatPass) {
  ProgramRig rig;
  rig.ReadyStraight();
  rig.world.feedState = FeedState::FeedPointOut;
  rig.worm(WormId::One).Request(RequestKind::Couple) = RequestState::OnTheWay;
  // The worm's share is run alone so that the colour it sets can still be seen; a whole pass puts
  // the base colours back.
  WormPass(rig.stage, WormId::One);
  ASSERT_EQ(rig.worm(WormId::One).bodyColour, 13);  // the battle colours of the chase
  rig.world.keyText.clear();
  MainCyclePass(rig.stage);
  // Worm 1 started this pass with its chase still on the way, yet the pass must leave its body in
  // the normal colour.
  EXPECT_EQ(rig.worm(WormId::One).bodyColour, 3);
  EXPECT_EQ(rig.worm(WormId::Two).bodyColour, 2);
}

}  // namespace
}  // namespace drels::test
