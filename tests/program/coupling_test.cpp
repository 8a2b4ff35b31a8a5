/*
 * Checks how two worms even out their length, thickness and stretch, how a chase for coupling
 * starts, and how a head that comes too near the other worm's is turned away. The tests put the
 * worms of a fresh ProgramRig into known places, call ExchangeGenes, StartCoupling, RandomStep or
 * MainCyclePass on its stage, and read the worms, the world, the screen and the tunes back from
 * the rig. The last two run whole passes, where a Couple request on the way exempts its worm from
 * being repelled, and a meeting takes one pass to be noted and the next to be shared out.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "builds/tunes.h"
#include "program/coupling.h"
#include "program/main_cycle.h"
#include "program/motion.h"
#include "tests/program/program_rig.h"

namespace drels::test {
namespace {

// The three values the exchange evens out; the defaulted equality compares them together, so a
// difference in any one of them fails a test.
struct Properties {
  std::int16_t length, thickness, stretch;
  bool operator==(const Properties&) const = default;
};

Properties Of(const Worm& worm) {
  return {worm.length, worm.thickness, worm.stretch};
}
void Set(Worm& worm, Properties p) {
  worm.length = p.length;
  worm.thickness = p.thickness;
  worm.stretch = p.stretch;
}

struct ShareCase {
  const char* name;
  WormId chaser;
  Properties one, two;  // before
  Properties oneAfter, twoAfter;
  // One phrase per unit moved, added up over the three values: for the start values 5 of length, 3
  // of thickness and 1 of stretch make 9.
  int phrases;
};

// Units go from the greater value to the smaller until the two are equal or have changed places:
// 17 and 8 pass through 13 and 12 and stop at 12 and 13, and 4 and 7 end as 6 and 5. An even
// difference ends level, as 7 and 13 do at 10 each. The first two rows differ in the chaser alone,
// which has no effect on the numbers.
const ShareCase kShares[] = {
    {"start values, worm 1 chasing",
     WormId::One,
     {17, 7, 8},
     {8, 13, 6},
     {12, 10, 7},
     {13, 10, 7},
     9},
    {"start values, worm 2 chasing",
     WormId::Two,
     {17, 7, 8},
     {8, 13, 6},
     {12, 10, 7},
     {13, 10, 7},
     9},
    {"odd differences: the one that had less ends ahead",
     WormId::One,
     {4, 3, 5},
     {7, 6, 8},
     {6, 5, 7},
     {5, 4, 6},
     6},
    {"equal values move nothing", WormId::Two, {9, 9, 9}, {9, 9, 9}, {9, 9, 9}, {9, 9, 9}, 0},
};

TEST(ExchangeGenes, EvensOutOneUnitAtATime) {
  for (const ShareCase& c : kShares) {
    // The phrases are expected with the sound off as well as on.
    for (const bool soundOn : {false, true}) {
      SCOPED_TRACE(c.name);
      ProgramRig rig;
      rig.ReadyStraight();
      rig.world.soundOn = soundOn;
      // The values come before the bodies, because a body has length + 1 entries spaced by stretch
      // and must be laid out for the new ones.
      Set(rig.worm(WormId::One), c.one);
      Set(rig.worm(WormId::Two), c.two);
      rig.LayStraight(WormId::One, 100, 100, kRight);
      rig.LayStraight(WormId::Two, 100, 300, kRight);
      ExchangeGenes(rig.stage, c.chaser);
      EXPECT_EQ(Of(rig.worm(WormId::One)), c.oneAfter);
      EXPECT_EQ(Of(rig.worm(WormId::Two)), c.twoAfter);
      EXPECT_EQ(rig.Plays(tune::ShareOutPhrase), c.phrases);
      // The total equals the phrase count, so no other tune was played during the exchange.
      EXPECT_EQ(rig.AllPlays(), c.phrases);
    }
  }
}

// Body entries as (x, y) pairs, entry 0 first.
std::vector<std::pair<int, int>> Body(const Worm& worm) {
  std::vector<std::pair<int, int>> body;
  // Index length is the head and belongs to the body, hence the <=: a worm of length 17 has 18
  // entries.
  for (int i = 0; i <= worm.length; ++i) body.emplace_back(worm.bodyX[i], worm.bodyY[i]);
  return body;
}

// Circles leave worm 1 at the end that touched worm 2: at its head when it chases, at its tail
// when worm 2 does. Both chasers are tried because the two cases move different entries, and in
// the first one worm 2's own entries must shift up to make room at index 0.
TEST(ExchangeGenes, CirclesChangeHandsWhereThePairTouched) {
  for (WormId chaser : {WormId::One, WormId::Two}) {
    ProgramRig rig;
    rig.ReadyStraight();
    Worm& one = rig.worm(WormId::One);  // length 17
    Worm& two = rig.worm(WormId::Two);  // length 8
    rig.LayStraight(WormId::One, 100, 100, kRight);
    rig.LayStraight(WormId::Two, 100, 300, kRight);
    // Copied before the exchange, which changes both bodies in place.
    const std::vector<std::pair<int, int>> long1 = Body(one), short2 = Body(two);
    ExchangeGenes(rig.stage, chaser);
    std::vector<std::pair<int, int>> expect1, expect2;
    if (chaser == WormId::One) {
      // worm 1's head circles become worm 2's new tail: worm 2 reads 13..17, then its own body
      expect1.assign(long1.begin(), long1.begin() + 13);
      // Entries 13 to 17 are five circles; with worm 2's own nine they make 14 entries, which is a
      // length of 13.
      expect2.assign(long1.begin() + 13, long1.end());
      expect2.insert(expect2.end(), short2.begin(), short2.end());
    } else {
      // worm 1's tail circles become worm 2's new head: its own body, then worm 1's 0..4
      expect1.assign(long1.begin() + 5, long1.end());
      // Worm 2's own entries keep their indexes here. The five new ones follow its old head at
      // index 8, so worm 1's entry 4 becomes the new head at index 13.
      expect2 = short2;
      expect2.insert(expect2.end(), long1.begin(), long1.begin() + 5);
    }
    EXPECT_EQ(Body(one), expect1);
    EXPECT_EQ(Body(two), expect2);
    EXPECT_EQ(one.length + two.length, 25);
  }
}

TEST(StartCoupling, SoundsTheFanfareAndSendsTheChaser) {
  for (WormId w : {WormId::One, WormId::Two}) {
    ProgramRig rig;
    rig.ReadyStraight();
    rig.world.infoHidden = false;
    StartCoupling(rig.stage, w);
    EXPECT_EQ(rig.Plays(tune::Fanfare), 1);  // with the sound off
    EXPECT_EQ(rig.world.messageText, "DRELs coupling      ");
    EXPECT_EQ(rig.world.melody, "l24o3cdefg");
    EXPECT_EQ(rig.Text(1, 1, 20), "DRELs coupling      ");
    EXPECT_EQ(rig.Colour(1, 1), w == WormId::One ? 13 : 12);
    EXPECT_EQ(rig.worm(w).Request(RequestKind::Couple), RequestState::OnTheWay);
    EXPECT_EQ(rig.worm(Other(w)).Request(RequestKind::Couple), RequestState::Idle);
    // A chase takes the same feed state as a feed point on the screen, which keeps RandomEvent
    // from starting another event meanwhile.
    EXPECT_EQ(rig.world.feedState, FeedState::FeedPointOut);
  }
}

struct RepelCase {
  const char* name;
  WormId w;
  std::int16_t radius;
  int otherDx, otherDy;  // the other head from the proposed head
  bool screams;
  bool jitters;  // the worm stays at its head, give or take a pixel
  int x, y;      // where it goes otherwise (head at (300, 200), u = 0.5)
};

const RepelCase kRepels[] = {
    {"exactly 100: nothing", WormId::One, 20, 100, 0, false, false, 308, 200},
    {"99.5: aside at right angles", WormId::One, 20, 99, 10, true, false, 301, 192},
    {"50 to the right: worm 1 steps up", WormId::One, 20, 50, 0, true, false, 300, 192},
    {"50 below: worm 2 steps right", WormId::Two, 20, 0, 50, true, false, 306, 200},
    {"exactly R: jitter, no scream", WormId::One, 20, 20, 0, false, true, 0, 0},
    {"R 40, 39 away: jitter", WormId::Two, 40, 0, 39, false, true, 0, 0},
    {"R 40, 41 away: aside", WormId::One, 40, 41, 0, true, false, 300, 192},
    {"on the other head: jitter", WormId::One, 20, 0, 0, false, true, 0, 0},
};

TEST(Repel, ScreamsStepsAsideOrJitters) {
  for (const RepelCase& c : kRepels) {
    SCOPED_TRACE(c.name);
    // The lowest, the middle and the highest fraction: 0.5 leads to the exact place in the table,
    // the two ends may shift it by a pixel.
    for (float u : {0.0f, 0.5f, 0.99999994f}) {
      ProgramRig rig;
      rig.ReadyStraight();
      rig.world.soundOn = true;
      rig.world.feedPoint.radius = c.radius;
      Worm& worm = rig.worm(c.w);
      worm.heading = kRight;
      rig.PutHead(c.w, 300, 200);
      // The offsets in the table count from the proposed head, one stretch to the right of (300,
      // 200), so the stretch is added here.
      rig.PutHead(Other(c.w), 300 + worm.stretch + c.otherDx, 200 + c.otherDy);
      rig.console.ScriptRandom({kKeepHeading, u, u, kKeepHeading});
      RandomStep(rig.stage, c.w);
      const int x = worm.bodyX[worm.length], y = worm.bodyY[worm.length];
      const int i = static_cast<int>(c.w);
      EXPECT_EQ(rig.Plays(tune::Scream[i]), c.screams ? 1 : 0);
      EXPECT_EQ(rig.AllPlays(), c.screams ? 1 : 0);
      EXPECT_EQ(worm.bodyColour, c.screams ? (i == 0 ? 11 : 10) : worm.baseBodyColour);
      const bool drawn = c.screams || c.jitters;
      // The first fraction goes to the heading. A step aside or a jitter takes both u's too and
      // leaves the last scripted value; otherwise the first u is still waiting.
      EXPECT_EQ(rig.console.RandomFraction(), drawn ? kKeepHeading : u) << "fractions taken";
      if (c.jitters) {
        EXPECT_LE(std::abs(x - 300), 1);
        EXPECT_LE(std::abs(y - 200), 1);
      } else if (u == 0.5f) {
        EXPECT_EQ(x, c.x);
        EXPECT_EQ(y, c.y);
      } else {
        EXPECT_LE(std::abs(x - c.x), 1);
        EXPECT_LE(std::abs(y - c.y), 1);
      }
    }
  }
}

// At 52 pixels the distance alone would turn either worm aside, being above the radius and below
// 100. Worm 1's request spares it, while worm 2, which has none, screams.
TEST(MainCyclePass, TheChaserIsNeverRepelledTheChasedOneIs) {
  ProgramRig rig;
  rig.ReadyStraight();
  rig.world.soundOn = true;
  rig.world.feedState = FeedState::FeedPointOut;
  rig.world.melody = tune::CouplingMelody;
  Worm& one = rig.worm(WormId::One);
  one.Request(RequestKind::Couple) = RequestState::OnTheWay;
  rig.LayStraight(WormId::Two, 100, 240, kRight);  // tail far behind its head at 148
  rig.PutHead(WormId::One, 200, 240);              // 52 from worm 2's head
  MainCyclePass(rig.stage);
  EXPECT_EQ(rig.Plays(tune::Scream[0]), 0);
  EXPECT_EQ(rig.Plays(tune::Scream[1]), 1);
  EXPECT_EQ(one.Request(RequestKind::Couple), RequestState::OnTheWay);
}

TEST(MainCyclePass, AMeetingIsSharedOutInTheChasersNextShare) {
  ProgramRig rig;
  rig.ReadyStraight();
  rig.world.feedState = FeedState::FeedPointOut;
  rig.world.melody = tune::CouplingMelody;
  Worm& two = rig.worm(WormId::Two);
  two.Request(RequestKind::Couple) = RequestState::OnTheWay;
  rig.LayStraight(WormId::One, 300, 300, kRight);
  rig.PutHead(WormId::Two, 302, 300);  // on worm 1's tail
  MainCyclePass(rig.stage);
  ASSERT_EQ(two.Request(RequestKind::Couple), RequestState::Arrived);
  EXPECT_EQ(rig.world.feedState, FeedState::Busy);
  const int headX = two.bodyX[two.length], headY = two.bodyY[two.length];
  MainCyclePass(rig.stage);
  EXPECT_EQ(two.Request(RequestKind::Couple), RequestState::Idle);
  EXPECT_EQ(rig.world.feedState, FeedState::NoFeedPoint);
  // Worm 2 chases with the start values, so the lengths 17 and 8 become 12 and 13 with 9 phrases,
  // as in the second row of kShares.
  EXPECT_EQ(two.length, 13);
  EXPECT_EQ(rig.worm(WormId::One).length, 12);
  EXPECT_EQ(rig.Plays(tune::ShareOutPhrase), 9);
  // and the roaming step of the same share
  EXPECT_LE(std::hypot(two.bodyX[two.length] - two.bodyX[two.length - 1],
                       two.bodyY[two.length] - two.bodyY[two.length - 1]),
            two.stretch + 1.0);
  EXPECT_TRUE(two.bodyX[two.length] != headX || two.bodyY[two.length] != headY);
}

}  // namespace
}  // namespace drels::test
